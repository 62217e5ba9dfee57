/*
 * Runs the review's check, DoSpellCheck, over small segment lists and compares what it leaves
 * behind: the unknown and excluded words, the counts, the elapsed time, the status text and the
 * calls to the view. A test first builds a TReview from its target texts, then sets up the
 * remembered words, the clock, the progress window or the speller, and only then starts the run,
 * because the run reads all of these as it goes. Time and cancelling hang on the speller's
 * AfterSegment hook or on the progress reports, so the outcome depends on the segment reached and
 * not on the speed of the machine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ReviewFixture.h"
#include "core/UProgressReport.h"
#include "platform/Locale.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ReviewRun : public ::testing::Test {
protected:
    // Undoing the locale here and not in the test that sets it also covers a test that a failed
    // ASSERT leaves early; otherwise later status texts would keep German separators.
    void TearDown() override { Lintor::Platform::SetLocaleOverride(std::nullopt); }
};

// Counts what the run reports and cancels when told to.
struct TProgress : Lintor::IProgressReport {
    bool Cancelled() const override { return Cancel; }
    // Returns false even when a test wants to stop the run: the cancel reaches the run through
    // Cancelled alone. hasErrors adds 0 or 1, so ErrorSegments counts segments and not words.
    bool SegmentChecked(bool hasErrors, std::int32_t, std::int32_t) override {
        ++Checked;
        ErrorSegments += hasErrors;
        return false;
    }
    void UpdateCounters() override { ++Updates; }
    void Show() override { ++Shown; }
    void BringToFront() override {}

    bool Cancel = false;
    int Checked = 0;
    int ErrorSegments = 0;
    int Updates = 0;
    int Shown = 0;
};

// An empty list is a completed run, not a failed one. With 0 ms elapsed the status leaves out the
// rate, which would need a division by zero.
TEST_F(ReviewRun, NoSegmentsCompletesWithEmptyLists) {
    TReview review({});
    EXPECT_TRUE(review.State.DoSpellCheck(false));
    EXPECT_EQ(review.State.UnknownWords.Count(), 0);
    EXPECT_EQ(review.State.ExcludedList.Count(), 0);
    EXPECT_EQ(review.State.TotalWords, 0);
    EXPECT_EQ(review.View.Status, u"Elapsed Time 0ms    Total Words: 0         ");
    EXPECT_EQ(review.View.Suspended, 0);
}

TEST_F(ReviewRun, CollectsInstancesPerOccurrence) {
    TReview review({"Haus Maus Haus +gut", "Maus"});
    ASSERT_TRUE(review.Run());
    // Words written with a plus count in the total without becoming unknown: four words in the
    // first segment, +gut among them, and one in the second make 5.
    EXPECT_EQ(review.State.TotalWords, 5);
    ASSERT_THAT(review.Unknown(), ElementsAre("Haus", "Maus"));
    const TUnknownWord* haus = review.State.UnknownWords.Words(0);
    ASSERT_EQ(haus->Segments.size(), 2u);
    EXPECT_EQ(haus->Segments[0], haus->Segments[1]) << "two instances of the same segment";
    EXPECT_EQ(review.State.UnknownWords.Words(1)->Segments.size(), 2u);
    review.ExpectInvariant();
    EXPECT_THAT(review.Speller->OptionsSeen, ElementsAre(7, 7));
}

TEST_F(ReviewRun, InitialSortFollowsTheMode) {
    // Instance counts: a 1, b 3, c 2.
    for (std::uint16_t mode : {std::uint16_t{0x0700}, std::uint16_t{0x0701}}) {
        // The low byte of the mode turns the sort round: 0 puts the most instances first (b 3, c
        // 2, a 1), 1 the fewest. No two counts are equal, so the expected order does not depend on
        // how ties fall.
        TReview review({"b c", "b c a", "b"}, mode);
        ASSERT_TRUE(review.State.DoSpellCheck(false));
        if (mode == 0x0700)
            EXPECT_THAT(review.Unknown(), ElementsAre("b", "c", "a"));
        else
            EXPECT_THAT(review.Unknown(), ElementsAre("a", "c", "b"));
        // In mode 0x0701 the top row is a, the word found last, so selection and focus have to
        // follow the sorted order and not the order of discovery.
        EXPECT_THAT(review.SelectedUnknown(), ElementsAre(review.Unknown()[0]));
        EXPECT_EQ(review.FocusedUnknown(), review.Unknown()[0]);
    }
}

TEST_F(ReviewRun, SpellerMissingOrNotReadyFailsWithEmptyLists) {
    TReview notReady({"Haus"});
    // The first run fills the lists, so the failing second one has to empty them. Checked staying
    // at 1 shows that it passed no segment to the speller.
    ASSERT_TRUE(notReady.Run());
    notReady.Speller->Ready = false;
    EXPECT_FALSE(notReady.State.DoSpellCheck(true));
    EXPECT_EQ(notReady.State.UnknownWords.Count(), 0);
    EXPECT_EQ(notReady.State.FoundWords.Count(), 0);
    EXPECT_EQ(notReady.Speller->Checked, 1);
    EXPECT_EQ(notReady.View.Status, u"Elapsed Time 0ms    Total Words: 0         ");

    TReview missing({"Haus"});
    Lintor::TUnknownWordList misspelled, falseAlarms;
    // A second Init takes the speller away again; the run then has to answer false instead of
    // calling through the null pointer.
    missing.State.Init(0x0700, missing.Segments, misspelled, falseAlarms, nullptr);
    EXPECT_FALSE(missing.State.DoSpellCheck(false));
}

TEST_F(ReviewRun, StatusTextFormats) {
    struct TCase {
        std::uint32_t Elapsed;
        std::int32_t Words;
        const char16_t* Expected;
    };
    // The rate is words * 1000 / milliseconds, rounded: 12345 * 1000 / 532 is 23204.9, shown as
    // 23,205. From 10000 ms on the time is in whole seconds, cut and not rounded, so 10999 gives
    // 10s. The word count is padded to ten characters, and the last case needs a rate beyond 32
    // bits.
    const TCase cases[] = {
        {532, 12345, u"Elapsed Time 532ms    Total Words: 12,345       (23,205 word/s)"},
        {0, 7, u"Elapsed Time 0ms    Total Words: 7         "},
        {9999, 9999, u"Elapsed Time 9999ms    Total Words: 9,999        (1,000 word/s)"},
        {10000, 20000, u"Elapsed Time: 10s    Total Words: 20,000       (2,000 word/s)"},
        {10999, 0, u"Elapsed Time: 10s    Total Words: 0            (0 word/s)"},
        {5, 1234567890,
         u"Elapsed Time 5ms    Total Words: 1,234,567,890   (246,913,578,000 word/s)"},
    };
    TReview review({});
    for (const TCase& c : cases) {
        review.State.ElapsedTime = c.Elapsed;
        review.State.TotalWords = c.Words;
        review.State.ShowRunStatus();
        EXPECT_EQ(review.State.StatusText, c.Expected) << c.Elapsed << " ms";
    }
    Lintor::Platform::SetLocaleOverride("de_DE");
    review.State.ElapsedTime = 532;
    review.State.TotalWords = 12345;
    review.State.ShowRunStatus();
    EXPECT_EQ(review.State.StatusText,
              u"Elapsed Time 532ms    Total Words: 12.345       (23.205 word/s)");
}

TEST_F(ReviewRun, ElapsedTimeIsMeasuredAcrossTheClockWrap) {
    TReview review({"a", "b"});
    // The clock starts 16 ms before it wraps: it reads 4 after the first segment and 24 after the
    // second. The unsigned difference 24 - 0xFFFFFFF0 is still 40.
    std::uint32_t now = 0xFFFFFFF0u;
    review.State.Clock = [&] { return now; };
    review.Speller->AfterSegment = [&](int) { now += 20; };
    ASSERT_TRUE(review.State.DoSpellCheck(false));
    EXPECT_EQ(review.State.ElapsedTime, 40u);
}

TEST_F(ReviewRun, RemembersExcludedWordsByExactText) {
    TReview review({"Haus Baum HAUS Zelt"});
    review.FalseAlarmWords.AddWord(u"Baum");
    review.FalseAlarmWords.AddWord(u"haus"); // differs from Haus and HAUS only in case
    review.FalseAlarmWords.AddWord(u"Fehlt");
    ASSERT_TRUE(review.Run());
    EXPECT_THAT(review.Unknown(), ElementsAre("Haus", "HAUS", "Zelt"));
    EXPECT_THAT(review.Excluded(), ElementsAre("Baum"));
    review.ExpectInvariant();

    // A re-run keeps what was reviewed and forgets what the run no longer finds.
    review.State.ExcludeWord(u"Zelt");
    review.Segments.clear();
    review.Segments.Add(1, u"", u"Haus Baum");
    ASSERT_TRUE(review.Run(true));
    EXPECT_THAT(review.Excluded(), ElementsAre("Baum"));
    EXPECT_THAT(review.Unknown(), ElementsAre("Haus"));
    // A re-run first stores the excluded words and then checks, so Zelt is still remembered here
    // although the text has lost it. The next re-run stores Baum alone, and only then is Zelt
    // gone.
    EXPECT_THAT(Texts(review.FalseAlarmWords), ElementsAre("Baum", "Zelt"));
    EXPECT_THAT(Texts(review.MisspelledWords), IsEmpty());
    ASSERT_TRUE(review.Run(true));
    EXPECT_THAT(Texts(review.FalseAlarmWords), ElementsAre("Baum"));
}

TEST_F(ReviewRun, RememberedCaseTwinsEnterInTheRememberedOrder) {
    // Both text orders give the same list, so the text has no say in it. HAUS is remembered first
    // and yet stands second: haus, entered later, lands in front of its twin.
    for (const char* target : {"HAUS haus", "haus HAUS"}) {
        TReview review({target});
        review.FalseAlarmWords.AddWord(u"HAUS");
        review.FalseAlarmWords.AddWord(u"haus");
        ASSERT_TRUE(review.Run());
        EXPECT_THAT(review.Excluded(), ElementsAre("haus", "HAUS")) << target;
        EXPECT_THAT(review.SelectedExcluded(), ElementsAre("haus")) << "entry 0 after the run";
        review.ExpectInvariant();
    }
}

TEST_F(ReviewRun, RemembersInTheListOfTheMode) {
    TReview review({"Haus Baum"}, 0x0701);
    review.MisspelledWords.AddWord(u"Baum");
    review.FalseAlarmWords.AddWord(u"Haus"); // not the list of misspellings mode
    ASSERT_TRUE(review.Run());
    EXPECT_THAT(review.Excluded(), ElementsAre("Baum"));
    EXPECT_THAT(review.Unknown(), ElementsAre("Haus"));
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("Baum"));
}

TEST_F(ReviewRun, StatusBarProgressMovesAtMostOncePerSecondOnEvery4096thSegment) {
    struct TCase {
        int MillisecondsPer100;
        std::vector<int> Positions;
    };
    const TCase cases[] = {
        {100, {4097, 8193}}, // 1 ms a segment: both deadlines passed
        {10, {}},            // 0.1 ms a segment: the run ends within its first second
        {20, {8193}},        // 4096 segments take 819 ms, 8192 take 1638 ms
    };
    for (const TCase& c : cases) {
        TReview review(std::vector<std::string>(10000, "+ok"));
        // Hundredths of a millisecond keep the quick cases in whole numbers. At 10 a segment, 4096
        // segments take 409 ms and 8192 take 819 ms, so neither possible step comes a full second
        // after the start.
        std::uint32_t hundredths = 0;
        review.State.Clock = [&] { return hundredths / 100; };
        review.Speller->AfterSegment = [&](int) { hundredths += c.MillisecondsPer100; };
        ASSERT_TRUE(review.State.DoSpellCheck(true));
        EXPECT_EQ(review.View.Positions, c.Positions) << c.MillisecondsPer100;
        EXPECT_THAT(review.View.Calls, ElementsAre("show 10000", "hide"));
    }
}

TEST_F(ReviewRun, SpellerExceptionLeavesTheRunTidy) {
    TReview review({"a", "b", "c"});
    std::uint32_t now = 100;
    review.State.Clock = [&] { return now; };
    // The hook gets a zero-based index, so the second segment throws, after its 5 ms were added:
    // 110 - 100 gives the 10 ms expected below. Time, view and progress bar have to be settled on
    // the way out of the exception too.
    review.Speller->AfterSegment = [&](int index) {
        now += 5;
        if (index == 1)
            throw std::runtime_error("engine failed");
    };
    EXPECT_THROW(review.State.DoSpellCheck(false), std::runtime_error);
    EXPECT_EQ(review.State.ElapsedTime, 10u);
    EXPECT_EQ(review.View.Suspended, 0);
    EXPECT_THAT(review.View.Calls, ElementsAre("show 3", "hide"));
}

TEST_F(ReviewRun, ProgressWindowCountsAndCancels) {
    TReview review({"a b", "+c", "d", "e", "f"});
    TProgress progress;
    review.State.Progress = &progress;
    // The cancel is set while the third segment, d, is being checked. That segment is still
    // reported, which makes two with errors, \"a b\" and d; the words found so far are then
    // dropped.
    review.Speller->AfterSegment = [&](int index) {
        if (index == 2)
            progress.Cancel = true;
    };
    EXPECT_FALSE(review.State.DoSpellCheck(false));
    EXPECT_EQ(review.Speller->Checked, 3) << "the run stops after the segment that saw the cancel";
    EXPECT_EQ(review.State.UnknownWords.Count(), 0);
    EXPECT_EQ(progress.Checked, 3);
    EXPECT_EQ(progress.ErrorSegments, 2);
    EXPECT_EQ(progress.Shown, 0) << "a cancelled run does not show the window again";
    EXPECT_TRUE(review.View.Calls.empty()) << "no status progress bar beside a progress window";
}

TEST_F(ReviewRun, BatchesGiveTheListsAndReportsOfOneCheckAfterTheOther) {
    const std::vector<std::string> targets = {"Haus Maus", "+ok",  "",          "Maus Haus Haus",
                                              "Baum +ja",  "Haus", "+ja +nein", "Baum"};
    struct TOutcome {
        bool Completed = false;
        std::vector<std::string> Unknown;
        std::vector<std::vector<std::int32_t>> Instances; // segment ids per unknown word
        std::int32_t TotalWords = 0;
        int Checked = 0;
        int ErrorSegments = 0;
        int ChecksEnded = 0; // EndChecks calls after its one BeginChecks
    };
    // Cancels once a given number of segments were reported; -1 never.
    auto run = [&](std::size_t batch, int cancelAfter) {
        TReview review(targets);
        review.Speller->Batch = batch;
        struct TCancelling : TProgress {
            int After = -1;
            bool SegmentChecked(bool hasErrors, std::int32_t words, std::int32_t unknown) override {
                TProgress::SegmentChecked(hasErrors, words, unknown);
                // The base class has counted the segment by now, so Checked is at least 1 and an
                // After of -1 never matches. Once set, Cancel stays set.
                Cancel = Cancel || Checked == After;
                return false;
            }
        } cancelling;
        cancelling.After = cancelAfter;
        review.State.Progress = &cancelling;
        TOutcome outcome;
        outcome.Completed = review.State.DoSpellCheck(false);
        // Maus and Baum have two instances each, so the run's own sort by count does not settle
        // their order; sorting by word makes the outcomes comparable.
        review.SortByWord();
        outcome.Unknown = review.Unknown();
        for (int i = 0; i < review.State.UnknownWords.Count(); ++i) {
            std::vector<std::int32_t>& ids = outcome.Instances.emplace_back();
            // Each run has its own segments, so ids are compared and not pointers. A word standing
            // twice in a segment gives its id twice.
            for (const TSegmentData* segment : review.State.UnknownWords.Words(i)->Segments)
                ids.push_back(segment->SegmentId);
        }
        outcome.TotalWords = review.State.TotalWords;
        outcome.Checked = cancelling.Checked;
        outcome.ErrorSegments = cancelling.ErrorSegments;
        EXPECT_EQ(review.Speller->ChecksBegun, 1);
        outcome.ChecksEnded = review.Speller->ChecksEnded;
        return outcome;
    };
    for (int cancelAfter : {-1, 1, 4}) {
        const TOutcome serial = run(1, cancelAfter);
        EXPECT_EQ(serial.Completed, cancelAfter < 0);
        EXPECT_EQ(serial.ChecksEnded, 1) << "a cancelled run ends the checks it began too";
        // The sizes split the eight segments unevenly, fill one batch exactly or exceed the list.
        // With batches of 3 and a cancel after 4, the cancel falls on the first segment of the
        // second batch, and segments 5 and 6 must not reach the totals.
        for (std::size_t batch : {2u, 3u, 8u, 9u, 100u}) {
            SCOPED_TRACE("batch " + std::to_string(batch) + ", cancel after " +
                         std::to_string(cancelAfter));
            const TOutcome batched = run(batch, cancelAfter);
            EXPECT_EQ(batched.Completed, serial.Completed);
            EXPECT_EQ(batched.Unknown, serial.Unknown);
            EXPECT_EQ(batched.Instances, serial.Instances);
            EXPECT_EQ(batched.TotalWords, serial.TotalWords);
            EXPECT_EQ(batched.Checked, serial.Checked);
            EXPECT_EQ(batched.ErrorSegments, serial.ErrorSegments);
            EXPECT_EQ(batched.ChecksEnded, 1);
        }
    }
}

TEST_F(ReviewRun, CancelledBeforeTheFirstSegmentChecksNothing) {
    TReview review({"a"});
    TProgress progress;
    // Cancelled has to be asked before a segment goes to the speller, or Checked would be 1.
    progress.Cancel = true;
    review.State.Progress = &progress;
    EXPECT_FALSE(review.State.DoSpellCheck(false));
    EXPECT_EQ(review.Speller->Checked, 0);
}

TEST_F(ReviewRun, CompletedRunShowsTheProgressWindowItsLastNumbers) {
    TReview review({"a", "+b"});
    TProgress progress;
    review.State.Progress = &progress;
    EXPECT_TRUE(review.State.DoSpellCheck(false));
    EXPECT_EQ(progress.Checked, 2);
    EXPECT_EQ(progress.ErrorSegments, 1);
    EXPECT_EQ(progress.Updates, 2) << "before the first segment and after the last";
    EXPECT_EQ(progress.Shown, 1);
}

} // namespace
