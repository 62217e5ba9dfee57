#include "TsvFormat.h"

#include <algorithm>
#include <cctype>

#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

std::vector<std::string_view> SplitColumns(std::string_view line) {
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    while (true) {
        auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            columns.push_back(line.substr(start));
            return columns;
        }
        columns.push_back(line.substr(start, tab - start));
        start = tab + 1;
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

bool IsHeader(const std::vector<std::string_view>& columns) {
    auto n = columns.size();
    return IsName(columns[n - 2], "source") && IsName(columns[n - 1], "target");
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

TBilingualFile ReadTsvFile(const std::string& path, std::string_view text) {
    TBilingualFile file;
    file.Path = path;
    file.Format = TFileFormat::Tsv;
    std::size_t columnCount = 0;
    std::size_t position = 0;
    int lineNumber = 0;
    while (position < text.size()) {
        auto end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        auto columns = SplitColumns(line);
        if (columnCount == 0) {
            if (columns.size() != 2 && columns.size() != 3) {
                throw TReadError(path, lineNumber,
                                 "expected 2 tab-separated columns (source, target) or 3 (id, "
                                 "source, target), found " +
                                     std::to_string(columns.size()));
            }
            columnCount = columns.size();
            if (IsHeader(columns)) {
                continue;
            }
        } else if (columns.size() != columnCount) {
            throw TReadError(path, lineNumber,
                             "expected " + std::to_string(columnCount) +
                                 " tab-separated columns as in the first row, found " +
                                 std::to_string(columns.size()));
        }
        std::string_view target = columns.back();
        if (IsBlank(target)) {
            ++file.Skipped;
            continue;
        }
        TBilingualSegment segment;
        segment.UnitId = columnCount == 3 ? std::string(columns[0]) : std::string();
        segment.Line = lineNumber;
        segment.Source = Platform::Utf8ToUtf16(columns[columnCount - 2]);
        segment.Target = Platform::Utf8ToUtf16(target);
        file.Segments.push_back(std::move(segment));
    }
    return file;
}

} // namespace Lintor::Host
