// Review states from real check runs: the German speller and the dictionary in the bin folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReviewFixture.h"
#include "engine/USpellerSpanish.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A review over four fixed segments with the real speller, ready for DoSpellCheck once
// constructed. The clock stands at 0, so no result depends on how long the check takes.
struct TGermanReview {
    explicit TGermanReview(std::uint16_t modeAndOptions) {
        const char16_t* texts[][2] = {
            {u"We saw XQZW.", u"Wir sahen Quxbar und XQZW im Haus."},
            {u"The protocol is missing.", u"Das XQZW Protokoll fehlt."},
            {u"A Flumbo comes.", u"Ein Flumbo kommt, ein quxbar auch."},
            {u"Same text.", u"Same text."},
        };
        // Ids start at 10 so that they cannot be mistaken for positions in the list: the third
        // segment has id 12.
        int id = 10;
        for (auto& text : texts)
            Segments.Add(id++, text[0], text[1]);
        State.Clock = [] { return 0u; };
        State.Init(modeAndOptions, Segments, MisspelledWords, FalseAlarmWords,
                   std::make_shared<Lintor::TSpellerSpanish>());
    }

    std::vector<std::string> Unknown() const {
        std::vector<std::string> result;
        for (int i = 0; i < State.UnknownWords.Count(); ++i)
            result.push_back(A(State.UnknownWords.Words(i)->Text));
        return result;
    }
    std::vector<std::string> Excluded() const {
        std::vector<std::string> result;
        for (int i = 0; i < State.ExcludedList.Count(); ++i)
            result.push_back(A(State.ExcludedList.Items(i).Text));
        return result;
    }
    // Setting the column and direction moves nothing by itself; Sort applies them.
    void SortByWord() {
        State.SortColumn = 1;
        State.SortDescending = false;
        State.UnknownWords.Sort();
    }

    Lintor::TSegmentList Segments;
    TUnknownWordList MisspelledWords;
    TUnknownWordList FalseAlarmWords;
    // Declared after the lists given to Init, and so destroyed before them: StoreResults still
    // writes to the remembered lists long after Init.
    TSpellerConfirmState State;
};

TEST(ReviewGermanRun, FindsTheUnknownWordsWithTheirInstances) {
    TGermanReview review(0x0700);
    ASSERT_TRUE(review.State.DoSpellCheck(false));
    review.SortByWord();
    // Flumbo stands in its source text, so the mixed-case option lets it pass; the last
    // segment's target matches its source and is skipped.
    ASSERT_THAT(review.Unknown(), ElementsAre("quxbar", "XQZW"));
    // Quxbar and quxbar are gathered under one lower-case entry, with an instance from the first
    // and one from the third segment.
    const TUnknownWord* quxbar = review.State.UnknownWords.Words(0);
    ASSERT_EQ(quxbar->Segments.size(), 2u);
    EXPECT_EQ(quxbar->Segments[0]->SegmentId, 10);
    EXPECT_EQ(quxbar->Segments[1]->SegmentId, 12);
    EXPECT_EQ(review.State.UnknownWords.Words(1)->Segments.size(), 2u);
    // The targets have 7, 4 and 6 words; the skipped fourth segment adds none, though its target
    // has two.
    EXPECT_EQ(review.State.TotalWords, 17);
}

TEST(ReviewGermanRun, UpperCaseInSourceNeedsTheWordInEverySource) {
    TGermanReview review(0x0700);
    ASSERT_TRUE(review.State.DoSpellCheck(false));
    review.State.ActionDiscardUpperInSourceExecute();
    EXPECT_THAT(review.Excluded(), IsEmpty()) << "the second source lacks XQZW";
    // The plain uppercase move looks at the word alone and no source text, so it takes the XQZW
    // that the stricter move left.
    review.State.ActionDiscardUpperExecute();
    EXPECT_THAT(review.Excluded(), ElementsAre("XQZW"));
    EXPECT_THAT(review.Unknown(), ElementsAre("quxbar"));
}

TEST(ReviewGermanRun, ApplyingOptionsRerunsAndKeepsTheReview) {
    TGermanReview review(0x0700);
    ASSERT_TRUE(review.State.DoSpellCheck(false));
    review.State.ExcludeWord(u"quxbar");
    // Words in UPPERCASE: XQZW is no longer found at all.
    review.State.OptionsFrame.SetChecked(3, true);
    // Applying runs the check again by itself. quxbar was excluded by hand after the first run, so
    // it has to be stored and found again to stay on that side.
    review.State.OptionsFrame.ActionApplyExecute();
    EXPECT_EQ(review.State.Options, 7 | 8 | 16);
    EXPECT_THAT(review.Unknown(), IsEmpty());
    EXPECT_THAT(review.Excluded(), ElementsAre("quxbar"));

    // The mode is still false alarms, so the excluded word goes to FalseAlarmWords and the other
    // list stays empty.
    review.State.StoreResults();
    EXPECT_THAT(Texts(review.MisspelledWords), IsEmpty());
    EXPECT_THAT(Texts(review.FalseAlarmWords), ElementsAre("quxbar"));
}

} // namespace
