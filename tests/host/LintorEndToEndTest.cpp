// Drives the lintor program on small files of each format, in batch mode with a fresh TMPDIR.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestBytes.h"

namespace {

namespace fs = std::filesystem;

// Fixture paths come from the compile-time LINTOR_TEST_DATA, which has to be absolute because
// Lintor() changes into the test's own folder before it starts the program. A typical test puts
// such a path, in single quotes, into the argument string for Lintor(), gets back the exit status
// and both output streams, and takes them apart with Lines() or ParseCsv(); ExpectInstances() does
// the comparison for CSV reports.
std::string Data(const std::string& name) {
    return std::string(LINTOR_TEST_DATA) + "/e2e/" + name;
}

// Reads in binary mode, so carriage returns, zero bytes and UTF-16 text arrive unchanged. A file
// that does not exist or cannot be opened yields an empty string and no failure, so a check that
// must tell "missing" from "empty" has to ask the file system itself.
std::string ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream content;
    // Copying an empty buffer sets the fail bit of content, but str() still returns the empty
    // string, so an empty file needs no case of its own.
    content << stream.rdbuf();
    return content.str();
}

// Splits at line feeds without counting the final one: "a\nb\n" gives two lines, "a\n\nb" gives
// three and an empty text gives none. The tests rely on this when they demand exactly one line on
// the error stream. A carriage return stays at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// One CSV record per line is enough here: the fixtures hold no line breaks.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (auto line : Lines(text)) {
        // Lines() splits at the line feed alone, so with CRLF line ends the carriage return would
        // otherwise become part of the last field and spoil comparisons with "target" or
        // "suggestions".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Starting with one empty field keeps fields.back() valid from the first character on. An
        // empty line therefore becomes a row of one empty field, not a row without fields.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (quoted) {
                // Inside quotes a doubled quote stands for one quote character and does not close
                // the field: "a""b" in quotes gives a"b. This test must come before the one for a
                // closing quote, and the extra ++i skips the second quote so that it is not taken
                // for the closing one.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    fields.back() += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                // A comma outside quotes opens the next field at once, so a,,b gives three fields
                // and a trailing comma gives an empty last one. That keeps the column numbers
                // right when the id is empty.
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

// What one run left behind. Status stays -1 when the shell command itself fails, a value distinct
// from the 0, 1 and 2 the tests expect of lintor, so a run that did not take place cannot pass for
// one of them.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Gives each test a folder of its own with a tmp folder inside that serves as TMPDIR. lintor keeps
// its settings in tmp/Lintor, so they last from one Lintor() call to the next within a test, as
// many tests need, but do not leak into another test or into the settings of the user who runs the
// suite.
class LintorEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // Two random numbers are joined in the name so that test processes running side by side
        // are most unlikely to meet in one folder.
        Folder = fs::temp_directory_path() /
                 ("lintor-host-test-" + std::to_string(random()) + std::to_string(random()));
        // Creates the test folder and its tmp folder in one call. Both must exist before the first
        // run: the command changes into the one and names the other as TMPDIR.
        fs::create_directories(Folder / "tmp");
    }

    void TearDown() override {
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed
        // leaves litter behind but does not turn a passed test into a failed one.
        fs::remove_all(Folder, error);
    }

    // Runs lintor with the arguments (already quoted for the shell) and options of env(1);
    // TMPDIR is the test's own folder.
    TRun Lintor(const std::string& arguments, const std::string& environment = "") {
        // A lintor that hangs (on a FIFO, say) fails the test instead of stalling the suite.
        std::string command = "cd '" + Folder.string() + "' && timeout 120 env " + environment +
                              " TMPDIR='" + (Folder / "tmp").string() + "' '" +
                              std::string(LINTOR_BIN_DIR) + "/lintor' " + arguments +
                              " >out.txt 2>err.txt; echo $? >status.txt";
        TRun run;
        // The command line ends in an echo that writes lintor's exit status to status.txt, so
        // std::system gives the status of the shell and of that write, not lintor's. A value other
        // than 0 means the command could not be carried out. A run stopped by timeout does come
        // through here, with its status 124 in the file.
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "cannot run " << command;
            return run;
        }
        // The three files are overwritten by the next run. Their contents are copied into the
        // result here, so a test can hold several runs and compare them afterwards.
        run.Out = ReadAll(Folder / "out.txt");
        run.Err = ReadAll(Folder / "err.txt");
        // std::stoi stops at the line feed that echo adds: "1\n" becomes 1. On an empty file it
        // would throw, which fails the test.
        run.Status = std::stoi(ReadAll(Folder / "status.txt"));
        return run;
    }

    // Stores false-alarms mode in the test's TMPDIR, where later runs find it. Without this a
    // batch check on fresh settings switches the mode itself and says so in a line on the error
    // stream, which would upset tests that count those lines. The ASSERT returns from this helper
    // alone; the calling test goes on after a failure.
    void FalseAlarmsMode() {
        auto run = Lintor("settings --mode false-alarms");
        ASSERT_EQ(run.Status, 0) << run.Err;
    }

    // Also the working folder of each Lintor() call, so tests can name files inside it by relative
    // paths such as names.tsv or report.json. It holds out.txt, err.txt and status.txt of the last
    // run too, names a test should not use for its own input.
    fs::path Folder;
};

// One expected CSV row without its source and target columns. Count is the word's total over the
// whole run, repeated in each of its rows: a word found once in one file and twice in another has
// "3" in all three rows. File is the bare name without folders, and Id is empty for a row whose
// file gives no ids.
struct TInstance {
    std::string Word;
    std::string Count;
    std::string File;
    std::string Id;
    std::string Line;
};

// Compares the rows by position, so the order of the expected list matters. It fits only reports
// made without --suggest, which adds an eighth column to the header. Its ASSERTs return from this
// function, and the calling test continues.
void ExpectInstances(const std::string& csv, const std::vector<TInstance>& expected) {
    auto rows = ParseCsv(csv);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"word", "count", "file", "id", "line", "source",
                                                 "target"}));
    // One more than the expected instances, for the header row. It must be an ASSERT, since the
    // loop reads rows[i + 1] without a bound check of its own.
    ASSERT_EQ(rows.size(), expected.size() + 1) << csv;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const auto& row = rows[i + 1];
        // Guards the column access below: with fewer fields row[4] would lie outside the vector.
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[0], expected[i].Word);
        EXPECT_EQ(row[1], expected[i].Count);
        // The report gives the file with its path, which differs from machine to machine, so just
        // the last part is compared. A name without folders, such as the one for standard input,
        // passes through unchanged.
        EXPECT_EQ(fs::path(row[2]).filename().string(), expected[i].File);
        EXPECT_EQ(row[3], expected[i].Id);
        EXPECT_EQ(row[4], expected[i].Line);
    }
}

// One fixture per input format, each checked in a run of its own. The whole table of rows is
// compared, so a piece of an inline code reported by mistake would show up as a surplus row.
TEST_F(LintorEndToEndTest, EachFormatReportsItsMisspellingsButNoInlineCode) {
    FalseAlarmsMode();
    struct TCase {
        std::string File;
        std::vector<TInstance> Expected;
    };
    std::vector<TCase> cases = {
        // Words inside native code (a class name, a placeholder id) are never reported.
        {"check12.xlf",
         {{"Dokumnet", "2", "check12.xlf", "open", "7"},
          {"Dokumnet", "2", "check12.xlf", "again", "19"},
          {"Einstelungen", "1", "check12.xlf", "reset", "15"}}},
        {"check20.xlf",
         {{"Einstelungen", "1", "check20.xlf", "u1/s1", "7"},
          {"Ferdig", "1", "check20.xlf", "u1/s2", "11"}}},
        {"check.tmx", {{"Dokumnet", "1", "check.tmx", "tm-1", "8"}}},
        {"check.po",
         {{"Dokumnete", "1", "check.po", "%d document[1]", "13"},
          {"Einstelungen", "1", "check.po", "menu|Settings", "8"}}},
        {"check.tsv", {{"Dokumnet", "1", "check.tsv", "row-1", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        auto run = Lintor("check --batch --format csv '" + Data(c.File) + "'");
        // The exit status tells the outcome apart: 0 when no word is reported, 1 when words are
        // reported, and 2 for an error or when the run could not do all it was asked.
        EXPECT_EQ(run.Status, 1) << run.Err;
        ExpectInstances(run.Out, c.Expected);
    }
}

// Two files in one run are counted together: Dokumnet stands once in check.tsv and twice in
// check12.xlf, so each of its rows says 3, while file, id and line still belong to the single
// instance.
TEST_F(LintorEndToEndTest, OneRunOverSeveralFilesKeepsEachInstanceWithItsFile) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch --format csv '" + Data("check.tsv") + "' '" +
                      Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    ExpectInstances(run.Out, {{"Dokumnet", "3", "check.tsv", "row-1", "2"},
                              {"Dokumnet", "3", "check12.xlf", "open", "7"},
                              {"Dokumnet", "3", "check12.xlf", "again", "19"},
                              {"Einstelungen", "1", "check12.xlf", "reset", "15"}});
}

TEST_F(LintorEndToEndTest, TextReportMarksTheWordAndCountsSkippedUnits) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch '" + Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    auto lines = Lines(run.Out);
    // Six lines are two word headings, three instances and the summary: heading at 0, instances at
    // 1 and 2, heading at 3, its instance at 4, summary at 5. The ASSERT protects the indexing
    // that follows.
    ASSERT_EQ(lines.size(), 6u) << run.Out;
    EXPECT_EQ(lines[0], "Dokumnet (2)");
    // An instance line holds file, line, id in square brackets and the target, with the word
    // between the marking brackets. The inline code is printed as text, and the mark goes around
    // the word inside it.
    EXPECT_NE(lines[1].find("check12.xlf:7 [open]  Öffnen Sie das <g id=\"1\">⟦Dokumnet⟧</g>."),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[3], "Einstelungen (1)");
    // The unit without a target is counted apart and is not among the 4 segments.
    EXPECT_EQ(lines[5],
              "2 words reported (3 instances) in 4 segments of 1 file; 1 without a target skipped");
    // Not a terminal: no colour codes.
    EXPECT_EQ(run.Out.find('\x1b'), std::string::npos);
}

// With --output the report goes to the named file, taken relative to the working folder, and
// standard output must stay empty. The exit status still reports the misspelling.
TEST_F(LintorEndToEndTest, JsonReportToAFile) {
    FalseAlarmsMode();
    auto run =
        Lintor("check --batch --format json --output report.json '" + Data("check.tsv") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_TRUE(run.Out.empty());
    std::string json = ReadAll(Folder / "report.json");
    // The key is the lower-case form under which spellings of the same word are gathered; word and
    // spellings keep the letters the text has.
    EXPECT_NE(json.find("{\"word\": \"Dokumnet\", \"spellings\": [\"Dokumnet\"], \"key\": "
                        "\"dokumnet\", \"count\": 1"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"id\": \"row-1\", \"line\": 2"), std::string::npos) << json;
    // A mark is a pair of start and length, the start counted from 0. In "Das Dokumnet" the word
    // starts after four characters and is eight long, hence 4 and 8.
    EXPECT_NE(json.find("\"marks\": [[4, 8]]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"summary\": {\"files\": 1, \"segments\": 2, \"skipped\": 0"),
              std::string::npos)
        << json;
}

// "-" is standard input, its format found by content; quoted TSV fields keep tabs, line breaks
// and quotes, and each instance keeps the first line of its row.
TEST_F(LintorEndToEndTest, StandardInputWithQuotedTsvFields) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch - <'" + Data("quoted.tsv") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{
                                  "Dokumnet (1)",
                                  "  <stdin>:2 [row-1]  Das \"⟦Dokumnet⟧\" ist offen.",
                                  "Einstelungen (1)",
                                  "  <stdin>:3 [row-2]  Zeile eins\\nZeile zwei: ⟦Einstelungen⟧",
                                  "geöfnet (1)",
                                  "  <stdin>:6 [row-3]  Hier\\t⟦geöfnet⟧",
                                  "3 words reported (3 instances) in 3 segments of 1 file",
                              }));

    // A PO catalog has no extension to go by either; a named file beside it keeps its name.
    auto po = Lintor("check --batch --format csv - '" + Data("check.tsv") + "' <'" +
                     Data("check.po") + "'");
    EXPECT_EQ(po.Status, 1) << po.Err;
    // Standard input is the first operand, yet the row from check.tsv leads, because the rows are
    // grouped and ordered by word and not by operand. Dokumnet and Dokumnete are two different
    // words with a count of 1 each.
    ExpectInstances(po.Out, {{"Dokumnet", "1", "check.tsv", "row-1", "2"},
                             {"Dokumnete", "1", "<stdin>", "%d document[1]", "13"},
                             {"Einstelungen", "1", "<stdin>", "menu|Settings", "8"}});
}

// A FIFO is read to its end like a file; the largest size limit is accepted.
TEST_F(LintorEndToEndTest, FifoIsReadLikeAFile) {
    FalseAlarmsMode();
    // The result is asserted because without the FIFO the redirection below would create an
    // ordinary rows.tsv, and the test would pass without having read from a FIFO.
    ASSERT_EQ(std::system(("mkfifo '" + (Folder / "rows.tsv").string() + "'").c_str()), 0);
    // The writer waits in the background until lintor opens the FIFO.
    ASSERT_EQ(std::system(
                  ("(cat '" + Data("check.tsv") + "' >'" + (Folder / "rows.tsv").string() + "') &")
                      .c_str()),
              0);
    // 1024G is the top of the accepted range; 1025G is refused as a user error in another test.
    // The limit must not make lintor reserve or refuse anything for a small input.
    auto run = Lintor("check --batch --max-size 1024G --format csv rows.tsv");
    EXPECT_EQ(run.Status, 1) << run.Err;
    ExpectInstances(run.Out, {{"Dokumnet", "1", "rows.tsv", "row-1", "2"}});
}

