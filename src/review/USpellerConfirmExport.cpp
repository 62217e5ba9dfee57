/*
 * Exports the unknown words or the excluded list as text to the clipboard and, for a word
 * processor or spreadsheet, also as a file that is then opened. ExportWords is the way in:
 * ExportText builds the lines, and the same text goes to the clipboard and into the RTF or
 * workbook writer. Its format, CR LF after each line and a tab before the count, is therefore what
 * Lines and WriteWordListWorkbook rely on. Failures to write or open a file are shown to the user
 * through the desktop services.
 */
#include "review/USpellerConfirmExport.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <xlsxwriter.h>

#include "platform/Charset.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "plugin/ULTSpellerFiles.h"

namespace Lintor {
namespace {

// For the spreadsheet, "teh" with 3 segments gives the word, a tab, the count and CR LF; for other
// targets the count is ignored.
void AppendLine(std::u16string& text, std::u16string_view word, TExportTarget target,
                std::size_t count) {
    text += word;
    if (target == TExportTarget::etSpreadsheet) {
        text += u'\t';
        text += Platform::FormatDecimal(count);
    }
    text += u"\r\n";
}

// The lines of the text without their CR LF.
std::vector<std::u16string_view> Lines(std::u16string_view text) {
    // The views point into the caller's text, which must outlive them. A closing CR LF adds no
    // empty line at the end, and a last line without one is still returned.
    std::vector<std::u16string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find(u"\r\n");
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 2);
    }
    return lines;
}

void AppendRtfText(std::string& rtf, std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == u'\t') {
            // The space ends the control word and is swallowed by the reader, so it does not show
            // in the text.
            rtf += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            rtf += static_cast<char>(c);
        } else if (c >= 0x80) {
            // Signed 16-bit decimal, each unit of a surrogate pair on its own, with "?" for
            // readers without Unicode.
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        }
        // Other control characters have no place in a word and are left out.
    }
}

