#include "CheckRun.h"

#include <chrono>
#include <cstdlib>
#include <unordered_map>

#include "CheckText.h"
#include "InputFiles.h"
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
                      const std::vector<TSegmentRef>& table, const TCheckTextOptions& checkText) {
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
    // Every result is a word of some target, so more results than target characters means
    // a module that never ends its results.
    std::size_t bound = 1;
    // The texts are made UTF-16 only to be sent, which the module copies: a piece of rows at a
    // time, prepared side by side, into buffers that serve piece after piece.
    constexpr std::size_t piece = 8192, part = 1024;
    std::vector<TSegmentTexts> texts(std::min(piece, table.size()));
    for (std::size_t first = 0; first < table.size(); first += piece) {
        const std::size_t count = std::min(piece, table.size() - first);
        ForEachFile((count + part - 1) / part, FileThreads, [&](std::size_t p) {
            for (std::size_t i = p * part; i < std::min(count, (p + 1) * part); ++i) {
                const TSegmentRef& row = table[first + i];
                PrepareForCheck(*row.File, *row.Segment, checkText, texts[i]);
            }
        });
        for (std::size_t i = 0; i < count; ++i) {
            bound += texts[i].Target.size();
            TStopwatch watch(inPlugin);
            module.ProcessSegment(functionIndex, nullptr, nullptr, CheckedSource(texts[i]).c_str(),
                                  CheckedTarget(texts[i]).c_str(),
                                  static_cast<std::int32_t>(first + i));
        }
    }
    texts = {};
    const TQAResultInfo* info;
    {
        TStopwatch watch(inPlugin);
        info = module.GetFirstResult(functionIndex);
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
