#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BilingualFile.h"
#include "CheckText.h"
#include "PluginModule.h"

// One check run over the segments of all files, in the order the protocol fixes.
namespace Lintor::Host {

// One row of the run's segment table; the row's index is the segment id the plug-in sees.
struct TSegmentRef {
    const TBilingualFile* File = nullptr;
    const TBilingualSegment* Segment = nullptr;
};

// The rows of a run: every segment of every file, in order. It keeps where each file's rows
// begin, not a reference per row: a run may hold millions of segments.
class TSegmentTable {
public:
    // Appends every segment the file holds now; the file must keep them while the table lives.
    void Add(const TBilingualFile& file);
    std::size_t size() const { return Rows; }
    bool empty() const { return Rows == 0; }
    TSegmentRef operator[](std::size_t row) const;

private:
    std::vector<const TBilingualFile*> Files;
    std::vector<std::size_t> Firsts; // the first row of each file
    std::size_t Rows = 0;
};

TSegmentTable BuildSegmentTable(const std::vector<TBilingualFile>& files);

struct TReportedWord {
    std::u16string Word;                     // the plug-in's key of the word
    std::vector<std::size_t> Instances;      // rows of the segment table, in the plug-in's order
    std::vector<std::u16string> Suggestions; // the engine's, when asked for
};

struct TCheckResult {
    std::vector<TReportedWord> Words; // in the order the plug-in reported them
    std::size_t InstanceCount = 0;
    std::size_t StrayResults = 0; // results naming a segment id that was never sent
    bool Runaway = false;         // the module gave more results than could exist
    double PluginSeconds = 0;     // time spent inside the five run entry points
    // How the plug-in says its review ended ("confirmed", "confirmed-unsaved", "cancelled",
    // "failed"); empty when it does not say.
    std::string ReviewResult;
};

// The variable through which the plug-in tells its review's end to a host in its process.
inline constexpr const char* ReviewResultVariable = "LINTOR_REVIEW_RESULT";

// One check run in the protocol's order. It may begin before the segments are read, so that
// the module opens its dictionary while the host still reads its files.
class TCheckRun {
public:
    // Only this run's answer on the review is to be read: the variable is cleared now, before
    // any thread that could read the environment is started.
    TCheckRun();
    // ProcessBegin.
    void Begin(const TPluginModule& module, std::int32_t functionIndex);
    bool Begun() const { return Module != nullptr; }
    // ProcessEnd for a run begun whose segments never came, so that the module frees what it
    // holds and stores nothing.
    void Abandon();
    // The rest of a run begun: ProcessSegment for every row (its texts prepared for the check
    // with the options), GetFirstResult, GetNextResult until null and ProcessEnd.
    TCheckResult Run(const TSegmentTable& table, const TCheckTextOptions& checkText);

private:
    const TPluginModule* Module = nullptr;
    std::int32_t FunctionIndex = 0;
    std::chrono::steady_clock::duration InPlugin{};
};

} // namespace Lintor::Host