// Running out of memory while reading is an error that names the file, like any other.
TEST_F(LintorEndToEndTest, OutOfMemoryNamesTheFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#endif
    {
        // The stream lives in this inner block so that it is flushed and closed before lintor
        // reads the file.
        std::ofstream big(Folder / "big.tsv", std::ios::binary);
        // One row is 72 bytes: twice 35 bytes of text, the ö counting as two, plus a tab and a
        // line feed. 600,000 rows make about 43 MB.
        std::string row =
            "Ein Satz mit einigen Wörtern darin\tEin Satz mit einigen Wörtern darin\n";
        // Large enough that reading it, texts kept once, does not fit in the limit.
        for (int i = 0; i < 600000; ++i) {
            big << row;
        }
    }
    // Builds its own command because the limit has to be set in the same shell, before lintor
    // starts. ulimit -v counts in units of 1024 bytes, so 100000 allows about 102 MB of address
    // space, program and libraries included. The parentheses confine the limit to a subshell.
    std::string command = "cd '" + Folder.string() + "' && (ulimit -v 100000; TMPDIR='" +
                          (Folder / "tmp").string() + "' '" + std::string(LINTOR_BIN_DIR) +
                          "/lintor' check --batch big.tsv >out.txt 2>err.txt; echo $? >status.txt)";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Read raw and not through Lintor(), so the line feed written by echo belongs to the expected
    // text.
    EXPECT_EQ(ReadAll(Folder / "status.txt"), "2\n");
    // An exact comparison: the message must be the whole error output, with nothing from the
    // language runtime before or after it.
    EXPECT_EQ(ReadAll(Folder / "err.txt"),
              "lintor: big.tsv: out of memory while reading the file\n");
}

// With nothing to report the output is the summary line alone, and the status is 0. The plural
// forms are part of the check: 0 words, 0 instances, 1 file.
TEST_F(LintorEndToEndTest, CleanFileExitsZero) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch '" + Data("clean.xlf") + "'");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "0 words reported (0 instances) in 2 segments of 1 file\n");
}

// A fresh machine is in misspellings mode, where a batch check could report nothing at all.
TEST_F(LintorEndToEndTest, FreshSettingsBatchCheckSwitchesToFalseAlarmsAndReports) {
    auto run = Lintor("check --batch '" + Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    // The full result is reported in the very run that switches the mode: the switch takes effect
    // before the check, not from the next run on.
    EXPECT_NE(run.Out.find("2 words reported (3 instances)"), std::string::npos) << run.Out;
    // These words belong to the summary of a check in misspellings mode, so finding them would
    // mean the old mode was still in force.
    EXPECT_EQ(run.Out.find("only remembered"), std::string::npos) << run.Out;
    // One line and no more: the notice about the switch tested below.
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find("switched to false-alarms mode"), std::string::npos) << run.Err;
    // Mode 0 is false alarms. A separate run reads it back, which shows that the switch was stored
    // and did not just hold for the check.
    EXPECT_NE(Lintor("settings").Out.find("Working mode:  0"), std::string::npos);
    // Switched once: the next run says nothing of it.
    auto again = Lintor("check --batch '" + Data("check12.xlf") + "'");
    EXPECT_EQ(again.Status, 1) << again.Err;
    EXPECT_TRUE(again.Err.empty()) << again.Err;
}

// The counterpart of the fresh start: as soon as one word is remembered, a batch check keeps
// misspellings mode, reports only matches with the remembered words and says so in the summary.
// Switching would turn the remembered misspelling into a false alarm.
TEST_F(LintorEndToEndTest, MisspellingsModeWithRememberedWordsReportsOnlyThemAndSaysSo) {
    // No settings run has been made, so the folder does not exist yet. Only the word list is
    // written; the missing record leaves the default, misspellings mode.
    fs::create_directories(Folder / "tmp" / "Lintor");
    // The list is UTF-16 in little-endian order with one word per line, each ended by carriage
    // return and line feed. A list written as UTF-8 would be read as other characters.
    std::string words = Utf16Le(u"Einstelungen\r\n");
    std::ofstream(Folder / "tmp" / "Lintor" / "LintorQASpellerF1.cfg.items", std::ios::binary)
        << words;
    auto run = Lintor("check --batch '" + Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    auto lines = Lines(run.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "1 word reported (1 instance) in 4 segments of 1 file; 1 without a "
                            "target skipped; misspellings mode: only remembered misspellings were "
                            "reported")
        << run.Out;
    // The first letter is left out so that the search catches the word in either case.
    EXPECT_EQ(run.Out.find("okumnet"), std::string::npos) << run.Out;
    // Mode 1 is misspellings, so the check has left the mode as it was.
    EXPECT_NE(Lintor("settings").Out.find("Working mode:  1"), std::string::npos);
}

// Files read side by side give what one after the other would: errors in the order of the
// files, instances in the order of the files and their segments.
TEST_F(LintorEndToEndTest, ManyFilesAreReportedAndNamedInTheirOrder) {
    FalseAlarmsMode();
    fs::create_directories(Folder / "many");
    std::vector<std::string> operands;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "f" + std::to_string(i) + ".tsv";
        std::ofstream file(Folder / "many" / name, std::ios::binary);
        if (i % 3 == 1) {
            file << "no tab here\n";
        } else {
            file << "The document\tDas Dokumnet " << i << "\nThe file\tDie Dattei\n";
        }
        operands.push_back("many/" + name);
    }
    std::string command = "check --batch --format csv";
    for (auto it = operands.rbegin(); it != operands.rend(); ++it) {
        command += " " + *it; // operands in their own order, not the folder's
    }
    auto run = Lintor(command);
    // Status 2 wins over 1: words are reported, but three of the files could not be read.
    EXPECT_EQ(run.Status, 2) << run.Err;
    auto lines = Lines(run.Err);
    ASSERT_EQ(lines.size(), 3u) << run.Err;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // The operands run from f8 down to f0, so the broken ones must be named as 7, 4 and 1: 7 -
        // 3 * k for k = 0, 1, 2. The ASSERT on three lines above keeps k at 2 or less; a larger k
        // would wrap around, since the arithmetic is unsigned.
        EXPECT_NE(lines[k].find("f" + std::to_string(7 - 3 * k) + ".tsv"), std::string::npos)
            << lines[k];
    }
    std::vector<TInstance> expected;
    for (const char* word : {"Dattei", "Dokumnet"}) {
        for (int i : {8, 6, 5, 3, 2, 0}) {
            expected.push_back({word, "6", "f" + std::to_string(i) + ".tsv", "",
                                std::string(word) == "Dattei" ? "2" : "1"});
        }
    }
    ExpectInstances(run.Out, expected);
}

// A folder is walked for the formats lintor reads; a file that cannot be read is named and
// the others are still reported.
TEST_F(LintorEndToEndTest, FolderWithABrokenFileReportsTheGoodOnesAndExitsTwo) {
    // Stored up front so that the single line expected on the error stream can be the one about
    // the broken file.
    FalseAlarmsMode();
    fs::create_directories(Folder / "project" / "de" / "deeper");
    fs::copy_file(Data("check.tsv"), Folder / "project" / "a.tsv");
    // The extension is written in capitals and two folders down: the walk has to go into nested
    // folders and match extensions without regard to case.
    fs::copy_file(Data("check.tmx"), Folder / "project" / "de" / "deeper" / "b.TMX");
    // The closing quote of msgstr is missing in the second line, which is the line number expected
    // in the message.
    std::ofstream(Folder / "project" / "de" / "broken.po") << "msgid \"a\"\nmsgstr \"b\n";
    // Holds a misspelling but has an extension the walk does not look for. It must be absent from
    // the first report and is found later, when --include asks for it.
    std::ofstream(Folder / "project" / "notes.txt") << "The document\tDas Dokumnet\n";
    // Nothing would ever write to it: a folder's FIFO is passed over, not waited on.
    ASSERT_EQ(std::system(("mkfifo '" + (Folder / "project" / "pipe.tsv").string() + "'").c_str()),
              0);
    auto run = Lintor("check --batch --format csv project");
    EXPECT_EQ(run.Status, 2) << run.Err;
    // The broken file takes nothing from the others: both readable files appear, and the count of
    // 2 spans them.
    ExpectInstances(run.Out, {{"Dokumnet", "2", "a.tsv", "row-1", "2"},
                              {"Dokumnet", "2", "b.TMX", "tm-1", "8"}});
    auto lines = Lines(run.Err);
    ASSERT_EQ(lines.size(), 1u) << run.Err;
    EXPECT_NE(lines[0].find("broken.po:2: malformed PO"), std::string::npos) << lines[0];

    auto text = Lintor("check --batch project");
    EXPECT_EQ(text.Status, 2);
    // check.tsv brings two segments and check.tmx one, hence 3 segments of 2 files. The unreadable
    // file is left out of the file count and told separately.
    EXPECT_NE(text.Out.find("in 3 segments of 2 files; 1 file could not be read"),
              std::string::npos)
        << text.Out;

    // --include names what is looked for instead; a folder with nothing to check is an error.
    auto included = Lintor("check --batch --format csv --include '*.txt' project");
    // Status 1 and not 2: the pattern replaces the default formats, so broken.po is not opened at
    // all in this run.
    EXPECT_EQ(included.Status, 1) << included.Err;
    ExpectInstances(included.Out, {{"Dokumnet", "1", "notes.txt", "", "1"}});
    auto empty = Lintor("check --batch --include '*.xlf' project");
    // Finding no file is an error, not a clean result. Otherwise a mistyped pattern would look
    // like a project without misspellings.
    EXPECT_EQ(empty.Status, 2);
    EXPECT_NE(empty.Err.find("project: no file to check in the folder (looked for *.xlf)"),
              std::string::npos)
        << empty.Err;

    // Without the broken file: the exit status is that of the words alone.
    fs::remove(Folder / "project" / "de" / "broken.po");
    EXPECT_EQ(Lintor("check --batch project").Status, 1);
}

// Each instance marks the one place it stands for, never a tag's text, and the word is shown
// as the texts write it.
TEST_F(LintorEndToEndTest, MarksAndSpellingsAreTheTextsOwn) {
    // The fixture below puts one word in four places: in an attribute, as element text, in lower
    // case later in the same target, and in a second row. Only three of them count as instances.
    FalseAlarmsMode();
    std::ofstream(Folder / "marks.tsv")
        << "source\ttarget\n"
        << "The document\tDas <b class=\"Dokumnet\">Dokumnet</b> und das dokumnet.\n"
        << "The other\tDas Dokumnet\n";
    auto json = Lintor("check --batch --format json marks.tsv");
    EXPECT_EQ(json.Status, 1) << json.Err;
    // Spellings that differ in case share one entry under the lower-case key. The count of 3 is
    // two instances from the first row and one from the second.
    EXPECT_NE(json.Out.find("{\"word\": \"Dokumnet\", \"spellings\": [\"Dokumnet\", \"dokumnet\"], "
                            "\"key\": \"dokumnet\", \"count\": 3"),
              std::string::npos)
        << json.Out;
    // The class attribute's text at 14 is no place of the word.
    auto first = json.Out.find("\"marks\": [[24, 8]]");
    // Counted from the start of the target: "Das " takes 4 characters, the opening tag up to the
    // attribute's text 10 more, that text 8, and its quote and bracket 2, so the element's word
    // starts at 24. It ends at 32, the closing tag takes 4 and " und das " 9, which puts the
    // lower-case one at 45.
    auto second = json.Out.find("\"marks\": [[45, 8]]");
    auto third = json.Out.find("\"marks\": [[4, 8]]");
    EXPECT_NE(first, std::string::npos) << json.Out;
    EXPECT_NE(second, std::string::npos) << json.Out;
    // Instances are listed by their place in the text and then by segment, so the two marks of the
    // first row come in that order and before the mark at 4, which belongs to the second row.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);

    auto text = Lintor("check --batch marks.tsv");
    auto lines = Lines(text.Out);
    // One heading, three instances and the summary. Both spellings share the single heading.
    ASSERT_EQ(lines.size(), 5u) << text.Out;
    EXPECT_EQ(lines[0], "Dokumnet, dokumnet (3)");
    // The same target is printed once for each instance, each time with another place marked. Only
    // the end of the line is compared, as the start holds the file and line.
    EXPECT_TRUE(lines[1].ends_with("Das <b class=\"Dokumnet\">⟦Dokumnet⟧</b> und das dokumnet."))
        << lines[1];
    EXPECT_TRUE(lines[2].ends_with("Das <b class=\"Dokumnet\">Dokumnet</b> und das ⟦dokumnet⟧."))
        << lines[2];

    auto csv = ParseCsv(Lintor("check --batch --format csv marks.tsv").Out);
    ASSERT_EQ(csv.size(), 4u);
    // The word column carries the spelling at that instance, not the one from the heading, so the
    // first two rows of the same entry differ in case.
    EXPECT_EQ(csv[1][0], "Dokumnet");
    EXPECT_EQ(csv[2][0], "dokumnet");
}

