#include "CheckRun.h"

#include <chrono>
#include <cstdlib>
#include <unordered_map>

#include "CheckText.h"
#include "platform/HostServices.h"

namespace Lintor::Host {

namespace {

using TClock = std::chrono::steady_clock;

class TStopwatch {
public:
    explicit TStopwatch(TClock::duration& total) : Total(total), Start(TClock::now()) {}
    ~TStopwatch() { Total += TClock::now() - Start; }
    TStopwatch(const TStopwatch&) = delete;
    TStopwatch& operator=(const TStopwatch&) = delete;

private:
    TClock::duration& Total;
    TClock::time_point Start;
};

} // namespace

std::vector<TSegmentRef> BuildSegmentTable(const std::vector<TBilingualFile>& files) {
    std::vector<TSegmentRef> table;
    for (const auto& file : files) {
        for (const auto& segment : file.Segments) {
            table.push_back({&file, &segment});
        }
    }
    return table;
}

TCheckResult RunCheck(const TPluginModule& module, std::int32_t functionIndex,
                      const std::vector<TSegmentRef>& table) {
    TCheckResult result;
    TClock::duration inPlugin{};
    std::unordered_map<std::u16string, std::size_t> wordIndex;

    std::size_t lastWord = 0;
    auto collect = [&](const TQAResultInfo* info) {
        // Read the record before the next call: the module reuses it.
        std::u16string_view word = TextView(info->WordText);
        std::int32_t segmentId = info->SegmentId;
        if (segmentId < 0 || static_cast<std::size_t>(segmentId) >= table.size()) {
            ++result.StrayResults;
            return;
        }
        // A word's instances come one after the other: most results name the last word again.
        if (result.Words.empty() || result.Words[lastWord].Word != word) {
            auto [it, added] = wordIndex.try_emplace(std::u16string(word), result.Words.size());
            if (added) {
                result.Words.push_back({it->first, {}, {}});
            }
            lastWord = it->second;
        }
        result.Words[lastWord].Instances.push_back(static_cast<std::size_t>(segmentId));
        ++result.InstanceCount;
    };

    // Cleared first, so that only this run's answer is read.
    Platform::SetEnvironmentVariable(ReviewResultVariable, "");
    {
        TStopwatch watch(inPlugin);
        module.ProcessBegin(functionIndex, 0);
    }
    for (std::size_t id = 0; id < table.size(); ++id) {
        const auto& segment = *table[id].Segment;
        TStopwatch watch(inPlugin);
        module.ProcessSegment(functionIndex, nullptr, nullptr, CheckedSource(segment).c_str(),
                              CheckedTarget(segment).c_str(), static_cast<std::int32_t>(id));
    }
    const TQAResultInfo* info;
    {
        TStopwatch watch(inPlugin);
        info = module.GetFirstResult(functionIndex);
    }
    // Every result is a word of some target, so more results than target characters means
    // a module that never ends its results.
    std::size_t bound = 1;
    for (const auto& row : table) {
        bound += row.Segment->Target.size();
    }
    std::size_t count = 0;
    while (info) {
        if (++count > bound) {
            result.Runaway = true;
            break;
        }
        collect(info);
        TStopwatch watch(inPlugin);
        info = module.GetNextResult(functionIndex);
    }
    {
        TStopwatch watch(inPlugin);
        module.ProcessEnd(functionIndex);
    }
    result.PluginSeconds = std::chrono::duration<double>(inPlugin).count();
    if (const char* told = std::getenv(ReviewResultVariable)) {
        result.ReviewResult = told;
    }
    return result;
}

} // namespace Lintor::Host
