#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CheckRun.h"

// The report of a check: the reported words with their instances, as text, JSON or CSV.
namespace Lintor::Host {

enum class TReportFormat { Text, Json, Csv };

// A target of up to this many UTF-16 units is printed whole with each instance; a longer one
// only around the instance's word, this many units on either side. Sources and identifiers
// are cut to the first limit as well (identifiers in bytes of UTF-8), so that a report grows
// with its instances, never with their segments' length times their number.
inline constexpr std::size_t ReportWholeTarget = 400;
inline constexpr std::size_t ReportContextUnits = 160;

struct TReportOptions {
    TReportFormat Format = TReportFormat::Text;
    bool Colour = false; // text only: mark words with terminal colours instead of ⟦ ⟧
};

struct TRunSummary {
    std::size_t Files = 0;
    std::size_t Segments = 0; // segments sent to the check
    std::size_t Skipped = 0;  // units without a target, or with an empty one
};

void WriteReport(std::ostream& out, const TCheckResult& result,
                 const std::vector<TSegmentRef>& table, const TRunSummary& summary,
                 const TReportOptions& options);

// Where the word stands in the text as a whole word, ignoring case: (start, length) pairs in
// UTF-16 units. The word is the plug-in's key, the lower-cased form of what the text holds.
std::vector<std::pair<std::size_t, std::size_t>> FindWord(std::u16string_view text,
                                                          std::u16string_view word);

} // namespace Lintor::Host
