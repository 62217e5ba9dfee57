#include "SetAside.h"

#include <algorithm>

#include "CheckText.h"
#include "InputFiles.h"
#include "Report.h"
#include "platform/Locale.h"

namespace Lintor::Host {

namespace {

// The words of one segment's source, lower-cased and sorted, in buffers that every row of the
// run reuses: a row's source is tokenised and case-folded once, and looking a word up
// allocates nothing.
class TSourceWords {
public:
    void Gather(const std::u16string& source) {
        Text.clear();
        Bounds.clear();
        Words.clear();
        UnmarkedReady = false;
        for (auto [start, length] : WordPlaces(source)) {
            std::u16string_view word = std::u16string_view(source).substr(start, length);
            std::size_t first = Text.size();
            Platform::AppendLowerCase(word, Text);
            Bounds.emplace_back(first, Text.size() - first);
        }
        Sorted(Text, Bounds, Words);
    }

    bool Holds(std::u16string_view lowered) const { return Contains(Words, lowered); }

    // A source word with other marks on its letters ("Otomí" for "Otomi"), or with the ending
    // -s or -es.
    bool HoldsFormOf(std::u16string_view lowered, std::u16string_view unmarked) {
        if (!UnmarkedReady) {
            UnmarkedText.clear();
            UnmarkedBounds.clear();
            for (std::u16string_view word : Words) {
                std::size_t first = UnmarkedText.size();
                UnmarkedText += Platform::WithoutMarks(word);
                UnmarkedBounds.emplace_back(first, UnmarkedText.size() - first);
            }
            Sorted(UnmarkedText, UnmarkedBounds, Unmarked);
            UnmarkedReady = true;
        }
        return (!Holds(lowered) && Contains(Unmarked, unmarked)) || HoldsBaseOf(lowered);
    }

    bool HoldsBaseOf(std::u16string_view lowered) const {
        for (std::u16string_view ending : {u"s", u"es"}) {
            if (lowered.size() >= SourceFormMinimum + ending.size() && lowered.ends_with(ending) &&
                Holds(lowered.substr(0, lowered.size() - ending.size()))) {
                return true;
            }
        }
        return false;
    }

    // A source word followed by a known word or another source word, each long enough.
    bool HoldsHeadOf(std::u16string_view lowered, const TKnownWord& known) const {
        if (lowered.size() < 2 * SourceFormMinimum) {
            return false;
        }
        for (std::u16string_view word : Words) {
            if (word.size() < SourceFormMinimum ||
                lowered.size() < word.size() + SourceFormMinimum || !lowered.starts_with(word)) {
                continue;
            }
            std::u16string_view rest = lowered.substr(word.size());
            if (Holds(rest) || (known && known(rest))) {
                return true;
            }
        }
        return false;
    }

private:
    using TBounds = std::vector<std::pair<std::size_t, std::size_t>>;

    // Views are taken only once the buffer has stopped growing.
    static void Sorted(const std::u16string& text, const TBounds& bounds,
                       std::vector<std::u16string_view>& words) {
        words.clear();
        for (auto [start, length] : bounds) {
            words.push_back(std::u16string_view(text).substr(start, length));
        }
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
    }

    static bool Contains(const std::vector<std::u16string_view>& words, std::u16string_view word) {
        return std::binary_search(words.begin(), words.end(), word);
    }

