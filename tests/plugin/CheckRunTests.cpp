// The check run of the declaration, linked directly, with a speller and a review of the test's
// own where the real ones would hide what is being checked.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "TestFolder.h"
#include "plugin/ULTSpeller.h"
#include "plugin/ULTSpellerFiles.h"
#include "plugin/UProgressDialog.h"

namespace fs = std::filesystem;
using namespace Lintor;

namespace {

using TResult = std::pair<std::u16string, int>;

// Reports every blank-separated word of the target that is in its set.
class TFakeSpeller : public ILTSpeller {
public:
    explicit TFakeSpeller(std::set<std::u16string> unknown, bool ready = true)
        : Unknown(std::move(unknown)), Ready(ready) {}

    bool IsReady() override { return Ready; }
    // Splits at U+0020 alone and compares with case. wordCount receives all words, the result is
    // the number reported, and a word that occurs twice is reported twice. "Das Haus" with Haus in
    // the set gives wordCount 2 and returns 1.
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t /*options*/,
                              std::int32_t& wordCount, const TOnWord& onWord) override {
        wordCount = 0;
        std::int32_t reported = 0;
        std::size_t position = 0;
        const std::u16string text = segment.Target().ToString();
        while (position < text.size()) {
            std::size_t end = text.find(u' ', position);
            if (end == std::u16string::npos)
                end = text.size();
            // Blanks in a row or at the start give empty pieces, which are not counted.
            if (end > position) {
                std::u16string word(text.substr(position, end - position));
                ++wordCount;
                if (Unknown.count(word)) {
                    onWord(word);
                    ++reported;
                }
            }
            position = end + 1;
        }
        return reported;
    }
    std::int32_t GetSuggestions(std::u16string_view, TStringArray&) override { return 0; }

    std::set<std::u16string> Unknown;
    bool Ready;
};

class TTestDeclaration : public TDeclareSpeller {
public:
    std::set<std::u16string> Unknown{u"Haus", u"Apfel", u"Zebra"};
    bool Ready = true;
    // When set, stands in for the review.
    std::function<int(std::uint16_t&, TTestDeclaration&)> Review;
    int ExecuteCalls = 0;

protected:
    // The speller gets copies of Unknown and Ready, so a test has to change them before the run
    // creates it.
    ILTSpellerRef CreateSpeller() override {
        return std::make_shared<TFakeSpeller>(Unknown, Ready);
    }
    // Counts the calls of both kinds, so a test can tell whether a review took place at all.
    int Execute(std::uint16_t& modeAndOptions) override {
        ++ExecuteCalls;
        return Review ? Review(modeAndOptions, *this) : TDeclareSpeller::Execute(modeAndOptions);
    }
};

class CheckRun : public ::testing::Test {
protected:
    void SetUp() override { setenv("LINTOR_REVIEW", "confirm", 1); }

    void Add(int id, const char16_t* target) {
        // Expects 0 in all cases, since a segment that is not taken is answered in the same way.
        // Whether it was taken shows in Declaration.Segments.
        EXPECT_EQ(Declaration.AddSegment(nullptr, nullptr, u"source", target, id), 0);
    }
    // Copies word and id at once, because each call hands out the same TQAResultInfo with new
    // contents.
    std::vector<TResult> Results() {
        std::vector<TResult> results;
        for (TQAResultInfo* r = Declaration.FirstResult(); r; r = Declaration.NextResult())
            results.emplace_back(r->WordText, r->SegmentId);
        return results;
    }
    void WriteSettings(int mode, int options, std::u16string_view words) {
        ASSERT_TRUE(WriteSettingsFile(GetConfigFileName(), static_cast<std::uint8_t>(mode),
                                      static_cast<std::uint8_t>(options)));
        std::ofstream out(TmpDir.WordListFile(), std::ios::binary | std::ios::trunc);
        out << Utf16Le(words);
    }

    // Declared before Declaration, so the folder is set up first and is still there while the
    // declaration is destroyed.
    TTestTmpDir TmpDir;
    TTestDeclaration Declaration;
};

} // namespace