// Suggestions come from the engine beside the module, up to the number asked for.
TEST_F(LintorEndToEndTest, SuggestionsUpToTheNumberAskedFor) {
    // Stored first so that the runs below need no mode switch; suggestions themselves depend only
    // on --suggest.
    FalseAlarmsMode();
    auto one = Lintor("check --batch --suggest 1 --format json '" + Data("check12.xlf") + "'");
    EXPECT_EQ(one.Status, 1) << one.Err;
    EXPECT_NE(
        one.Out.find("\"key\": \"dokumnet\", \"count\": 2, \"suggestions\": [\"Dokument\"], "),
        std::string::npos)
        << one.Out;
    // The largest number accepted gives every suggestion the engine has.
    auto all = Lintor("check --batch --suggest 50 '" + Data("check12.xlf") + "'");
    EXPECT_EQ(all.Status, 1) << all.Err;
    // The comma after the first suggestion shows that more follow. With --suggest 1 there is a
    // single entry and no comma.
    EXPECT_NE(all.Out.find("Einstelungen (1)  → Einstellungen, "), std::string::npos) << all.Out;
    auto csv =
        ParseCsv(Lintor("check --batch --suggest 1 --format csv '" + Data("check.tsv") + "'").Out);
    ASSERT_EQ(csv.size(), 2u);
    // --suggest adds a last column to the CSV, which is why ExpectInstances(), with its fixed
    // seven columns, is not used here.
    EXPECT_EQ(csv[0].back(), "suggestions");
    EXPECT_EQ(csv[1].back(), "Dokument");
    // Without --suggest, no suggestions at all.
    auto none = Lintor("check --batch --format json '" + Data("check12.xlf") + "'");
    // The field is left out altogether, not written as an empty list.
    EXPECT_EQ(none.Out.find("suggestions"), std::string::npos) << none.Out;
}

// A run large enough for several check and suggestion threads, where no thread can be started
// (each would need a stack larger than the address space left), reports what it reports with
// them.
TEST_F(LintorEndToEndTest, ThreadsThatCannotBeStartedLeaveTheirWorkToTheOthers) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#endif
    // The settings are stored before both runs, so they start from the same state and their
    // reports can be compared byte by byte.
    FalseAlarmsMode();
    {
        std::ofstream tsv(Folder / "many.tsv", std::ios::binary);
        tsv << "id\tsource\ttarget\n";
        for (int i = 0; i < 34000; ++i) {
            std::string made;
            // Writes i % 150 + 1 in base 26 with the lowest digit first, a for 0 up to z for 25: 1
            // gives b, 26 gives ab and 150 gives uf. Starting at 1 ensures at least one letter,
            // and distinct numbers give distinct letters, so there are exactly 150 made-up words
            // after the common prefix Zq.
            for (int n = i % 150 + 1; n > 0; n /= 26) {
                made += static_cast<char>('a' + n % 26);
            }
            tsv << "row-" << i << "\tThe house\tDas Haus ist Zq" << made << ".\n";
        }
    }
    const std::string check = "check --batch --suggest 1 many.tsv";
    // The run without limits comes first and supplies the report that the limited one must match.
    auto threaded = Lintor(check);
    ASSERT_EQ(threaded.Status, 1) << threaded.Err;
    // One instance for each of the 34,000 rows, spread over the 150 words.
    EXPECT_NE(threaded.Out.find("150 words reported (34000 instances)"), std::string::npos)
        << threaded.Out.substr(threaded.Out.size() - 200);
    // Both limits count in units of 1024 bytes. On Linux the stack limit also sets the default
    // stack size of new threads, so each would ask for about 4 GB where the whole process may have
    // about 3 GB, and starting one fails. The command is built here because the limits must be set
    // in the shell that starts lintor.
    std::string command = "cd '" + Folder.string() +
                          "' && (ulimit -s 4000000; ulimit -v 3000000; " + "TMPDIR='" +
                          (Folder / "tmp").string() + "' '" + std::string(LINTOR_BIN_DIR) +
                          "/lintor' " + check + " >out.txt 2>err.txt; echo $? >status.txt)";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The same status as the run with threads; a failed thread start must not surface as an error.
    EXPECT_EQ(ReadAll(Folder / "status.txt"), "1\n") << ReadAll(Folder / "err.txt");
    // Not printed when they differ: 34,000 instances.
    EXPECT_TRUE(ReadAll(Folder / "out.txt") == threaded.Out) << "the reports differ";
}

// The page stands alone: every style and script is in it, nothing is fetched from elsewhere.
TEST_F(LintorEndToEndTest, HtmlReportIsOneSelfContainedPage) {
    // The page is written through -o, the short form of --output, so the test reads it back from
    // the file and not from standard output.
    FalseAlarmsMode();
    auto run = Lintor("check --batch --format html --suggest 1 -o report.html '" +
                      Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    std::string html = ReadAll(Folder / "report.html");
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << html.substr(0, 100);
    // Pieces of HTML and CSS that make a browser load something. They are searched for in the
    // whole page, so even an address in plain text would fail the test.
    for (const char* external : {"src=", "<link", "http:", "https:", "@import", "url("}) {
        EXPECT_EQ(html.find(external), std::string::npos) << external;
    }
    // Each piece is searched for on its own, and their order in the page is not checked. They
    // cover the summary, the sortable headings, the link from a word to its instances, the
    // suggestions and the end of the page. The inline code must arrive escaped, while the mark
    // around the word is a real element.
    for (const char* expected :
         {"<p class=\"summary\">2 words reported (3 instances) in 4 segments of 1 file",
          "<th data-type=\"text\">Word</th><th data-type=\"number\">Count</th>",
          "<a href=\"#w1\">Dokumnet</a></td><td class=\"count\" data-key=\"2\">2</td>",
          "<td class=\"suggestions\">Dokument</td>",
          // Inline codes are shown as text, the word marked where it stands.
          "Öffnen Sie das &lt;g id=&quot;1&quot;&gt;<mark>Dokumnet</mark>&lt;/g&gt;.",
          "<td class=\"file\">", "</script>\n</body>\n</html>\n"}) {
        EXPECT_NE(html.find(expected), std::string::npos) << expected << "\n" << html;
    }
}

// The workbook, read back from its XML: a bold header with a filter, one row per instance.
TEST_F(LintorEndToEndTest, XlsxReportHasAHeaderAFilterAndOneRowPerInstance) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch --format xlsx -o report.xlsx '" + Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_TRUE(run.Out.empty()) << run.Out;
    // A workbook is a zip archive of XML files. unzip -p writes one of them to standard output,
    // from where it goes into member.xml; the file is reused, so the content is returned as a
    // copy. A missing member makes unzip fail, which the EXPECT reports by name.
    auto member = [&](const char* name) {
        std::string command =
            "cd '" + Folder.string() + "' && unzip -p report.xlsx " + name + " >member.xml";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        return ReadAll(Folder / "member.xml");
    };
    std::string sheet = member("xl/worksheets/sheet1.xml");
    std::string strings = member("xl/sharedStrings.xml");
    // Seven columns, A to G, and four rows: the header and three instances. The filter must span
    // the same range, or some rows would stay outside it.
    EXPECT_NE(sheet.find("<dimension ref=\"A1:G4\"/>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<autoFilter ref=\"A1:G4\"/>"), std::string::npos) << sheet;
    // s="1" picks the header's cell style and t="s" says that the cell holds an index into the
    // shared strings. The texts are therefore looked for in sharedStrings.xml further down and not
    // in the sheet.
    EXPECT_NE(sheet.find("<c r=\"A1\" s=\"1\" t=\"s\">"), std::string::npos) << sheet;
    // The count and the line are numbers, not text.
    EXPECT_NE(sheet.find("<c r=\"B2\"><v>2</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"D2\"><v>7</v></c>"), std::string::npos) << sheet;
    for (const char* expected : {"<t>Word</t>", "<t>Count</t>", "<t>Target</t>", "<t>Dokumnet</t>",
                                 "<t>Einstelungen</t>", "<t>open</t>"}) {
        EXPECT_NE(strings.find(expected), std::string::npos) << expected << "\n" << strings;
    }
    std::string styles = member("xl/styles.xml");
    // Shows that a bold font is defined among the styles.
    EXPECT_NE(styles.find("<b/>"), std::string::npos) << styles;

    auto standardOutput = Lintor("check --batch --format xlsx '" + Data("check12.xlf") + "'");
    // A workbook is binary and is not written to standard output: without --output the run ends
    // with an error that names the option.
    EXPECT_EQ(standardOutput.Status, 2);
    EXPECT_NE(standardOutput.Err.find("name its file with --output"), std::string::npos)
        << standardOutput.Err;
}

// Spreadsheet programs read a CSV file as UTF-8 only when it says so; a pipe gets no mark.
TEST_F(LintorEndToEndTest, CsvFileBeginsWithAByteOrderMark) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch --format csv -o report.csv '" + Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    std::string csv = ReadAll(Folder / "report.csv");
    // The three bytes are the UTF-8 byte order mark. The literal works because a hexadecimal
    // escape ends at the first character that is no hexadecimal digit, here the w. Before a word
    // that begins with a letter from a to f it would have to be split in two.
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBFword,count,")) << csv.substr(0, 20);
    auto piped = Lintor("check --batch --format csv '" + Data("check12.xlf") + "'");
    EXPECT_TRUE(piped.Out.starts_with("word,count,")) << piped.Out.substr(0, 20);
}

// Runs one catalog three times: with placeholders chosen by each entry's format flags, with none,
// and with the Qt kind for all entries. The same letters are parts of a placeholder in one run and
// a reported word in another.
TEST_F(LintorEndToEndTest, PlaceholdersByFormatFlagsAreNeverReportedButTheirNeighboursAre) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch --format json '" + Data("formats.po") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    // %5.2f%% ferttig: the word behind a placeholder; "# Dateinen" inside an ICU plural.
    EXPECT_NE(run.Out.find("\"word\": \"ferttig\""), std::string::npos) << run.Out;
    // Traced through the target: "%d " is 3 characters, "Dateien," ends at 11, a space follows,
    // the placeholder with its two percent signs takes 12 to 18, and after one more space the word
    // starts at 20 with 7 letters.
    EXPECT_NE(run.Out.find("\"target\": \"%d Dateien, %5.2f%% ferttig\", \"marks\": [[20, 7]]"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\"marks\": [[35, 8]]"), std::string::npos) << run.Out; // Dateinen
    // Letters that would be left over if a placeholder were cut at the wrong place or not
    // recognised. They are searched for as a whole "word" value, because the same letters do
    // appear in the targets that the report quotes.
    for (const char* piece :
         {"sNummer", "lu", "count", "user", "plural", "other", "limit", "minutes", "name", "L2"}) {
        EXPECT_EQ(run.Out.find("\"word\": \"" + std::string(piece) + "\""), std::string::npos)
            << piece;
    }
    // A misspelling glued to a placeholder: its own word, marked and spelt as the file has it.
    EXPECT_NE(run.Out.find("{\"word\": \"Numer\", \"spellings\": [\"Numer\"]"), std::string::npos)
        << run.Out;
    // The mark starts at 2, right after the two characters of the placeholder, and covers only the
    // 5 letters of the word.
    EXPECT_NE(run.Out.find("\"target\": \"%sNumer\", \"marks\": [[2, 5]]"), std::string::npos)
        << run.Out;
    // Closes the list: ferttig, Dateinen and Numer are the three words, so a leftover not named
    // above would be noticed here.
    EXPECT_NE(run.Out.find("\"words\": 3, \"instances\": 3,"), std::string::npos);

    // --no-skip-source-words is needed along with it. Words that also stand in the source are set
    // aside by default, and placeholder letters tend to stand in both texts, so they would stay
    // hidden even with placeholders turned off.
    auto none = Lintor("check --batch --format csv --placeholders none --no-skip-source-words '" +
                       Data("formats.po") + "'");
    // The line feed in front and the comma behind tie the search to the first column of a row, so
    // the letters do not match inside a longer word or a quoted text.
    EXPECT_NE(none.Out.find("\nsNummer,"), std::string::npos) << none.Out;
    EXPECT_NE(none.Out.find("\nlu,"), std::string::npos) << none.Out;
    EXPECT_NE(none.Out.find("\nminutes,"), std::string::npos) << none.Out;

    // One list for every entry: only Qt placeholders, so %lu leaves "lu" behind.
    auto qt = Lintor("check --batch --format csv --placeholders qt --no-skip-source-words '" +
                     Data("formats.po") + "'");
    EXPECT_NE(qt.Out.find("\nlu,"), std::string::npos) << qt.Out;
    // L2 must be gone while lu is reported in the same run, which shows that the one chosen kind
    // is applied and not simply nothing.
    EXPECT_EQ(qt.Out.find("\nL2,"), std::string::npos) << qt.Out;
}

