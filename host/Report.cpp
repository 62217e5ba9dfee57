#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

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

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Where the word stands in a text that is already lower-cased as a whole.
TRanges FindLowered(std::u16string_view text, std::u16string_view lower, std::u16string_view word) {
    TRanges ranges;
    if (word.empty() || text.size() < word.size()) {
        return ranges;
    }
    if (lower.size() == text.size()) {
        for (auto at = lower.find(word); at != std::u16string_view::npos;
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
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // Runs that need no escape are copied whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text, from, i - from);
        from = i + 1;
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
        default: {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        }
        }
    }
    out.append(text, from, text.size() - from);
    out += '"';
    return out;
}

std::string CsvField(std::string_view text) {
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    std::size_t quotes = 0;
    for (char c : text) {
        quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
        quotes += c == '"';
    }
    if (!quote) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + quotes + 2);
    out += '"';
    std::size_t from = 0;
    for (auto at = text.find('"'); at != std::string_view::npos; at = text.find('"', at + 1)) {
        out.append(text, from, at + 1 - from);
        out += '"';
        from = at + 1;
    }
    out.append(text, from, text.size() - from);
    out += '"';
    return out;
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

// A UTF-8 text cut to at most the limit in bytes, at a character boundary, with "…" for the rest.
std::string Bounded(std::string text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text.resize(cut);
    return text + "…";
}