TEST_F(CheckRun, DeclaresItsFunction) {
    EXPECT_EQ(Declaration.Name, u"Spellcheck");
    EXPECT_EQ(std::u16string(Declaration.Info.Title), u"Spell checker");
    EXPECT_EQ(std::u16string(Declaration.Info.Description), u"Spelling, spell check");
    EXPECT_EQ(Declaration.Info.Param1, 0);
    EXPECT_EQ(Declaration.Info.Param2, -1);
    ASSERT_EQ(Declaration.Functions.size(), 1u);
    EXPECT_EQ(Declaration.Functions[0].Name, "German (Germany)");
    EXPECT_EQ(Declaration.WorkingMode, 1);
    EXPECT_EQ(Declaration.Options, 7);
    // The callbacks reach this declaration.
    Declaration.Functions[0].OnBegin(0);
    EXPECT_EQ(Declaration.Functions[0].OnSegment(nullptr, nullptr, u"s", u"Haus", 3), 0);
    EXPECT_EQ(Declaration.Segments.size(), 1u);
    Declaration.Functions[0].OnEnd();
    EXPECT_TRUE(Declaration.Segments.empty());
}

TEST_F(CheckRun, ConfirmedMisspellingInSegmentsSevenAndNine) {
    WriteSettings(1, 7, u"Haus\r\n");
    Declaration.BeginRun(0);
    Add(7, u"Das Haus");
    Add(9, u"Ein Haus");
    TQAResultInfo* first = Declaration.FirstResult();
    ASSERT_NE(first, nullptr);
    // The result carries the word in lower case, while the stored list below keeps the spelling
    // "Haus".
    EXPECT_EQ(TResult(first->WordText, first->SegmentId), TResult(u"haus", 7));
    TQAResultInfo* second = Declaration.NextResult();
    ASSERT_EQ(second, first);
    EXPECT_EQ(TResult(second->WordText, second->SegmentId), TResult(u"haus", 9));
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    // After a completed review the progress window is gone before EndRun; a cancelled collection
    // keeps it until then.
    EXPECT_EQ(ProgressDialog, nullptr);
    Declaration.EndRun();
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Haus\r\n"));
}

TEST_F(CheckRun, ResultOrderFollowsTheKeys) {
    WriteSettings(0, 7, u"");
    Declaration.BeginRun(0);
    Add(1, u"Apfel");
    Add(2, u"Zebra");
    Add(3, u"Apfel");
    // Ordered by word first and by the order of the segments within a word, so segment 3 comes
    // before segment 2.
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"apfel", 1}, {u"apfel", 3}, {u"zebra", 2}}));
    Declaration.EndRun();
}

TEST_F(CheckRun, WordsWithoutInstancesYieldNoResultWhereverTheyStand) {
    WriteSettings(1, 7, u"");
    Declaration.BeginRun(0);
    Add(7, u"Haus");
    Add(9, u"Haus");
    Add(3, u"Zebra");
    // A review that leaves words only read from a list among the reported ones: the first, one
    // in between and the last.
    Declaration.Review = [](std::uint16_t&, TTestDeclaration& declaration) {
        TUnknownWordList& reported = declaration.MisspelledWords;
        reported.Clear();
        for (const char16_t* word : {u"Apfel", u"Maus", u"Zwerg"})
            reported.AddWord(word);
        for (std::size_t i : {0, 1})
            reported.AddWord(u"Haus", &declaration.Segments[i]);
        reported.AddWord(u"Zebra", &declaration.Segments[2]);
        return 1;
    };
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"haus", 7}, {u"haus", 9}, {u"zebra", 3}}));
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    Declaration.EndRun();
}

TEST_F(CheckRun, CancelledCollectionDropsSegmentsAndWritesNothing) {
    Declaration.BeginRun(0);
    ASSERT_NE(ProgressDialog, nullptr);
    Add(1, u"Haus");
    Add(2, u"Haus");
    // From here on segments are dropped without an error: the count stays at 2, and FirstResult
    // neither returns a result nor starts the review.
    ProgressDialog->SetCancelled(true);
    Add(3, u"Haus");
    Add(4, u"Haus");
    EXPECT_EQ(Declaration.Segments.size(), 2u);
    EXPECT_EQ(ProgressDialog->SegmentCount, 2);
    EXPECT_EQ(Declaration.FirstResult(), nullptr);
    EXPECT_EQ(Declaration.ExecuteCalls, 0);
    EXPECT_NE(ProgressDialog, nullptr); // it stays until the end of the run
    Declaration.EndRun();
    EXPECT_EQ(ProgressDialog, nullptr);
    EXPECT_TRUE(Declaration.Segments.empty());
    // This test has written no settings, so either file could come from the run alone.
    EXPECT_FALSE(fs::exists(TmpDir.ConfigFile()));
    EXPECT_FALSE(fs::exists(TmpDir.WordListFile()));
}

TEST_F(CheckRun, SpellerNotReadyYieldsNothingAndWritesNothing) {
    Declaration.Ready = false;
    Declaration.BeginRun(0);
    Add(1, u"Haus");
    EXPECT_EQ(Declaration.FirstResult(), nullptr);
    // The same value that a cancelled review returns, so the end of the run stores nothing.
    EXPECT_EQ(Declaration.DialogResult, 2);
    Declaration.EndRun();
    EXPECT_FALSE(fs::exists(TmpDir.ConfigFile()));
}