TEST_F(LintorEndToEndTest, AcceleratorsAreTakenOutOfTheWordAndMarksStayInTheText) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch '" + Data("accelerators.po") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    auto lines = Lines(run.Out);
    // Two words with a heading and one instance each, plus the summary.
    ASSERT_EQ(lines.size(), 5u) << run.Out;
    EXPECT_EQ(lines[0], "Dattei (1)");
    // The marker in front of the word stays outside the mark, since the word begins after it.
    // Inside a word, as in the next instance, the marker lies within the marked stretch, because a
    // mark is one unbroken range of the text.
    EXPECT_TRUE(lines[1].ends_with("[_File]  _⟦Dattei⟧")) << lines[1];
    EXPECT_EQ(lines[2], "Öfnen (1)");
    EXPECT_TRUE(lines[3].ends_with("[_Open]  ⟦Ö_fnen⟧")) << lines[3];
    EXPECT_EQ(run.Out.find("infügen"), std::string::npos); // E&infügen is Einfügen
    EXPECT_EQ(run.Out.find("max"), std::string::npos);     // max_size copied from the source

    auto json = Lintor("check --batch --format json '" + Data("accelerators.po") + "'");
    // The length of 6 counts the marker as well as the five letters of the word. Ö is one
    // character here, although it takes two bytes in UTF-8.
    EXPECT_NE(json.Out.find("\"target\": \"Ö_fnen\", \"marks\": [[0, 6]]"), std::string::npos)
        << json.Out;

    // Without accelerators the words with a marker hold punctuation and are never checked,
    // and E&infügen leaves "infügen".
    auto off = Lintor("check --batch --accelerator none '" + Data("accelerators.po") + "'");
    EXPECT_EQ(off.Out.find("Dattei"), std::string::npos) << off.Out;
    EXPECT_NE(off.Out.find("infügen (1)"), std::string::npos) << off.Out;
    // Only the one marker named.
    auto qtOnly = Lintor("check --batch --accelerator '&' '" + Data("accelerators.po") + "'");
    // With only the ampersand named, the underscore is ordinary punctuation and its words go
    // unchecked, while the word written with an ampersand is still put together and found correct.
    EXPECT_EQ(qtOnly.Out.find("Dattei"), std::string::npos) << qtOnly.Out;
    EXPECT_EQ(qtOnly.Out.find("infügen"), std::string::npos) << qtOnly.Out;
    // A letter, two characters and an empty string are refused as accelerators, and c-format is
    // refused as a name for --placeholders. Each must end in status 2 with a single line.
    for (const char* wrong :
         {"--accelerator ab", "--accelerator x", "--accelerator ''", "--placeholders c-format"}) {
        auto error =
            Lintor(std::string("check --batch ") + wrong + " '" + Data("accelerators.po") + "'");
        EXPECT_EQ(error.Status, 2) << wrong;
        EXPECT_EQ(Lines(error.Err).size(), 1u) << error.Err;
    }
}

TEST_F(LintorEndToEndTest, SourceWordsUntranslatableUnitsAndUnfinishedTargets) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch '" + Data("fuzzy.po") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    // The bracket after the word makes this a search for a heading such as "git (1)". The bare
    // word may well stand in a target quoted by another instance.
    EXPECT_EQ(run.Out.find("git ("), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("branch ("), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("dokumnet (1)"), std::string::npos) << run.Out;
    // Words set aside are still counted in the summary, with the reason, so a reader can tell that
    // they were found and left out.
    EXPECT_NE(run.Out.find("; 3 instances set aside (3 also in their source)"), std::string::npos)
        << run.Out;
    // When the two opposite options are mixed the last one holds: the middle one alone would set
    // the words aside again.
    auto all = Lintor("check --batch --no-skip-source-words --skip-source-words "
                      "--no-skip-source-words '" +
                      Data("fuzzy.po") + "'");
    EXPECT_NE(all.Out.find("branch (1)"), std::string::npos) << all.Out;
    EXPECT_EQ(all.Out.find("set aside"), std::string::npos) << all.Out;

    auto fuzzy = Lintor("check --batch --skip-fuzzy '" + Data("fuzzy.po") + "'");
    EXPECT_EQ(fuzzy.Out.find("Gespeichrt"), std::string::npos) << fuzzy.Out;
    // The unfinished entry is no longer among the checked segments; it is counted on its own,
    // together with the option that left it out.
    EXPECT_NE(fuzzy.Out.find("in 1 segment of 1 file; 1 unfinished (--skip-fuzzy) left out"),
              std::string::npos)
        << fuzzy.Out;
    // The counterpart from the first run: unfinished targets are checked unless --skip-fuzzy is
    // given.
    EXPECT_NE(run.Out.find("Gespeichrt (1)"), std::string::npos) << run.Out;

    // Both XLIFF versions must behave alike although they record states in different ways. Without
    // the option unfinished targets are checked too, so Ordnr is reported; with it Dokumnet
    // remains and Ordnr and Einstelungen go.
    for (const char* file : {"states.xlf", "states20.xlf"}) {
        SCOPED_TRACE(file);
        auto xliff = Lintor("check --batch --format csv '" + Data(file) + "'");
        // Frobnizr and xyzzy stay out of the report even without --skip-fuzzy, so leaving them out
        // does not depend on that option.
        EXPECT_EQ(xliff.Out.find("Frobnizr"), std::string::npos) << xliff.Out;
        EXPECT_EQ(xliff.Out.find("xyzzy"), std::string::npos) << xliff.Out;
        EXPECT_NE(xliff.Out.find("\nDokumnet,"), std::string::npos) << xliff.Out;
        EXPECT_NE(xliff.Out.find("\nOrdnr,"), std::string::npos) << xliff.Out;
        auto finished = Lintor("check --batch --skip-fuzzy --format csv '" + Data(file) + "'");
        EXPECT_NE(finished.Out.find("\nDokumnet,"), std::string::npos) << finished.Out;
        EXPECT_EQ(finished.Out.find("Ordnr"), std::string::npos) << finished.Out;
        EXPECT_EQ(finished.Out.find("Einstelungen"), std::string::npos) << finished.Out;
    }
}

TEST_F(LintorEndToEndTest, FormsAndCompoundsOfSourceWordsAreSetAsideAsAsked) {
    FalseAlarmsMode();
    // By default the genitive of "commit" is set aside, compounds are not.
    auto run = Lintor("check --batch --format json '" + Data("forms.po") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Out.find("\"key\": \"commits\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"word\": \"Portnummer\""), std::string::npos) << run.Out;
    // The report counts instances set aside for this reason under a name of their own, here the
    // single genitive.
    EXPECT_NE(run.Out.find("\"set_aside_source_forms\": 1}"), std::string::npos) << run.Out;

    auto compounds = Lintor("check --batch --skip-source-compounds '" + Data("forms.po") + "'");
    EXPECT_EQ(compounds.Out.find("Portnummer ("), std::string::npos) << compounds.Out;
    EXPECT_NE(compounds.Out.find("Portnumer (1)"), std::string::npos) << compounds.Out; // misspelt
    // The two instances are the genitive, set aside in any case, and Portnummer, which the added
    // option covers. The misspelt compound does not match the source words and stays reported.
    EXPECT_NE(compounds.Out.find("; 2 instances set aside (2 forms of source words)"),
              std::string::npos)
        << compounds.Out;

    // Turning the forms off brings the genitive back, and since compounds are off by default
    // nothing is set aside any more.
    auto neither = Lintor("check --batch --no-skip-source-forms '" + Data("forms.po") + "'");
    EXPECT_NE(neither.Out.find("Commits (1)"), std::string::npos) << neither.Out;
    EXPECT_EQ(neither.Out.find("set aside"), std::string::npos) << neither.Out;
}

TEST_F(LintorEndToEndTest, ProjectWordsAreNeverReported) {
    FalseAlarmsMode();
    std::ofstream(Folder / "names.tsv") << "source\ttarget\n"
                                        << "Open\tFrobnizr und Kelvo öfnen\n";
    std::ofstream(Folder / "more.dic") << "öfnen\n";
    auto run = Lintor("check --batch --words '" + Data("project.dic") + "' names.tsv");
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Out.find("Frobnizr ("), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("Kelvo ("), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("öfnen (1)"), std::string::npos) << run.Out;
    // One instance for Frobnizr and one for Kelvo; öfnen is not in the list and is reported.
    EXPECT_NE(run.Out.find("2 instances set aside (2 of project words)"), std::string::npos)
        << run.Out;
    // --words may be given more than once and the lists add up. With öfnen in the second list no
    // word is left, so the status drops to 0.
    auto both =
        Lintor("check --batch --words '" + Data("project.dic") + "' --words more.dic names.tsv");
    EXPECT_EQ(both.Status, 0) << both.Out;
    auto missing = Lintor("check --batch --words nowhere.dic names.tsv");
    // A word list that cannot be found stops the run. Going on without it would report the very
    // words the project has accepted.
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("nowhere.dic"), std::string::npos) << missing.Err;
}

// Walks through one life of the word list: words are added, used by a check, removed, protected
// from a change of mode and at last replaced. Each step builds on what the step before has stored.
TEST_F(LintorEndToEndTest, SettingsEditTheRememberedWordsInTheModeTheyMean) {
    FalseAlarmsMode();
    // The line with the number sign is a comment, and Kelvo and kelvo are the same word to the
    // list, so four lines give two remembered words, the second in its first spelling.
    std::ofstream(Folder / "names.dic") << "# names\nFrobnizr\nKelvo\nkelvo\n";
    std::ofstream(Folder / "drop.dic") << "kelvo\n"; // the plug-in's key of Kelvo
    std::ofstream(Folder / "names.tsv") << "source\ttarget\n"
                                        << "Open\tFrobnizr und Kelvo öfnen\n";
    auto added = Lintor("settings --add-words names.dic");
    EXPECT_EQ(added.Status, 0) << added.Err;
    EXPECT_NE(added.Out.find("Remembered false alarms: 2\n  Frobnizr\n  Kelvo\n"),
              std::string::npos)
        << added.Out;
    // Remembered false alarms are not reported in false-alarms mode.
    auto check = Lintor("check --batch names.tsv");
    // A heading is searched for, word and bracket, because the instance of öfnen quotes the whole
    // target with both names in it.
    EXPECT_EQ(check.Out.find("Frobnizr ("), std::string::npos) << check.Out;
    EXPECT_NE(check.Out.find("öfnen (1)"), std::string::npos) << check.Out;

    auto removed = Lintor("settings --remove-words drop.dic --list-words");
    EXPECT_EQ(removed.Status, 0) << removed.Err;
    // Removing goes by the lower-case key, so kelvo takes out Kelvo. With --list-words the output
    // is the bare list, one word per line, without the settings view around it.
    EXPECT_EQ(removed.Out, "Frobnizr\n");

    // The false alarms would turn into misspellings: refused, as for --mode alone.
    auto switched = Lintor("settings --mode misspellings --add-words names.dic");
    EXPECT_EQ(switched.Status, 2);
    EXPECT_NE(switched.Err.find("would change their meaning"), std::string::npos) << switched.Err;
    // The refusal covers the whole command: the mode is unchanged and the words from names.dic
    // have not been added either.
    EXPECT_EQ(Lintor("settings --list-words").Out, "Frobnizr\n");
    // Clearing comes before adding, so the result is just the one word from drop.dic. With the old
    // words gone nothing can change its meaning, and the change of mode is accepted.
    auto fresh = Lintor("settings --mode misspellings --clear-words --add-words drop.dic");
    EXPECT_EQ(fresh.Status, 0) << fresh.Err;
    EXPECT_NE(fresh.Out.find("Remembered misspellings: 1\n  kelvo\n"), std::string::npos)
        << fresh.Out;

    auto missing = Lintor("settings --add-words nowhere.dic");
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("nowhere.dic: no such file"), std::string::npos) << missing.Err;
    EXPECT_EQ(Lintor("settings --list-words").Out, "kelvo\n"); // nothing changed
}

TEST_F(LintorEndToEndTest, ForeignTargetLanguageIsCheckedWithANotice) {
    FalseAlarmsMode();
    auto run = Lintor("check --batch '" + Data("french.xlf") + "'");
    // The notice does not count as an error: the file is checked, nothing is reported, and the
    // status is 0.
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("french.xlf: the target language is fr-FR, not German; checking it "
                           "anyway"),
              std::string::npos)
        << run.Err;
}

