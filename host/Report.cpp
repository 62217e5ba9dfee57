#include "Report.h"

#include <cstdio>

#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Locale.h"

namespace Lintor::Host {

namespace {

using TRanges = std::vector<std::pair<std::size_t, std::size_t>>;

bool IsWordChar(char16_t c) {
    return Platform::IsLetterOrDigit(c);
}

bool AtBoundaries(std::u16string_view text, std::size_t start, std::size_t length) {
    bool before = start == 0 || !IsWordChar(text[start - 1]);
    bool after = start + length >= text.size() || !IsWordChar(text[start + length]);
    return before && after;
}

// Newlines and tabs would break the one-line layout of the text report.
std::string OneLine(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Utf8(std::u16string_view text) {
    return Platform::Utf16ToUtf8(text);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string CsvField(std::string_view text) {
    bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        return std::string(text);
    }
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// The text with each range wrapped in the two markers.
std::string Marked(std::u16string_view text, const TRanges& ranges, std::string_view open,
                   std::string_view close) {
    std::string out;
    std::size_t at = 0;
    for (auto [start, length] : ranges) {
        out += OneLine(Utf8(text.substr(at, start - at)));
        out += open;
        out += OneLine(Utf8(text.substr(start, length)));
        out += close;
        at = start + length;
    }
    out += OneLine(Utf8(text.substr(at)));
    return out;
}

const char* Plural(std::size_t n, const char* one, const char* many) {
    return n == 1 ? one : many;
}

std::string SummaryLine(const TCheckResult& result, const TRunSummary& summary) {
    std::string line =
        std::to_string(result.Words.size()) + " " + Plural(result.Words.size(), "word", "words") +
        " reported (" + std::to_string(result.InstanceCount) + " " +
        Plural(result.InstanceCount, "instance", "instances") + ") in " +
        std::to_string(summary.Segments) + " " + Plural(summary.Segments, "segment", "segments") +
        " of " + std::to_string(summary.Files) + " " + Plural(summary.Files, "file", "files");
    if (summary.Skipped > 0) {
        line += "; " + std::to_string(summary.Skipped) + " without a target skipped";
    }
    return line;
}

void WriteText(std::ostream& out, const TCheckResult& result, const std::vector<TSegmentRef>& table,
               const TRunSummary& summary, bool colour) {
    const char* bold = colour ? "\x1b[1m" : "";
    const char* plain = colour ? "\x1b[0m" : "";
    const char* dim = colour ? "\x1b[2m" : "";
    std::string_view open = colour ? "\x1b[1;31m" : "⟦";
    std::string_view close = colour ? "\x1b[0m" : "⟧";
    for (const auto& word : result.Words) {
        out << bold << OneLine(Utf8(word.Word)) << plain << " (" << word.Instances.size() << ")\n";
        for (std::size_t row : word.Instances) {
            const auto& ref = table[row];
            const auto& segment = *ref.Segment;
            out << "  " << dim << ref.File->Path << ":" << segment.Line;
            if (!segment.UnitId.empty()) {
                std::string id = OneLine(segment.UnitId);
                if (id.size() > 60) {
                    // Cut at a character boundary: PO identifiers are whole messages.
                    std::size_t cut = 57;
                    while (cut > 0 && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80) {
                        --cut;
                    }
                    id = id.substr(0, cut) + "...";
                }
                out << " [" << id << "]";
            }
            out << plain << "  "
                << Marked(segment.Target, FindWord(segment.Target, word.Word), open, close) << "\n";
        }
    }
    out << SummaryLine(result, summary) << "\n";
}

void WriteJson(std::ostream& out, const TCheckResult& result, const std::vector<TSegmentRef>& table,
               const TRunSummary& summary) {
    out << "{\n  \"words\": [";
    bool firstWord = true;
    for (const auto& word : result.Words) {
        out << (firstWord ? "\n" : ",\n") << "    {\"word\": " << JsonString(Utf8(word.Word))
            << ", \"count\": " << word.Instances.size() << ", \"instances\": [";
        firstWord = false;
        bool firstInstance = true;
        for (std::size_t row : word.Instances) {
            const auto& ref = table[row];
            const auto& segment = *ref.Segment;
            out << (firstInstance ? "\n" : ",\n")
                << "      {\"file\": " << JsonString(ref.File->Path)
                << ", \"id\": " << JsonString(segment.UnitId) << ", \"line\": " << segment.Line
                << ", \"source\": " << JsonString(Utf8(segment.Source))
                << ", \"target\": " << JsonString(Utf8(segment.Target)) << ", \"marks\": [";
            firstInstance = false;
            bool firstMark = true;
            for (auto [start, length] : FindWord(segment.Target, word.Word)) {
                out << (firstMark ? "" : ", ") << "[" << start << ", " << length << "]";
                firstMark = false;
            }
            out << "]}";
        }
        out << (firstInstance ? "]}" : "\n    ]}");
    }
    out << (firstWord ? "],\n" : "\n  ],\n");
    out << "  \"summary\": {\"files\": " << summary.Files << ", \"segments\": " << summary.Segments
        << ", \"skipped\": " << summary.Skipped << ", \"words\": " << result.Words.size()
        << ", \"instances\": " << result.InstanceCount << "}\n}\n";
}

void WriteCsv(std::ostream& out, const TCheckResult& result,
              const std::vector<TSegmentRef>& table) {
    out << "word,count,file,id,line,source,target\r\n";
    for (const auto& word : result.Words) {
        for (std::size_t row : word.Instances) {
            const auto& ref = table[row];
            const auto& segment = *ref.Segment;
            out << CsvField(Utf8(word.Word)) << "," << word.Instances.size() << ","
                << CsvField(ref.File->Path) << "," << CsvField(segment.UnitId) << ","
                << segment.Line << "," << CsvField(Utf8(segment.Source)) << ","
                << CsvField(Utf8(segment.Target)) << "\r\n";
        }
    }
}

} // namespace

TRanges FindWord(std::u16string_view text, std::u16string_view key) {
    TRanges ranges;
    // A key without lower-case letters is the word unchanged (an UPPERCASE word).
    std::u16string word = Platform::LowerCase(key);
    if (word.empty() || text.size() < word.size()) {
        return ranges;
    }
    std::u16string lower = Platform::LowerCase(text);
    if (lower.size() == text.size()) {
        for (auto at = lower.find(word); at != std::u16string::npos;
             at = lower.find(word, at + 1)) {
            if (AtBoundaries(text, at, word.size())) {
                ranges.emplace_back(at, word.size());
                at += word.size() - 1;
            }
        }
        return ranges;
    }
    // Lower-casing changed the length somewhere: compare candidate by candidate.
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (AtBoundaries(text, at, word.size()) &&
            Platform::LowerCase(text.substr(at, word.size())) == word) {
            ranges.emplace_back(at, word.size());
            at += word.size() - 1;
        }
    }
    return ranges;
}

void WriteReport(std::ostream& out, const TCheckResult& result,
                 const std::vector<TSegmentRef>& table, const TRunSummary& summary,
                 const TReportOptions& options) {
    switch (options.Format) {
    case TReportFormat::Text:
        WriteText(out, result, table, summary, options.Colour);
        break;
    case TReportFormat::Json:
        WriteJson(out, result, table, summary);
        break;
    case TReportFormat::Csv:
        WriteCsv(out, result, table);
        break;
    }
}

} // namespace Lintor::Host
