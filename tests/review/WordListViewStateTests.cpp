#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReviewFixture.h"
#include "review/UWordListViewState.h"

using namespace ReviewTest;
using namespace Lintor;
using ::testing::ElementsAre;

namespace {

using TTexts = std::vector<std::string>;

// Every character is 10 pixels wide.
int Width(std::u16string_view text) {
    return static_cast<int>(text.size()) * 10;
}

struct TShown {
    std::string Display;
    std::string Word; // the highlighted characters
};

TShown Sample(const std::u16string& text, const std::u16string& word, int cellWidth) {
    TSampleText sample = GetSampleText(text, word, cellWidth, Width);
    TShown shown{A(sample.Display), ""};
    if (sample.Length > 0)
        shown.Word = A(sample.Display.substr(sample.Position - 1, sample.Length));
    return shown;
}

TEST(WordListSample, HighlightsTheWholeWordOnly) {
    struct TCase {
        const char16_t* Text;
        const char16_t* Word;
        const char* Highlighted; // "" when nothing is highlighted
        int Position;
    };
    const TCase cases[] = {
        {u"Das Haus steht", u"haus", "Haus", 5},          // lower-case word: any case in the text
        {u"Das HAUS steht", u"haus", "HAUS", 5},          //
        {u"Das haus steht", u"Haus", "", 0},              // a capital: the case must match
        {u"Das Hausboot, das Haus", u"Haus", "Haus", 19}, // not as the front of a longer word
        {u"Hausboot", u"haus", "", 0},                    //
        {u"3Haus", u"Haus", "", 0},                       // digits count as word characters
        {u"Haus3", u"Haus", "", 0},                       //
        {u"(Haus)", u"Haus", "Haus", 2},                  //
        {u"Haus", u"", "", 0},                            // no word: nothing to look for
        {u"\u00C4rger und \u00E4rger", u"\u00E4rger", "?rger", 1}, // non-ASCII lower casing
    };
    for (const TCase& c : cases) {
        TSampleText sample = GetSampleText(c.Text, c.Word, 10000, Width);
        EXPECT_EQ(A(sample.Display), A(c.Text)) << A(c.Text);
        EXPECT_EQ(sample.Position, c.Position) << A(c.Text);
        std::string highlighted =
            sample.Length ? A(sample.Display.substr(sample.Position - 1, sample.Length)) : "";
        EXPECT_EQ(highlighted, c.Highlighted) << A(c.Text);
    }
}

TEST(WordListSample, LineBreaksAndTabsAreShownAsBlanks) {
    // The cell shows one line: the lines of the target stay apart, the word keeps its place.
    EXPECT_EQ(Sample(u"F\u00FChren Sie\ngit config aus", u"git", 10000).Display,
              "F?hren Sie git config aus");
    EXPECT_EQ(Sample(u"Zeile eins\r\nZeile\tzwei\u2028drei", u"zwei", 10000).Word, "zwei");
    EXPECT_EQ(
        Sample(u"Zeile eins\r\nZeile\tzwei\u2028drei\u2029vier\u0085f\u00FCnf", u"zwei", 10000)
            .Display,
        "Zeile eins  Zeile zwei drei vier f?nf");
    // Cut around the word, the window of words reaches across the breaks.
    EXPECT_EQ(Sample(u"a\nb\nc\nd\ne\nf\ng\nh\nWort\ni\nj\nk\nl\nm\nn\no\np", u"Wort", 150).Display,
              "...f g h Wort i j...");
}

TEST(WordListSample, ShortTextsAreShownWholeUpToSixteenPixelsBeforeTheEdge) {
    const std::u16string text = u"aa bb Wort cc dd"; // 16 characters, 160 pixels
    // Shown whole while the text is narrower than the cell minus 16 pixels.
    EXPECT_EQ(Sample(text, u"Wort", 177).Display, "aa bb Wort cc dd");
    // From there on a window of words is fitted; with this few words it is the whole text.
    EXPECT_EQ(Sample(text, u"Wort", 176).Display, "aa bb Wort cc dd");
}

TEST(WordListSample, LongTextsAreCutAroundTheWordWithEllipses) {
    std::u16string text;
    for (int i = 1; i <= 20; ++i)
        text += u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u" ";
    text += u"Ziel";
    for (int i = 1; i <= 20; ++i)
        text += u" v" + std::u16string(1, static_cast<char16_t>(u'a' + i));

    // 124 characters: shown whole only in a cell wider than 1256 pixels.
    EXPECT_EQ(Sample(text, u"Ziel", 1257).Display, A(text));
    struct TCase {
        int CellWidth;
        const char* Display;
    };
    // A budget of j words takes j/2 words on each side, the word itself counting on the right;
    // a window is taken when its width + 3 is below the cell width - 8.
    const TCase cases[] = {
        {1256, "...wp wq wr ws wt wu Ziel vb vc vd ve vf..."}, // 12 words, 370 pixels
        {382, "...wp wq wr ws wt wu Ziel vb vc vd ve vf..."},  //
        {381, "...wq wr ws wt wu Ziel vb vc vd ve..."},        // 10 words, 310 pixels
        {322, "...wq wr ws wt wu Ziel vb vc vd ve..."},        //
        {321, "...wr ws wt wu Ziel vb vc vd..."},              // 8 words, 250 pixels
        {261, "...ws wt wu Ziel vb vc..."},                    // 6 words, whatever the width
        {10, "...ws wt wu Ziel vb vc..."},                     //
    };
    for (const TCase& c : cases) {
        TShown shown = Sample(text, u"Ziel", c.CellWidth);
        EXPECT_EQ(shown.Display, c.Display) << c.CellWidth;
        EXPECT_EQ(shown.Word, "Ziel") << c.CellWidth;
    }
}

TEST(WordListSample, CutsOnlyTheEndsThatAreCut) {
    // Near the start: no leading ellipsis; near the end: no trailing one.
    TShown start = Sample(u"Ziel a b c d e f g h i j k l m n o p", u"Ziel", 50);
    EXPECT_EQ(start.Display, "Ziel a b c d e...");
    EXPECT_EQ(start.Word, "Ziel");
    TShown end = Sample(u"a b c d e f g h i j k l m n o p Ziel", u"Ziel", 50);
    EXPECT_EQ(end.Display, "...l m n o p Ziel");
    EXPECT_EQ(end.Word, "Ziel");
}

TEST(WordListSample, WordOnlyInsideALongerWordShowsTheTextUnfitted) {
    const std::u16string text = u"Ein Zielbahnhof in einem langen Satz mit vielen Worten darin";
    TSampleText sample = GetSampleText(text, u"Ziel", 100, Width);
    EXPECT_EQ(sample.Display, text); // the list cuts it with an ellipsis when drawing
    EXPECT_EQ(sample.Length, 0);
}

TEST(WordListColors, SchemeAndSortShade) {
    using C = TSystemColor;
    struct TCase {
        TCellDrawState Cell;
        TItemColors Expected;
    };
    const TCase cases[] = {
        // Normal rows, sorted by instances: only the Instances cell is shaded.
        {{0, false, false, true, 2, 32}, {C::Window, C::WindowText, C::InfoBackground, C::Red}},
        {{1, false, false, true, 2, 32},
         {C::InfoBackground, C::WindowText, C::InfoBackground, C::Red}},
        {{2, false, false, true, 2, 32}, {C::Window, C::WindowText, C::InfoBackground, C::Red}},
        // Sorted by word: the Word cell is shaded, in blue below 15 bits per pixel.
        {{0, false, false, true, 1, 32},
         {C::InfoBackground, C::WindowText, C::InfoBackground, C::Red}},
        {{0, false, false, true, 1, 15},
         {C::InfoBackground, C::WindowText, C::InfoBackground, C::Red}},
        {{0, false, false, true, 1, 14}, {C::InfoBackground, C::Blue, C::InfoBackground, C::Red}},
        {{1, false, false, true, 1, 8}, {C::Window, C::WindowText, C::InfoBackground, C::Red}},
        // The Sample column is never shaded.
        {{2, false, false, true, 3, 8}, {C::Window, C::WindowText, C::InfoBackground, C::Red}},
        // Selected or focused rows take the scheme's colours, in every column.
        {{0, true, false, true, 1, 8},
         {C::Highlight, C::Window, C::GradientInactiveCaption, C::Red}},
        {{1, false, true, true, 2, 32},
         {C::Highlight, C::Window, C::GradientInactiveCaption, C::Red}},
        {{2, true, true, false, 2, 32},
         {C::ButtonFace, C::WindowText, C::InactiveCaption, C::WindowText}},
    };
    for (const TCase& c : cases) {
        TItemColors colors = GetCellColors(c.Cell);
        EXPECT_EQ(colors.Background, c.Expected.Background) << c.Cell.Column << c.Cell.SortColumn;
        EXPECT_EQ(colors.Text, c.Expected.Text) << c.Cell.Column << c.Cell.SortColumn;
        EXPECT_EQ(colors.WordBackground, c.Expected.WordBackground) << c.Cell.Column;
        EXPECT_EQ(colors.WordText, c.Expected.WordText) << c.Cell.Column;
    }
}

TEST(WordListCells, SampleFollowsTheCounterOnTheFocusedRow) {
    TSegmentData first(1, u"", u"eins"), second(2, u"", u"zwei"), third(3, u"", u"drei");
    TUnknownWord word(u"x");
    word.Segments = {&first, &second, &third};
    struct TCase {
        bool FocusMark;
        int Position;
        const TSegmentData* Expected;
    };
    const TCase cases[] = {
        {true, 0, &first}, {true, 1, &first},  {true, 3, &third},
        {true, 4, &first}, {false, 2, &first},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SampleSegment(word, c.FocusMark, c.Position), c.Expected) << c.Position;
    TUnknownWord none(u"y");
    EXPECT_EQ(SampleSegment(none, true, 1), nullptr);
}

TEST(WordListTypedSearch, PrefixByWordWholeCountByInstances) {
    TSegmentData segment(1, u"", u"");
    TUnknownWord aal(u"Aal"), abc(u"abc"), abend(u"Abend"), aerger(u"\u00E4rger"), bahn(u"Bahn"),
        zug(u"Zug");
    aal.Segments.assign(12, &segment);
    bahn.Segments.assign(3, &segment);
    for (TUnknownWord* word : {&abc, &abend, &aerger, &zug})
        word->Segments.assign(1, &segment);
    TUnknownWordSortedList words([](const TUnknownWord*, const TUnknownWord*) { return 0; });
    for (TUnknownWord* word : {&aal, &abc, &abend, &aerger, &bahn, &zug})
        words.Add(word);
    struct TCase {
        std::uint8_t SortColumn;
        const char16_t* Find;
        int Row;
    };
    const TCase cases[] = {
        {1, u"ab", 1},      {1, u"ABE", 2}, {1, u"aBeNd", 2}, {1, u"abendx", -1},
        {1, u"z", 5},       // the last row is found too
        {1, u"\u00C4", -1}, // only A to Z ignore their case
        {1, u"\u00E4r", 3}, //
        {2, u"1", 1},       // the whole count: not the word with twelve
        {2, u"12", 0},      {2, u"3", 4},   {2, u"2", -1},    {2, u"a", -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WordListViewDataFind(words, c.SortColumn, c.Find), c.Row) << A(c.Find);
}

class TSuggestingSpeller : public TFakeSpeller {
public:
    std::int32_t GetSuggestions(std::u16string_view word, TStringArray& suggestions) override {
        Asked.emplace_back(word);
        suggestions = Suggestions;
        return static_cast<std::int32_t>(suggestions.size());
    }
    TStringArray Suggestions;
    std::vector<std::u16string> Asked;
};

TEST(WordListTip, RectanglesArmTheTipInsideTheirEdgesOnly) {
    TWordListViewState view;
    view.RecordWordRect(12, 10, 20, 100, 40, 57, 30); // slot 2: 100..131, 40..57
    EXPECT_EQ(view.WordRects[2].Row, 12);
    EXPECT_EQ(view.WordRects[2].Right, 131);
    struct TCase {
        int X, Y, State;
    };
    const TCase cases[] = {{100, 40, 1}, {131, 57, 1}, {99, 40, 0}, {132, 50, 0},
                           {110, 39, 0}, {110, 58, 0}, {0, 0, 0}};
    for (const TCase& c : cases) {
        view.WordListViewMouseMove(c.X, c.Y, 20);
        EXPECT_EQ(view.TipState, c.State) << c.X << "," << c.Y;
    }
    // The same position again changes nothing.
    view.TipState = 3;
    view.WordListViewMouseMove(0, 0, 20);
    EXPECT_EQ(view.TipState, 3);

    // Only rows shown at once, and never beyond the table.
    TWordListViewState other;
    other.RecordWordRect(9, 10, 20, 0, 0, 10, 10);
    other.RecordWordRect(30, 10, 20, 0, 0, 10, 10);
    other.RecordWordRect(10 + 128, 10, 500, 0, 0, 10, 10);
    other.RecordWordRect(10 + 127, 10, 500, 0, 0, 10, 10);
    for (int slot = 0; slot < 127; ++slot)
        EXPECT_EQ(other.WordRects[slot].Row, -1) << slot;
    EXPECT_EQ(other.WordRects[127].Row, 137);

    // A row drawn without a highlighted word no longer arms it.
    view.ForgetWordRect(12, 10, 20);
    view.WordListViewMouseMove(110, 50, 20);
    EXPECT_EQ(view.TipState, 0);
}

TEST(WordListTip, StateMachineFetchesOnceAndExpiresAfterThreeSeconds) {
    TSuggestingSpeller speller;
    speller.Suggestions = {u"Haus", u"Hau s", u"Maus"};
    TWordListViewState view;
    view.RecordWordRect(0, 0, 10, 0, 0, 10, 20);

    EXPECT_EQ(view.WordListViewInfoTip(u"Hasu", &speller, 100), u""); // not armed
    view.WordListViewMouseMove(5, 5, 10);
    ASSERT_EQ(view.TipState, 1);
    EXPECT_EQ(view.WordListViewInfoTip(u"Hasu", &speller, 100),
              u"Suggestions for \"Hasu\":\r\nHaus\r\nMaus");
    EXPECT_EQ(view.TipState, 3);
    EXPECT_EQ(view.WordListViewInfoTip(u"Hasu", &speller, 3099),
              u"Suggestions for \"Hasu\":\r\nHaus\r\nMaus");
    EXPECT_EQ(speller.Asked.size(), 1u);
    EXPECT_EQ(view.WordListViewInfoTip(u"Hasu", &speller, 3100), u"");
    EXPECT_EQ(view.TipState, 0);
    EXPECT_EQ(view.WordListViewInfoTip(u"Hasu", &speller, 3200), u"");

    // Another row while the tip is shown returns it to idle.
    view.WordListViewMouseMove(6, 5, 10);
    view.WordListViewInfoTip(u"Hasu", &speller, 4000);
    EXPECT_EQ(view.WordListViewInfoTip(u"Other", &speller, 4001), u"");
    EXPECT_EQ(view.TipState, 0);

    // Across the wrap of the tick count the tip still lasts three seconds.
    view.WordListViewMouseMove(7, 5, 10);
    EXPECT_NE(view.WordListViewInfoTip(u"Hasu", &speller, 0xFFFFFF00u), u"");
    EXPECT_NE(view.WordListViewInfoTip(u"Hasu", &speller, 0xFFFFFFFFu), u"");
    EXPECT_EQ(view.WordListViewInfoTip(u"Hasu", &speller, 0x0BB8u - 0x100u), u"");
}

TEST(WordListTip, NoSuggestionsText) {
    struct TCase {
        TStringArray Suggestions;
    };
    const TCase cases[] = {{{}}, {{u"zwei Worte", u"a b"}}};
    for (const TCase& c : cases) {
        TSuggestingSpeller speller;
        speller.Suggestions = c.Suggestions;
        TWordListViewState view;
        view.RecordWordRect(0, 0, 10, 0, 0, 10, 20);
        view.WordListViewMouseMove(5, 5, 10);
        EXPECT_EQ(view.WordListViewInfoTip(u"Wrot", &speller, 1), u"No suggestions for \"Wrot\"");
    }
    TWordListViewState view;
    view.RecordWordRect(0, 0, 10, 0, 0, 10, 20);
    view.WordListViewMouseMove(5, 5, 10);
    EXPECT_EQ(view.WordListViewInfoTip(u"Wrot", nullptr, 1), u"No suggestions for \"Wrot\"");
}

// Column clicks.

TEST(WordListColumnClick, TogglesPerColumnAndKeepsSelectionAndFocus) {
    TReview review({"c", "b b", "a a a", "d d d d"});
    review.Run();
    review.Select({"a", "d"}, "b");
    struct TStep {
        int Column;
        std::uint8_t SortColumn;
        bool Descending;
        TTexts Order;
    };
    const TStep steps[] = {
        {0, 1, true, {"d", "c", "b", "a"}},  // Word again: was ascending by word
        {0, 1, false, {"a", "b", "c", "d"}}, //
        {1, 2, false, {"c", "b", "a", "d"}}, // Instances after Word: ascending
        {1, 2, true, {"d", "a", "b", "c"}},  //
        {2, 2, true, {"d", "a", "b", "c"}},  // Sample: the same key again
        {0, 1, false, {"a", "b", "c", "d"}}, // Word after Instances: ascending
    };
    for (const TStep& step : steps) {
        review.State.WordListViewColumnClick(step.Column);
        EXPECT_EQ(review.State.SortColumn, step.SortColumn) << step.Column;
        EXPECT_EQ(review.State.SortDescending, step.Descending) << step.Column;
        EXPECT_EQ(review.Unknown(), step.Order) << step.Column;
        EXPECT_THAT(review.SelectedUnknown(), ::testing::UnorderedElementsAre("a", "d"));
        EXPECT_EQ(review.FocusedUnknown(), "b");
        review.ExpectInvariant();
    }
}

TEST(WordListColumnClick, WithoutFocusedRowNoRowGetsTheFocus) {
    TReview review({"b", "a"});
    review.Run();
    review.Select({}, "");
    review.State.WordListViewColumnClick(0);
    EXPECT_EQ(review.FocusedUnknown(), "");
    EXPECT_TRUE(review.SelectedUnknown().empty());
}

} // namespace

namespace {

TEST(WordListColumnClick, SortsByWordInTheComparersOrder) {
    // Case twins, accents, digits and punctuation: the keyed sort must agree with the comparer;
    // the long words share more than the eight key bytes that decide most comparisons.
    TReview review({"zebra Zebra ZEBRA \xE4rger Arger arger a1 a10 a2 A-b ab a.b Ab \xDF ss",
                    "Donaudampfschifffahrt Donaudampfschiffahrt donaudampfschifffahrt "
                    "Donaudampfschifffahrts Donaudampfschiff"});
    review.Run();
    for (bool descending : {false, true}) {
        review.State.SortColumn = 2;
        review.State.WordListViewColumnClick(0);
        if (review.State.SortDescending != descending)
            review.State.WordListViewColumnClick(0);
        ASSERT_EQ(review.State.SortDescending, descending);
        std::vector<const TUnknownWord*> expected;
        for (int i = 0; i < review.State.UnknownWords.Count(); ++i)
            expected.push_back(review.State.UnknownWords.Words(i));
        std::sort(expected.begin(), expected.end(),
                  [&](const TUnknownWord* a, const TUnknownWord* b) {
                      return review.State.CompareWords(a, b) < 0;
                  });
        for (int i = 0; i < review.State.UnknownWords.Count(); ++i)
            EXPECT_EQ(review.State.UnknownWords.Words(i), expected[i]) << i << " " << descending;
    }
}

TEST(WordListColumnClick, KeepsSelectionsOfFewAndOfManyWords) {
    // Up to sixteen selected words are found by searching, more through a table of the rows.
    for (int selected : {1, 16, 17, 30}) {
        TTexts targets;
        TTexts selection;
        for (int i = 0; i < 60; ++i) {
            std::string word = "w" + std::to_string(100 + i);
            targets.push_back(word);
            if (i % 2 == 0 && static_cast<int>(selection.size()) < selected)
                selection.push_back(word);
        }
        TReview review(targets);
        review.Run();
        review.Select(selection, selection.back());
        review.State.WordListViewColumnClick(0);
        EXPECT_THAT(review.SelectedUnknown(), ::testing::UnorderedElementsAreArray(selection))
            << selected;
        EXPECT_EQ(review.FocusedUnknown(), selection.back()) << selected;
        review.ExpectInvariant();
    }
}

} // namespace

namespace {

// Moves that leave several words selected focus the first of them in text order, not the first
// row: here the list is sorted by instances.
TEST(ReviewBulkMovesFocus, FirstSelectedWordInTextOrderTakesTheFocus) {
    TReview review({"X b b c c c a a a a"});
    review.Run();
    review.State.SortColumn = 2;
    review.State.SortDescending = false;
    review.State.WordListViewColumnClick(2);
    ASSERT_THAT(review.Unknown(), ElementsAre("X", "b", "c", "a"));

    review.Select({"a", "c"}, "");
    review.State.ActionDiscardUpperExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("b", "c", "a"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("c", "a"));
    EXPECT_EQ(review.FocusedUnknown(), "a");

    review.State.ActionDiscardAllExecute();
    review.SelectExcluded({"a", "c"});
    review.State.ActionAcceptSelectionExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("c", "a"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("c", "a"));
    EXPECT_EQ(review.FocusedUnknown(), "a");
    review.ExpectInvariant();
}

} // namespace
