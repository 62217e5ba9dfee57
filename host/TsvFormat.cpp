#include "TsvFormat.h"

#include <algorithm>
#include <cctype>

#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

// One row from the position on, which moves past the row's line break; the line number counts
// the lines the row takes. A field that begins with a quote runs to the closing quote, over tabs
// and line breaks, and "" in it stands for one quote; other fields end at a tab or line break.
std::vector<std::string> ReadRow(const std::string& path, std::string_view text,
                                 std::size_t& position, int& lineNumber) {
    std::vector<std::string> columns;
    while (true) {
        std::string field;
        if (position < text.size() && text[position] == '"') {
            int fieldLine = lineNumber;
            ++position;
            while (true) {
                auto quote = text.find('"', position);
                if (quote == std::string_view::npos) {
                    throw TReadError(path, fieldLine,
                                     "malformed TSV: quoted field without closing quote");
                }
                std::string_view part = text.substr(position, quote - position);
                lineNumber += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
                field += part;
                position = quote + 1;
                if (position >= text.size() || text[position] != '"') {
                    break;
                }
                field += '"';
                ++position;
            }
        }
        // Text after a closing quote is kept as it stands, as spreadsheet programs read it.
        auto end = std::min(text.find_first_of("\t\n", position), text.size());
        std::string_view rest = text.substr(position, end - position);
        bool rowEnds = end == text.size() || text[end] == '\n';
        if (rowEnds && !rest.empty() && rest.back() == '\r') {
            rest.remove_suffix(1);
        }
        field += rest;
        columns.push_back(std::move(field));
        position = end + 1;
        if (rowEnds) {
            ++lineNumber;
            return columns;
        }
    }
}

bool IsName(std::string_view cell, std::string_view name) {
    if (cell.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(cell[i])) != name[i]) {
            return false;
        }
    }
    return true;
}

bool IsHeader(const std::vector<std::string>& columns) {
    auto n = columns.size();
    return IsName(columns[n - 2], "source") && IsName(columns[n - 1], "target");
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

TBilingualFile ReadTsvFile(const std::string& path, std::string_view text) {
    // Old Mac line ends: CR alone ends each row.
    std::string unified;
    if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos) {
        unified = text;
        std::replace(unified.begin(), unified.end(), '\r', '\n');
        text = unified;
    }
    TBilingualFile file;
    file.Path = path;
    file.Format = TFileFormat::Tsv;
    std::size_t columnCount = 0;
    std::size_t position = 0;
    int lineNumber = 1;
    while (position < text.size()) {
        int rowLine = lineNumber;
        auto lineEnd = std::min(text.find('\n', position), text.size());
        if (auto line = text.substr(position, lineEnd - position); line.empty() || line == "\r") {
            position = lineEnd + 1;
            ++lineNumber;
            continue;
        }
        auto columns = ReadRow(path, text, position, lineNumber);
        if (columnCount == 0) {
            if (columns.size() != 2 && columns.size() != 3) {
                throw TReadError(path, rowLine,
                                 "expected 2 tab-separated columns (source, target) or 3 (id, "
                                 "source, target), found " +
                                     std::to_string(columns.size()));
            }
            columnCount = columns.size();
            if (IsHeader(columns)) {
                continue;
            }
        } else if (columns.size() != columnCount) {
            throw TReadError(path, rowLine,
                             "expected " + std::to_string(columnCount) +
                                 " tab-separated columns as in the first row, found " +
                                 std::to_string(columns.size()));
        }
        const std::string& target = columns.back();
        if (IsBlank(target)) {
            ++file.Skipped;
            continue;
        }
        TBilingualSegment segment;
        segment.UnitId = columnCount == 3 ? columns[0] : std::string();
        segment.Line = rowLine;
        segment.Source = Platform::Utf8ToUtf16(columns[columnCount - 2]);
        segment.Target = Platform::Utf8ToUtf16(target);
        file.Segments.push_back(std::move(segment));
    }
    return file;
}

} // namespace Lintor::Host
