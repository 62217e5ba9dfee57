#pragma once

#include <string>
#include <string_view>

#include "common/UDesktopServices.h"
#include "review/USpellerConfirmState.h"

// Export of either review list: as text to the clipboard, and from there into a word-processor
// document (RTF, one paragraph per word) or a spreadsheet workbook (.xlsx) that is written to
// the settings folder and opened in the desktop's application for its type. The review state's
// ExportWords runs it.
namespace Lintor {

// The lines of a list for a target: "word CR LF", or "word TAB count CR LF" for the
// spreadsheet. The unknown list in its display order, the excluded list alphabetically.
std::u16string ExportText(const TSpellerConfirmState& state, bool fromExcluded,
                          TExportTarget target);

// An RTF document with one paragraph per line of the text.
std::string WordListRtf(std::u16string_view text);
// Writes a workbook to Path (an existing private file, which it replaces): bold "Word" and
// "Count" in row 1, each "word TAB count" line from row 2 with the count as a number, the
// autofilter on the header row, both columns fitted, A2 selected. False on failure.
bool WriteWordListWorkbook(const std::string& path, std::u16string_view text);

// Write the text (what ExportWords has just put on the clipboard) as a document or workbook
// in the settings folder and open it; failures show the error box with Caption.
void ExportToWord(std::u16string_view text, Kelvo::Common::IDesktopServices& services,
                  const std::u16string& caption);
void ExportToExcel(std::u16string_view text, Kelvo::Common::IDesktopServices& services,
                   const std::u16string& caption);

// ExportWords itself is an operation of the review state (TSpellerConfirmState::ExportWords):
// it puts the text on the clipboard and calls these; an empty list does nothing. Failures show
// the error box; the text stays on the clipboard and the lists are not changed.

} // namespace Lintor
