#include "TsvFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <vector>

#include "InputFiles.h"

namespace Lintor::Host {

namespace {

// A row's fields: views into the text, or into Unquoted for a field in quotes. A deque, so
// that a column added later leaves the texts of the others where they are.
struct TRowFields {
    std::vector<std::string_view> Fields;
    std::deque<std::string> Unquoted;
};

// Where the line from the position on ends: its line break, or the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    const void* found = std::memchr(text.data() + position, '\n', text.size() - position);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : text.size();
}

// One row from the position on, which moves past the row's line break; the line number counts
// the lines the row takes. A field that begins with a quote runs to the closing quote, over tabs
// and line breaks, and "" in it stands for one quote; other fields end at a tab or line break.
// lineEnd is where the row's first line ends. The row's fields go into the first columns;
// returns how many the row has.
std::size_t ReadRow(const std::string& path, std::string_view text, std::size_t& position,
                    std::size_t lineEnd, int& lineNumber, TRowFields& row) {
    std::size_t count = 0;
    while (true) {
        if (count == row.Fields.size()) {
            row.Fields.emplace_back();
            row.Unquoted.emplace_back();
        }
        std::string* unquoted = nullptr;
        if (position < text.size() && text[position] == '"') {
            unquoted = &row.Unquoted[count];
            unquoted->clear();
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
                unquoted->append(part);
                position = quote + 1;
                if (position >= text.size() || text[position] != '"') {
                    break;
                }
                unquoted->push_back('"');
                ++position;
            }
            lineEnd = LineEnd(text, position);
        }
        // Text after a closing quote is kept as it stands, as spreadsheet programs read it.
        const void* tab = std::memchr(text.data() + position, '\t', lineEnd - position);
        const std::size_t end =
            tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - text.data()) : lineEnd;
        std::string_view rest = text.substr(position, end - position);
        const bool rowEnds = end == lineEnd;
        if (rowEnds && !rest.empty() && rest.back() == '\r') {
            rest.remove_suffix(1);
        }
        if (unquoted) {
            unquoted->append(rest);
            row.Fields[count] = *unquoted;
        } else {
            row.Fields[count] = rest;
        }
        ++count;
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

bool IsHeader(const TRowFields& row, std::size_t n) {
    return IsName(row.Fields[n - 2], "source") && IsName(row.Fields[n - 1], "target");
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Moves the position past the empty lines there, up to the bound, counting them; returns where
// the line it stops at ends, when that line begins before the bound.
std::size_t SkipEmptyLines(std::string_view text, std::size_t& position, std::size_t bound,
                           int& lineNumber) {
    while (position < bound) {
        const std::size_t lineEnd = LineEnd(text, position);
        if (lineEnd != position && (lineEnd != position + 1 || text[position] != '\r')) {
            return lineEnd;
        }
        position = lineEnd + 1;
        ++lineNumber;
    }
    return position;
}

// Rows read from a position on: their segments, their texts placed from Cursor on in the
// file's Texts, which has room for as many bytes as the text has; where they end, and the line
// there; their first mistake.
struct TRows {
    std::vector<TBilingualSegment> Segments;
    std::size_t Skipped = 0;
    std::size_t Cursor = 0;
    std::size_t End = 0;
    int EndLine = 0;
    std::exception_ptr Error;
};

// A row's texts are never longer than its bytes, so a reading that places them from where it
// began never writes past where it has read.
void PlaceRow(const std::string& path, const TRowFields& row, std::size_t columnCount, int line,
              char* texts, TRows& rows) {
    const std::string_view target = row.Fields[columnCount - 1];
    if (IsBlank(target)) {
        ++rows.Skipped;
        return;
    }
    const std::string_view unitId = columnCount == 3 ? row.Fields[0] : std::string_view();
    const std::string_view source = row.Fields[columnCount - 2];
    rows.Segments.push_back(
        TBilingualFile::SegmentAt(path, rows.Cursor, unitId, line, source, target));
    for (const std::string_view field : {unitId, source, target}) {
        // An empty view may have no address at all.
        if (!field.empty()) {
            std::memcpy(texts + rows.Cursor, field.data(), field.size());
            rows.Cursor += field.size();
        }
    }
}

// The rows that begin from the position on before the bound, each of the columns of the
// first row. A row that runs past a bound before the end of the text is left to the reading
// after, so that these rows' texts stay before the bound.
void ReadRows(const std::string& path, std::string_view text, std::size_t position,
              std::size_t bound, int lineNumber, std::size_t columnCount, char* texts,
              TRows& rows) {
    TRowFields row;
    try {
        while (true) {
            const std::size_t lineEnd = SkipEmptyLines(text, position, bound, lineNumber);
            if (position >= bound) {
                break;
            }
            const int rowLine = lineNumber;
            const std::size_t rowStart = position;
            const std::size_t count = ReadRow(path, text, position, lineEnd, lineNumber, row);
            if (count != columnCount) {
                throw TReadError(path, rowLine,
                                 "expected " + std::to_string(columnCount) +
                                     " tab-separated columns as in the first row, found " +
                                     std::to_string(count));
            }
            if (position > bound && bound < text.size()) {
                position = rowStart;
                lineNumber = rowLine;
                break;
            }
            PlaceRow(path, row, columnCount, rowLine, texts, rows);
        }
    } catch (const TReadError&) {
        rows.Error = std::current_exception();
    }
    rows.End = std::min(position, text.size());
    rows.EndLine = lineNumber;
}

// Each part of a large file has this much at least, and there are no more parts than this.
constexpr std::size_t PartBytes = std::size_t(512) << 10;
constexpr std::size_t MaxParts = 8;

// The rows from the position on, read in parts side by side, each part's texts placed where its
// bytes begin: each part begins at the first line start partBytes after the one before and
// takes the rows that begin and end before the next part's start. Where a row runs over the
// next part's start (a quoted field with line breaks), the next part is read again from that
// row on, its texts after the ones before, so that the rows, their lines and the first mistake
// are those of one reading from the start.
void ReadRowsInParts(const std::string& path, std::string_view text, TRows& rows,
                     std::size_t columnCount, std::size_t partBytes, char* texts) {
    const std::size_t position = rows.End;
    const std::size_t parts =
        std::min(MaxParts, (text.size() - position + partBytes - 1) / partBytes);
    std::vector<std::size_t> starts(parts + 1, text.size());
    starts[0] = position;
    for (std::size_t p = 1; p < parts; ++p) {
        const std::size_t at = std::min(position + p * partBytes, text.size());
        starts[p] = std::max(starts[p - 1], std::min(LineEnd(text, at - 1) + 1, text.size()));
    }
    // A part's first line is one more than the line breaks before it; each row takes a line at
    // least.
    std::vector<std::size_t> breaks(parts);
    ForEachFile(parts, parts, [&](std::size_t p) {
        breaks[p] = static_cast<std::size_t>(
            std::count(text.begin() + static_cast<std::ptrdiff_t>(starts[p]),
                       text.begin() + static_cast<std::ptrdiff_t>(starts[p + 1]), '\n'));
    });
    std::vector<TRows> read(parts);
    std::vector<int> firstLines(parts);
    for (std::size_t p = 0, line = static_cast<std::size_t>(rows.EndLine); p < parts; ++p) {
        firstLines[p] = static_cast<int>(line);
        line += breaks[p];
        read[p].Cursor = starts[p];
    }
    ForEachFile(parts, parts, [&](std::size_t p) {
        read[p].Segments.reserve(breaks[p] + 1);
        ReadRows(path, text, starts[p], starts[p + 1], firstLines[p], columnCount, texts, read[p]);
    });
    std::size_t segments = rows.Segments.size();
    for (const TRows& part : read) {
        segments += part.Segments.size();
    }
    rows.Segments.reserve(segments);
    for (std::size_t p = 0; p < parts; ++p) {
        TRows& part = read[p];
        if (starts[p] != rows.End) {
            part = TRows{};
            part.Cursor = rows.Cursor;
            ReadRows(path, text, rows.End, starts[p + 1], rows.EndLine, columnCount, texts, part);
        }
        if (part.Error) {
            std::rethrow_exception(part.Error);
        }
        rows.Segments.insert(rows.Segments.end(), part.Segments.begin(), part.Segments.end());
        part.Segments = {};
        rows.Skipped += part.Skipped;
        rows.Cursor = part.Cursor;
        rows.End = part.End;
        rows.EndLine = part.EndLine;
    }
}

} // namespace

TBilingualFile ReadTsvFile(const std::string& path, std::string_view text) {
    return ReadTsvFile(path, text, 0);
}

TBilingualFile ReadTsvFile(const std::string& path, std::string_view text, std::size_t partBytes) {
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
    // The texts are placed into room for all the bytes, then cut to what they take.
    file.Texts.resize(text.size());
    char* texts = file.Texts.data();
    TRows rows;
    // The first row tells the columns, and may be a header.
    TRowFields row;
    std::size_t columnCount = 0;
    std::size_t position = 0;
    int lineNumber = 1;
    if (const std::size_t lineEnd = SkipEmptyLines(text, position, text.size(), lineNumber);
        position < text.size()) {
        const int rowLine = lineNumber;
        const std::size_t count = ReadRow(path, text, position, lineEnd, lineNumber, row);
        if (count != 2 && count != 3) {
            throw TReadError(path, rowLine,
                             "expected 2 tab-separated columns (source, target) or 3 (id, "
                             "source, target), found " +
                                 std::to_string(count));
        }
        columnCount = count;
        if (!IsHeader(row, count)) {
            PlaceRow(path, row, columnCount, rowLine, texts, rows);
        }
    }
    rows.End = std::min(position, text.size());
    rows.EndLine = lineNumber;
    if (partBytes == 0) {
        partBytes = std::max(PartBytes, (text.size() - rows.End + MaxParts - 1) / MaxParts);
    }
    if (text.size() - rows.End >= 2 * partBytes) {
        ReadRowsInParts(path, text, rows, columnCount, partBytes, texts);
    } else if (rows.End < text.size()) {
        // Each row takes a line at least.
        rows.Segments.reserve(
            rows.Segments.size() + 1 +
            static_cast<std::size_t>(std::count(
                text.begin() + static_cast<std::ptrdiff_t>(rows.End), text.end(), '\n')));
        ReadRows(path, text, rows.End, text.size(), rows.EndLine, columnCount, texts, rows);
        if (rows.Error) {
            std::rethrow_exception(rows.Error);
        }
    }
    file.Texts.resize(rows.Cursor);
    file.Segments = std::move(rows.Segments);
    file.Skipped = rows.Skipped;
    return file;
}

} // namespace Lintor::Host
