#include "Report.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>
#include <span>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <xlsxwriter.h>

#include "CheckText.h"
#include "InputFiles.h"
#include "core/ULTSpellerClasses.h"
#include "lang/USegment.h"
#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

using TRanges = std::vector<std::pair<std::size_t, std::size_t>>;

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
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

// The instance's word in its view: one range or none, iterated as the writers mark them.
struct TMarks {
    std::pair<std::size_t, std::size_t> Range{};
    bool Found = false;
    const std::pair<std::size_t, std::size_t>* begin() const { return &Range; }
    const std::pair<std::size_t, std::size_t>* end() const { return &Range + (Found ? 1 : 0); }
};

// The text with the marked range wrapped in the two markers.
std::string Marked(std::u16string_view text, const TMarks& marks, std::string_view open,
                   std::string_view close) {
    std::string out;
    std::size_t at = 0;
    for (auto [start, length] : marks) {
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
    if (summary.Failed > 0) {
        line += "; " + std::to_string(summary.Failed) + " " +
                Plural(summary.Failed, "file", "files") + " could not be read";
    }
    if (summary.Unfinished > 0) {
        line += "; " + std::to_string(summary.Unfinished) + " unfinished (--skip-fuzzy) left out";
    }
    if (std::size_t aside = summary.SourceWordsSetAside + summary.SourceFormsSetAside +
                            summary.ProjectWordsSetAside;
        aside > 0) {
        std::string parts;
        if (summary.SourceWordsSetAside > 0) {
            parts = std::to_string(summary.SourceWordsSetAside) + " also in their source";
        }
        if (summary.SourceFormsSetAside > 0) {
            parts += (parts.empty() ? "" : ", ") + std::to_string(summary.SourceFormsSetAside) +
                     " forms of source words";
        }
        if (summary.ProjectWordsSetAside > 0) {
            parts += (parts.empty() ? "" : ", ") + std::to_string(summary.ProjectWordsSetAside) +
                     " of project words";
        }
        line += "; " + std::to_string(aside) + " " + Plural(aside, "instance", "instances") +
                " set aside (" + parts + ")";
    }
    if (summary.OnlyRemembered) {
        line += "; misspellings mode: only remembered misspellings were reported";
    }
    return line;
}

// A reported word's place in a row's target.
struct TKeyedPlace {
    const std::u16string* Key = nullptr; // the reported word's own
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;
    // The word as the speller saw it (without an accelerator marker), in the context's
    // Spellings, where that is not what the target holds at the place.
    std::uint32_t SpellingStart = 0;
    std::uint32_t SpellingLength = 0;
    bool OwnSpelling = false;
};

struct TKeyOrder {
    bool operator()(const TKeyedPlace& a, std::u16string_view key) const { return *a.Key < key; }
    bool operator()(std::u16string_view key, const TKeyedPlace& b) const { return key < *b.Key; }
};

// What the report needs of one segment, worked out once however many instances it has.
struct TSegmentContext {
    std::u16string Target;    // as the file writes it
    std::u16string Spellings; // the few spellings the target does not hold as they are
    // The places of the words reported in the row, ordered by key and then by place; one flat
    // vector, as most rows hold a single instance.
    std::vector<TKeyedPlace> Words;
    std::string Source; // formatted for the report: escaped or quoted, and bounded
    std::string Id;     // the same
    bool Long = false;  // the target is longer than ReportWholeTarget
};

// Counts the instances of one word per row, so that each gets its own place in the target.
// The rows mostly come in order, so they are kept in a vector in order; one that comes back
// after a later row is found in it by halving.
class TInstanceCounter {
public:
    std::size_t Next(std::size_t row) {
        if (Seen.empty() || Seen.back().first < row) {
            Seen.emplace_back(row, 1);
            return 0;
        }
        auto at = std::lower_bound(Seen.begin(), Seen.end(), row,
                                   [](const auto& seen, std::size_t r) { return seen.first < r; });
        if (at->first == row) {
            return at->second++;
        }
        return Others[row]++;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> Seen;
    std::unordered_map<std::size_t, std::size_t> Others; // rows that came out of order
};

// One instance as the report shows it: the part of the target around its word.
struct TInstanceView {
    std::size_t Row = 0;
    std::u16string_view Text; // the whole target, or the window of a long one
    std::size_t Start = 0;    // where Text begins in the target
    TMarks Marks;             // the instance's word in Text, relative to Text; none if not found
    std::u16string_view Spelling; // the word as the speller saw it at this place
    bool CutAfter = false;        // the window ends before the target does
    bool CutBefore() const { return Start > 0; }
};

// The window as plain text, with "…" where it cuts the target.
std::string ShownTarget(const TInstanceView& instance) {
    return (instance.CutBefore() ? "…" : "") + Utf8(instance.Text) + (instance.CutAfter ? "…" : "");
}

// A reported word with the views of all its instances and the spellings they have.
struct TWordView {
    std::vector<std::u16string> Spellings; // in order of first appearance; the key if none
    std::vector<TInstanceView> Instances;
    // An instance whose place was not found is shown with the word's first spelling.
    std::u16string_view SpellingOf(const TInstanceView& instance) const {
        return instance.Spelling.empty() ? std::u16string_view(Spellings[0]) : instance.Spelling;
    }
};

// The threads a report is made on side by side.
constexpr std::size_t ReportThreads = 8;

// The rows of a report with the reported words' keys there.
using TRowKeys = std::vector<std::pair<std::size_t, const std::u16string*>>;

// The contexts of the rows of some words' instances, and no others: a run may hold millions of
// rows, few of them with an instance.
class TReportContexts {
public:
    TReportContexts(const TSegmentTable& table, TReportFormat format,
                    const TCheckTextOptions& checkText)
        : Table(table), Format(format), CheckText(checkText) {}
    TReportContexts(const TReportContexts&) = delete;
    TReportContexts& operator=(const TReportContexts&) = delete;

    // The row of every instance of the words, but for the rows that shared holds, which are
    // looked up there.
    void Make(std::span<const TReportedWord> words, const TReportContexts* shared) {
        TRowKeys reported;
        for (const auto& word : words) {
            for (std::size_t row : word.Instances) {
                if (!shared || !shared->Holds(row)) {
                    reported.emplace_back(row, &word.Word);
                }
            }
        }
        MakeRows(std::move(reported), 1);
        Shared = shared;
    }

    // Each row with the keys given for it, on up to so many threads side by side. A row keeps the
    // places of the words reported there only: most of a target's words are not, and each would
    // hold its key.
    void MakeRows(TRowKeys reported, std::size_t threads) {
        std::sort(reported.begin(), reported.end());
        reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
        std::vector<std::size_t> firsts; // where each row's keys begin in reported
        Rows.clear();
        for (std::size_t i = 0; i < reported.size(); ++i) {
            if (i == 0 || reported[i].first != reported[i - 1].first) {
                firsts.push_back(i);
                Rows.push_back(reported[i].first);
            }
        }
        firsts.push_back(reported.size());
        Contexts.clear();
        Contexts.resize(Rows.size());
        constexpr std::size_t chunk = 1024;
        ForEachFile((Rows.size() + chunk - 1) / chunk, threads, [&](std::size_t c) {
            std::vector<const std::u16string*> keys;
            TSegmentTexts texts; // its buffers serve the chunk's rows one after another
            for (std::size_t i = c * chunk; i < std::min(Rows.size(), (c + 1) * chunk); ++i) {
                keys.clear();
                for (std::size_t k = firsts[i]; k < firsts[i + 1]; ++k) {
                    keys.push_back(reported[k].second);
                }
                std::sort(keys.begin(), keys.end(),
                          [](const std::u16string* a, const std::u16string* b) { return *a < *b; });
                Build(Table[Rows[i]], Contexts[i], keys, texts);
            }
        });
    }

    bool Holds(std::size_t row) const { return std::binary_search(Rows.begin(), Rows.end(), row); }

    // Make has made the row of every instance a report writes, so the report's threads only
    // read here.
    const TSegmentContext& Of(std::size_t row) const {
        auto at = std::lower_bound(Rows.begin(), Rows.end(), row);
        if (at == Rows.end() || *at != row) {
            if (Shared) {
                return Shared->Of(row);
            }
            static const TSegmentContext none;
            return none; // not a row of the words made: no place is found there
        }
        return Contexts[static_cast<std::size_t>(at - Rows.begin())];
    }

    // The nth instance of a word in one row stands at the word's nth place in the target.
    TWordView ViewWord(const TReportedWord& word) const {
        TWordView result;
        TInstanceCounter counter;
        result.Instances.reserve(word.Instances.size());
        // A row's places of the word are looked up once for the instances that follow there.
        std::size_t placesRow = Table.size();
        const TSegmentContext* context = nullptr;
        std::span<const TKeyedPlace> places;
        for (std::size_t row : word.Instances) {
            if (row != placesRow) {
                placesRow = row;
                context = &Of(row);
                places = PlacesOf(*context, word.Word);
            }
            result.Instances.push_back(View(*context, row, places, counter.Next(row)));
            auto spelling = result.Instances.back().Spelling;
            if (!spelling.empty() && std::find(result.Spellings.begin(), result.Spellings.end(),
                                               spelling) == result.Spellings.end()) {
                result.Spellings.emplace_back(spelling);
            }
        }
        if (result.Spellings.empty()) {
            result.Spellings.push_back(word.Word);
        }
        return result;
    }

    // The view's first spelling without viewing every instance: the first row that holds the
    // word gives it. Its first row is looked up among those made; should that not hold it,
    // each row after it is made for this word alone.
    std::u16string FirstSpelling(const TReportedWord& word) const {
        if (word.Instances.empty()) {
            return word.Word;
        }
        const std::size_t first = word.Instances.front();
        if (auto places = PlacesOf(Of(first), word.Word); !places.empty()) {
            return std::u16string(View(Of(first), first, places, 0).Spelling);
        }
        TSegmentTexts texts;
        const std::u16string* keys[] = {&word.Word};
        // A row's instances follow one another: it is made once for them.
        std::size_t tried = first;
        for (std::size_t row : word.Instances) {
            if (row == first || row == tried) {
                continue;
            }
            tried = row;
            TSegmentContext context;
            Build(Table[row], context, keys, texts);
            if (auto places = PlacesOf(context, word.Word); !places.empty()) {
                return std::u16string(View(context, row, places, 0).Spelling);
            }
        }
        return word.Word;
    }

private:
    // The places in the row's target of the word with the key, in order.
    static std::span<const TKeyedPlace> PlacesOf(const TSegmentContext& context,
                                                 std::u16string_view key) {
        auto [first, last] =
            std::equal_range(context.Words.begin(), context.Words.end(), key, TKeyOrder{});
        return {first, last};
    }

    static TInstanceView View(const TSegmentContext& context, std::size_t row,
                              std::span<const TKeyedPlace> ofKey, std::size_t nth) {
        std::u16string_view target = context.Target;
        const TKeyedPlace* place = nth < ofKey.size() ? &ofKey[nth] : nullptr;
        std::size_t start = 0, end = target.size();
        if (context.Long) {
            if (place) {
                start = place->Start > ReportContextUnits ? place->Start - ReportContextUnits : 0;
                end = std::min(target.size(),
                               std::size_t{place->Start} + place->Length + ReportContextUnits);
            } else {
                end = std::min(target.size(), 2 * ReportContextUnits);
            }
            if (start > 0 && IsLowSurrogate(target[start])) {
                ++start;
            }
            if (end < target.size() && IsLowSurrogate(target[end])) {
                ++end;
            }
        }
        TInstanceView view;
        view.Row = row;
        view.Text = target.substr(start, end - start);
        view.Start = start;
        view.CutAfter = end < target.size();
        if (place) {
            view.Marks.Range = {place->Start - start, place->Length};
            view.Marks.Found = true;
            view.Spelling = place->OwnSpelling
                                ? std::u16string_view(context.Spellings)
                                      .substr(place->SpellingStart, place->SpellingLength)
                                : target.substr(place->Start, place->Length);
        }
        return view;
    }

    // Keeps the places of the words with the keys, which are in order; texts lends its buffers.
    void Build(const TSegmentRef& row, TSegmentContext& context,
               std::span<const std::u16string* const> keys, TSegmentTexts& texts) const {
        const TBilingualFile& file = *row.File;
        const TBilingualSegment& segment = *row.Segment;
        PrepareForCheck(file, segment, CheckText, texts, TCheckedPart::Target);
        std::u16string_view target = texts.Target;
        context.Long = target.size() > ReportWholeTarget;
        // The words as the speller saw them, placed in the target as the file writes it.
        std::u16string_view checked = CheckedTarget(texts);
        const auto& checkedPlaces = texts.TargetPlaces;
        for (auto [start, length] : WordPlaces(checked)) {
            auto key = WordKey(checked.substr(start, length));
            auto found = std::lower_bound(
                keys.begin(), keys.end(), key,
                [](const std::u16string* k, const std::u16string& with) { return *k < with; });
            if (found == keys.end() || **found != key) {
                continue;
            }
            std::size_t first = TargetPlace(texts, start);
            std::size_t last = TargetPlace(texts, start + length);
            TKeyedPlace place;
            place.Key = *found;
            place.Start = static_cast<std::uint32_t>(first);
            place.Length = static_cast<std::uint32_t>(last - first);
            if (!checkedPlaces.empty()) {
                // Without the accelerator marker, as the speller saw it.
                auto from = std::lower_bound(checkedPlaces.begin(), checkedPlaces.end(), first);
                auto to = std::lower_bound(from, checkedPlaces.end(), last);
                auto spelling =
                    checked.substr(static_cast<std::size_t>(from - checkedPlaces.begin()),
                                   static_cast<std::size_t>(to - from));
                if (spelling != target.substr(first, last - first)) {
                    place.OwnSpelling = true;
                    place.SpellingStart = static_cast<std::uint32_t>(context.Spellings.size());
                    place.SpellingLength = static_cast<std::uint32_t>(spelling.size());
                    context.Spellings += spelling;
                }
            }
            context.Words.push_back(place);
        }
        std::sort(context.Words.begin(), context.Words.end(),
                  [](const TKeyedPlace& a, const TKeyedPlace& b) {
                      return std::tie(*a.Key, a.Start) < std::tie(*b.Key, b.Start);
                  });
        context.Target.assign(target);
        if (Format == TReportFormat::Text) {
            return; // the text report shows neither source nor full identifier
        }
        std::u16string_view source = texts.Source;
        std::string sourceText = Utf8(Prefix(source, ReportWholeTarget));
        if (source.size() > ReportWholeTarget) {
            sourceText += "…";
        }
        std::string id = Bounded(std::string(file.UnitId(segment)), ReportWholeTarget);
        if (Format == TReportFormat::Html || Format == TReportFormat::Xlsx) {
            context.Source = sourceText;
            context.Id = std::move(id);
        } else if (Format == TReportFormat::Json) {
            context.Source = JsonString(sourceText);
            if (source.size() > ReportWholeTarget) {
                context.Source += ", \"source_length\": " + std::to_string(source.size());
            }
            context.Id = JsonString(id);
        } else {
            context.Source = CsvField(sourceText);
            context.Id = CsvField(id);
        }
    }

    const TSegmentTable& Table;
    TReportFormat Format;
    const TCheckTextOptions& CheckText;
    std::vector<std::size_t> Rows;           // the rows made, in order
    std::vector<TSegmentContext> Contexts;   // of each of Rows
    const TReportContexts* Shared = nullptr; // holds the rows Make left out
};

std::string Joined(const std::vector<std::u16string>& texts, const char* separator) {
    std::string out;
    for (const auto& text : texts) {
        out += (out.empty() ? "" : separator) + Utf8(text);
    }
    return out;
}

std::string JsonArray(const std::vector<std::u16string>& texts) {
    std::string out = "[";
    for (const auto& text : texts) {
        out += (out.size() > 1 ? ", " : "") + JsonString(Utf8(text));
    }
    return out + "]";
}

// The rows with a target longer than a report prints whole and instances in more than one of
// the chunks that begin at firsts, with their keys.
TRowKeys LongRowsOfSeveralChunks(const std::vector<TReportedWord>& words,
                                 const std::vector<std::size_t>& firsts,
                                 const TSegmentTable& table) {
    struct TLongInstance {
        std::size_t Row;
        std::size_t Chunk;
        const std::u16string* Key;
    };
    std::vector<TLongInstance> instances;
    for (std::size_t c = 0; c + 1 < firsts.size(); ++c) {
        for (std::size_t w = firsts[c]; w < firsts[c + 1]; ++w) {
            for (std::size_t row : words[w].Instances) {
                // In bytes of UTF-8, at least its units: a few more rows than need it at most.
                auto ref = table[row];
                if (ref.File->Target(*ref.Segment).size() > ReportWholeTarget) {
                    instances.push_back({row, c, &words[w].Word});
                }
            }
        }
    }
    std::sort(instances.begin(), instances.end(), [](const auto& a, const auto& b) {
        return std::tie(a.Row, a.Chunk) < std::tie(b.Row, b.Chunk);
    });
    TRowKeys shared;
    std::size_t first = 0;
    while (first < instances.size()) {
        std::size_t last = first + 1;
        while (last < instances.size() && instances[last].Row == instances[first].Row) {
            ++last;
        }
        if (instances[first].Chunk != instances[last - 1].Chunk) {
            for (std::size_t i = first; i < last; ++i) {
                shared.emplace_back(instances[i].Row, instances[i].Key);
            }
        }
        first = last;
    }
    return shared;
}

// Works the words out side by side, in chunks of words with about so many instances, and hands
// each chunk's part to take in the words' order. A chunk is made whole by one thread, the
// contexts of its rows first, which are freed once its part is made; the part is taken as soon
// as those of every chunk before it have been, and no chunk is begun more than so many chunks
// ahead of the next to be taken, so that what waits stays a small part of the report. A row
// with instances in several chunks is made again in each, which costs no more than the
// instances print, unless its target is long: such a row is made once, before the chunks, for
// them all. Take is called on one thread at a time.
template <typename TPart>
void MakeInOrder(const std::vector<TReportedWord>& words, const TSegmentTable& table,
                 TReportFormat format, const TCheckTextOptions& checkText,
                 const std::function<TPart(std::size_t, std::size_t, const TReportContexts&)>& make,
                 const std::function<void(TPart&)>& take) {
    constexpr std::size_t instancesPerChunk = 512, threads = ReportThreads,
                          chunksAhead = 4 * threads;
    std::vector<std::size_t> firsts; // each chunk's first word, and the end
    std::size_t instances = instancesPerChunk;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (instances >= instancesPerChunk) {
            firsts.push_back(w);
            instances = 0;
        }
        instances += words[w].Instances.size();
    }
    firsts.push_back(words.size());
    const std::size_t chunkCount = firsts.size() - 1;
    TReportContexts shared(table, format, checkText);
    shared.MakeRows(LongRowsOfSeveralChunks(words, firsts, table), threads);
    // Chunk c waits in slot c % chunksAhead: no two chunks that may wait at once share one.
    std::vector<TPart> made(chunksAhead);
    std::vector<bool> ready(chunksAhead);
    std::mutex mutex;
    std::condition_variable taken;
    std::size_t next = 0; // the next chunk to be taken
    bool taking = false, failed = false;
    // The chunks behind one that failed would wait for it for ever.
    auto fail = [&] {
        failed = true;
        taken.notify_all();
    };
    ForEachFile(chunkCount, threads, [&](std::size_t c) {
        {
            std::unique_lock lock(mutex);
            taken.wait(lock, [&] { return failed || c < next + chunksAhead; });
            if (failed) {
                return;
            }
        }
        TPart part;
        try {
            TReportContexts contexts(table, format, checkText);
            std::span<const TReportedWord> chunkWords(words.data() + firsts[c],
                                                      firsts[c + 1] - firsts[c]);
            contexts.Make(chunkWords, &shared);
            part = make(firsts[c], firsts[c + 1], contexts);
        } catch (...) {
            std::lock_guard lock(mutex);
            fail();
            throw;
        }
        std::unique_lock lock(mutex);
        made[c % chunksAhead] = std::move(part);
        ready[c % chunksAhead] = true;
        if (taking) {
            return; // the thread taking takes it when its turn comes
        }
        taking = true;
        while (!failed && next < chunkCount && ready[next % chunksAhead]) {
            TPart piece = std::exchange(made[next % chunksAhead], TPart());
            ready[next % chunksAhead] = false;
            lock.unlock();
            try {
                take(piece);
                piece = TPart();
            } catch (...) {
                lock.lock();
                taking = false;
                fail();
                throw;
            }
            lock.lock();
            ++next;
            taken.notify_all();
        }
        taking = false;
    });
}

using TWriteWord = std::function<void(std::ostream&, std::size_t, const TReportContexts&)>;

// Each word's part of a report, written in the words' order.
void WriteWordsInOrder(std::ostream& out, const std::vector<TReportedWord>& words,
                       const TSegmentTable& table, TReportFormat format,
                       const TCheckTextOptions& checkText, const TWriteWord& writeWord) {
    MakeInOrder<std::string>(
        words, table, format, checkText,
        [&](std::size_t first, std::size_t last, const TReportContexts& contexts) {
            std::ostringstream chunk;
            for (std::size_t w = first; w < last; ++w) {
                writeWord(chunk, w, contexts);
            }
            return std::move(chunk).str();
        },
        [&](std::string& part) { out << part; });
}

void WriteText(std::ostream& out, const TCheckResult& result, const TSegmentTable& table,
               const TRunSummary& summary, bool colour, const TCheckTextOptions& checkText) {
    const char* bold = colour ? "\x1b[1m" : "";
    const char* plain = colour ? "\x1b[0m" : "";
    const char* dim = colour ? "\x1b[2m" : "";
    std::string_view open = colour ? "\x1b[1;31m" : "⟦";
    std::string_view close = colour ? "\x1b[0m" : "⟧";
    WriteWordsInOrder(
        out, result.Words, table, TReportFormat::Text, checkText,
        [&](std::ostream& into, std::size_t w, const TReportContexts& contexts) {
            const auto& word = result.Words[w];
            auto view = contexts.ViewWord(word);
            into << bold << OneLine(Joined(view.Spellings, ", ")) << plain << " ("
                 << word.Instances.size() << ")";
            if (!word.Suggestions.empty()) {
                into << "  → " << OneLine(Joined(word.Suggestions, ", "));
            }
            into << "\n";
            for (const auto& instance : view.Instances) {
                const auto& ref = table[instance.Row];
                const auto& segment = *ref.Segment;
                into << "  " << dim << ref.File->Path << ":" << segment.Line;
                if (std::string_view unitId = ref.File->UnitId(segment); !unitId.empty()) {
                    std::string id = OneLine(Bounded(std::string(unitId), 4 * 60));
                    if (id.size() > 60) {
                        // Cut at a character boundary: PO identifiers are whole messages.
                        std::size_t cut = 57;
                        while (cut > 0 && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80) {
                            --cut;
                        }
                        id = id.substr(0, cut) + "...";
                    }
                    into << " [" << id << "]";
                }
                into << plain << "  " << (instance.CutBefore() ? "…" : "")
                     << Marked(instance.Text, instance.Marks, open, close)
                     << (instance.CutAfter ? "…" : "") << "\n";
            }
        });
    out << SummaryLine(result, summary) << "\n";
}

void WriteJson(std::ostream& out, const TCheckResult& result, const TSegmentTable& table,
               const TRunSummary& summary, bool suggestions, const TCheckTextOptions& checkText) {
    out << "{\n  \"words\": [";
    WriteWordsInOrder(out, result.Words, table, TReportFormat::Json, checkText,
                      [&](std::ostream& into, std::size_t w, const TReportContexts& contexts) {
                          const auto& word = result.Words[w];
                          auto view = contexts.ViewWord(word);
                          into << (w == 0 ? "\n" : ",\n")
                               << "    {\"word\": " << JsonString(Utf8(view.Spellings[0]))
                               << ", \"spellings\": " << JsonArray(view.Spellings)
                               << ", \"key\": " << JsonString(Utf8(word.Word))
                               << ", \"count\": " << word.Instances.size();
                          if (suggestions) {
                              into << ", \"suggestions\": " << JsonArray(word.Suggestions);
                          }
                          into << ", \"instances\": [";
                          bool firstInstance = true;
                          for (const auto& instance : view.Instances) {
                              const auto& ref = table[instance.Row];
                              const auto& segment = *ref.Segment;
                              const auto& context = contexts.Of(instance.Row);
                              into << (firstInstance ? "\n" : ",\n")
                                   << "      {\"file\": " << JsonString(ref.File->Path)
                                   << ", \"id\": " << context.Id << ", \"line\": " << segment.Line
                                   << ", \"source\": " << context.Source
                                   << ", \"target\": " << JsonString(Utf8(instance.Text));
                              if (context.Long) {
                                  into << ", \"target_start\": " << instance.Start
                                       << ", \"target_length\": " << context.Target.size();
                              }
                              into << ", \"marks\": [";
                              firstInstance = false;
                              bool firstMark = true;
                              for (auto [start, length] : instance.Marks) {
                                  into << (firstMark ? "" : ", ") << "[" << instance.Start + start
                                       << ", " << length << "]";
                                  firstMark = false;
                              }
                              into << "]}";
                          }
                          into << (firstInstance ? "]}" : "\n    ]}");
                      });
    out << (result.Words.empty() ? "],\n" : "\n  ],\n");
    out << "  \"summary\": {\"files\": " << summary.Files << ", \"segments\": " << summary.Segments
        << ", \"skipped\": " << summary.Skipped << ", \"failed\": " << summary.Failed
        << ", \"words\": " << result.Words.size() << ", \"instances\": " << result.InstanceCount
        << ", \"only_remembered\": " << (summary.OnlyRemembered ? "true" : "false");
    // Only when there are any, so that a check without those options reads as before.
    if (summary.Unfinished > 0) {
        out << ", \"unfinished\": " << summary.Unfinished;
    }
    if (summary.SourceWordsSetAside > 0) {
        out << ", \"set_aside_source_words\": " << summary.SourceWordsSetAside;
    }
    if (summary.SourceFormsSetAside > 0) {
        out << ", \"set_aside_source_forms\": " << summary.SourceFormsSetAside;
    }
    if (summary.ProjectWordsSetAside > 0) {
        out << ", \"set_aside_project_words\": " << summary.ProjectWordsSetAside;
    }
    out << "}\n}\n";
}

void WriteCsv(std::ostream& out, const TCheckResult& result, const TSegmentTable& table,
              bool suggestions, const TCheckTextOptions& checkText) {
    out << "word,count,file,id,line,source,target" << (suggestions ? ",suggestions" : "") << "\r\n";
    WriteWordsInOrder(
        out, result.Words, table, TReportFormat::Csv, checkText,
        [&](std::ostream& into, std::size_t w, const TReportContexts& contexts) {
            const auto& word = result.Words[w];
            auto view = contexts.ViewWord(word);
            // Appended, not "," + field: GCC 12 at -O3 takes that form for an overlapping copy.
            std::string suggested;
            if (suggestions)
                suggested.append(",").append(CsvField(Joined(word.Suggestions, ", ")));
            for (const auto& instance : view.Instances) {
                const auto& ref = table[instance.Row];
                const auto& segment = *ref.Segment;
                const auto& context = contexts.Of(instance.Row);
                std::string target = ShownTarget(instance);
                auto spelling = view.SpellingOf(instance);
                into << CsvField(Utf8(spelling)) << "," << word.Instances.size() << ","
                     << CsvField(ref.File->Path) << "," << context.Id << "," << segment.Line << ","
                     << context.Source << "," << CsvField(target) << suggested << "\r\n";
            }
        });
}

std::string HtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The instance's target with its word in <mark>, "…" where the window cuts it.
std::string HtmlTarget(const TInstanceView& instance) {
    std::string out = instance.CutBefore() ? "…" : "";
    std::size_t at = 0;
    for (auto [start, length] : instance.Marks) {
        out += HtmlText(Utf8(instance.Text.substr(at, start - at)));
        out += "<mark>" + HtmlText(Utf8(instance.Text.substr(start, length))) + "</mark>";
        at = start + length;
    }
    out += HtmlText(Utf8(instance.Text.substr(at)));
    if (instance.CutAfter) {
        out += "…";
    }
    return out;
}

// Everything the page needs is in it: no style sheet, script, font or image from elsewhere.
const char* HtmlHead = R"(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>lintor: spelling report</title>
<style>
body { font: 15px/1.45 sans-serif; margin: 1.5em 2em; color: #222; }
h1 { font-size: 1.4em; margin: 0 0 .3em; }
h2 { font-size: 1.1em; margin: 1.6em 0 .4em; }
.summary { color: #444; margin: 0 0 1.2em; }
table { border-collapse: collapse; margin-bottom: .5em; }
th, td { border: 1px solid #ccc; padding: .25em .6em; text-align: left; vertical-align: top; }
th { background: #eee; }
#words th { cursor: pointer; user-select: none; }
#words th[aria-sort=ascending]::after { content: " ▲"; }
#words th[aria-sort=descending]::after { content: " ▼"; }
td.count { text-align: right; }
td.text { white-space: pre-wrap; max-width: 40em; }
mark { background: #ffd54f; color: #b00020; font-weight: bold; padding: 0 .1em; }
.suggestions { color: #2e7d32; }
.file { white-space: nowrap; }
</style>
</head>
<body>
<h1>Spelling report</h1>
)";

// Sorting by a click on a column head: by name in German order, or by count.
const char* HtmlScript = R"(<script>
(function () {
  var table = document.getElementById("words");
  if (!table) return;
  var heads = table.tHead.rows[0].cells;
  var collator = new Intl.Collator("de");
  function sortBy(column) {
    var head = heads[column];
    var descending = head.getAttribute("aria-sort") === "ascending";
    for (var i = 0; i < heads.length; i++) heads[i].removeAttribute("aria-sort");
    head.setAttribute("aria-sort", descending ? "descending" : "ascending");
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = a.cells[column].getAttribute("data-key"), y = b.cells[column].getAttribute("data-key");
      var order = head.getAttribute("data-type") === "number" ? x - y : collator.compare(x, y);
      return descending ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  for (var i = 0; i < heads.length; i++) {
    if (heads[i].hasAttribute("data-type")) {
      heads[i].addEventListener("click", sortBy.bind(null, i));
    }
  }
})();
</script>
)";

void WriteHtml(std::ostream& out, const TCheckResult& result, const TSegmentTable& table,
               const TRunSummary& summary, bool suggestions, const TCheckTextOptions& checkText) {
    out << HtmlHead;
    out << "<p class=\"summary\">" << HtmlText(SummaryLine(result, summary)) << "</p>\n";
    if (!result.Words.empty()) {
        // The table names each word's spellings, which only its instances tell: they are
        // gathered first, and the rows are made again for the words' sections.
        using TSpellings = std::vector<std::vector<std::u16string>>;
        TSpellings spellings;
        spellings.reserve(result.Words.size());
        MakeInOrder<TSpellings>(
            result.Words, table, TReportFormat::Text, checkText,
            [&](std::size_t first, std::size_t last, const TReportContexts& contexts) {
                TSpellings part;
                for (std::size_t w = first; w < last; ++w) {
                    part.push_back(contexts.ViewWord(result.Words[w]).Spellings);
                }
                return part;
            },
            [&](TSpellings& part) {
                std::move(part.begin(), part.end(), std::back_inserter(spellings));
            });
        out << "<table id=\"words\">\n<thead><tr><th data-type=\"text\">Word</th>"
            << "<th data-type=\"number\">Count</th>" << (suggestions ? "<th>Suggestions</th>" : "")
            << "</tr></thead>\n<tbody>\n";
        for (std::size_t i = 0; i < result.Words.size(); ++i) {
            const auto& word = result.Words[i];
            out << "<tr><td data-key=\"" << HtmlText(Utf8(spellings[i][0])) << "\"><a href=\"#w"
                << i + 1 << "\">" << HtmlText(Joined(spellings[i], ", ")) << "</a></td>"
                << "<td class=\"count\" data-key=\"" << word.Instances.size() << "\">"
                << word.Instances.size() << "</td>";
            if (suggestions) {
                out << "<td class=\"suggestions\">" << HtmlText(Joined(word.Suggestions, ", "))
                    << "</td>";
            }
            out << "</tr>\n";
        }
        out << "</tbody>\n</table>\n";
    }
    WriteWordsInOrder(
        out, result.Words, table, TReportFormat::Html, checkText,
        [&](std::ostream& into, std::size_t i, const TReportContexts& contexts) {
            const auto& word = result.Words[i];
            auto view = contexts.ViewWord(word);
            into << "<section id=\"w" << i + 1 << "\">\n<h2>"
                 << HtmlText(Joined(view.Spellings, ", ")) << " (" << word.Instances.size() << ")";
            if (!word.Suggestions.empty()) {
                into << " <span class=\"suggestions\">→ "
                     << HtmlText(Joined(word.Suggestions, ", ")) << "</span>";
            }
            into << "</h2>\n<table class=\"instances\">\n<tr><th>File</th><th>Line</th><th>Id</th>"
                 << "<th>Source</th><th>Target</th></tr>\n";
            for (const auto& instance : view.Instances) {
                const auto& ref = table[instance.Row];
                const auto& segment = *ref.Segment;
                const auto& context = contexts.Of(instance.Row);
                into << "<tr><td class=\"file\">" << HtmlText(ref.File->Path)
                     << "</td><td class=\"count\">" << segment.Line << "</td><td>"
                     << HtmlText(context.Id) << "</td><td class=\"text\">"
                     << HtmlText(context.Source) << "</td><td class=\"text\">"
                     << HtmlTarget(instance) << "</td></tr>\n";
            }
            into << "</table>\n</section>\n";
        });
    out << HtmlScript << "</body>\n</html>\n";
}

} // namespace

TRanges WordPlaces(std::u16string_view text) {
    // Tokenised as the plug-in's speller does, so that tags, placeholders and addresses hold
    // no places.
    TRanges places;
    const Kelvo::Lang::TKelWordList list(text, Kelvo::Lang::woReplaceEscapes);
    for (const auto& token : list) {
        if (token.Kind == Kelvo::Lang::wkWord && token.Length > 0) {
            places.emplace_back(static_cast<std::size_t>(token.Start),
                                static_cast<std::size_t>(token.Length));
        }
    }
    return places;
}

std::vector<std::u16string> FirstSpellings(const std::vector<TReportedWord>& words,
                                           const TSegmentTable& table,
                                           const TCheckTextOptions& checkText) {
    // The text report's contexts are the leanest; the spellings are the same in every format.
    // Each word's first row is made once for every word it holds: a long untranslated text
    // holds many.
    TReportContexts contexts(table, TReportFormat::Text, checkText);
    TRowKeys firstRows;
    for (const auto& word : words) {
        if (!word.Instances.empty()) {
            firstRows.emplace_back(word.Instances.front(), &word.Word);
        }
    }
    contexts.MakeRows(std::move(firstRows), ReportThreads);
    std::vector<std::u16string> spellings;
    spellings.reserve(words.size());
    for (const auto& word : words) {
        spellings.push_back(contexts.FirstSpelling(word));
    }
    return spellings;
}

void WriteReport(std::ostream& out, const TCheckResult& result, const TSegmentTable& table,
                 const TRunSummary& summary, const TReportOptions& options) {
    switch (options.Format) {
    case TReportFormat::Text:
        WriteText(out, result, table, summary, options.Colour, options.CheckText);
        break;
    case TReportFormat::Json:
        WriteJson(out, result, table, summary, options.Suggestions, options.CheckText);
        break;
    case TReportFormat::Csv:
        WriteCsv(out, result, table, options.Suggestions, options.CheckText);
        break;
    case TReportFormat::Html:
        WriteHtml(out, result, table, summary, options.Suggestions, options.CheckText);
        break;
    case TReportFormat::Xlsx:
        break; // a workbook is a file of its own: WriteXlsxReport
    }
}

} // namespace Lintor::Host

namespace Lintor::Host {

std::string WriteXlsxReport(const std::string& path, const TCheckResult& result,
                            const TSegmentTable& table, const TReportOptions& options) {
    // In bytes of UTF-8, so well within the limit in characters.
    constexpr std::size_t XlsxCellLimit = 32000;
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook) {
        return "cannot create the workbook";
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Words");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* wrapped = workbook_add_format(workbook);
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    std::vector<const char*> headers = {"Word", "Count", "File", "Line", "Id", "Source", "Target"};
    if (options.Suggestions) {
        headers.push_back("Suggestions");
    }
    bool ok = sheet != nullptr;
    for (std::size_t column = 0; ok && column < headers.size(); ++column) {
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column), headers[column],
                                    bold) == LXW_NO_ERROR;
    }
    // The cells of one instance, made side by side with the others and written in order.
    struct TInstanceCells {
        std::string Word;
        std::size_t Count = 0;
        const std::string* Path = nullptr;
        int Line = 0;
        std::string Id;
        std::string Source;
        std::string Target;
        const std::string* Suggested = nullptr; // the word's
    };
    using TCells = std::vector<TInstanceCells>;
    std::vector<std::string> suggested(result.Words.size());
    for (std::size_t w = 0; options.Suggestions && w < result.Words.size(); ++w) {
        suggested[w] = Joined(result.Words[w].Suggestions, ", ");
    }
    lxw_row_t row = 0;
    if (ok) {
        MakeInOrder<TCells>(
            result.Words, table, TReportFormat::Xlsx, options.CheckText,
            [&](std::size_t first, std::size_t last, const TReportContexts& contexts) {
                TCells part;
                for (std::size_t w = first; w < last; ++w) {
                    const auto& word = result.Words[w];
                    auto view = contexts.ViewWord(word);
                    for (const auto& instance : view.Instances) {
                        const auto& ref = table[instance.Row];
                        const auto& context = contexts.Of(instance.Row);
                        // A cell holds at most 32,767 characters; only a giant word comes near
                        // that.
                        part.push_back({Bounded(Utf8(view.SpellingOf(instance)), XlsxCellLimit),
                                        word.Instances.size(), &ref.File->Path, ref.Segment->Line,
                                        context.Id, context.Source,
                                        Bounded(ShownTarget(instance), XlsxCellLimit),
                                        &suggested[w]});
                    }
                }
                return part;
            },
            [&](TCells& part) {
                for (const auto& cells : part) {
                    if (!ok) {
                        return;
                    }
                    if (row + 1 >= LXW_ROW_MAX) {
                        ok = false;
                        return;
                    }
                    ++row;
                    ok = worksheet_write_string(sheet, row, 0, cells.Word.c_str(), nullptr) ==
                             LXW_NO_ERROR &&
                         worksheet_write_number(sheet, row, 1, static_cast<double>(cells.Count),
                                                nullptr) == LXW_NO_ERROR &&
                         worksheet_write_string(sheet, row, 2, cells.Path->c_str(), nullptr) ==
                             LXW_NO_ERROR &&
                         worksheet_write_number(sheet, row, 3, cells.Line, nullptr) ==
                             LXW_NO_ERROR &&
                         worksheet_write_string(sheet, row, 4, cells.Id.c_str(), nullptr) ==
                             LXW_NO_ERROR &&
                         worksheet_write_string(sheet, row, 5, cells.Source.c_str(), wrapped) ==
                             LXW_NO_ERROR &&
                         worksheet_write_string(sheet, row, 6, cells.Target.c_str(), wrapped) ==
                             LXW_NO_ERROR &&
                         (!options.Suggestions ||
                          worksheet_write_string(sheet, row, 7, cells.Suggested->c_str(),
                                                 nullptr) == LXW_NO_ERROR);
                }
            });
    }
    if (ok) {
        auto last = static_cast<lxw_col_t>(headers.size() - 1);
        ok = worksheet_autofilter(sheet, 0, 0, row, last) == LXW_NO_ERROR;
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_set_column(sheet, 0, 0, 18, nullptr);
        worksheet_set_column(sheet, 1, 1, 7, nullptr);
        worksheet_set_column(sheet, 2, 2, 24, nullptr);
        worksheet_set_column(sheet, 3, 3, 6, nullptr);
        worksheet_set_column(sheet, 4, 4, 16, nullptr);
        worksheet_set_column(sheet, 5, 6, 60, nullptr);
        if (options.Suggestions) {
            worksheet_set_column(sheet, 7, 7, 30, nullptr);
        }
    }
    lxw_error closed = workbook_close(workbook);
    if (!ok) {
        return row + 1 >= LXW_ROW_MAX ? "more instances than a worksheet has rows"
                                      : "cannot write the workbook";
    }
    if (closed != LXW_NO_ERROR) {
        return std::string("cannot write the workbook: ") + lxw_strerror(closed);
    }
    return {};
}

} // namespace Lintor::Host
