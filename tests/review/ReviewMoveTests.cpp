/*
 * Drives the review state of the spell checker through the TReview fixture and checks the word
 * lists it leaves behind. A review is built from segment texts, Run fills the unknown list, and
 * moves shift words between that list and the excluded list. What the two lists mean depends on
 * the working mode, and StoreResults turns them into the misspelled and false-alarm words. Row and
 * entry numbers change with each move, so the tests address words by text and compare list
 * contents, selection and focus after each action.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReviewFixture.h"

using namespace ReviewTest;
using Lintor::TReviewList;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using TTexts = std::vector<std::string>;

// Pins the edges of both predicates. Empty text counts as upper case but not as an abbreviation,
// while a lone full stop is an abbreviation. A digit, hyphen or apostrophe is enough to spoil an
// otherwise upper-case word, and a trailing full stop makes USA. an abbreviation instead of an
// upper-case word.
TEST(ReviewPredicates, WordCategories) {
    struct TCase {
        const char16_t* Text;
        bool Upper;
        bool Abbreviation;
    };
    const TCase cases[] = {
        {u"HAUS", true, false},       {u"A", true, false},       {u"", true, false},
        {u"ÄRGER", true, false},      {u"USA.", false, true},    {u"z.B.", false, true},
        {u".", false, true},          {u"HAUs", false, false},   {u"A4", false, false},
        {u"AB-C", false, false},      {u"O'NEIL", false, false}, {u"Haus", false, false},
        {u"ABC\u2019", false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Lintor::IsUpperCaseWord(c.Text), c.Upper) << A(c.Text);
        EXPECT_EQ(Lintor::IsAbbreviation(c.Text), c.Abbreviation) << A(c.Text);
    }
}

// The word has to stand alone in the source of each of its instances, so one source without it
// decides the result. Only letters next to a match count as part of a longer word: 1ABC2 matches,
// xABC does not.
TEST(ReviewPredicates, UpperCaseInSourceNeedsEveryInstance) {
    struct TCase {
        std::vector<const char16_t*> Sources;
        bool Expected;
    };
    const TCase cases[] = {
        {{u"The ABC here", u"ABC"}, true},
        {{u"ABC", u"no match"}, false},
        {{u"abc"}, false},      // another letter case
        {{u"ABCD"}, false},     // inside a longer word
        {{u"xABC"}, false},     // a letter right before
        {{u"ABCD ABC."}, true}, // the second occurrence stands alone
        {{u"1ABC2"}, true},     // digits are no letters
        {{}, true},             // no instance to contradict it
    };
    for (const TCase& c : cases) {
        // The word holds plain pointers, so this vector owns the segments and is declared first to
        // outlive it. Because each segment is allocated separately, the pointers stay valid when
        // the vector grows.
        std::vector<std::unique_ptr<TSegmentData>> segments;
        TUnknownWord word(u"ABC");
        for (const char16_t* source : c.Sources) {
            segments.push_back(std::make_unique<TSegmentData>(1, source, u"ABC"));
            word.Segments.push_back(segments.back().get());
        }
        // The check for an empty source list keeps the failure message from reading element 0 of
        // the case without instances.
        EXPECT_EQ(Lintor::IsUpperCaseInSource(word), c.Expected)
            << (c.Sources.empty() ? "" : A(c.Sources[0]));
    }
    // This word has no instances either, yet the answer is false. Its own text must be upper case
    // before a missing instance can count as no contradiction.
    TUnknownWord lower(u"abc");
    EXPECT_FALSE(Lintor::IsUpperCaseInSource(lower));
}

TEST(ReviewSortedList, ComparerAndIndexOfText) {
    TReview review({"b c a b", "b c", "b"});
    // Calls the check directly instead of Run, because the test sets the sort order and sorts by
    // itself below.
    ASSERT_TRUE(review.State.DoSpellCheck(false));
    // Instances: b 4, c 2, a 1.
    Lintor::TSpellerConfirmState& state = review.State;
    // Column 2 orders by number of instances, so ascending gives a with 1, c with 2 and b with 4.
    // Column 1 orders by the word itself.
    state.SortColumn = 2;
    state.SortDescending = false;
    state.UnknownWords.Sort();
    EXPECT_THAT(review.Unknown(), ElementsAre("a", "c", "b"));
    state.SortColumn = 1;
    state.SortDescending = true;
    state.UnknownWords.Sort();
    EXPECT_THAT(review.Unknown(), ElementsAre("c", "b", "a"));
    // The index is the position in the current order, here c 0, b 1, a 2, so it is stale after the
    // next sort. The comparison respects letter case, and a text that is not found, the empty one
    // included, gives -1.
    EXPECT_EQ(state.UnknownWords.IndexOfText(u"b"), 1);
    EXPECT_EQ(state.UnknownWords.IndexOfText(u"B"), -1);
    EXPECT_EQ(state.UnknownWords.IndexOfText(u""), -1);
}

// Covers moves by index and by text in both directions. The excluded list takes each word at its
// sorted place, whereas the unknown list takes a returned word at its end.
TEST(ReviewSingleMoves, MoveBothWaysKeepsTheInvariant) {
    TReview review({"delta Alpha charlie Bravo echo"});
    ASSERT_TRUE(review.Run());
    Lintor::TSpellerConfirmState& state = review.State;
    // Starts without selected entries, so the selection checked below can only come from the three
    // moves.
    state.ExcludedList.ClearSelection();

    // The row is looked up anew for each call because the move before it shifts the rows. The
    // words leave in the order delta, Alpha, charlie and still end up sorted, and each stays
    // selected when the next one is inserted.
    state.MoveToExcluded(review.Row("delta"));
    state.MoveToExcluded(review.Row("Alpha"));
    state.MoveToExcluded(review.Row("charlie"));
    EXPECT_THAT(review.Excluded(), ElementsAre("Alpha", "charlie", "delta"));
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("Alpha", "charlie", "delta"));
    EXPECT_THAT(review.Unknown(), ElementsAre("Bravo", "echo"));
    // Five words minus three moved ones: the view has been told the new row count.
    EXPECT_EQ(review.View.LastRowCount, 2);
    review.ExpectInvariant();

    // Back to the unknown list: appended, not sorted, its selection untouched.
    review.Select({"echo"}, "echo");
    state.MoveToUnknown(review.Entry("Alpha"));
    EXPECT_THAT(review.Unknown(), ElementsAre("Bravo", "echo", "Alpha"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("echo"));
    EXPECT_EQ(review.FocusedUnknown(), "echo");
    review.ExpectInvariant();

    // Invalid indices and texts do nothing.
    for (int index : {-1, 3, 100}) {
        // At this point the unknown list has three rows and the excluded list two entries, so 3 is
        // the first index past the end of the former and also out of range for the latter.
        state.MoveToExcluded(index);
        state.MoveToUnknown(index);
    }
    // ECHO and Delta differ from the listed words only in letter case. The lookup by text is
    // exact, so they are treated like words that are not there.
    state.ExcludeWord(u"");
    state.ExcludeWord(u"ECHO");
    state.UnexcludeWord(u"Delta");
    state.UnexcludeWord(u"");
    EXPECT_THAT(review.Unknown(), ElementsAre("Bravo", "echo", "Alpha"));
    EXPECT_THAT(review.Excluded(), ElementsAre("charlie", "delta"));

    state.ExcludeWord(u"echo");
    state.UnexcludeWord(u"delta");
    EXPECT_THAT(review.Unknown(), ElementsAre("Bravo", "Alpha", "delta"));
    EXPECT_THAT(review.Excluded(), ElementsAre("charlie", "echo"));
    review.ExpectInvariant();
}

// Entries equal when case is ignored are neighbours in the excluded list, so a search has to tell
// them apart by their exact text. The four tokens give only three entries: Haus shares the entry
// of haus, while HAUS keeps its own.
TEST(ReviewSingleMoves, FindExcludedIsExactAmongCaseTwins) {
    TReview review({"haus HAUS Haus baum"});
    ASSERT_TRUE(review.Run());
    review.State.ActionDiscardAllExecute();
    // Moved from the last row up, each behind the entries equal to it ignoring case.
    EXPECT_THAT(review.Excluded(), ElementsAre("baum", "HAUS", "haus"));
    // Starts from a value that is neither a valid index nor -1, which proves that a failed search
    // writes -1 itself.
    int index = 99;
    EXPECT_FALSE(review.State.FindExcluded(u"", index));
    EXPECT_EQ(index, -1);
    for (const char16_t* text : {u"haus", u"HAUS", u"baum"}) {
        ASSERT_TRUE(review.State.FindExcluded(text, index)) << A(text);
        EXPECT_EQ(review.State.ExcludedList.Items(index).Text, text);
    }
    // A spelling that matches two entries only when case is ignored is not found, and the index
    // from the successful searches above is reset.
    EXPECT_FALSE(review.State.FindExcluded(u"hAUS", index));
    EXPECT_EQ(index, -1);
}

// Discarding the selected rows: a b c d e sorted by word.
TEST(ReviewDiscardSelection, FocusStaysPassesOnOrFallsToTheLastRow) {
    struct TCase {
        const char* Name;
        TTexts Selected;
        std::string Focused;
        TTexts Unknown;
        TTexts SelectedAfter;
        std::string FocusedAfter;
    };
    // A focused word that stays keeps the focus and becomes the only selected row. If it moves,
    // the focus goes to the next remaining row below: with b and c moved and c focused, that is d.
    // With nothing left below, the last row takes it. Without a focused row before the action
    // there is none afterwards, and with nothing selected the focus stays without selecting its
    // row.
    const TCase cases[] = {
        {"focused word stays", {"b", "d"}, "a", {"a", "c", "e"}, {"a"}, "a"},
        {"focused word stays behind moved ones", {"a", "b"}, "d", {"c", "d", "e"}, {"d"}, "d"},
        {"focus passes on", {"b", "c"}, "c", {"a", "d", "e"}, {"d"}, "d"},
        {"focus falls to the last row", {"e"}, "e", {"a", "b", "c", "d"}, {"d"}, "d"},
        {"last rows moved", {"c", "d", "e"}, "d", {"a", "b"}, {"b"}, "b"},
        {"no focused row", {"b"}, "", {"a", "c", "d", "e"}, {}, ""},
        {"all moved", {"a", "b", "c", "d", "e"}, "c", {}, {}, ""},
        {"nothing selected", {}, "c", {"a", "b", "c", "d", "e"}, {}, "c"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReview review({"e d c b a", "x"});
        ASSERT_TRUE(review.Run());
        // Puts an entry into the excluded list before the action. The check below then also shows
        // that only the words just moved are selected there, not x.
        review.State.ExcludeWord(u"x");
        review.Select(c.Selected, c.Focused);
        review.State.ActionDiscardSelectionExecute();
        EXPECT_EQ(review.Unknown(), c.Unknown);
        EXPECT_EQ(review.SelectedUnknown(), c.SelectedAfter);
        EXPECT_EQ(review.FocusedUnknown(), c.FocusedAfter);
        // With no selected rows nothing moves, so there are no moved entries to check.
        if (!c.Selected.empty()) {
            EXPECT_EQ(review.SelectedExcluded(), c.Selected) << "the moved entries are selected";
        }
        review.ExpectInvariant();
    }
}

TEST(ReviewDiscardSelection, GivesTheFocusBackToTheActiveList) {
    struct TCase {
        TReviewList Active;
        TReviewList Expected;
    };
    // If neither list was active, the focus goes to the word list. Otherwise it returns to the
    // list that had it.
    for (TCase c : {TCase{TReviewList::None, TReviewList::WordListView},
                    TCase{TReviewList::ExcludedListBox, TReviewList::ExcludedListBox},
                    TCase{TReviewList::WordListView, TReviewList::WordListView}}) {
        TReview review({"a b"});
        ASSERT_TRUE(review.Run());
        review.State.ActiveList = c.Active;
        review.State.ActionDiscardSelectionExecute();
        EXPECT_EQ(review.State.FocusedList, c.Expected);
        // Has to stop the test here, since back() on an empty container is undefined behaviour.
        ASSERT_FALSE(review.View.Focused.empty());
        EXPECT_EQ(review.View.Focused.back(), c.Expected);
        EXPECT_EQ(review.View.Suspended, 0);
    }
}

TEST(ReviewBulkMoves, DiscardCategoriesKeepSelectionAndFocus) {
    struct TCase {
        const char* Name;
        // A pointer to a member function lets one table run different actions through the same
        // checks.
        void (Lintor::TSpellerConfirmState::*Action)();
        TTexts Selected;
        std::string Focused;
        TTexts Unknown;
        TTexts SelectedAfter;
        std::string FocusedAfter;
    };
    using S = Lintor::TSpellerConfirmState;
    // Rows: abc ABC DEF USA. x.y. zed Zoo; ABC stands in every source of its instances, DEF
    // in one of two.
    const TTexts notUpper = {"abc", "USA.", "x.y.", "zed", "Zoo"};
    // The focus rule differs from discarding a selection. A focused word that stays keeps the
    // focus, and it is selected if no selected word is left, as with Zoo. If it moved, a word
    // still selected takes over: with DEF gone, the focus jumps past USA. and x.y. to zed. If no
    // selected word remains either, row 0 is focused and selected.
    const TCase cases[] = {
        {"upper, selection and focus stay",
         &S::ActionDiscardUpperExecute,
         {"abc", "zed", "ABC"},
         "zed",
         notUpper,
         {"abc", "zed"},
         "zed"},
        {"upper, focused word moved",
         &S::ActionDiscardUpperExecute,
         {"DEF", "zed"},
         "DEF",
         notUpper,
         {"zed"},
         "zed"},
        {"upper, nothing left selected",
         &S::ActionDiscardUpperExecute,
         {"ABC"},
         "DEF",
         notUpper,
         {"abc"},
         "abc"},
        {"upper, focused word stays",
         &S::ActionDiscardUpperExecute,
         {"ABC"},
         "Zoo",
         notUpper,
         {"Zoo"},
         "Zoo"},
        {"abbreviations",
         &S::ActionDiscardAbbreviationsExecute,
         {"x.y."},
         "x.y.",
         {"abc", "ABC", "DEF", "zed", "Zoo"},
         {"abc"},
         "abc"},
        {"upper in source",
         &S::ActionDiscardUpperInSourceExecute,
         {"Zoo", "abc"},
         "abc",
         {"abc", "DEF", "USA.", "x.y.", "zed", "Zoo"},
         {"abc", "Zoo"},
         "abc"},
        {"all", &S::ActionDiscardAllExecute, {"Zoo"}, "Zoo", {}, {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReview review({"ABC DEF zed", "abc USA. x.y. Zoo DEF"}, 0x0700,
                       {"ABC and DEF", "only abc"});
        ASSERT_TRUE(review.Run());
        // The expected values below rely on this starting order. It is by word, ignoring case: DEF
        // has two instances and still stands third.
        ASSERT_THAT(review.Unknown(),
                    ElementsAre("abc", "ABC", "DEF", "USA.", "x.y.", "zed", "Zoo"));
        review.Select(c.Selected, c.Focused);
        (review.State.*c.Action)();
        EXPECT_EQ(review.Unknown(), c.Unknown);
        EXPECT_EQ(review.SelectedUnknown(), c.SelectedAfter);
        EXPECT_EQ(review.FocusedUnknown(), c.FocusedAfter);
        review.ExpectInvariant();
    }
}

TEST(ReviewBulkMoves, DiscardAllGivesTheFocusBackToTheListThatHadIt) {
    TReview review({"a b c"});
    ASSERT_TRUE(review.Run());
    // The word list is entered first and the excluded list second, so the later one counts as
    // active and gets the focus back.
    review.State.WordListViewEnter();
    review.State.ExcludedListBoxEnter();
    review.State.ActionDiscardAllExecute();
    EXPECT_THAT(review.Unknown(), IsEmpty());
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(review.State.FocusedList, TReviewList::ExcludedListBox);
    review.ExpectInvariant();
}

TEST(ReviewBulkMoves, AcceptSelectsTheReturnedWordsInTheSortedList) {
    TReview review({"a b c d e f"});
    ASSERT_TRUE(review.Run());
    review.State.ActionDiscardAllExecute();
    // Returned words are appended, so the unknown list is deliberately out of order here.
    // Accepting a selection must then sort the whole list, not just place the new words.
    review.State.MoveToUnknown(review.Entry("f"));
    review.State.MoveToUnknown(review.Entry("a"));
    ASSERT_THAT(review.Unknown(), ElementsAre("f", "a"));
    // The excluded list now holds b c d e, and the two selected entries are not adjacent. Removing
    // b shifts the position of d, which must still be moved correctly.
    review.SelectExcluded({"b", "d"});
    review.State.ActionAcceptSelectionExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("a", "b", "d", "f")) << "sorted again";
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("b", "d"));
    EXPECT_EQ(review.FocusedUnknown(), "b");
    EXPECT_THAT(review.Excluded(), ElementsAre("c", "e"));
    // The lowest entry that moved (b's place) is selected again: now c.
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("c"));
    EXPECT_EQ(review.State.FocusedList, TReviewList::ExcludedListBox);
    review.ExpectInvariant();
}

// The lowest moved entry had index 2, but only two entries remain, so the selection falls back to
// index 1, which is b.
TEST(ReviewBulkMoves, AcceptingTheLastEntriesSelectsTheNewLastEntry) {
    TReview review({"a b c d"});
    ASSERT_TRUE(review.Run());
    review.State.ActionDiscardAllExecute();
    review.SelectExcluded({"c", "d"});
    review.State.ActionAcceptSelectionExecute();
    EXPECT_THAT(review.Excluded(), ElementsAre("a", "b"));
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("b"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("c", "d"));
    review.ExpectInvariant();
}

// Accepting a category leaves the selection of the remaining entries alone, even though their
// positions change: def and jkl go from 1 and 3 to 0 and 1. The returned words become the
// selection of the unknown list.
TEST(ReviewBulkMoves, AcceptSelectedKeepsTheOtherSelectedEntries) {
    TReview review({"ABC def GHI jkl"});
    ASSERT_TRUE(review.Run());
    review.State.ActionDiscardAllExecute();
    review.SelectExcluded({"def", "jkl"});
    review.State.ActionAcceptUpperExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("ABC", "GHI"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("ABC", "GHI"));
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("def", "jkl"));
    review.ExpectInvariant();

    review.State.ActionAcceptSelectionExecute();
    review.State.ExcludedList.ClearSelection();
    review.State.ActionAcceptSelectionExecute(); // nothing selected: nothing happens
    EXPECT_THAT(review.Excluded(), IsEmpty());
}

// Unlike the other accept actions, this one does not select the returned words but only row 0 of
// the sorted list.
TEST(ReviewBulkMoves, AcceptAllFocusesRowZeroAlone) {
    TReview review({"zed Alpha mid", "Alpha"});
    ASSERT_TRUE(review.Run());
    review.State.SortColumn = 2;
    review.State.SortDescending = true;
    review.State.ActionDiscardAllExecute();
    review.State.ActionAcceptAllExecute();
    // Guards the access to element 0. Alpha has two instances; zed and Mid's lower-case mid have
    // one each, so only the first row is checked and the order of the tie is left open.
    ASSERT_EQ(review.Unknown().size(), 3u);
    EXPECT_EQ(review.Unknown()[0], "Alpha") << "sorted by instances, descending";
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("Alpha"));
    EXPECT_EQ(review.FocusedUnknown(), "Alpha");
    EXPECT_THAT(review.Excluded(), IsEmpty());
    review.ExpectInvariant();
}

// The single segment has the source ABC, so the first action returns ABC but not DEF, which is
// upper case only in the checked text. DEF follows with the plain upper-case action.
TEST(ReviewBulkMoves, AcceptCategoriesTestTheEntryAndItsInstances) {
    TReview review({"ABC DEF e.g. low"}, 0x0700, {"ABC"});
    ASSERT_TRUE(review.Run());
    review.State.ActionDiscardAllExecute();
    review.State.ActionAcceptUpperInSourceExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("ABC"));
    review.State.ActionAcceptAbbreviationsExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("ABC", "e.g."));
    // Each accept action replaces the selection in the unknown list, so ABC from the step before
    // is no longer selected.
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("e.g."));
    review.State.ActionAcceptUpperExecute();
    EXPECT_THAT(review.Excluded(), ElementsAre("low"));
    review.ExpectInvariant();
}

// Working modes

TEST(ReviewModes, ChangingTwiceRestoresTheDistribution) {
    TReview review({"a b c d e"});
    ASSERT_TRUE(review.Run());
    review.Select({"b", "d"}, "b");
    review.State.ActionDiscardSelectionExecute();
    ASSERT_THAT(review.Excluded(), ElementsAre("b", "d"));

    // Changing the mode exchanges the contents of the two lists, because a discarded word means
    // the opposite in the other mode. The old selection is dropped, and the first row of each list
    // is selected instead.
    review.State.ActionLayoutSwapWorkingModeExecute();
    EXPECT_EQ(review.State.WorkingMode, Lintor::MisspellingsMode);
    EXPECT_THAT(review.Unknown(), ElementsAre("b", "d"));
    EXPECT_THAT(review.Excluded(), ElementsAre("a", "c", "e"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("b"));
    EXPECT_EQ(review.FocusedUnknown(), "b");
    EXPECT_THAT(review.SelectedExcluded(), ElementsAre("a"));
    EXPECT_EQ(review.State.ExcludedList.ItemIndex(), 0);
    review.ExpectInvariant();

    review.State.ActionLayoutSwapWorkingModeExecute();
    EXPECT_EQ(review.State.WorkingMode, Lintor::FalseAlarmsMode);
    EXPECT_THAT(review.Unknown(), ElementsAre("a", "c", "e"));
    EXPECT_THAT(review.Excluded(), ElementsAre("b", "d"));
    // Compares the complete call log, so an additional view call or a different order fails as
    // well.
    EXPECT_THAT(review.View.Calls,
                ElementsAre("show 1", "hide", "label", "captions", "label", "captions"));
    review.ExpectInvariant();
}

// With an empty excluded list the mode changes but the words do not, since an exchange would leave
// nothing to review. The selection survives too, here b instead of row 0.
TEST(ReviewModes, EmptyExcludedListLeavesEveryWordInPlace) {
    TReview review({"c a b"});
    ASSERT_TRUE(review.Run());
    review.Select({"b"}, "b");
    review.State.ActionLayoutSwapWorkingModeExecute();
    EXPECT_EQ(review.State.WorkingMode, Lintor::MisspellingsMode);
    EXPECT_THAT(review.Unknown(), ElementsAre("a", "b", "c"));
    EXPECT_THAT(review.SelectedUnknown(), ElementsAre("b"));
    review.State.ActionLayoutSwapWorkingModeExecute();
    EXPECT_THAT(review.Unknown(), ElementsAre("a", "b", "c"));
    EXPECT_THAT(review.Excluded(), IsEmpty());
}

TEST(ReviewModes, SameModeChangesNothing) {
    TReview review({"a b"}, 0x0701);
    ASSERT_TRUE(review.Run());
    // With a excluded and b still unknown, an unwanted exchange of the lists would be visible. The
    // log is cleared afterwards so that only calls made by SetWorkingMode can appear in it.
    review.State.ExcludeWord(u"a");
    review.View.Calls.clear();
    review.State.SetWorkingMode(Lintor::MisspellingsMode);
    EXPECT_THAT(review.View.Calls, IsEmpty());
    EXPECT_THAT(review.Excluded(), ElementsAre("a"));
}

// The low byte of the value is the mode and the high byte the options. For 0x2101 that gives mode
// 1 and options 0x21. For 0xFFFF the mode becomes 1 and the options are cut to 0x3F, so 0x3F01 is
// written back. Sorting starts descending in mode 0 and ascending in mode 1. No Run is needed for
// this.
TEST(ReviewModes, InitSetsModeOptionsAndSort) {
    struct TCase {
        std::uint16_t Value;
        std::uint8_t Mode;
        std::uint8_t Options;
        bool Descending;
        std::uint16_t Back;
    };
    const TCase cases[] = {
        {0x0700, 0, 7, true, 0x0700},
        {0x2101, 1, 0x21, false, 0x2101},
        {0x0000, 0, 0, true, 0x0000},
        // A damaged settings file: any mode but 0 is misspellings mode, option bits 6 and 7
        // do not exist.
        {0x0702, 1, 7, false, 0x0701},
        {0xFFFF, 1, 0x3F, false, 0x3F01},
    };
    for (const TCase& c : cases) {
        TReview review({}, c.Value);
        EXPECT_EQ(review.State.WorkingMode, c.Mode) << c.Value;
        EXPECT_EQ(review.State.Options, c.Options) << c.Value;
        EXPECT_EQ(review.State.OptionsFrame.Applied, c.Options) << c.Value;
        EXPECT_EQ(review.State.SortColumn, 2);
        EXPECT_EQ(review.State.SortDescending, c.Descending) << c.Value;
        EXPECT_EQ(review.State.GetModeAndOptions(), c.Back) << c.Value;
    }
}

TEST(ReviewModes, DamagedModeKeepsTheRememberedWordsAndTheReview) {
    // BeginRun reads the word list into MisspelledWords for any mode but 0.
    TReview review({"Haus Baum Zelt"}, 0x0705);
    // Must happen before Run, which turns remembered words found in the text into excluded
    // entries. Mode 5 has to behave like mode 1 here, or Baum would be missing from the excluded
    // list and from the results.
    review.MisspelledWords.AddWord(u"Baum");
    ASSERT_TRUE(review.Run());
    EXPECT_THAT(review.Excluded(), ElementsAre("Baum"));
    review.State.ExcludeWord(u"Zelt");
    review.State.StoreResults();
    EXPECT_THAT(Texts(review.MisspelledWords), ElementsAre("Baum", "Zelt"));
    EXPECT_EQ(review.State.GetModeAndOptions(), 0x0701);
}

// Hand-over

TEST(ReviewStoreResults, HandsOverTheRightWordsInBothModes) {
    struct TCase {
        const char* Name;
        std::uint16_t Mode;
        bool Swap;
        TTexts Discard;
        TTexts Misspelled;
        TTexts FalseAlarms;
    };
    // In false-alarms mode the unknown words become misspelled and the excluded ones false alarms.
    // In misspellings mode only the excluded words are handed over, as misspelled. In the last
    // case Zelt is excluded in mode 1, the swap makes it the only unknown word, and it is stored
    // as misspelled while Baum and haus become false alarms.
    const TCase cases[] = {
        {"false alarms, nothing discarded", 0x0700, false, {}, {"Baum", "haus", "Zelt"}, {}},
        {"false alarms", 0x0700, false, {"Zelt"}, {"Baum", "haus"}, {"Zelt"}},
        {"misspellings, nothing confirmed", 0x0701, false, {}, {}, {}},
        {"misspellings", 0x0701, false, {"Zelt", "Baum"}, {"Baum", "Zelt"}, {}},
        // Discarded in false-alarms mode, then the lists change their meaning.
        {"swapped to misspellings", 0x0700, true, {"Zelt"}, {"Baum", "haus"}, {}},
        {"swapped to false alarms", 0x0701, true, {"Zelt"}, {"Zelt"}, {"Baum", "haus"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReview review({"Haus Baum", "haus Zelt"}, c.Mode);
        // This word occurs in none of the texts. Its absence from the expected lists shows that
        // the hand-over replaces the old contents of both result lists instead of adding to them.
        review.MisspelledWords.AddWord(u"Alt");
        review.FalseAlarmWords.AddWord(u"Alt");
        ASSERT_TRUE(review.Run());
        // The words are discarded before the swap, so that the swap acts on lists that are already
        // divided.
        for (const std::string& text : c.Discard)
            review.State.ExcludeWord(U(text));
        if (c.Swap)
            review.State.ActionLayoutSwapWorkingModeExecute();
        review.State.StoreResults();
        EXPECT_EQ(Texts(review.MisspelledWords), c.Misspelled);
        EXPECT_EQ(Texts(review.FalseAlarmWords), c.FalseAlarms);
        // The hand-over empties all three working lists.
        EXPECT_EQ(review.State.FoundWords.Count(), 0);
        EXPECT_EQ(review.State.UnknownWords.Count(), 0);
        EXPECT_EQ(review.State.ExcludedList.Count(), 0);
        for (int i = 0; i < review.MisspelledWords.Count(); ++i)
            EXPECT_FALSE(review.MisspelledWords.Words(i)->Segments.empty())
                << "every result has its instances";
    }
}

// Only the excluded spelling becomes a result in misspellings mode. The twin haus stays unknown
// and must not slip in through a comparison that ignores case; the key keeps its upper case as
// well.
TEST(ReviewStoreResults, ExcludedCaseTwinIsNoResult) {
    TReview review({"haus HAUS"}, 0x0701);
    ASSERT_TRUE(review.Run());
    review.State.ExcludeWord(u"HAUS");
    review.State.StoreResults();
    ASSERT_THAT(Texts(review.MisspelledWords), ElementsAre("HAUS"));
    EXPECT_EQ(review.MisspelledWords.Keys(0), u"HAUS");
}

TEST(ReviewStoreResults, InstancesSurviveTheHandOver) {
    TReview review({"Haus", "Maus", "Haus Haus"});
    ASSERT_TRUE(review.Run());
    review.State.StoreResults();
    ASSERT_THAT(Texts(review.MisspelledWords), ElementsAre("Haus", "Maus"));
    const TUnknownWord* haus = review.MisspelledWords.Words(0);
    // There is one entry for each occurrence, not for each segment: Haus stands once in segment 1
    // and twice in segment 3, which gives 1, 3, 3. The instances are read after StoreResults, so
    // they must remain valid once the working lists are empty.
    ASSERT_EQ(haus->Segments.size(), 3u);
    EXPECT_EQ(haus->Segments[0]->SegmentId, 1);
    EXPECT_EQ(haus->Segments[1]->SegmentId, 3);
    EXPECT_EQ(haus->Segments[2]->SegmentId, 3);
}

} // namespace
