#include "SetAside.h"

#include <unordered_map>
#include <unordered_set>

#include "CheckText.h"
#include "Report.h"
#include "platform/Locale.h"

namespace Lintor::Host {

namespace {

// The words of each source, lower-cased, worked out once per row that needs them.
class TSourceWords {
public:
    explicit TSourceWords(const std::vector<TSegmentRef>& table) : Table(table) {}

    bool Holds(std::size_t row, const std::u16string& lowered) { return Of(row).contains(lowered); }

    // A source word with other marks on its letters ("Otomí" for "Otomi"), or with the ending
    // -s or -es.
    bool HoldsFormOf(std::size_t row, std::u16string_view lowered) {
        auto [it, added] = Unmarked.try_emplace(row);
        if (added) {
            for (const auto& word : Of(row)) {
                it->second.insert(Platform::WithoutMarks(word));
            }
        }
        std::u16string word(lowered);
        return (!Holds(row, word) && it->second.contains(Platform::WithoutMarks(word))) ||
               HoldsBaseOf(row, lowered);
    }

    bool HoldsBaseOf(std::size_t row, std::u16string_view lowered) {
        for (std::u16string_view ending : {u"s", u"es"}) {
            if (lowered.size() >= SourceFormMinimum + ending.size() && lowered.ends_with(ending) &&
                Holds(row, std::u16string(lowered.substr(0, lowered.size() - ending.size())))) {
                return true;
            }
        }
        return false;
    }

    // A source word followed by a known word or another source word, each long enough.
    bool HoldsHeadOf(std::size_t row, std::u16string_view lowered, const TKnownWord& known) {
        if (lowered.size() < 2 * SourceFormMinimum) {
            return false;
        }
        for (const auto& word : Of(row)) {
            if (word.size() < SourceFormMinimum ||
                lowered.size() < word.size() + SourceFormMinimum || !lowered.starts_with(word)) {
                continue;
            }
            std::u16string rest(lowered.substr(word.size()));
            if (Holds(row, rest) || (known && known(rest))) {
                return true;
            }
        }
        return false;
    }

private:
    const std::unordered_set<std::u16string>& Of(std::size_t row) {
        auto [it, added] = Rows.try_emplace(row);
        if (added) {
            const std::u16string& source = CheckedSource(*Table[row].Segment);
            for (auto [start, length] : WordPlaces(source)) {
                it->second.insert(
                    Platform::LowerCase(std::u16string_view(source).substr(start, length)));
            }
        }
        return it->second;
    }

    const std::vector<TSegmentRef>& Table;
    std::unordered_map<std::size_t, std::unordered_set<std::u16string>> Rows;
    std::unordered_map<std::size_t, std::unordered_set<std::u16string>> Unmarked;
};

} // namespace

TSetAsideCounts SetAside(TCheckResult& result, const std::vector<TSegmentRef>& table,
                         const TSetAsideOptions& options) {
    TSetAsideCounts counts;
    bool projectWords = options.ProjectWords && !options.ProjectWords->Empty();
    bool compounds = options.SourceCompounds && options.Known;
    if (!options.SourceWords && !options.SourceForms && !compounds && !projectWords) {
        return counts;
    }
    TSourceWords sources(table);
    std::vector<TReportedWord> kept;
    kept.reserve(result.Words.size());
    for (auto& word : result.Words) {
        if (projectWords && options.ProjectWords->Contains(word.Word)) {
            counts.ProjectWords += word.Instances.size();
            continue;
        }
        std::u16string lowered = Platform::LowerCase(word.Word);
        std::vector<std::size_t> instances;
        for (std::size_t row : word.Instances) {
            if (options.SourceWords && sources.Holds(row, lowered)) {
                ++counts.SourceWords;
            } else if ((options.SourceForms && sources.HoldsFormOf(row, lowered)) ||
                       (compounds && sources.HoldsHeadOf(row, lowered, options.Known))) {
                ++counts.SourceForms;
            } else {
                instances.push_back(row);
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