    std::u16string Text;
    TBounds Bounds;
    std::vector<std::u16string_view> Words;
    bool UnmarkedReady = false;
    std::u16string UnmarkedText;
    TBounds UnmarkedBounds;
    std::vector<std::u16string_view> Unmarked;
};

// One reported instance, placed so that the instances of a row come together.
struct TInstancePlace {
    std::size_t Row;
    std::size_t Word;
    std::size_t Slot;
};

} // namespace

TSetAsideCounts SetAside(TCheckResult& result, const TSegmentTable& table,
                         const TSetAsideOptions& options) {
    TSetAsideCounts counts;
    bool projectWords = options.ProjectWords && !options.ProjectWords->Empty();
    bool compounds = options.SourceCompounds && options.Known;
    bool sourceRules = options.SourceWords || options.SourceForms || compounds;
    if (!sourceRules && !projectWords) {
        return counts;
    }
    std::vector<bool> projectWord(result.Words.size(), false);
    std::vector<std::u16string> lowered(result.Words.size());
    // A word's form without marks, worked out once, before the rows are looked at side by side.
    std::vector<std::u16string> unmarked(options.SourceForms ? result.Words.size() : 0);
    std::vector<std::vector<bool>> dropped(result.Words.size());
    std::vector<TInstancePlace> places;
    for (std::size_t w = 0; w < result.Words.size(); ++w) {
        const TReportedWord& word = result.Words[w];
        if (projectWords && options.ProjectWords->Contains(word.Word)) {
            projectWord[w] = true;
            counts.ProjectWords += word.Instances.size();
            continue;
        }
        dropped[w].assign(word.Instances.size(), false);
        if (!sourceRules) {
            continue;
        }
        lowered[w] = Platform::LowerCase(word.Word);
        if (options.SourceForms) {
            unmarked[w] = Platform::WithoutMarks(lowered[w]);
        }
        for (std::size_t slot = 0; slot < word.Instances.size(); ++slot) {
            places.push_back({word.Instances[slot], w, slot});
        }
    }
    std::sort(places.begin(), places.end(),
              [](const TInstancePlace& a, const TInstancePlace& b) { return a.Row < b.Row; });

    // The rows in chunks side by side, each row's instances judged by its own source, which is
    // made again from the file's texts. The dictionary of the compounds is asked on one thread.
    // The check's threads have ended by now.
    constexpr std::size_t chunk = 2048; // instances
    constexpr std::size_t threads = 8;
    const std::size_t chunks = (places.size() + chunk - 1) / chunk;
    std::vector<char> droppedPlace(places.size(), 0);
    std::vector<TSetAsideCounts> chunkCounts(chunks);
    ForEachFile(chunks, compounds ? 1 : threads, [&](std::size_t c) {
        // A row belongs to the chunk where its first instance falls.
        std::size_t i = c * chunk;
        while (i > 0 && i < places.size() && places[i - 1].Row == places[i].Row) {
            ++i;
        }
        TSourceWords sources;
        TSegmentTexts texts;
        for (; i < places.size() && (i < (c + 1) * chunk || places[i - 1].Row == places[i].Row);
             ++i) {
            const TInstancePlace& place = places[i];
            if (i == c * chunk || places[i - 1].Row != place.Row) {
                const TSegmentRef& row = table[place.Row];
                PrepareForCheck(*row.File, *row.Segment, options.CheckText, texts,
                                TCheckedPart::Source);
                sources.Gather(CheckedSource(texts));
            }
            std::u16string_view word = lowered[place.Word];
            if (options.SourceWords && sources.Holds(word)) {
                ++chunkCounts[c].SourceWords;
            } else if ((options.SourceForms && sources.HoldsFormOf(word, unmarked[place.Word])) ||
                       (compounds && sources.HoldsHeadOf(word, options.Known))) {
                ++chunkCounts[c].SourceForms;
            } else {
                continue;
            }
            droppedPlace[i] = 1;
        }
    });
    for (const auto& chunkCount : chunkCounts) {
        counts.SourceWords += chunkCount.SourceWords;
        counts.SourceForms += chunkCount.SourceForms;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (droppedPlace[i]) {
            dropped[places[i].Word][places[i].Slot] = true;
        }
    }

    std::vector<TReportedWord> kept;
    kept.reserve(result.Words.size());
    for (std::size_t w = 0; w < result.Words.size(); ++w) {
        if (projectWord[w]) {
            continue;
        }
        TReportedWord& word = result.Words[w];
        std::vector<std::size_t> instances;
        for (std::size_t slot = 0; slot < word.Instances.size(); ++slot) {
            if (!dropped[w][slot]) {
                instances.push_back(word.Instances[slot]);
            }
        }
        if (instances.empty()) {
            continue;
        }
        word.Instances = std::move(instances);
        kept.push_back(std::move(word));
    }
    result.Words = std::move(kept);
    result.InstanceCount -= counts.SourceWords + counts.SourceForms + counts.ProjectWords;
    return counts;
}

} // namespace Lintor::Host
