#include "TsvFormat.h"

#include <algorithm>
#include <cctype>

namespace Lintor::Host {

namespace {

// One row from the position on, which moves past the row's line break; the line number counts
// the lines the row takes. A field that begins with a quote runs to the closing quote, over tabs
// and line breaks, and "" in it stands for one quote; other fields end at a tab or line break.
// The row's fields go into the first columns, whose buffers serve row after row; returns how
// many the row has.
std::size_t ReadRow(const std::string& path, std::string_view text, std::size_t& position,
                    int& lineNumber, std::vector<std::string>& columns) {
    std::size_t count = 0;
    while (true) {
        if (count == columns.size()) {
            columns.emplace_back();
        }
        std::string& field = columns[count++];
        field.clear();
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
        position = end + 1;
        if (rowEnds) {
            ++lineNumber;
            return count;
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

bool IsHeader(const std::vector<std::string>& columns, std::size_t n) {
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
    // Each row takes a line at least, and its texts no more than its bytes.
    file.Segments.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    file.Texts.reserve(text.size());
    std::vector<std::string> columns;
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
        std::size_t count = ReadRow(path, text, position, lineNumber, columns);
        if (columnCount == 0) {
            if (count != 2 && count != 3) {
                throw TReadError(path, rowLine,
                                 "expected 2 tab-separated columns (source, target) or 3 (id, "
                                 "source, target), found " +
                                     std::to_string(count));
            }
            columnCount = count;
            if (IsHeader(columns, count)) {
                continue;
            }
        } else if (count != columnCount) {
            throw TReadError(path, rowLine,
                             "expected " + std::to_string(columnCount) +
                                 " tab-separated columns as in the first row, found " +
                                 std::to_string(count));
        }
        const std::string& target = columns[count - 1];
        if (IsBlank(target)) {
            ++file.Skipped;
            continue;
        }
        file.AddSegment(columnCount == 3 ? std::string_view(columns[0]) : std::string_view(),
                        rowLine, columns[columnCount - 2], target);
    }
    return file;
}

} // namespace Lintor::Host