// Every mistake: exit status 2 and one line on the error stream naming what is wrong.
TEST_F(LintorEndToEndTest, UserErrorsGiveOneLineAndStatusTwo) {
    std::ofstream(Folder / "broken.po") << "msgid \"a\"\nmsgstr \"b\n";
    std::ofstream(Folder / "broken.xlf") << "<xliff version=\"1.2\">\n<file>\n</xliff>\n";
    std::ofstream(Folder / "notes.txt") << "no format here\n";
    std::ofstream(Folder / "unclosed.tsv") << "a\tb\nc\t\"d\ne\n";
    // Two links that point at each other. The first can be made before its target exists, because
    // creating a link does not look at what it names.
    fs::create_symlink("loop-b.tsv", Folder / "loop-a.tsv");
    fs::create_symlink("loop-a.tsv", Folder / "loop-b.tsv");
    // Environment goes in front of the program as options and assignments for env. The window
    // cases use it to unset the variables that could name a display or choose a way to show the
    // window, so the result does not depend on the desktop the suite runs on.
    struct TCase {
        std::string Arguments;
        std::string Message;
        std::string Environment;
    };
    std::string bin = LINTOR_BIN_DIR;
    // Many of these name an x.tsv that does not exist and still expect the message about the
    // option: option values are judged before files are looked for. A redirection such as the one
    // from /dev/zero is carried out by the shell, so the size limit has to stop an input without
    // end.
    std::vector<TCase> cases = {
        {"check --batch nowhere.xlf", "nowhere.xlf: no such file", ""},
        {"check --batch broken.xlf", "broken.xlf:3: malformed XML", ""},
        {"check --batch broken.po", "broken.po:2: malformed PO", ""},
        {"check --batch notes.txt", "notes.txt: unknown format", ""},
        {"check --batch - <unclosed.tsv",
         "<stdin>:2: malformed TSV: quoted field without closing quote", ""},
        {"check --batch - - <unclosed.tsv", "- (standard input) can be read only once", ""},
        {"check --batch --plugin /nonexistent/module.so '" + Data("clean.xlf") + "'",
         "/nonexistent/module.so: plug-in module not found", ""},
        {"check --batch --plugin '" + bin + "/libhunspelldll.so' '" + Data("clean.xlf") + "'",
         "libhunspelldll.so: not a check plug-in: the entry point GetFunctionName is missing", ""},
        {"check --batch --plugin notes.txt '" + Data("clean.xlf") + "'",
         "notes.txt: cannot load the plug-in module", ""},
        {"check --format xml '" + Data("clean.xlf") + "'", "unknown report format \"xml\"", ""},
        {"check --batch /dev/zero", "/dev/zero: not a regular file", ""},
        {"check --batch --max-size 1M - </dev/zero", "<stdin>: larger than the limit of 1 MiB", ""},
        {"check --batch --max-size 20 '" + Data("check.tsv") + "'",
         "check.tsv: larger than the limit of 20 bytes", ""},
        {"check --batch loop-a.tsv", "loop-a.tsv: a loop of symbolic links", ""},
        {"check --batch --max-size 0 x.tsv", "--max-size takes a size", ""},
        {"check --batch --max-size 1025G x.tsv", "--max-size takes a size", ""},
        {"check --batch --max-size 12X x.tsv", "--max-size takes a size", ""},
        {"check --batch --suggest 51 x.tsv", "--suggest takes a number from 0 to 50", ""},
        {"check --batch --suggest -1 x.tsv", "--suggest takes a number from 0 to 50", ""},
        {"check --batch", "no file to check", ""},
        {"check --batch --output no/such/folder/report.txt '" + Data("clean.xlf") + "'",
         "no/such/folder/report.txt: cannot write the report there", ""},
        {"frobnicate", "unknown command \"frobnicate\"", ""},
        {"check '" + Data("clean.xlf") + "'", "use --batch",
         "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LINTOR_REVIEW"},
        // A display named but gone (a stale DISPLAY in a remote shell) is no cancelled review.
        {"check '" + Data("clean.xlf") + "'",
         "lintor: the review window cannot open: the display \":65000\" cannot be reached; "
         "nothing is reported (use --batch to check without the window)",
         "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LINTOR_REVIEW DISPLAY=:65000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // False-alarms mode is deliberately not stored here. The single line allowed below must be
        // the mistake itself, so these errors have to end the run before the notice about the mode
        // would be printed.
        auto run = Lintor(c.Arguments, c.Environment);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        auto lines = Lines(run.Err);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.Message), std::string::npos) << run.Err;
        // An unknown command may be followed by further lines, so only its first line is checked.
        // The others must keep to one.
        if (c.Arguments != "frobnicate") {
            EXPECT_EQ(lines.size(), 1u) << run.Err;
        }
    }
}

// A report written over a file the check reads would destroy the translation or word list.
TEST_F(LintorEndToEndTest, ReportNeverReplacesAFileTheCheckReads) {
    fs::create_directories(Folder / "po");
    const std::string po = "msgid \"Document\"\nmsgstr \"Dokumnet\"\n";
    std::ofstream(Folder / "po" / "de.po") << po;
    std::ofstream(Folder / "names.dic") << "Zwiebelfisch\n";
    // A second name for the same file. The paths share nothing, so comparing names cannot find the
    // clash; the files themselves have to be compared.
    fs::create_hard_link(Folder / "po" / "de.po", Folder / "same.po");
    // Replaced is the input as the message must name it. That can differ from what was given to
    // --output, as with the hard link and with the path that goes through a parent folder.
    struct TCase {
        std::string Arguments;
        std::string Replaced; // empty: the report is written
    };
    // In the case with the operand po the input is found only by walking the folder. The last case
    // writes into that same folder and is accepted, because the walk does not pick up a .txt file.
    std::vector<TCase> cases = {
        {"--output po/de.po po/de.po", "po/de.po"},
        {"--output ./po/../po/de.po po/de.po", "po/de.po"},
        {"--output same.po po/de.po", "po/de.po"},
        {"--format csv --output po/de.po po", "po/de.po"},
        {"--words names.dic --output names.dic po/de.po", "names.dic"},
        {"--output po/de.po.txt po", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // Repeated for each case so that the mode notice cannot add a second line to the error
        // stream; storing the same mode again changes nothing.
        FalseAlarmsMode();
        auto run = Lintor("check --batch " + c.Arguments);
        // Compared after every case, the accepted one included. A report begun and then abandoned
        // would already have emptied the file.
        EXPECT_EQ(ReadAll(Folder / "po" / "de.po"), po);
        EXPECT_EQ(ReadAll(Folder / "names.dic"), "Zwiebelfisch\n");
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        if (c.Replaced.empty()) {
            EXPECT_EQ(run.Status, 1) << run.Err;
            EXPECT_NE(ReadAll(Folder / "po" / "de.po.txt").find("Dokumnet (1)"), std::string::npos);
            // The rest of the loop is about refusals and their single line, which the accepted
            // case does not have.
            continue;
        }
        EXPECT_EQ(run.Status, 2);
        auto lines = Lines(run.Err);
        ASSERT_EQ(lines.size(), 1u) << run.Err;
        EXPECT_NE(lines[0].find("the report would replace " + c.Replaced +
                                ", which the check reads; name another --output"),
                  std::string::npos)
            << lines[0];
    }
}

// Help goes to standard output with status 0 and nothing on the error stream, so it can be piped
// and does not look like a failure.
TEST_F(LintorEndToEndTest, HelpOnEveryCommandAndTheVersion) {
    struct TCase {
        std::string Arguments;
        std::string Expected; // in the first line of standard output
    };
    // In the case with nowhere.xlf the file does not exist, and help is still given: -h wins over
    // the operands. The version is joined to the text at compile time, as two string literals side
    // by side.
    std::vector<TCase> cases = {
        {"--help", "usage: lintor check"},
        {"help", "usage: lintor check"},
        {"check --help", "usage: lintor check [options] FILE|FOLDER..."},
        {"check --batch -h nowhere.xlf", "usage: lintor check [options]"},
        {"info --help", "usage: lintor info"},
        {"settings --help", "usage: lintor settings"},
        {"--version", "lintor " LINTOR_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        auto run = Lintor(c.Arguments);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(run.Err.empty()) << run.Err;
        auto lines = Lines(run.Out);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.Expected), std::string::npos) << run.Out;
    }
}

