/*
 * Checks what a word export leaves behind: the clipboard text, the .rtf or .xlsx file written to
 * the settings folder, and the error boxes. The fixture runs a check over three short texts, and
 * Export() then hooks a recording services object into the review state before calling
 * ExportWords, so the tests read the outcome from Services. Written files are opened again with
 * small readers built here, a zip member reader, an RTF parser and regex lookups, so the export
 * code is not judged by its own output routines. A test that needs a clean record between exports
 * assigns Services = {} first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include "RecordingDesktopServices.h"
#include "ReviewFixture.h"
#include "TestFolder.h"
#include "review/USpellerConfirmExport.h"

using namespace ReviewTest;
using Lintor::TExportTarget;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Given to the review as its window title and expected again as the caption of its error boxes.
const std::u16string Title = u"Kelvo Lintor Spell Checker (German-Germany)";

// One member of a zip file, read with an unzip library of its own.
std::string ZipMember(const std::string& path, const char* member) {
    unzFile zip = unzOpen(path.c_str());
    if (!zip)
        return {};
    std::string content;
    if (unzLocateFile(zip, member, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int got;
        // A positive result is a byte count, 0 is the end of the member and a negative value is an
        // error. Both of the latter end the loop, and whatever was read until then is kept.
        while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(got));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}

// Binary mode keeps CR LF pairs and bytes above 0x7F as they are on disk. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The paragraphs of an RTF document as UTF-16: \uN? escapes decoded, control words dropped.
std::vector<std::u16string> RtfParagraphs(const std::string& rtf) {
    std::vector<std::u16string> paragraphs;
    std::u16string current;
    int depth = 0;
    bool inFontTable = false;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        char c = rtf[i];
        if (c == '{') {
            ++depth;
            // The 9 characters compared are the brace, the backslash and "fonttbl". Font names
            // inside this group would otherwise be mixed into the words.
            if (rtf.compare(i, 9, "{\\fonttbl") == 0)
                inFontTable = true;
        } else if (c == '}') {
            // Falling back to depth 1 means that the group just closed was a direct child of the
            // document group, as the font table is.
            if (--depth == 1)
                inFontTable = false;
        } else if (c == '\\') {
            char next = rtf[i + 1];
            // An escaped backslash or brace is text. It is handled before control words and must
            // not touch depth, or the group count would go wrong.
            if (next == '\\' || next == '{' || next == '}') {
                current += static_cast<char16_t>(next);
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])))
                ++end;
            std::string word = rtf.substr(i + 1, end - i - 1);
            std::size_t numberEnd = end;
            if (numberEnd < rtf.size() && rtf[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < rtf.size() &&
                   std::isdigit(static_cast<unsigned char>(rtf[numberEnd])))
                ++numberEnd;
            std::string number = rtf.substr(end, numberEnd - end);
            // The loop's own ++i comes after this. With i left on a blank, that step swallows it;
            // otherwise i goes back by one so that the step lands on the first character after the
            // control word.
            i = numberEnd;
            if (i < rtf.size() && rtf[i] != ' ')
                --i; // no delimiter blank to swallow
            if (word == "u") {
                // RTF writes the code unit as a signed 16-bit number, so -1279 becomes 0xFB01
                // again. A surrogate pair arrives as two such escapes and is joined by appending
                // both units.
                current += static_cast<char16_t>(static_cast<std::int16_t>(std::stoi(number)));
                ++i; // the "?" for readers without Unicode
            } else if (word == "par") {
                paragraphs.push_back(current);
                current.clear();
            } else if (word == "tab") {
                current += u'\t';
            }
        } else if (c != '\n' && c != '\r' && !inFontTable && depth == 1) {
            current += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
    }
    EXPECT_EQ(depth, 0) << "unbalanced groups";
    EXPECT_THAT(current, IsEmpty()) << "text after the last paragraph";
    return paragraphs;
}

// Value of the attribute in the first tag that has it, or an empty string. [^>]* keeps the search
// within one tag, and the \s before the name prevents a match on the tail of a longer one: asking
// for "ref" does not find "sqref". Both names go into the regex unescaped.
std::string Attribute(const std::string& xml, const std::string& element, const std::string& name) {
    std::smatch match;
    std::regex pattern("<" + element + "[^>]*\\s" + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string();
}

// Group 1 of every match, in order.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
    // The iterators refer to text and expression, so both have to outlive the loop. The strings
    // returned are copies.
    std::vector<std::string> found;
    std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

// Words made of Latin-1 characters, as the fixture's byte-wise texts take them.
class ExportTest : public ::testing::Test {
protected:
    // The counts used throughout come from these texts: Apfel 4, Zebra 2, Ärger 1, Straße 1. The
    // literal is split after \xDF because the following "e" is a hex digit and would be read as
    // part of the escape.
    ExportTest()
        : Review({"Zebra Apfel Apfel",
                  "Apfel \xC4rger Stra\xDF"
                  "e",
                  "Apfel Zebra"}) {
        Review.Run();
    }

    // Sets the services and the title on each call, so a test may change or reset Services between
    // exports without hooking it in again.
    void Export(bool fromExcluded, TExportTarget target) {
        Review.State.DesktopServices = &Services;
        Review.State.WindowTitle = Title;
        Review.State.ExportWords(fromExcluded, target);
    }

    // Declared first, so the temporary folder is there before the review is built and goes away
    // after it.
    TTestTmpDir Folder;
    TReview Review;
    TRecordingDesktopServices Services;
};

TEST_F(ExportTest, ClipboardTextsByteForByte) {
    // Moves one word across, so that both lists have content and the cases below can tell them
    // apart by the fromExcluded flag.
    Review.Select({"Zebra"}, "Zebra");
    Review.State.ActionDiscardSelectionExecute();
    ASSERT_THAT(Review.Unknown(), ElementsAre("Apfel", "?rger", "Stra?e"));
    struct TCase {
        bool FromExcluded;
        TExportTarget Target;
        std::u16string Expected;
    };
    // The word processor gets the same plain lines as the clipboard target, while the spreadsheet
    // text adds a tab and the instance count. Each line ends in CR LF, the last one included.
    const TCase cases[] = {
        {false, TExportTarget::etClipboard, u"Apfel\r\nÄrger\r\nStraße\r\n"},
        {false, TExportTarget::etWordProcessor, u"Apfel\r\nÄrger\r\nStraße\r\n"},
        {false, TExportTarget::etSpreadsheet, u"Apfel\t4\r\nÄrger\t1\r\nStraße\t1\r\n"},
        {true, TExportTarget::etClipboard, u"Zebra\r\n"},
        {true, TExportTarget::etSpreadsheet, u"Zebra\t2\r\n"},
    };
    for (const TCase& c : cases) {
        // Assigning in place clears the recorded calls but keeps the object's address, so the
        // pointer held by the review state stays valid. Without the reset, ClipboardWrites would
        // add up over the cases.
        Services = {};
        Export(c.FromExcluded, c.Target);
        EXPECT_EQ(Services.Clipboard, c.Expected) << c.FromExcluded << static_cast<int>(c.Target);
        EXPECT_EQ(Services.ClipboardWrites, 1);
        EXPECT_THAT(Services.Errors, IsEmpty());
        EXPECT_EQ(Services.OpenedFiles.size(), c.Target == TExportTarget::etClipboard ? 0u : 1u);
    }
    // Every word is exported, selected or not; nothing of the review changes.
    EXPECT_THAT(Review.Unknown(), ElementsAre("Apfel", "?rger", "Stra?e"));
    EXPECT_THAT(Review.Excluded(), ElementsAre("Zebra"));
    Review.ExpectInvariant();
}

TEST_F(ExportTest, ExcludedListInItsAlphabeticalOrder) {
    // Discarding everything fills the excluded list with all four words. Ärger is expected between
    // Apfel and Straße, where a comparison by code value would put it after Zebra.
    Review.State.ActionDiscardAllExecute();
    ASSERT_THAT(Review.Unknown(), IsEmpty());
    Export(true, TExportTarget::etClipboard);
    EXPECT_EQ(Services.Clipboard, u"Apfel\r\nÄrger\r\nStraße\r\nZebra\r\n");
}

TEST_F(ExportTest, UnknownListInItsSortOrder) {
    // Column 2 sorts by instance count. The export has to follow the list as it stands, not an
    // order of its own.
    Review.State.SortColumn = 2;
    Review.State.SortDescending = true;
    Review.State.UnknownWords.Sort();
    Export(false, TExportTarget::etSpreadsheet);
    // The two words with one instance come in no defined order.
    EXPECT_EQ(Services.Clipboard.substr(0, 16), u"Apfel\t4\r\nZebra\t2");
    Review.State.SortDescending = false;
    Review.State.UnknownWords.Sort();
    Export(false, TExportTarget::etClipboard);
    // Ascending order puts the tied words first, so the last 14 characters, 7 for each line, hold
    // the two words whose order is fixed.
    EXPECT_EQ(Services.Clipboard.substr(Services.Clipboard.size() - 14), u"Zebra\r\nApfel\r\n");
}

TEST_F(ExportTest, AnEmptyListExportsNothing) {
    // A marker on the clipboard: nothing has been excluded, so neither target may overwrite it or
    // open a file.
    Services.Clipboard = u"kept";
    Export(true, TExportTarget::etSpreadsheet);
    Export(true, TExportTarget::etClipboard);
    EXPECT_EQ(Services.Clipboard, u"kept");
    EXPECT_EQ(Services.ClipboardWrites, 0);
    EXPECT_THAT(Services.OpenedFiles, IsEmpty());
}

TEST_F(ExportTest, WordProcessorDocumentHasOneParagraphPerWord) {
    // Puts the list into word order so that the paragraphs can be compared in sequence.
    Review.SortByWord();
    Export(false, TExportTarget::etWordProcessor);
    ASSERT_EQ(Services.OpenedFiles.size(), 1u);
    const std::string path = Services.OpenedFiles[0];
    EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder.Lintor());
    EXPECT_EQ(std::filesystem::path(path).extension(), ".rtf");
    std::string rtf = ReadFile(path);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_THAT(RtfParagraphs(rtf), ElementsAre(u"Apfel", u"Ärger", u"Straße", u"Zebra"));
    EXPECT_NE(rtf.find("\\u196?rger"), std::string::npos); // Ä as RTF wants it
    // The loop variable has to be unsigned. Where char is signed, bytes from 0x80 up would be
    // negative and would pass the comparison.
    for (unsigned char c : rtf)
        EXPECT_LT(c, 0x80) << "RTF is 7-bit text";
}

TEST(WordListRtf, EscapesWhatRtfReserves) {
    // Each word is checked twice: against the exact escaped form, then by parsing the document
    // back. The euro sign is 0x20AC, or 8364, and fits a signed 16-bit number; 0xFB01 is 64257,
    // which is written as 64257 - 65536 = -1279.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a\\b", "a\\\\b"},
        {u"{x}", "\\{x\\}"},
        {u"\u20AC", "\\u8364?"},
        {u"\uFB01", "\\u-1279?"},               // above 0x7FFF: signed
        {u"\U0001F600", "\\u-10179?\\u-8704?"}, // a surrogate pair unit by unit
        {u"ß", "\\u223?"},
        {u"a\x01z", "az"}, // no control characters
    };
    for (const auto& [word, escaped] : cases) {
        std::string rtf = Lintor::WordListRtf(word + u"\r\n");
        // The blank in front ends the preceding control word and \par follows directly, so the
        // match covers the whole word and not just a part of it.
        EXPECT_NE(rtf.find(" " + escaped + "\\par"), std::string::npos) << escaped << "\n" << rtf;
        // The control character is gone from the document, so that one case reads back as "az"
        // instead of the input.
        EXPECT_THAT(RtfParagraphs(rtf), ElementsAre(word == u"a\x01z" ? u"az" : word));
    }
    EXPECT_THAT(RtfParagraphs(Lintor::WordListRtf(u"")), IsEmpty());
}

TEST_F(ExportTest, SpreadsheetWorkbookLayout) {
    // A word with 12 instances.
    for (int i = 0; i < 8; ++i)
        Review.Segments.Add(10 + i, u"", u"Apfel");
    // The check has to run again to count the added segments: 4 instances from the fixture's texts
    // and 8 new ones make 12.
    Review.Run();
    Review.State.SortColumn = 2;
    Review.State.SortDescending = true;
    Review.State.UnknownWords.Sort();
    Export(false, TExportTarget::etSpreadsheet);
    ASSERT_EQ(Services.OpenedFiles.size(), 1u);
    const std::string path = Services.OpenedFiles[0];
    EXPECT_EQ(std::filesystem::path(path).extension(), ".xlsx");
    EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder.Lintor());

    std::string sheet = ZipMember(path, "xl/worksheets/sheet1.xml");
    std::string strings = ZipMember(path, "xl/sharedStrings.xml");
    std::string styles = ZipMember(path, "xl/styles.xml");
    ASSERT_FALSE(sheet.empty());

    // Shared strings in the order written: the headers, then the words.
    std::vector<std::string> texts = AllMatches(strings, "<t[^>]*>([^<]*)</t>");
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Word");
    EXPECT_EQ(texts[1], "Count");
    // Position 2 matters: text cells store an index into this table, so cell A2 below refers to
    // "Apfel" as 2.
    EXPECT_EQ(texts[2], "Apfel");

    // Row 1: both cells bold (their style's font is the bold one).
    std::smatch match;
    // The s attribute is an index into the cellXfs list of the styles. The entry there names a
    // font by its own index, and the following steps walk that chain to the <b/> element.
    ASSERT_TRUE(std::regex_search(sheet, match, std::regex("<c r=\"A1\" s=\"(\\d+)\" t=\"s\">")));
    const std::size_t style = std::stoul(match[1].str());
    EXPECT_TRUE(std::regex_search(
        sheet, std::regex("<c r=\"B1\" s=\"" + std::to_string(style) + "\" t=\"s\">")));
    // Starting at "<cellXfs" leaves out the cellStyleXfs entries before it, which carry fontId
    // attributes too and would shift the index.
    std::vector<std::string> fontIds =
        AllMatches(styles.substr(styles.find("<cellXfs")), "fontId=\"(\\d+)\"");
    std::vector<std::string> fonts = AllMatches(styles, "<font>(.*?)</font>");
    ASSERT_GT(fontIds.size(), style);
    const std::size_t font = std::stoul(fontIds[style]);
    ASSERT_GT(fonts.size(), font);
    EXPECT_NE(fonts[font].find("<b/>"), std::string::npos);
    EXPECT_EQ(fonts[0].find("<b/>"), std::string::npos); // the data cells' font is not

    // Row 2 on: the word as text, the count as a number (a word with 12 instances shows 12).
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"A2\" t=\"s\"><v>2</v></c>")));
    // No t attribute here, so 12 is the number itself and not an index into the shared strings.
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"B2\"><v>12</v></c>")));
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"B3\"><v>2</v></c>")));
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"B5\"><v>1</v></c>")));
    // Header plus four words end at row 5. A sixth row would mean an extra line in the data.
    EXPECT_FALSE(std::regex_search(sheet, std::regex("<c r=\"A6\"")));

    // Filter on the header row over the data, A2 selected, both columns fitted.
    EXPECT_EQ(Attribute(sheet, "autoFilter", "ref"), "A1:B5");
    EXPECT_EQ(Attribute(sheet, "selection", "activeCell"), "A2");
    EXPECT_EQ(Attribute(sheet, "selection", "sqref"), "A2");
    std::vector<double> widths;
    for (const std::string& width :
         AllMatches(sheet, "<col min=\"\\d\" max=\"\\d\" width=\"([0-9.]+)\""))
        widths.push_back(std::stod(width));
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[0], 6.0);  // "Straße" and the filter button
    EXPECT_LT(widths[0], 15.0); // but no wider than needed
    EXPECT_GT(widths[1], 5.0);
    EXPECT_LT(widths[1], 15.0);
}

TEST_F(ExportTest, LongWordsWidenTheirColumn) {
    // A review of its own, so that this 42-letter word is alone in the list and sets the width.
    // The column has to be at least as many units wide as the word has letters.
    TReview review({"Donaudampfschifffahrtsgesellschaftskapit\xE4n"});
    review.Run();
    review.State.DesktopServices = &Services;
    review.State.ExportWords(false, TExportTarget::etSpreadsheet);
    ASSERT_EQ(Services.OpenedFiles.size(), 1u);
    std::string sheet = ZipMember(Services.OpenedFiles[0], "xl/worksheets/sheet1.xml");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(sheet, match,
                                  std::regex("<col min=\"1\" max=\"1\" width=\"([0-9.]+)\"")));
    EXPECT_GE(std::stod(match[1].str()), 42.0);
}

TEST_F(ExportTest, EachExportGetsAFreshPrivateFile) {
    // Two exports of the same kind in a row must not share a name, or the second would replace a
    // document that may still be open.
    Export(false, TExportTarget::etWordProcessor);
    Export(false, TExportTarget::etWordProcessor);
    Export(false, TExportTarget::etSpreadsheet);
    ASSERT_EQ(Services.OpenedFiles.size(), 3u);
    EXPECT_NE(Services.OpenedFiles[0], Services.OpenedFiles[1]);
    for (const std::string& path : Services.OpenedFiles) {
        struct stat info {};
        // lstat does not follow links, so a symbolic link at this path would fail the regular-file
        // check. Mode 0600 lets the owner alone read and write the word list.
        ASSERT_EQ(lstat(path.c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

TEST_F(ExportTest, FailuresShowTheErrorBoxAndKeepTheClipboard) {
    // The application cannot be started.
    Services.OpenSucceeds = false;
    Export(false, TExportTarget::etSpreadsheet);
    ASSERT_EQ(Services.Errors.size(), 1u);
    EXPECT_EQ(Services.Errors[0].Caption, Title);
    EXPECT_NE(Services.Errors[0].Text.find(u"No application"), std::u16string::npos);
    EXPECT_EQ(Services.Clipboard.substr(0, 8), u"Apfel\t4\r");

    // No settings folder: someone else's file stands where it would be.
    Services = {};
    std::filesystem::remove_all(Folder.Lintor());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the first export runs.
    std::ofstream(Folder.Lintor()) << "not a folder";
    for (TExportTarget target : {TExportTarget::etWordProcessor, TExportTarget::etSpreadsheet}) {
        Export(false, target);
        EXPECT_FALSE(Services.Clipboard.empty());
    }
    ASSERT_EQ(Services.Errors.size(), 2u);
    for (const auto& error : Services.Errors) {
        EXPECT_EQ(error.Caption, Title);
        EXPECT_NE(error.Text.find(u"could not be written"), std::u16string::npos);
        // The user learns which folder is missing and what it must be.
        EXPECT_NE(error.Text.find(u"no usable settings folder \"Lintor\" under "),
                  std::u16string::npos);
        EXPECT_NE(error.Text.find(u"(it must be a folder of your own that no one else can write)"),
                  std::u16string::npos);
    }
    EXPECT_THAT(Services.OpenedFiles, IsEmpty());
    // The file in the way must be neither replaced nor written to.
    EXPECT_EQ(ReadFile(Folder.Lintor().string()), "not a folder");
    EXPECT_EQ(Review.Unknown().size(), 4u);
    Review.ExpectInvariant();
}

TEST_F(ExportTest, ASettingsFolderReachedThroughALinkIsNotUsed) {
    std::filesystem::path elsewhere = std::filesystem::path(Folder.Path) / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::remove_all(Folder.Lintor());
    // The link leads to a real, empty directory, so the refusal comes from the link and not from a
    // missing target. That directory staying empty shows that nothing was written through it.
    std::filesystem::create_directory_symlink(elsewhere, Folder.Lintor());
    Export(false, TExportTarget::etWordProcessor);
    EXPECT_THAT(Services.OpenedFiles, IsEmpty());
    EXPECT_EQ(Services.Errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

} // namespace
