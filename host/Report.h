#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CheckRun.h"

// The report of a check: the reported words with their instances, as text, JSON, CSV, an HTML
// page or an .xlsx workbook.
namespace Lintor::Host {

enum class TReportFormat { Text, Json, Csv, Html, Xlsx };

// A target of up to this many UTF-16 units is printed whole with each instance; a longer one
// only around the instance's word, this many units on either side. Sources and identifiers
// are cut to the first limit as well (identifiers in bytes of UTF-8), so that a report grows
// with its instances, never with their segments' length times their number.
inline constexpr std::size_t ReportWholeTarget = 400;
inline constexpr std::size_t ReportContextUnits = 160;

struct TReportOptions {
    TReportFormat Format = TReportFormat::Text;
    bool Colour = false;      // text only: mark words with terminal colours instead of ⟦ ⟧
    bool Suggestions = false; // a suggestions field or column even where a word has none
    // How the texts were prepared for the speller: the words are placed as it saw them.
    TCheckTextOptions CheckText{};
};

struct TRunSummary {
    std::size_t Files = 0;
    std::size_t Segments = 0;   // segments sent to the check
    std::size_t Skipped = 0;    // units without a target, or with an empty one
    std::size_t Failed = 0;     // files and folders that could not be read
    std::size_t Unfinished = 0; // segments --skip-fuzzy left out
    // Instances set aside after the check: words also in their source, forms and compounds of
    // source words, project words.
    std::size_t SourceWordsSetAside = 0;
    std::size_t SourceFormsSetAside = 0;
    std::size_t ProjectWordsSetAside = 0;
    // A batch check in misspellings mode: only misspellings remembered from earlier reviews
    // could be reported.
    bool OnlyRemembered = false;
};

void WriteReport(std::ostream& out, const TCheckResult& result, const TSegmentTable& table,
                 const TRunSummary& summary, const TReportOptions& options);

// The workbook of the report at the path, one row per instance; an empty text when it is
// written, else what went wrong.
std::string WriteXlsxReport(const std::string& path, const TCheckResult& result,
                            const TSegmentTable& table, const TReportOptions& options);

// Where the target's words stand, as the speller sees them: (start, length) pairs in UTF-16
// units, in order; nothing inside a tag, a placeholder, a number or an address.
std::vector<std::pair<std::size_t, std::size_t>> WordPlaces(std::u16string_view text);

// Each word's first spelling as the report shows it: as the speller saw its first instance
// (without an accelerator marker); its key when no instance holds it.
std::vector<std::u16string> FirstSpellings(const std::vector<TReportedWord>& words,
                                           const TSegmentTable& table,
                                           const TCheckTextOptions& checkText);

} // namespace Lintor::Host
