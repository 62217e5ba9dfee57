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

    bool Holds(std::size_t row, const std::u16string& lowered) {
        auto [it, added] = Rows.try_emplace(row);
        if (added) {
            const std::u16string& source = CheckedSource(*Table[row].Segment);
            for (auto [start, length] : WordPlaces(source)) {
                it->second.insert(
                    Platform::LowerCase(std::u16string_view(source).substr(start, length)));
            }
        }
        return it->second.contains(lowered);
    }

private:
    const std::vector<TSegmentRef>& Table;
    std::unordered_map<std::size_t, std::unordered_set<std::u16string>> Rows;
};

} // namespace

TSetAsideCounts SetAside(TCheckResult& result, const std::vector<TSegmentRef>& table,
                         const TSetAsideOptions& options) {
    TSetAsideCounts counts;
    bool projectWords = options.ProjectWords && !options.ProjectWords->Empty();
    if (!options.SourceWords && !projectWords) {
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
        if (options.SourceWords) {
            std::u16string lowered = Platform::LowerCase(word.Word);
            std::vector<std::size_t> instances;
            for (std::size_t row : word.Instances) {
                if (sources.Holds(row, lowered)) {
                    ++counts.SourceWords;
                } else {
                    instances.push_back(row);
                }
            }
            if (instances.empty()) {
                continue;
            }
            word.Instances = std::move(instances);
        }
        kept.push_back(std::move(word));
    }
    result.Words = std::move(kept);
    result.InstanceCount -= counts.SourceWords + counts.ProjectWords;
    return counts;
}

} // namespace Lintor::Host