TEST_F(CheckRun, CancelledReviewWritesNothing) {
    WriteSettings(1, 7, u"Haus\r\n");
    Declaration.Review = [](std::uint16_t& modeAndOptions, TTestDeclaration&) {
        // The low byte is the mode and the high byte the options: 0x2100 would be mode 0 with
        // options 0x21. As the review returns 2, mode 1 and options 7 have to survive.
        modeAndOptions = 0x2100; // not taken: the review was cancelled
        return 2;
    };
    Declaration.BeginRun(0);
    Add(1, u"Haus");
    EXPECT_EQ(Declaration.FirstResult(), nullptr);
    EXPECT_EQ(Declaration.WorkingMode, 1);
    EXPECT_EQ(Declaration.Options, 7);
    // Outside the protocol: the remembered word has no instance and yields nothing.
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    Declaration.EndRun();
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), EncodeSettingsRecord(1, 7));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Haus\r\n"));
}

TEST_F(CheckRun, ConfirmedReviewStoresTheChosenModeAndList) {
    WriteSettings(1, 7, u"Haus\r\n");
    Declaration.Review = [](std::uint16_t& modeAndOptions, TTestDeclaration& d) {
        EXPECT_EQ(modeAndOptions, 1 + 256 * 7);
        EXPECT_EQ(d.MisspelledWords.Count(), 1); // the remembered list of mode 1
        // Changes the mode from 1 to 0, and with it the list that is remembered: the false alarms
        // are written at the end instead of the misspelled words.
        modeAndOptions = 0 + 256 * 0x25;
        d.MisspelledWords.Clear();
        d.MisspelledWords.AddWord(u"Zebra", &d.Segments[0]);
        d.FalseAlarmWords.AddWord(u"Apfel");
        // Differs from the word before in case alone. Both spellings have to reach the file.
        d.FalseAlarmWords.AddWord(u"APFEL");
        return 1;
    };
    Declaration.BeginRun(0);
    Add(5, u"Zebra Apfel");
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"zebra", 5}}));
    EXPECT_EQ(Declaration.WorkingMode, 0);
    EXPECT_EQ(Declaration.Options, 0x25);
    Declaration.EndRun();
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), EncodeSettingsRecord(0, 0x25));
    // Mode 0 remembers the false alarms, each under its Text.
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Apfel\r\nAPFEL\r\n"));
    EXPECT_EQ(Declaration.FalseAlarmWords.Count(), 0);
    EXPECT_EQ(Declaration.MisspelledWords.Count(), 0);
}

TEST_F(CheckRun, CancelledSecondRunKeepsTheFirstRunsResult) {
    WriteSettings(0, 7, u"");
    Declaration.BeginRun(0);
    Add(1, u"Haus");
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"haus", 1}}));
    Declaration.EndRun();
    // Removed so that the record found at the end can come from the second run alone.
    fs::remove(TmpDir.ConfigFile());

    Declaration.BeginRun(0);
    ProgressDialog->SetCancelled(true);
    EXPECT_EQ(Declaration.FirstResult(), nullptr);
    Declaration.EndRun();
    // The last review was confirmed, so the end of the run writes the values it holds.
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), EncodeSettingsRecord(0, 7));
}

TEST_F(CheckRun, CallsOutsideTheProtocolAnswerNeutrally) {
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    EXPECT_EQ(Declaration.FirstResult(), nullptr); // no run begun: no speller
    Declaration.EndRun();
    Declaration.BeginRun(0);
    // The second call has to replace or reuse the window of the first, since a single EndRun
    // leaves none behind.
    Declaration.BeginRun(0); // again, without an end: one progress window
    ASSERT_NE(ProgressDialog, nullptr);
    Add(1, u"Haus");
    Declaration.EndRun();
    EXPECT_EQ(ProgressDialog, nullptr);
}

TEST_F(CheckRun, SecondFirstResultHandsOutTheSameResultsWithoutCheckingAgain) {
    WriteSettings(0, 7, u"");
    Declaration.BeginRun(0);
    Add(1, u"Apfel Zebra");
    Add(2, u"Apfel");
    // Holds the pointers and not copies, to show that a text handed out keeps its address and
    // contents while further results are fetched and the walk starts over.
    std::vector<const char16_t*> texts;
    for (TQAResultInfo* r = Declaration.FirstResult(); r; r = Declaration.NextResult())
        texts.push_back(r->WordText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"apfel", 1}, {u"apfel", 2}, {u"zebra", 1}}));
    EXPECT_EQ(Declaration.ExecuteCalls, 1);
    // Every text handed out is still where it was, with its word.
    EXPECT_EQ(std::u16string(texts[0]), u"apfel");
    EXPECT_EQ(std::u16string(texts[2]), u"zebra");
    EXPECT_EQ(Declaration.FirstResult()->WordText, texts[0]);
    Declaration.EndRun();
}