// Display width of a cell in characters: its code points.
double CellWidth(std::u16string_view text) {
    // Low surrogates are skipped, so a surrogate pair counts once.
    return static_cast<double>(std::count_if(text.begin(), text.end(),
                                             [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

// When nothing can open the file it stays on disk, and the message tells the user its path.
bool OpenExported(const std::string& path, Kelvo::Common::IDesktopServices& services,
                  const std::u16string& caption) {
    if (services.OpenFile(path))
        return true;
    services.ShowError(caption, u"No application could be started to open " +
                                    Platform::Utf8ToUtf16(path) + u".");
    return false;
}

void CannotWrite(const char* kind, Kelvo::Common::IDesktopServices& services,
                 const std::u16string& caption) {
    std::string folder = GetTempFolder();
    // An empty folder name means there is no folder to write to, and the message then gives that
    // text in place of a path.
    std::u16string where = Platform::Utf8ToUtf16(folder.empty() ? NoSettingsFolderText() : folder);
    services.ShowError(caption, u"The " + Platform::Utf8ToUtf16(kind) + u" could not be written: " +
                                    where + u".");
}

} // namespace

// An empty list gives an empty text, which ExportWords takes as nothing to export.
std::u16string ExportText(const TSpellerConfirmState& state, bool fromExcluded,
                          TExportTarget target) {
    std::u16string text;
    if (!fromExcluded) {
        for (int i = 0; i < state.UnknownWords.Count(); ++i) {
            const TUnknownWord* word = state.UnknownWords.Words(i);
            AppendLine(text, word->Text, target, word->Segments.size());
        }
        return text;
    }
    for (int i = 0; i < state.ExcludedList.Count(); ++i) {
        // An entry with no word behind it still gets its count column in the spreadsheet, with 0.
        const TExcludedList::TEntry& entry = state.ExcludedList.Items(i);
        // The spreadsheet takes the entry's word, the other targets its text: the same word.
        if (target == TExportTarget::etSpreadsheet && entry.Word)
            AppendLine(text, entry.Word->Text, target, entry.Word->Segments.size());
        else
            AppendLine(text, entry.Text, target, 0);
    }
    return text;
}

std::string WordListRtf(std::u16string_view text) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                      "\\viewkind4\\pard\\f0\\fs20 ";
    for (std::u16string_view line : Lines(text)) {
        AppendRtfText(rtf, line);
        rtf += "\\par\n";
    }
    rtf += "}\n";
    return rtf;
}

bool WriteWordListWorkbook(const std::string& path, std::u16string_view text) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    // From here on a failure is kept in ok instead of returned, so that control always reaches
    // workbook_close.
    bool ok = sheet && bold;
    double wordWidth = CellWidth(u"Word"), countWidth = CellWidth(u"Count");
    lxw_row_t row = 0;
    if (ok) {
        format_set_bold(bold);
        ok = worksheet_write_string(sheet, 0, 0, "Word", bold) == LXW_NO_ERROR &&
             worksheet_write_string(sheet, 0, 1, "Count", bold) == LXW_NO_ERROR;
        for (std::u16string_view line : Lines(text)) {
            if (!ok)
                break;
            // Row 0 holds the headers, so the first word lands in row 1. After the loop, row is
            // the last row written and bounds the filter range.
            ++row;
            // Without a tab the whole line is the word, and the count cell is left blank.
            std::size_t tab = line.find(u'\t');
            std::u16string_view word = line.substr(0, tab);
            std::u16string_view count =
                tab == std::u16string_view::npos ? std::u16string_view() : line.substr(tab + 1);
            // A row beyond the sheet's limit or a string too long for a cell makes the write fail;
            // the loop then ends and the whole export counts as failed.
            ok = worksheet_write_string(sheet, row, 0, Platform::Utf16ToUtf8(word).c_str(),
                                        nullptr) == LXW_NO_ERROR;
            wordWidth = std::max(wordWidth, CellWidth(word));
            std::string digits = Platform::Utf16ToUtf8(count);
            double number = 0;
            // from_chars ignores the locale and stops at the first character it can't use. "12" is
            // consumed whole and becomes a number, while "1,234" stops at the comma and is written
            // as text.
            auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (ok && !count.empty()) {
                // A count is a number, as a paste would make it; anything else stays text.
                ok = error == std::errc() && end == digits.data() + digits.size()
                         ? worksheet_write_number(sheet, row, 1, number, nullptr) == LXW_NO_ERROR
                         : worksheet_write_string(sheet, row, 1, digits.c_str(), nullptr) ==
                               LXW_NO_ERROR;
                countWidth = std::max(countWidth, CellWidth(count));
            }
        }
    }
    if (ok) {
        // Room for the filter button in the header cells.
        constexpr double FilterButton = 2.5, Margin = 1.0;
        // 4 and 5 are the lengths of the two headers. A longest word of 12 gives a column of 13;
        // if no word is longer than 4, the header decides and gives 7.5.
        ok = worksheet_autofilter(sheet, 0, 0, row, 1) == LXW_NO_ERROR &&
             worksheet_set_column(sheet, 0, 0, std::max(wordWidth, 4 + FilterButton) + Margin,
                                  nullptr) == LXW_NO_ERROR &&
             worksheet_set_column(sheet, 1, 1, std::max(countWidth, 5 + FilterButton) + Margin,
                                  nullptr) == LXW_NO_ERROR;
        // Puts the cursor on the first cell below the headers.
        worksheet_set_selection(sheet, 1, 0, 1, 0);
        worksheet_activate(sheet);
    }
    // Closing writes the file; it also frees the workbook when something failed before.
    lxw_error closed = workbook_close(workbook);
    // Closing can fail even though every cell was accepted, so both results count.
    return ok && closed == LXW_NO_ERROR;
}

void ExportToWord(std::u16string_view text, Kelvo::Common::IDesktopServices& services,
                  const std::u16string& caption) {
    // The complete document is handed over at creation, so no second write is needed; an empty
    // path means failure.
    std::string path =
        Platform::CreateFreshFile(GetTempFolder(), "WordList-", ".rtf", WordListRtf(text));
    if (path.empty()) {
        CannotWrite("document", services, caption);
        return;
    }
    OpenExported(path, services, caption);
}

void ExportToExcel(std::u16string_view text, Kelvo::Common::IDesktopServices& services,
                   const std::u16string& caption) {
    // The name is taken as a private file first; the workbook writer then fills that file,
    // inside the settings folder, which no one else may write to.
    std::string path = Platform::CreateFreshFile(GetTempFolder(), "WordList-", ".xlsx", {});
    // The tests run in this order so that the writer never gets an empty path. On failure the file
    // already created is removed, and no empty or partial workbook stays behind.
    if (path.empty() || !WriteWordListWorkbook(path, text) || !Platform::FileExists(path)) {
        if (!path.empty())
            Platform::RemoveFile(path);
        CannotWrite("workbook", services, caption);
        return;
    }
    OpenExported(path, services, caption);
}

void TSpellerConfirmState::ExportWords(bool fromExcluded, TExportTarget target) {
    std::u16string text = ExportText(*this, fromExcluded, target);
    // Checked before the clipboard is touched, so exporting an empty list leaves its contents
    // alone.
    if (text.empty() || !DesktopServices)
        return;
    // The clipboard is filled first and for every target, so the words can still be pasted if the
    // file can't be written or opened. Targets other than the two below end here.
    DesktopServices->SetClipboardText(text);
    if (target == TExportTarget::etWordProcessor)
        ExportToWord(text, *DesktopServices, WindowTitle);
    else if (target == TExportTarget::etSpreadsheet)
        ExportToExcel(text, *DesktopServices, WindowTitle);
}

} // namespace Lintor