TEST_F(LintorEndToEndTest, MisspeltCommandsAndOptionsGetASuggestion) {
    struct TCase {
        std::string Arguments;
        std::string Suggestion; // empty: none may be made
    };
    // The accepted guesses are near misses such as a dropped letter or two neighbours swapped.
    // Command names are compared with commands and options with the options of the command at
    // hand, so info offers its own --plugin.
    std::vector<TCase> cases = {
        {"chekc x.tsv", "did you mean \"check\"?"},
        {"ifno", "did you mean \"info\"?"},
        {"check --formt json x.tsv", "did you mean \"--format\"?"},
        {"check --sugest 2 x.tsv", "did you mean \"--suggest\"?"},
        {"info --plugn x", "did you mean \"--plugin\"?"},
        {"settings --clear-word", "did you mean \"--clear-words\"?"},
        // Three edits, or two in a short word, are too far to guess.
        {"check --frmta json x.tsv", ""},
        // --version is lintor's, not an option of check.
        {"check --version x.tsv", ""},
        {"check --versoin x.tsv", ""},
        {"xy", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        auto run = Lintor(c.Arguments);
        EXPECT_EQ(run.Status, 2);
        auto lines = Lines(run.Err);
        // Only the first line is looked at, since an unknown command may be followed by more text.
        ASSERT_FALSE(lines.empty());
        if (c.Suggestion.empty()) {
            EXPECT_EQ(lines[0].find("did you mean"), std::string::npos) << lines[0];
        } else {
            EXPECT_NE(lines[0].find(c.Suggestion), std::string::npos) << lines[0];
        }
    }
}

// The long options in the text from the line starting with start to the next line starting
// with end (or the end of the text), each once.
std::set<std::string> OptionsBetween(const std::string& text, const std::string& start,
                                     const std::string& end) {
    // A set drops repeats and sorts, so two texts that list the same options in another order
    // compare equal.
    std::set<std::string> options;
    bool inside = false;
    for (const auto& line : Lines(text)) {
        // The end is looked for only once the section has begun, so an earlier line that starts
        // the same way does not stop the search. The test for an empty end is needed because an
        // empty string is found at position 0 of any line and would end the section after its
        // first line.
        if (inside && !end.empty() && line.find(end) == 0) {
            break;
        }
        // Stays true once the start has been met, so later lines belong to the section whatever
        // they begin with.
        inside = inside || line.find(start) == 0;
        if (!inside) {
            continue;
        }
        for (auto at = line.find("--"); at != std::string::npos; at = line.find("--", at)) {
            // An option name runs over lower-case letters and hyphens, so a value, a bracket or a
            // comma ends it: "[--format FMT]" gives --format. At the end of a line stop is npos;
            // substr then takes the rest, and the next find from npos finds nothing, which ends
            // the loop.
            auto stop = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
            options.insert(line.substr(at, stop - at));
            at = stop;
        }
    }
    // --help is left out of the comparison, as not every text has to list it. Erasing a name that
    // is absent does nothing.
    options.erase("--help");
    return options;
}

// Keeps three descriptions of each command in step: the synopsis in the general help, the
// command's own help and the readme. An option added to one must be added to the others.
TEST_F(LintorEndToEndTest, HelpSynopsisAndReadmeNameTheSameOptions) {
    auto usage = Lintor("--help").Out;
    auto readme = ReadAll(LINTOR_README);
    // Synopsis and Next are prefixes of whole lines, leading blanks included, and cut the
    // command's section out of the general help. The readme pair does the same for lines that name
    // the built program.
    struct TCase {
        std::string Command;
        std::string Synopsis; // the line that starts the command's synopsis, and the next one's
        std::string Next;
        std::string ReadmeSynopsis;
        std::string ReadmeNext;
        std::string HelpStart; // where the command's --help lists its options
    };
    // Each Next is the line that starts the following command, so the entries depend on the order
    // check, info, settings, --version in both texts. A command put between two of them needs new
    // boundaries here.
    std::vector<TCase> cases = {
        {"check", "usage: lintor check", "       lintor info", "build/bin/lintor check",
         "build/bin/lintor info", "  "},
        {"info", "       lintor info", "       lintor settings", "build/bin/lintor info",
         "build/bin/lintor settings", "  "},
        {"settings", "       lintor settings", "       lintor --version",
         "build/bin/lintor settings", "build/bin/lintor --version", "usage:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Command);
        auto help = Lintor(c.Command + " --help");
        ASSERT_EQ(help.Status, 0);
        // Reading stops at the part on exit statuses, so options mentioned in that prose do not
        // count as listed.
        auto told = OptionsBetween(help.Out, c.HelpStart, "Exit status");
        // Guards against an empty success: if no line matched, the sets compared below could both
        // be empty and still equal.
        EXPECT_FALSE(told.empty());
        EXPECT_EQ(OptionsBetween(usage, c.Synopsis, c.Next), told);
        EXPECT_EQ(OptionsBetween(readme, c.ReadmeSynopsis, c.ReadmeNext), told);
        // Each option the help tells is taken: none is refused as unknown.
        for (const auto& option : told) {
            // The option is given bare. One that takes a value is refused for the missing value,
            // which is fine here; only a message calling it unknown fails the test.
            auto run = Lintor(c.Command + " " + option);
            EXPECT_EQ(run.Err.find("unknown"), std::string::npos) << option << ": " << run.Err;
        }
    }
}

TEST_F(LintorEndToEndTest, QuietLeavesOnlyErrorsOnTheErrorStream) {
    // Two notices would be due without --quiet: one for the switch from the fresh settings and one
    // for the French target language.
    auto run = Lintor("check --batch --quiet '" + Data("french.xlf") + "'");
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Neither the switch to false-alarms mode nor the target language is told.
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    EXPECT_NE(run.Out.find("words reported"), std::string::npos) << run.Out;
    // The short form -q. An error is still printed, as silence with status 2 would leave the user
    // without a reason.
    auto failed = Lintor("check --batch -q nowhere.xlf");
    EXPECT_EQ(failed.Status, 2);
    EXPECT_NE(failed.Err.find("nowhere.xlf: no such file"), std::string::npos) << failed.Err;
}

TEST_F(LintorEndToEndTest, InfoShowsTheDeclarationAndAWholeInstallation) {
    auto run = Lintor("info");
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The pieces come from three places: what the module declares about itself, the language it
    // offers and the files found beside it.
    for (const char* expected :
         {"Declaration:  Spellcheck", "Title:        Spell checker",
          "Description:  Spelling, spell check", "  1  German (Germany)", "libhunspelldll.so",
          "de_DE.aff", "de_DE.dic", "The installation is complete."}) {
        EXPECT_NE(run.Out.find(expected), std::string::npos) << expected << "\n" << run.Out;
    }
    // The list of files marks an absent one with this word, so it must not appear for a whole
    // installation.
    EXPECT_EQ(run.Out.find("missing"), std::string::npos) << run.Out;
}

TEST_F(LintorEndToEndTest, InfoNamesWhatIsMissingBesideACopiedModule) {
    fs::create_directories(Folder / "lonely");
    // Copies the module and its engine but neither dictionary file. The files are looked for
    // beside the module that was named, so the complete set in LINTOR_BIN_DIR must not make up for
    // them.
    fs::copy_file(fs::path(LINTOR_BIN_DIR) / "LintorQASpellerH_de_DE.so",
                  Folder / "lonely" / "LintorQASpellerH_de_DE.so");
    fs::copy_file(fs::path(LINTOR_BIN_DIR) / "libhunspelldll.so",
                  Folder / "lonely" / "libhunspelldll.so");
    auto run = Lintor("info --plugin lonely/LintorQASpellerH_de_DE.so");
    EXPECT_EQ(run.Status, 2) << run.Err;
    // Both files are named at once, so a user need not repair them one by one.
    EXPECT_NE(run.Out.find("missing de_DE.aff de_DE.dic next to the module"), std::string::npos)
        << run.Out;
}

TEST_F(LintorEndToEndTest, SettingsChangeModeAndExclusionsInThePluginsFile) {
    auto shown = Lintor("settings");
    EXPECT_EQ(shown.Status, 0) << shown.Err;
    // Showing the settings does not create them: with no record yet the view gives the defaults
    // and says so.
    EXPECT_NE(shown.Out.find("(none yet: defaults)"), std::string::npos) << shown.Out;
    EXPECT_NE(shown.Out.find("Working mode:  1 misspellings"), std::string::npos) << shown.Out;

    auto changed = Lintor("settings --mode false-alarms --exclude uppercase --include numbers");
    EXPECT_EQ(changed.Status, 0) << changed.Err;
    // The number is a sum of bits, 14 = 8 + 4 + 2. Uppercase adds 8, including numbers takes away
    // 1, and 4 and 2 come from the defaults, which the command leaves alone.
    EXPECT_NE(changed.Out.find("Exclusions:    14"), std::string::npos) << changed.Out;
    EXPECT_NE(changed.Out.find("[x] Words in UPPERCASE (uppercase, 8)"), std::string::npos);
    EXPECT_NE(changed.Out.find("[ ] Words with numbers (numbers, 1)"), std::string::npos);

    // The record is the plug-in's own: mode at offset 4, six options, the bits at offset 12.
    std::string record = ReadAll(Folder / "tmp" / "Lintor" / "LintorQASpellerF1.cfg");
    // The record has a fixed size. The ASSERT also makes sure that the 16 bytes compared next are
    // there.
    ASSERT_EQ(record.size(), 256u);
    // The length is given explicitly because the literal contains zero bytes and would otherwise
    // end at the first of them. Numbers are stored lowest byte first: the mode is 0, the number of
    // options 6, and the bits are hexadecimal 0E, that is 14.
    EXPECT_EQ(record.substr(0, 16), std::string("\xA5\x5A\0\0\0\0\0\0\x06\0\0\0\x0E\0\0\0", 16));

    // A settings folder that others may write is not used, by the plug-in nor by lintor.
    fs::permissions(Folder / "tmp" / "Lintor", fs::perms::all);
    auto unsafe = Lintor("settings --mode misspellings");
    EXPECT_EQ(unsafe.Status, 2);
    EXPECT_NE(unsafe.Err.find("no usable settings folder"), std::string::npos) << unsafe.Err;
    // Takes the permission away again, so that the bad arguments below meet a usable folder and
    // fail for their own reason.
    fs::permissions(Folder / "tmp" / "Lintor", fs::perms::owner_all);

    // Six options make six bits, so the largest valid sum is 63 and 64 is the first value out of
    // range. The last entry is an option without its value.
    for (const char* bad : {"--mode sometimes", "--exclude colours", "--options 64", "--mode"}) {
        SCOPED_TRACE(bad);
        auto run = Lintor(std::string("settings ") + bad);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    }
}

TEST_F(LintorEndToEndTest, ChangingTheModeDoesNotTurnRememberedWordsIntoTheirOpposite) {
    FalseAlarmsMode();
    // Two units: one false alarm remembered by the last run in false-alarms mode.
    fs::create_directories(Folder / "tmp" / "Lintor");
    // Written straight into the settings folder, in the place of what an earlier check would have
    // left there. The record already says false alarms, so the word counts as one.
    std::string words = Utf16Le(u"Dokumnet\r\n");
    std::ofstream(Folder / "tmp" / "Lintor" / "LintorQASpellerF1.cfg.items", std::ios::binary)
        << words;
    auto listed = Lintor("settings");
    EXPECT_NE(listed.Out.find("Remembered false alarms: 1\n  Dokumnet\n"), std::string::npos)
        << listed.Out;

    auto refused = Lintor("settings --mode misspellings");
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("add --clear-words"), std::string::npos) << refused.Err;
    // After the refusal the mode is still 0; nothing was stored in part.
    EXPECT_NE(Lintor("settings").Out.find("Working mode:  0"), std::string::npos);

    auto cleared = Lintor("settings --mode misspellings --clear-words");
    EXPECT_EQ(cleared.Status, 0) << cleared.Err;
    // Clearing the list in the same command removes the reason for the refusal, and the change
    // goes through with an empty list.
    EXPECT_NE(cleared.Out.find("Remembered misspellings: 0"), std::string::npos) << cleared.Out;
}

// A mode the plug-in does not know keeps its words as misspellings, as the plug-in reads them:
// naming misspellings mode changes nothing they mean, naming false alarms does.
TEST_F(LintorEndToEndTest, UnknownModeIsMendedWithoutDroppingTheMisspellings) {
    fs::path settings = Folder / "tmp" / "Lintor";
    // Run for its side effect: it creates the settings folder with permissions lintor accepts. The
    // record it writes is replaced below.
    FalseAlarmsMode();
    // A whole record built by hand, 256 bytes with the same layout as in the test of the settings
    // file: two leading bytes, the mode at offset 4, the number of options at 8 and their bits at
    // 12. Only the mode is out of the ordinary, so nothing else can be the cause of what follows.
    std::string record(256, '\0');
    record[0] = '\xA5';
    record[1] = '\x5A';
    // The known modes are 0 and 1.
    record[4] = 7;
    record[8] = 6;
    record[12] = 7;
    std::ofstream(settings / "LintorQASpellerF1.cfg", std::ios::binary) << record;
    std::ofstream(settings / "LintorQASpellerF1.cfg.items", std::ios::binary)
        << Utf16Le(u"Dokumnet\r\n");

    auto refused = Lintor("settings --mode false-alarms");
    EXPECT_EQ(refused.Status, 2);
    // The words count as misspellings under the unknown mode, so naming false alarms would reverse
    // them and is refused, just as it is from a valid misspellings record.
    EXPECT_NE(refused.Err.find("the 1 remembered misspellings would change their meaning"),
              std::string::npos)
        << refused.Err;
    // Naming misspellings writes a valid mode and keeps the word, because its meaning stays the
    // same.
    auto mended = Lintor("settings --mode misspellings");
    EXPECT_EQ(mended.Status, 0) << mended.Err;
    EXPECT_NE(mended.Out.find("Working mode:  1 misspellings"), std::string::npos) << mended.Out;
    EXPECT_NE(mended.Out.find("Remembered misspellings: 1\n  Dokumnet\n"), std::string::npos)
        << mended.Out;
}

// A settings file that is there but cannot be read is no empty one: shown as empty it would
// be taken for the truth, and a change would write an empty list over the user's words.
TEST_F(LintorEndToEndTest, SettingsThatCannotBeReadAreNeitherShownAsEmptyNorReplaced) {
    fs::path settings = Folder / "tmp" / "Lintor";
    const std::string words = Utf16Le(u"Dokumnet\r\n");
    for (const char* unreadable : {"LintorQASpellerF1.cfg", "LintorQASpellerF1.cfg.items"}) {
        SCOPED_TRACE(unreadable);
        std::error_code error;
        // Each round starts without settings. The enlarged file of the round before would
        // otherwise make FalseAlarmsMode() fail.
        fs::remove_all(settings, error);
        FalseAlarmsMode();
        std::ofstream(settings / "LintorQASpellerF1.cfg.items", std::ios::binary) << words;
        // Root reads any file whatever its permissions; a file beyond the largest one read
        // (sparse, so it costs nothing) is refused the same way.
        fs::path path = settings / unreadable;
        // 64 shifted by 20 is 67,108,864 bytes, the largest size read; one byte more is refused.
        // The file grows by zero bytes at its end, so the beginning is still valid and its size is
        // the only obstacle.
        fs::resize_file(path, (std::uintmax_t(64) << 20) + 1);
        // Both files are recorded after the resizing, so the comparison below covers content and
        // size of the enlarged file too.
        const std::string record = ReadAll(settings / "LintorQASpellerF1.cfg");
        const std::string list = ReadAll(settings / "LintorQASpellerF1.cfg.items");
        const std::string expected = path.string() + ": cannot be read";

        auto shown = Lintor("settings");
        EXPECT_EQ(shown.Status, 2);
        EXPECT_EQ(Lines(shown.Err), (std::vector<std::string>{"lintor settings: " + expected}));
        // The view reports the two files in different places: an unreadable record is told beside
        // the record's name, an unreadable list where the words would stand.
        bool isRecord = std::string(unreadable) == "LintorQASpellerF1.cfg";
        EXPECT_NE(shown.Out.find(isRecord ? "LintorQASpellerF1.cfg (cannot be read: defaults shown)"
                                          : "(the word list cannot be read)"),
                  std::string::npos)
            << shown.Out;

        auto listed = Lintor("settings --list-words");
        EXPECT_EQ(listed.Status, 2);
        // The list is not printed even when only the record is unreadable. A script that reads
        // standard output gets nothing instead of a list it might take for complete.
        EXPECT_TRUE(listed.Out.empty()) << listed.Out;
        EXPECT_EQ(Lines(listed.Err), (std::vector<std::string>{"lintor settings: " + expected}));

        std::ofstream(Folder / "more.txt") << "Zwiebelfisch\n";
        // Three kinds of change: one touches the list, one the record, and one would throw the
        // words away. All are refused, whichever of the two files is unreadable.
        for (const char* change :
             {"--add-words more.txt", "--exclude uppercase", "--clear-words"}) {
            SCOPED_TRACE(change);
            auto changed = Lintor(std::string("settings ") + change);
            EXPECT_EQ(changed.Status, 2);
            EXPECT_EQ(Lines(changed.Err), (std::vector<std::string>{"lintor settings: " + expected +
                                                                    "; nothing was changed"}));
            // Compared inside EXPECT_TRUE so that a failure does not print both values, one of
            // which is over 64 MiB long.
            EXPECT_TRUE(ReadAll(settings / "LintorQASpellerF1.cfg") == record);
            EXPECT_TRUE(ReadAll(settings / "LintorQASpellerF1.cfg.items") == list);
        }
    }
}

// A record cut short or grown is ignored, so the mode the words were stored in is unknown:
// taken for the default mode, remembered false alarms became the only misspellings reported.
TEST_F(LintorEndToEndTest, RecordOfAnotherSizeLeavesTheWordsModeToTheUser) {
    fs::path settings = Folder / "tmp" / "Lintor";
    fs::path recordFile = settings / "LintorQASpellerF1.cfg";
    fs::path listFile = settings / "LintorQASpellerF1.cfg.items";
    // An empty file, one byte short and one byte over: the record must be exactly 256 bytes, so
    // the sizes on both sides of that are tested.
    for (std::uintmax_t size : {0, 255, 257}) {
        SCOPED_TRACE(size);
        std::error_code error;
        fs::remove_all(settings, error);
        FalseAlarmsMode();
        // The list is written while the mode is known to be false alarms. That is the meaning the
        // word must have again at the end of the round.
        std::ofstream(listFile, std::ios::binary) << Utf16Le(u"Dokumnet\r\n");
        // Cuts the record or extends it with zero bytes. In the last case the first 256 bytes are
        // still a valid record, and it must be ignored all the same.
        fs::resize_file(recordFile, size);
        const std::string record = ReadAll(recordFile);

        auto shown = Lintor("settings");
        // Looking at the settings is no error. The view gives the defaults and calls the words
        // neither misspellings nor false alarms.
        EXPECT_EQ(shown.Status, 0) << shown.Err;
        EXPECT_NE(shown.Out.find("(not 256 bytes: ignored, defaults)"), std::string::npos);
        EXPECT_NE(shown.Out.find("Remembered words: 1 (stored in a mode now unknown: name it "
                                 "with --mode)\n  Dokumnet\n"),
                  std::string::npos)
            << shown.Out;

        auto checked = Lintor("check --batch '" + Data("check12.xlf") + "'");
        // The check stops instead of guessing, because with the wrong mode the report would leave
        // out what it should show.
        EXPECT_EQ(checked.Status, 2);
        EXPECT_TRUE(checked.Out.empty()) << checked.Out;
        EXPECT_EQ(Lines(checked.Err),
                  (std::vector<std::string>{
                      "lintor: " + recordFile.string() +
                      ": not a settings record (not 256 bytes); a batch check needs its settings "
                      "(lintor settings --mode false-alarms or --mode misspellings writes them)"}));

        auto changed = Lintor("settings --exclude uppercase");
        EXPECT_EQ(changed.Status, 2);
        EXPECT_EQ(Lines(changed.Err),
                  (std::vector<std::string>{
                      "lintor settings: " + recordFile.string() +
                      ": not a settings record (not 256 bytes), so the mode of the 1 remembered "
                      "words is unknown; name it with --mode false-alarms or --mode "
                      "misspellings"}));
        // The refused change has left the cut record as it was, so the question stays open until
        // the user names the mode.
        EXPECT_TRUE(ReadAll(recordFile) == record);

        // The user names the mode, and the words keep the meaning they had.
        auto named = Lintor("settings --mode false-alarms");
        EXPECT_EQ(named.Status, 0) << named.Err;
        EXPECT_NE(named.Out.find("Remembered false alarms: 1\n  Dokumnet\n"), std::string::npos)
            << named.Out;
        auto again = Lintor("check --batch --format csv '" + Data("check12.xlf") + "'");
        // An empty error stream: the mode has been stored again, so there is neither a complaint
        // nor a notice about a switch.
        EXPECT_EQ(again.Err, "");
        // Dokumnet is accepted as a remembered false alarm, while Einstelungen, which was not
        // remembered, is still reported.
        EXPECT_EQ(again.Out.find("Dokumnet"), std::string::npos) << again.Out;
        EXPECT_NE(again.Out.find("Einstelungen"), std::string::npos) << again.Out;
    }
}

// Without remembered words the mode means nothing: a batch check of a cut record goes on with
// the defaults and writes a whole record again.
TEST_F(LintorEndToEndTest, RecordOfAnotherSizeWithoutWordsIsCheckedWithTheDefaults) {
    fs::path recordFile = Folder / "tmp" / "Lintor" / "LintorQASpellerF1.cfg";
    FalseAlarmsMode();
    // No word list exists in this test, and that is the difference from the test before: the same
    // kind of broken record does not stop the check here.
    fs::resize_file(recordFile, 100);
    auto checked = Lintor("check --batch --format csv '" + Data("check12.xlf") + "'");
    EXPECT_EQ(checked.Status, 1) << checked.Err;
    EXPECT_NE(checked.Out.find("Einstelungen"), std::string::npos) << checked.Out;
    // The file is back to its full size, so the check has replaced the cut record and a later run
    // finds nothing to complain about.
    EXPECT_EQ(fs::file_size(recordFile), 256u);
    EXPECT_NE(Lintor("settings").Out.find("Remembered false alarms: 0\n"), std::string::npos);
}

// A link in a settings file's place could make lintor show, or change, a file elsewhere.
TEST_F(LintorEndToEndTest, SettingsAreNeverReadThroughASymbolicLink) {
    fs::path settings = Folder / "tmp" / "Lintor";
    // The folder is made by hand and limited to its owner, because a folder that others can write
    // to would be refused and the links would not even be reached.
    fs::create_directories(settings);
    fs::permissions(settings, fs::perms::owner_all);
    std::string words = Utf16Le(u"Dokumnet\r\n");
    std::ofstream(Folder / "words.bin", std::ios::binary) << words;
    // The bytes at offset 4 stay zero, which is false-alarms mode. That differs from the default
    // mode, so the output shows whether the record was read.
    std::string record(256, '\0');
    record[0] = '\xA5';
    record[1] = '\x5A';
    record[8] = 6;
    std::ofstream(Folder / "record.bin", std::ios::binary) << record;

    // The same files as real files are read: the links are what keeps them out.
    fs::copy_file(Folder / "words.bin", settings / "LintorQASpellerF1.cfg.items");
    fs::copy_file(Folder / "record.bin", settings / "LintorQASpellerF1.cfg");
    auto direct = Lintor("settings");
    EXPECT_NE(direct.Out.find("Working mode:  0"), std::string::npos) << direct.Out;
    EXPECT_NE(direct.Out.find("Remembered false alarms: 1\n  Dokumnet\n"), std::string::npos)
        << direct.Out;

    // The copies must go first, since a link cannot be created under a name that is taken.
    fs::remove(settings / "LintorQASpellerF1.cfg.items");
    fs::remove(settings / "LintorQASpellerF1.cfg");
    fs::create_symlink(Folder / "words.bin", settings / "LintorQASpellerF1.cfg.items");
    fs::create_symlink(Folder / "record.bin", settings / "LintorQASpellerF1.cfg");
    auto linked = Lintor("settings");
    // A link is passed over and named, without an error. A file that exists but cannot be read
    // gives status 2 instead.
    EXPECT_EQ(linked.Status, 0) << linked.Err;
    EXPECT_NE(linked.Out.find("LintorQASpellerF1.cfg (a symbolic link: not read, defaults)"),
              std::string::npos)
        << linked.Out;
    // Mode 1 is the default, so the record behind the link, which says 0, has not been used.
    EXPECT_NE(linked.Out.find("Working mode:  1"), std::string::npos) << linked.Out;
    EXPECT_NE(linked.Out.find(
                  "Remembered misspellings: 0 (the word list is a symbolic link: not read)\n"),
              std::string::npos)
        << linked.Out;
    // The word behind the link must not show up anywhere in the output.
    EXPECT_EQ(linked.Out.find("Dokumnet"), std::string::npos) << linked.Out;
}

TEST_F(LintorEndToEndTest, RememberedFalseAlarmIsNotReportedInTheNextRun) {
    FalseAlarmsMode();
    fs::create_directories(Folder / "tmp" / "Lintor");
    std::string words = Utf16Le(u"Einstelungen\r\n");
    std::ofstream(Folder / "tmp" / "Lintor" / "LintorQASpellerF1.cfg.items", std::ios::binary)
        << words;
    auto run = Lintor("check --batch --format csv '" + Data("check12.xlf") + "'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    // Einstelungen is missing although the fixture holds it, and the two instances of Dokumnet are
    // as in the run without a remembered word.
    ExpectInstances(run.Out, {{"Dokumnet", "2", "check12.xlf", "open", "7"},
                              {"Dokumnet", "2", "check12.xlf", "again", "19"}});
}

// A copy of the installation with one file spoilt: lintor names that file, in one line, both
// when checking and in `lintor info`, and never waits on a FIFO.
TEST_F(LintorEndToEndTest, UnusableEngineOrDictionaryIsNamed) {
    fs::path bin = LINTOR_BIN_DIR;
    // The real dictionary files are read so that halves of them can be written below: such a file
    // starts correctly and just ends too early.
    std::string stems = ReadAll(bin / "de_DE.dic");
    std::string affixes = ReadAll(bin / "de_DE.aff");
    std::string garbage;
    // A fixed formula instead of random numbers, so each run writes the same bytes and a failure
    // can be repeated. The first two are 13 and 151, and the values stay between 0 and 250.
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    }
    // Problem is a part of the message that must stand in the same line as File, so that a user
    // learns both which file is unusable and why.
    struct TCase {
        std::string Name;
        std::string File; // the spoilt one
        std::function<void(const fs::path&)> Spoil;
        std::string Problem;
    };
    auto write = [](const std::string& content) {
        // The content is captured by value. The strings passed in the table are temporaries that
        // are gone by the time Spoil is called, so a reference would dangle.
        return [content](const fs::path& path) {
            fs::remove(path);
            std::ofstream(path, std::ios::binary) << content;
        };
    };
    std::vector<TCase> cases = {
        {"missing-aff", "de_DE.aff", [](const fs::path& path) { fs::remove(path); }, "missing"},
        {"empty-dic", "de_DE.dic", write(""), "is empty"},
        {"garbage-aff", "de_DE.aff", write(garbage), "not an affix file"},
        {"garbage-dic", "de_DE.dic", write(garbage), "not a word list"},
        {"cut-dic", "de_DE.dic", write(stems.substr(0, stems.size() / 2)), "cut short"},
        {"cut-aff", "de_DE.aff", write(affixes.substr(0, affixes.size() / 2)), "cut short"},
        {"folder-dic", "de_DE.dic",
         [](const fs::path& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         "a folder"},
        {"fifo-aff", "de_DE.aff",
         [](const fs::path& path) {
             fs::remove(path);
             // An ASSERT may stand here because the lambda returns nothing. It leaves just the
             // lambda; the test itself goes on.
             ASSERT_EQ(std::system(("mkfifo '" + path.string() + "'").c_str()), 0);
         },
         "a FIFO"},
        {"garbage-engine", "libhunspelldll.so", write(garbage), "not a usable engine library"},
        // Whole in form, but no German words: only looking words up shows it.
        {"foreign-dic", "de_DE.dic", write("3\nfoo\nbar\nbaz\n"), "word \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::path folder = Folder / c.Name;
        // Each case works on a complete copy in a folder of its own, so the damage does not reach
        // the installation in LINTOR_BIN_DIR that the other tests use.
        fs::create_directories(folder);
        for (const char* name :
             {"LintorQASpellerH_de_DE.so", "libhunspelldll.so", "de_DE.aff", "de_DE.dic"}) {
            fs::copy_file(bin / name, folder / name);
        }
        // Done after all four files are in place, so exactly one of them is wrong.
        c.Spoil(folder / c.File);
        std::string plugin = "--plugin '" + (folder / "LintorQASpellerH_de_DE.so").string() + "'";
        for (const std::string command : {"info", "check --batch"}) {
            SCOPED_TRACE(command);
            auto run = Lintor(command + " " + plugin + " '" + Data("check.tsv") + "'",
                              command == "info" ? "" : "");
            if (command == "info") {
                run = Lintor("info " + plugin);
                EXPECT_NE(run.Out.find("The installation is incomplete"), std::string::npos)
                    << run.Out;
            } else {
                // A check that could not run leaves standard output empty, while info still prints
                // what it found and calls the installation incomplete.
                EXPECT_TRUE(run.Out.empty()) << run.Out;
            }
            EXPECT_EQ(run.Status, 2);
            // One line says what is wrong; notices of the run may come before it.
            auto lines = Lines(run.Err);
            ASSERT_GE(lines.size(), 1u) << run.Err;
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                // rfind with position 0 can match only at the start of the line, so this tests for
                // a prefix. Whatever comes before the last line must be a notice and not a second
                // error.
                EXPECT_EQ(lines[i].rfind("lintor: notice: ", 0), 0u) << run.Err;
            }
            // Only the last line is searched, so the file and the problem are required to stand
            // together in one message.
            EXPECT_NE(lines.back().find(c.File), std::string::npos) << lines.back();
            EXPECT_NE(lines.back().find(c.Problem), std::string::npos) << lines.back();
        }
    }
}

// Any reason the settings folder cannot be used stops a batch check at once.
TEST_F(LintorEndToEndTest, BatchCheckNeedsAUsableSettingsFolder) {
    fs::path settings = Folder / "tmp" / "Lintor";
    struct TCase {
        std::string Name;
        std::function<void()> Spoil;
    };
    // The lambdas refer to settings and Folder by reference and are called while both still exist.
    // Each builds a settings folder that is wrong in one respect.
    std::vector<TCase> cases = {
        {"a symlink",
         [&] {
             fs::create_directories(Folder / "elsewhere");
             // The folder behind the link gets permissions that would be accepted, so the link
             // itself is the only thing to object to.
             fs::permissions(Folder / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(Folder / "elsewhere", settings);
         }},
        {"group-writable",
         [&] {
             fs::create_directories(settings);
             fs::permissions(settings, fs::perms::owner_all | fs::perms::group_write);
         }},
        {"world-writable",
         [&] {
             fs::create_directories(settings);
             fs::permissions(settings, fs::perms::owner_all | fs::perms::others_write);
         }},
        {"a file", [&] { std::ofstream(settings) << "x"; }},
        {"someone else's",
         [&] {
             fs::create_directories(settings);
             // Giving a folder to another user takes root's rights, so this case needs the suite
             // to run as root. The name in the quotes must already exist, hence the line before
             // it.
             ASSERT_EQ(std::system(("chown 65534 '" + settings.string() + "'").c_str()), 0);
         }},
        {"under a TMPDIR that is a file",
         [&] {
             // Here TMPDIR itself is a file, so the settings folder can be neither found nor
             // created below it.
             fs::remove_all(Folder / "tmp");
             std::ofstream(Folder / "tmp") << "x";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::error_code error;
        // Clears what is there so that a case begins without a settings folder. The error code
        // keeps a failed removal from throwing.
        fs::remove_all(settings, error);
        c.Spoil();
        auto run = Lintor("check --batch '" + Data("clean.xlf") + "'");
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        auto lines = Lines(run.Err);
        ASSERT_EQ(lines.size(), 1u) << run.Err;
        // All cases share this message: the check does not go on with defaults in memory, whatever
        // the reason.
        EXPECT_NE(lines[0].find("no usable settings folder"), std::string::npos) << lines[0];
        // A link is removed as a link, and the folder it points to is left alone. After the last
        // case the path runs through a file, and the error that gives is swallowed by the error
        // code.
        fs::remove_all(settings, error);
        // True only after the case that put a file in the place of tmp. The folder is made again,
        // so the cases could also run in another order.
        if (!fs::is_directory(Folder / "tmp")) {
            fs::remove(Folder / "tmp");
            fs::create_directory(Folder / "tmp");
        }
    }
}

// A confirmed review whose settings cannot be written is still a confirmed review.
TEST_F(LintorEndToEndTest, SettingsThatCannotBeSavedAreNoCancelledReview) {
    for (const char* blocked : {"LintorQASpellerF1.cfg", "LintorQASpellerF1.cfg.items"}) {
        SCOPED_TRACE(blocked);
        // Needed in each round: it gives the settings folder the right permissions and a valid
        // record. It would be refused if a remembered word from the round before were still there,
        // because the record has been removed by then.
        FalseAlarmsMode();
        fs::path path = Folder / "tmp" / "Lintor" / blocked;
        fs::remove(path);
        // Nothing can be renamed onto a folder, not even by root.
        fs::create_directory(path);
        // The two rounds differ in what is lost. Without a record the mode falls back to
        // misspellings; without a list the mode stays false alarms and no word is remembered.
        bool record = std::string(blocked) == "LintorQASpellerF1.cfg";
        if (record) {
            // Misspellings mode again: without a remembered word lintor would have to switch
            // the mode, and it cannot write the record either.
            auto stopped = Lintor("check --batch '" + Data("clean.xlf") + "'");
            // The run stops before the check: a batch check in misspellings mode without words
            // could report nothing, and the switch that would help cannot be stored.
            EXPECT_EQ(stopped.Status, 2);
            EXPECT_TRUE(stopped.Out.empty()) << stopped.Out;
            EXPECT_NE(stopped.Err.find("LintorQASpellerF1.cfg: cannot write the settings file"),
                      std::string::npos)
                << stopped.Err;
            // With a remembered word the check can stay in misspellings mode, so no switch is
            // needed and the run gets as far as saving at its end.
            std::string words = Utf16Le(u"Zwiebelfisch\r\n");
            std::ofstream(path.string() + ".items", std::ios::binary) << words;
        }
        auto run = Lintor("check --batch '" + Data("clean.xlf") + "'");
        // The check itself succeeded, so the status is that of its result. The failed saving is
        // told as a notice and not as an error.
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find("0 words reported"), std::string::npos) << run.Out;
        EXPECT_NE(run.Err.find("could not save its settings"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("cancelled"), std::string::npos) << run.Err;
        fs::remove(path);
        // Record and list change together: the list put there above stays as it was.
        if (record) {
            // Zwiebelfisch has 12 letters; with carriage return and line feed that is 14
            // characters of two bytes, 28 in all. An emptied or rewritten list would have another
            // size.
            EXPECT_EQ(ReadAll(path.string() + ".items").size(), 28u);
            // Must go before the next round, whose first step stores false-alarms mode and would
            // be refused as long as a misspelling is remembered.
            fs::remove(path.string() + ".items");
        }
    }
}

// With a stand-in module: the calls of a run, and what lintor does with odd answers.
class LintorProtocolTest : public LintorEndToEndTest {
protected:
    // Gives the arguments that choose a module from LINTOR_BIN_DIR, already quoted for the shell.
    // Which results the module returns is steered through environment variables, the second
    // argument of Lintor().
    std::string Fake(const std::string& name = "host_fake_plugin.so") {
        return "--plugin '" + std::string(LINTOR_BIN_DIR) + "/" + name + "'";
    }
    // An assignment for the environment argument that tells the module where to write its calls.
    // Without it Calls() has no file to read and gives an empty list.
    std::string Log() const { return "LINTOR_FAKE_LOG='" + (Folder / "calls.txt").string() + "'"; }
    std::vector<std::string> Calls() const { return Lines(ReadAll(Folder / "calls.txt")); }
};

TEST_F(LintorProtocolTest, OneRunInTheProtocolsOrderWithRowIdsAcrossFiles) {
    auto run = Lintor("check --batch --format csv " + Fake() + " '" + Data("check.tsv") + "' '" +
                          Data("check.tmx") + "'",
                      Log() + " LINTOR_FAKE_CONFIRM=1 LINTOR_FAKE_RESULTS='haus:1 haus:2 auto:0'");
    EXPECT_EQ(run.Status, 1) << run.Err;
    // The ids count on across files: 0 and 1 are the rows of check.tsv and 2 is the unit of
    // check.tmx. Three results take four calls, one GetFirstResult and three GetNextResult, the
    // last of which finds nothing more. ProcessEnd comes once, after the results.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "ProcessBegin 1 0",
                           "ProcessSegment 1 0 - The document | Das Dokumnet",
                           "ProcessSegment 1 1 - The house | Das Haus",
                           "ProcessSegment 1 2 - The <bpt id=\"1\"/>document<ept id=\"1\"/> is "
                           "open. | Das <bpt id=\"1\"/>Dokumnet<ept id=\"1\"/> ist ge?ffnet.",
                           "GetFirstResult 1",
                           "GetNextResult 1",
                           "GetNextResult 1",
                           "GetNextResult 1",
                           "ProcessEnd 1",
                       }));
    // Each result is led back to its segment by the id: haus:1 to row-2, haus:2 to tm-1 and auto:0
    // to row-1. Haus is shown with the capital the text has, while auto does not stand in the text
    // of row-1 and keeps the module's spelling.
    ExpectInstances(run.Out, {{"Haus", "2", "check.tsv", "row-2", "3"},
                              {"Haus", "2", "check.tmx", "tm-1", "8"},
                              {"auto", "1", "check.tsv", "row-1", "2"}});
}

// The module is made ready while the files are read; when no file can be read, the module
// sees no segment and no result, a run begun is ended, and only the files' mistakes are told,
// each before anything about the module.
TEST_F(LintorProtocolTest, FilesThatCannotBeReadStopTheRunBeforeAnySegment) {
    // With the mode stored, the error stream can be compared as a whole, without a notice in
    // between.
    FalseAlarmsMode();
    std::ofstream(Folder / "unclosed.tsv") << "a\tb\nc\t\"d\ne\n";
    const std::string good = "'" + Data("check.tsv") + "'";
    struct TCase {
        std::string Arguments;
        std::vector<std::string> Messages; // the lines of standard error, in order
    };
    // Several cases hold a second mistake, a missing module or a report that cannot be written.
    // Only the file errors are expected there, since no file at all could be read.
    std::vector<TCase> cases = {
        {"nowhere.tsv", {"lintor: nowhere.tsv: no such file"}},
        {"unclosed.tsv nowhere.tsv",
         {"lintor: unclosed.tsv:2: malformed TSV: quoted field without closing quote",
          "lintor: nowhere.tsv: no such file"}},
        {"--words nowhere.dic " + good, {"lintor: nowhere.dic: no such file"}},
        {"--plugin /nonexistent/module.so nowhere.tsv", {"lintor: nowhere.tsv: no such file"}},
        {"--output no/such/folder/report.txt nowhere.tsv", {"lintor: nowhere.tsv: no such file"}},
        // A folder whose name the system refuses: no answer at all on the report's place.
        {"--output " + std::string(300, 'f') + "/report.txt nowhere.tsv",
         {"lintor: nowhere.tsv: no such file"}},
    };
    const std::vector<std::string> begunAndEnded = {"ProcessBegin 1 0", "ProcessEnd 1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // The log of the last case is removed so that the calls read below belong to this run.
        fs::remove(Folder / "calls.txt");
        auto run = Lintor("check --batch " + Fake() + " " + c.Arguments, Log());
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        EXPECT_EQ(Lines(run.Err), c.Messages) << run.Err;
        auto calls = fs::exists(Folder / "calls.txt") ? Calls() : std::vector<std::string>{};
        // Both outcomes are right, because the module is prepared alongside the reading of the
        // files: it may not have been called yet, or it has begun a run that must then be ended. A
        // segment or a result in between is wrong in either case.
        EXPECT_TRUE(calls.empty() || calls == begunAndEnded) << ReadAll(Folder / "calls.txt");
    }
    // One file read: the module's and the report's mistakes follow the files' own.
    for (const std::string& wrong : {std::string("--plugin /nonexistent/module.so"),
                                     std::string("--output no/such/folder/report.txt")}) {
        SCOPED_TRACE(wrong);
        // A --plugin given later replaces the one before it, so the first entry runs with the
        // module that does not exist.
        auto run = Lintor("check --batch " + Fake() + " " + wrong + " nowhere.tsv " + good);
        EXPECT_EQ(run.Status, 2);
        auto lines = Lines(run.Err);
        ASSERT_EQ(lines.size(), 2u) << run.Err;
        EXPECT_EQ(lines[0], "lintor: nowhere.tsv: no such file");
        // Everything after the first blank of the option text is the path, and the second message
        // has to name it.
        EXPECT_NE(lines[1].find(wrong.substr(wrong.find(' ') + 1)), std::string::npos) << run.Err;
    }
}

TEST_F(LintorProtocolTest, UnconfirmedReviewIsNotReportedAsClean) {
    auto run = Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'", Log());
    // The module was not told to confirm, so the run must end as cancelled. No results and no
    // confirmation together must not look like a file without misspellings.
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Out.empty()) << run.Out;
    EXPECT_NE(run.Err.find("the review was cancelled; nothing is reported"), std::string::npos)
        << run.Err;
    // The module is told of the end even though nothing is reported.
    EXPECT_EQ(Calls().back(), "ProcessEnd 1");

    auto confirmed =
        Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'", "LINTOR_FAKE_CONFIRM=1");
    EXPECT_EQ(confirmed.Status, 0) << confirmed.Err;
    // A second confirmed run rewrites the file again: still told apart from a cancel.
    confirmed =
        Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'", "LINTOR_FAKE_CONFIRM=1");
    EXPECT_EQ(confirmed.Status, 0) << confirmed.Err;
    // The third run comes right after two confirmed ones with the same settings folder. What those
    // left behind must not count as a confirmation of this one.
    EXPECT_EQ(Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'").Status, 2);
}

TEST_F(LintorProtocolTest, ResultsForUnknownSegmentsAndEndlessResults) {
    auto stray =
        Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'",
               "LINTOR_FAKE_CONFIRM=1 LINTOR_FAKE_RESULTS='haus:1 geist:7 geist:-1 geist:2'");
    EXPECT_EQ(stray.Status, 1) << stray.Err;
    // Two segments: id 1 is the last one sent, 2 the first past it.
    EXPECT_NE(stray.Out.find("Haus (1)"), std::string::npos) << stray.Out;
    // The three are 7, -1 and 2: far past the end, negative, and the first id after the last one
    // sent. They are counted in a notice and dropped, while haus:1 is reported as usual.
    EXPECT_NE(stray.Err.find("3 results for segments it was never sent"), std::string::npos)
        << stray.Err;
    EXPECT_EQ(stray.Out.find("geist"), std::string::npos) << stray.Out;

    auto endless = Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'",
                          Log() + " LINTOR_FAKE_ENDLESS=1 LINTOR_FAKE_RESULTS='haus:1'");
    // The number of results is bounded by the number of words in the segments sent. A module that
    // goes past it is stopped with an error, so the run ends by itself and does not hang.
    EXPECT_EQ(endless.Status, 2);
    EXPECT_NE(endless.Err.find("more results than the segments hold words"), std::string::npos)
        << endless.Err;
    // The run is still ended, so the module can free what it holds.
    EXPECT_EQ(Calls().back(), "ProcessEnd 1");
}