// The first units of a text, not ending inside a surrogate pair.
std::u16string_view Prefix(std::u16string_view text, std::size_t units) {
    if (text.size() <= units) {
        return text;
    }
    if (units > 0 && IsLowSurrogate(text[units])) {
        --units;
    }
    return text.substr(0, units);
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

// What the report needs of one segment, worked out once however many instances it has.
struct TSegmentContext {
    bool Long = false; // the target is longer than ReportWholeTarget
    // A long target only: the lowered text, and every maximal run of word characters by its
    // lower-case form, as (start, length) in the target.
    std::u16string Lower;
    std::unordered_map<std::u16string, TRanges> Runs;
    std::string Source; // formatted for the report: escaped or quoted, and bounded
    std::string Id;     // the same
};

// Counts the instances of one word per row, so that each gets its own place in the target.
class TInstanceCounter {
public:
    std::size_t Next(std::size_t row) { return Seen[row]++; }
    void Clear() { Seen.clear(); }

private:
    std::unordered_map<std::size_t, std::size_t> Seen;
};

// One instance as the report shows it: the part of the target around its word.
struct TInstanceView {
    std::u16string_view Text; // the whole target, or the window of a long one
    std::size_t Start = 0;    // where Text begins in the target
    TRanges Marks;            // positions of the word in Text, relative to Text
};

class TReportContexts {
public:
    TReportContexts(const std::vector<TSegmentRef>& table, TReportFormat format)
        : Table(table), Format(format), Contexts(table.size()) {}

    const TSegmentContext& Of(std::size_t row) {
        auto& context = Contexts[row];
        if (!context) {
            // Only rows with instances get one: a run may hold millions of segments.
            context = std::make_unique<TSegmentContext>();
            Build(*Table[row].Segment, *context);
        }
        return *context;
    }

    // The view of the word's instance in the row; the nth instance of a word in one row stands
    // at its nth place in the target.
    TInstanceView View(std::size_t row, std::u16string_view key, TInstanceCounter& counter) {
        const auto& target = Table[row].Segment->Target;
        if (target.size() <= ReportWholeTarget) {
            return {target, 0, FindWord(target, key)};
        }
        const auto& context = Of(row);
        std::size_t nth = counter.Next(row);
        if (key != CachedKey || row != CachedRow) {
            CachedKey = key;
            CachedRow = row;
            CachedPlaces = FindInLong(target, context, key);
        }
        const TRanges& places = CachedPlaces;
        std::size_t start = 0, end = 0;
        if (!places.empty()) {
            auto [at, length] = places[std::min(nth, places.size() - 1)];
            start = at > ReportContextUnits ? at - ReportContextUnits : 0;
            end = std::min(target.size(), at + length + ReportContextUnits);
        } else {
            end = std::min(target.size(), 2 * ReportContextUnits);
        }
        if (start > 0 && IsLowSurrogate(target[start])) {
            ++start;
        }
        if (end < target.size() && IsLowSurrogate(target[end])) {
            ++end;
        }
        TInstanceView view{std::u16string_view(target).substr(start, end - start), start, {}};
        // The places are in order: only those inside the window are visited.
        auto first =
            std::lower_bound(places.begin(), places.end(), start,
                             [](const auto& place, std::size_t at) { return place.first < at; });
        for (auto it = first; it != places.end() && it->first + it->second <= end; ++it) {
            view.Marks.emplace_back(it->first - start, it->second);
        }
        return view;
    }

private:
    void Build(const TBilingualSegment& segment, TSegmentContext& context) const {
        std::u16string_view target = segment.Target;
        context.Long = target.size() > ReportWholeTarget;
        if (context.Long) {
            context.Lower = Platform::LowerCase(target);
            for (std::size_t at = 0; at < target.size();) {
                if (!IsWordChar(target[at])) {
                    ++at;
                    continue;
                }
                std::size_t end = at;
                while (end < target.size() && IsWordChar(target[end])) {
                    ++end;
                }
                context.Runs[Platform::LowerCase(target.substr(at, end - at))].emplace_back(
                    at, end - at);
                at = end;
            }
        }
        if (Format == TReportFormat::Text) {
            return; // the text report shows neither source nor full identifier
        }
        std::u16string_view source = segment.Source;
        std::string sourceText = Utf8(Prefix(source, ReportWholeTarget));
        if (source.size() > ReportWholeTarget) {
            sourceText += "…";
        }
        if (Format == TReportFormat::Json) {
            context.Source = JsonString(sourceText);
            if (source.size() > ReportWholeTarget) {
                context.Source += ", \"source_length\": " + std::to_string(source.size());
            }
            context.Id = JsonString(Bounded(segment.UnitId, ReportWholeTarget));
        } else if (Format == TReportFormat::Csv) {
            context.Source = CsvField(sourceText);
            context.Id = CsvField(Bounded(segment.UnitId, ReportWholeTarget));
        }
    }

    // Only the runs of the word's first part are candidates: no scan of the whole target.
    static TRanges FindInLong(std::u16string_view target, const TSegmentContext& context,
                              std::u16string_view key) {
        std::u16string word = Platform::LowerCase(key);
        std::size_t lead = 0;
        while (lead < word.size() && IsWordChar(word[lead])) {
            ++lead;
        }
        if (lead == 0) {
            return FindLowered(target, context.Lower, word);
        }
        auto found = context.Runs.find(word.substr(0, lead));
        if (found == context.Runs.end()) {
            return {};
        }
        if (lead == word.size()) {
            return found->second;
        }
        TRanges ranges;
        std::size_t after = 0;
        for (auto [at, length] : found->second) {
            if (at < after || at + word.size() > target.size() ||
                !AtBoundaries(target, at, word.size()) ||
                Platform::LowerCase(target.substr(at, word.size())) != word) {
                continue;
            }
            ranges.emplace_back(at, word.size());
            after = at + word.size();
        }
        return ranges;
    }

    const std::vector<TSegmentRef>& Table;
    TReportFormat Format;
    std::vector<std::unique_ptr<TSegmentContext>> Contexts;
    std::u16string CachedKey;
    std::size_t CachedRow = 0;
    TRanges CachedPlaces;
};

void WriteText(std::ostream& out, const TCheckResult& result, const std::vector<TSegmentRef>& table,
               const TRunSummary& summary, bool colour) {
    const char* bold = colour ? "\x1b[1m" : "";
    const char* plain = colour ? "\x1b[0m" : "";
    const char* dim = colour ? "\x1b[2m" : "";
    std::string_view open = colour ? "\x1b[1;31m" : "⟦";
    std::string_view close = colour ? "\x1b[0m" : "⟧";
    TReportContexts contexts(table, TReportFormat::Text);
    TInstanceCounter counter;
    for (const auto& word : result.Words) {
        out << bold << OneLine(Utf8(word.Word)) << plain << " (" << word.Instances.size() << ")\n";
        counter.Clear();
        for (std::size_t row : word.Instances) {
            const auto& ref = table[row];
            const auto& segment = *ref.Segment;
            out << "  " << dim << ref.File->Path << ":" << segment.Line;
            if (!segment.UnitId.empty()) {
                std::string id = OneLine(Bounded(segment.UnitId, 4 * 60));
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
            auto view = contexts.View(row, word.Word, counter);
            out << plain << "  " << (view.Start > 0 ? "…" : "")
                << Marked(view.Text, view.Marks, open, close)
                << (view.Start + view.Text.size() < segment.Target.size() ? "…" : "") << "\n";
        }
    }
    out << SummaryLine(result, summary) << "\n";
}

void WriteJson(std::ostream& out, const TCheckResult& result, const std::vector<TSegmentRef>& table,
               const TRunSummary& summary) {
    TReportContexts contexts(table, TReportFormat::Json);
    TInstanceCounter counter;
    out << "{\n  \"words\": [";
    bool firstWord = true;
    for (const auto& word : result.Words) {
        out << (firstWord ? "\n" : ",\n") << "    {\"word\": " << JsonString(Utf8(word.Word))
            << ", \"count\": " << word.Instances.size() << ", \"instances\": [";
        firstWord = false;
        counter.Clear();
        bool firstInstance = true;
        for (std::size_t row : word.Instances) {
            const auto& ref = table[row];
            const auto& segment = *ref.Segment;
            const auto& context = contexts.Of(row);
            auto view = contexts.View(row, word.Word, counter);
            out << (firstInstance ? "\n" : ",\n")
                << "      {\"file\": " << JsonString(ref.File->Path) << ", \"id\": " << context.Id
                << ", \"line\": " << segment.Line << ", \"source\": " << context.Source
                << ", \"target\": " << JsonString(Utf8(view.Text));
            if (context.Long) {
                out << ", \"target_start\": " << view.Start
                    << ", \"target_length\": " << segment.Target.size();
            }
            out << ", \"marks\": [";
            firstInstance = false;
            bool firstMark = true;
            for (auto [start, length] : view.Marks) {
                out << (firstMark ? "" : ", ") << "[" << view.Start + start << ", " << length
                    << "]";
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
    TReportContexts contexts(table, TReportFormat::Csv);
    TInstanceCounter counter;
    out << "word,count,file,id,line,source,target\r\n";
    for (const auto& word : result.Words) {
        counter.Clear();
        std::string wordField = CsvField(Utf8(word.Word));
        for (std::size_t row : word.Instances) {
            const auto& ref = table[row];
            const auto& segment = *ref.Segment;
            const auto& context = contexts.Of(row);
            auto view = contexts.View(row, word.Word, counter);
            std::string target = Utf8(view.Text);
            if (context.Long) {
                target = (view.Start > 0 ? "…" : "") + target +
                         (view.Start + view.Text.size() < segment.Target.size() ? "…" : "");
            }
            out << wordField << "," << word.Instances.size() << "," << CsvField(ref.File->Path)
                << "," << context.Id << "," << segment.Line << "," << context.Source << ","
                << CsvField(target) << "\r\n";
        }
    }
}

} // namespace

TRanges FindWord(std::u16string_view text, std::u16string_view key) {
    // A key without lower-case letters is the word unchanged (an UPPERCASE word).
    std::u16string word = Platform::LowerCase(key);
    if (word.empty() || text.size() < word.size()) {
        return {};
    }
    return FindLowered(text, Platform::LowerCase(text), word);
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
