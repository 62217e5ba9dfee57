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

// Where a reading places its rows: the room for their segments and for their texts, and where
// that room begins in the file's Texts.
struct TRoom {
    TBilingualSegment* Segments = nullptr;
    char* Texts = nullptr;
    std::size_t TextsAt = 0;
};

// Rows read from a position on: how many segments they give and how many bytes their texts
// take, the rows skipped; where they end, and the line there; their first mistake.
struct TRows {
    std::size_t Count = 0;
    std::size_t TextBytes = 0;
    std::size_t Skipped = 0;
    std::size_t End = 0;
    int EndLine = 0;
    std::exception_ptr Error;
};

// Counts the row, or places it into the room when there is one.
void PlaceRow(const std::string& path, const TRowFields& row, std::size_t columnCount, int line,
              const TRoom* room, TRows& rows) {
    const std::string_view target = row.Fields[columnCount - 1];
    if (IsBlank(target)) {
        ++rows.Skipped;
        return;
    }
    const std::string_view unitId = columnCount == 3 ? row.Fields[0] : std::string_view();
    const std::string_view source = row.Fields[columnCount - 2];
    // Counted too, so that a text too long is told in the file's order.
    const TBilingualSegment segment = TBilingualFile::SegmentAt(
        path, (room ? room->TextsAt : 0) + rows.TextBytes, unitId, line, source, target);
    if (room) {
        room->Segments[rows.Count] = segment;
        TBilingualFile::WriteTexts(room->Texts + rows.TextBytes, unitId, source, target);
    }
    ++rows.Count;
    rows.TextBytes += TBilingualFile::TextsBytes(unitId, source, target);
}

// The rows that begin from the position on before the bound, each of the columns of the
// first row, counted, or placed into the room. A row that runs past a bound before the end
// of the text is left to the reading after, so that a reading from the same place to the
// same bound takes the same rows.
void ReadRows(const std::string& path, std::string_view text, std::size_t position,
              std::size_t bound, int lineNumber, std::size_t columnCount, const TRoom* room,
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
            PlaceRow(path, row, columnCount, rowLine, room, rows);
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

// The rows from where the first row ends on, read in parts side by side, into the file: each
// part begins at the first line start partBytes after the one before and takes the rows that
// begin and end before the next part's start. The parts are read twice: counted first, so
// that the segments and texts get room for exactly what they take, once, then placed there.
// Where a row runs over the next part's start (a quoted field with line breaks), the next part
// is counted again from that row on, so that the rows, their lines and the first mistake are
// those of one reading from the start.
void ReadRowsInParts(const std::string& path, std::string_view text, const TRows& first,
                     std::size_t columnCount, std::size_t partBytes, TBilingualFile& file) {
    const std::size_t position = first.End;
    const std::size_t rest = text.size() - position;
    const std::size_t parts = rest >= 2 * partBytes
                                  ? std::min(MaxParts, (rest + partBytes - 1) / partBytes)
                                  : std::min<std::size_t>(rest, 1);
    std::vector<std::size_t> starts(parts + 1, text.size());
    starts[0] = position;
    for (std::size_t p = 1; p < parts; ++p) {
        const std::size_t at = std::min(position + p * partBytes, text.size());
        starts[p] = std::max(starts[p - 1], std::min(LineEnd(text, at - 1) + 1, text.size()));
    }
    // A part's first line is one more than the line breaks before it; no part follows the
    // last, so its breaks are not counted.
    std::vector<std::size_t> breaks(parts);
    ForEachFile(parts - std::min<std::size_t>(parts, 1), parts, [&](std::size_t p) {
        breaks[p] = static_cast<std::size_t>(
            std::count(text.begin() + static_cast<std::ptrdiff_t>(starts[p]),
                       text.begin() + static_cast<std::ptrdiff_t>(starts[p + 1]), '\n'));
    });
    std::vector<TRows> read(parts);
    std::vector<int> lines(parts);
    for (std::size_t p = 0, line = static_cast<std::size_t>(first.EndLine); p < parts; ++p) {
        lines[p] = static_cast<int>(line);
        line += breaks[p];
    }
    ForEachFile(parts, parts, [&](std::size_t p) {
        ReadRows(path, text, starts[p], starts[p + 1], lines[p], columnCount, nullptr, read[p]);
    });
    // Each part from where the one before ends, its room after the room of the ones before.
    std::vector<std::size_t> segmentsAt(parts), textsAt(parts);
    std::size_t segments = first.Count, bytes = first.TextBytes, end = first.End;
    int endLine = first.EndLine;
    for (std::size_t p = 0; p < parts; ++p) {
        TRows& part = read[p];
        if (starts[p] != end) {
            part = TRows{};
            ReadRows(path, text, end, starts[p + 1], endLine, columnCount, nullptr, part);
            starts[p] = end;
            lines[p] = endLine;
        }
        if (part.Error) {
            std::rethrow_exception(part.Error);
        }
        segmentsAt[p] = segments;
        textsAt[p] = bytes;
        segments += part.Count;
        bytes += part.TextBytes;
        file.Skipped += part.Skipped;
        end = part.End;
        endLine = part.EndLine;
    }
    file.Segments.resize(segments);
    file.Texts.resize(bytes);
    ForEachFile(parts, parts, [&](std::size_t p) {
        const TRoom room{file.Segments.data() + segmentsAt[p], file.Texts.data() + textsAt[p],
                         textsAt[p]};
        TRows placed;
        ReadRows(path, text, starts[p], starts[p + 1], lines[p], columnCount, &room, placed);
        if (placed.Error) {
            std::rethrow_exception(placed.Error);
        }
    });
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
    // Bytes of another encoding would become substitutes, and the words around them be
    // reported cut apart.
    if (auto bad = FirstMalformedUtf8(text); bad != std::string_view::npos) {
        throw TReadError(
            path,
            1 + static_cast<int>(std::count(text.begin(),
                                            text.begin() + static_cast<std::ptrdiff_t>(bad), '\n')),
            "malformed TSV: not valid UTF-8 (save the file as UTF-8 or UTF-16)");
    }
    TBilingualFile file;
    file.Path = path;
    file.Format = TFileFormat::Tsv;
    // The first row tells the columns, and may be a header; it is counted, then placed once
    // the rows after it are counted too.
    TRowFields row;
    TRows first;
    std::size_t columnCount = 0;
    std::size_t position = 0;
    int lineNumber = 1;
    int firstLine = 0;
    if (const std::size_t lineEnd = SkipEmptyLines(text, position, text.size(), lineNumber);
        position < text.size()) {
        firstLine = lineNumber;
        const std::size_t count = ReadRow(path, text, position, lineEnd, lineNumber, row);
        if (count != 2 && count != 3) {
            throw TReadError(path, firstLine,
                             "expected 2 tab-separated columns (source, target) or 3 (id, "
                             "source, target), found " +
                                 std::to_string(count));
        }
        columnCount = count;
        if (!IsHeader(row, count)) {
            PlaceRow(path, row, columnCount, firstLine, nullptr, first);
        }
    }
    first.End = std::min(position, text.size());
    first.EndLine = lineNumber;
    if (partBytes == 0) {
        partBytes = std::max(PartBytes, (text.size() - first.End + MaxParts - 1) / MaxParts);
    }
    ReadRowsInParts(path, text, first, columnCount, partBytes, file);
    file.Skipped += first.Skipped;
    if (first.Count > 0) {
        const TRoom room{file.Segments.data(), file.Texts.data(), 0};
        TRows placed;
        PlaceRow(path, row, columnCount, firstLine, &room, placed);
    }
    return file;
}

} // namespace Lintor::Host