// Without results, only the plug-in's own word on its review tells "nothing found" apart.
TEST_F(LintorProtocolTest, ReviewResultTheModuleTells) {
    // Told is the answer the module gives about the outcome; the dash stands for a module that
    // gives none. Message is what must appear on the error stream, and an empty one means that
    // nothing is checked there.
    struct TCase {
        std::string Told;
        int Status;
        std::string Message;
    };
    std::vector<TCase> cases = {
        {"confirmed", 0, ""},
        {"confirmed-unsaved", 0, "notice: the plug-in could not save its settings"},
        {"cancelled", 2, "the review was cancelled; nothing is reported"},
        {"failed", 2, "the check could not run: the plug-in's speller is not ready"},
        {"-", 2, "the plug-in does not say whether its review was confirmed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Told);
        auto run = Lintor("check --batch " + Fake() + " '" + Data("check.tsv") + "'",
                          "LINTOR_FAKE_REVIEW=" + c.Told);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // Compares two truth values: standard output is empty exactly when the status is 2. A
        // confirmed run without results still prints its summary.
        EXPECT_EQ(run.Out.empty(), c.Status == 2) << run.Out;
        if (!c.Message.empty()) {
            EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        }
    }
}

// A review in the window needs no settings folder; when there is none to save into, the
// notice says which folder is missing and why, instead of naming no file.
TEST_F(LintorProtocolTest, UnsavedReviewWithoutASettingsFolderSaysWhy) {
    // A link in the place of the settings folder makes it unusable, whatever the rights of the
    // user who runs the test.
    fs::create_directories(Folder / "elsewhere");
    fs::create_directory_symlink(Folder / "elsewhere", Folder / "tmp" / "Lintor");
    // Runs without --batch, so the window is asked for. The offscreen platform of Qt draws it in
    // memory, which lets the test run on a machine without a display.
    auto run = Lintor("check " + Fake() + " '" + Data("check.tsv") + "'",
                      "LINTOR_REVIEW=dialog QT_QPA_PLATFORM=offscreen "
                      "LINTOR_FAKE_REVIEW=confirmed-unsaved");
    // A batch check with the same folder stops with status 2. Here the result stands, and only the
    // saving is reported as failed.
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("lintor: notice: the plug-in could not save its settings and the "
                           "reviewed words: no usable settings folder \"Lintor\" under " +
                           (Folder / "tmp").string() +
                           "/ (it must be a folder of your own that no one else can write)\n"),
              std::string::npos)
        << run.Err;
}

TEST_F(LintorProtocolTest, ModuleWithoutAnEntryPoint) {
    // info loads the module too and needs its entry points, so it refuses this one and names the
    // function that was not found.
    auto run = Lintor("info " + Fake("host_fake_plugin_incomplete.so"));
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("host_fake_plugin_incomplete.so: not a check plug-in: the entry point "
                           "GetDeclareName is missing"),
              std::string::npos)
        << run.Err;
}

} // namespace