TEST_F(CheckRun, CallsThatDoNotBelongToTheRunsStateAreNeutral) {
    WriteSettings(0, 7, u"");
    EXPECT_EQ(Declaration.AddSegment(nullptr, nullptr, u"s", u"Haus", 1), 0);
    EXPECT_TRUE(Declaration.Segments.empty()); // no run begun
    Declaration.BeginRun(0);
    Add(2, u"Haus");
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"haus", 2}}));
    // The review has fixed the results, so a late segment is answered with 0 and left out, and
    // asking again gives the same list.
    Add(3, u"Apfel"); // after the review: not taken
    EXPECT_EQ(Declaration.Segments.size(), 1u);
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"haus", 2}}));
    Declaration.EndRun();
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    EXPECT_EQ(Declaration.FirstResult(), nullptr);

    // A cancelled review has no results, however often they are asked for.
    Declaration.Review = [](std::uint16_t&, TTestDeclaration&) { return 2; };
    Declaration.BeginRun(0);
    Add(4, u"Haus");
    EXPECT_EQ(Declaration.FirstResult(), nullptr);
    EXPECT_EQ(Declaration.FirstResult(), nullptr);
    EXPECT_EQ(Declaration.NextResult(), nullptr);
    // One call for the confirmed review and one for the cancelled one; asking a second time for
    // the results of the cancelled review did not start it again.
    EXPECT_EQ(Declaration.ExecuteCalls, 2);
    Declaration.EndRun();
}

TEST_F(CheckRun, OnlyTheFirstEndOfARunStoresAnything) {
    WriteSettings(0, 7, u"Zebra\r\n");
    Declaration.BeginRun(0);
    Add(1, u"Zebra Haus");
    // In mode 0 the stored list holds false alarms, so Zebra is not reported although the speller
    // does not know it.
    EXPECT_EQ(Results(), (std::vector<TResult>{{u"haus", 1}}));
    Declaration.EndRun();
    const std::string list = ReadBytes(TmpDir.WordListFile());
    EXPECT_EQ(list, Utf16Le(u"Zebra\r\n"));
    // With the record gone, a second EndRun that stored anything would bring it back.
    fs::remove(TmpDir.ConfigFile());
    Declaration.EndRun();
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), list);
    EXPECT_FALSE(fs::exists(TmpDir.ConfigFile()));
}

TEST_F(CheckRun, WordListThatCouldNotBeReadIsKept) {
    // One unit over the limit, with a word at its start that would otherwise be read.
    const std::uintmax_t size = MaxWordListSize + 2;
    struct TCase {
        const char* Name;
        int NewMode;
        bool RecordWritten;
    };
    // The list file has to keep its size in both rounds. If the mode stays 0, the new options 0x21
    // are stored. If it changes to 1, the record stays at mode 0 and options 7, because a record
    // with the new mode would turn the kept false alarms into misspelled words.
    for (const TCase& c : {TCase{"same mode: the record changes", 0, true},
                           TCase{"other mode: the list would change its meaning", 1, false}}) {
        SCOPED_TRACE(c.Name);
        WriteSettings(0, 7, u"Zebra\r\n");
        // Extends the file with zero bytes behind "Zebra". WriteSettings truncates it again at the
        // start of the next round.
        fs::resize_file(TmpDir.WordListFile(), size);
        Declaration.Review = [&c](std::uint16_t& modeAndOptions, TTestDeclaration& d) {
            EXPECT_EQ(d.FalseAlarmWords.Count(), 0); // the run goes on without the list
            modeAndOptions = static_cast<std::uint16_t>(c.NewMode + 256 * 0x21);
            return 1;
        };
        Declaration.BeginRun(0);
        EXPECT_EQ(Declaration.WordListState, wlUnreadable);
        Add(1, u"Zebra");
        // Called for its effect: it runs the review, without which EndRun would have no new
        // settings to store.
        Declaration.FirstResult();
        Declaration.EndRun();
        EXPECT_EQ(fs::file_size(TmpDir.WordListFile()), size);
        EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()),
                  c.RecordWritten ? EncodeSettingsRecord(0, 0x21) : EncodeSettingsRecord(0, 7));
    }
}
