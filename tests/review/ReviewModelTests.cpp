// The review state as the window sees it: actions by id, their enabling, visibility,
// captions and shortcuts, the font size, the idle update and the instance display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "RecordingDesktopServices.h"
#include "ReviewFixture.h"
#include "TestFolder.h"

using namespace ReviewTest;
using Lintor::TExportTarget;
using Lintor::TReviewAction;
using Lintor::TReviewList;
using Lintor::TReviewMenuItem;
using Lintor::TReviewPopup;
using ::testing::ElementsAre;
using enum Lintor::TReviewAction;

namespace {

using TActions = std::vector<TReviewAction>;

// Relies on the enum values running from 0 without gaps, which OneEntryPerActionInEnumOrder checks
// against the table.
TActions AllActions() {
    TActions all;
    for (int i = 0; i < Lintor::ReviewActionCount; ++i)
        all.push_back(static_cast<TReviewAction>(i));
    return all;
}

// Keeps enum order, so the result can be compared directly with a list built from an ordered set.
TActions EnabledActions(const TSpellerConfirmState& state) {
    TActions enabled;
    for (TReviewAction id : AllActions())
        if (state.Enabled(id))
            enabled.push_back(id);
    return enabled;
}

TEST(ReviewActions, OneEntryPerActionInEnumOrder) {
    std::set<std::string> names;
    for (int i = 0; i < Lintor::ReviewActionCount; ++i) {
        const Lintor::TReviewActionInfo& info = Lintor::ReviewActions[i];
        EXPECT_EQ(static_cast<int>(info.Id), i) << info.Name;
        // insert reports false in second for a name already present, so a duplicate fails here.
        EXPECT_TRUE(names.insert(info.Name).second) << info.Name;
        // Every action is named Action, its category and its verb.
        std::u16string category = info.Category;
        // rfind starting at position 0 can match only at the very beginning, so a result of 0
        // means the name has this prefix.
        EXPECT_EQ(std::string(info.Name).rfind("Action" + A(category), 0), 0u) << info.Name;
        // A shortcut text and a scope go together: an entry has both or neither.
        EXPECT_EQ(*info.Shortcut == 0, info.Scope == Lintor::TShortcutScope::ssNone) << info.Name;
    }
    // Ties the count to the last enum value, so an action added behind it without raising the
    // count is noticed.
    EXPECT_EQ(static_cast<int>(ActionHelpAbout), Lintor::ReviewActionCount - 1);
}

TEST(ReviewActions, EnablingFollowsTheLists) {
    TReview review({"a b c"});
    TSpellerConfirmState& state = review.State;
    state.FormCreate(); // 9 points: both font actions enabled
    // These depend on neither list, so they are expected in every step below.
    const TActions always = {
        ActionInstancePrevious,  ActionInstanceNext,          ActionLayoutIncFontSize,
        ActionLayoutDecFontSize, ActionLayoutSwapWorkingMode, ActionSpellerCheck,
        ActionHelpAbout};
    // Enabled as soon as the unknown list has a row, whatever is selected. Discarding the
    // selection is left out because it needs a selected row as well.
    const TActions unknownRows = {ActionDiscardMenu,          ActionDiscardAll,
                                  ActionDiscardUpper,         ActionDiscardUpperInSource,
                                  ActionDiscardAbbreviations, ActionDiscardCopy,
                                  ActionDiscardOpenMSWord,    ActionDiscardOpenMSExcel};
    const TActions excludedEntries = {ActionAcceptAll,           ActionAcceptMenu,
                                      ActionAcceptUpper,         ActionAcceptUpperInSource,
                                      ActionAcceptAbbreviations, ActionAcceptCopy,
                                      ActionAcceptOpenMSWord,    ActionAcceptOpenMSExcel};
    // The set removes duplicates and sorts by enum value, the same order in which EnabledActions
    // collects.
    auto expected = [&](std::initializer_list<const TActions*> groups, TActions single) {
        std::set<TReviewAction> ids(single.begin(), single.end());
        for (const TActions* group : groups)
            ids.insert(group->begin(), group->end());
        return TActions(ids.begin(), ids.end());
    };

    // Before the run: nothing to move.
    EXPECT_EQ(EnabledActions(state), expected({&always}, {}));

    ASSERT_TRUE(review.Run());
    review.Select({}, "a");
    EXPECT_EQ(EnabledActions(state), expected({&always, &unknownRows}, {}))
        << "a focused row that is not selected moves nothing";
    review.Select({"b"}, "a");
    EXPECT_EQ(EnabledActions(state), expected({&always, &unknownRows}, {ActionDiscardSelection}));

    state.ExcludeWord(u"b");
    // Both selections are cleared after the move, so what is enabled now depends only on the lists
    // having entries.
    review.Select({}, "a");
    review.SelectExcluded({});
    EXPECT_EQ(EnabledActions(state), expected({&always, &unknownRows, &excludedEntries}, {}));
    review.SelectExcluded({"b"});
    EXPECT_EQ(EnabledActions(state),
              expected({&always, &unknownRows, &excludedEntries}, {ActionAcceptSelection}));

    // Moves the remaining words across and empties the unknown list; its whole group, the menu
    // button included, must go while the excluded group stays.
    state.ActionDiscardAllExecute();
    review.SelectExcluded({});
    EXPECT_EQ(EnabledActions(state), expected({&always, &excludedEntries}, {}));
}

TEST(ReviewActions, ExecuteRunsOnlyEnabledActions) {
    TReview review({"a b"});
    ASSERT_TRUE(review.Run());
    review.Select({}, "a");
    // A disabled action returns false and has no effect, which the empty popup list below confirms
    // for the menu.
    EXPECT_FALSE(review.State.Execute(ActionDiscardSelection));
    EXPECT_FALSE(review.State.Execute(ActionAcceptMenu)) << "no entry to accept";
    EXPECT_TRUE(review.View.Popups.empty());

    review.Select({"b"}, "b");
    EXPECT_TRUE(review.State.Execute(ActionDiscardSelection));
    EXPECT_THAT(review.Excluded(), ElementsAre("b"));

    // One word is left on each side by now, "a" unknown and "b" excluded, so both menus are
    // enabled and open in this order.
    EXPECT_TRUE(review.State.Execute(ActionDiscardMenu));
    EXPECT_TRUE(review.State.Execute(ActionAcceptMenu));
    EXPECT_THAT(review.View.Popups,
                ElementsAre(TReviewPopup::DiscardPopup, TReviewPopup::AcceptPopup));

    EXPECT_TRUE(review.State.Execute(ActionHelpAbout));
    EXPECT_EQ(review.View.Calls.back(), "about");

    // The export actions run the state's ExportWords on their list and target.
    TTestTmpDir folder;
    TRecordingDesktopServices services;
    review.State.DesktopServices = &services;
    struct TExportCase {
        TReviewAction Id;
        const char16_t* Clipboard;
        const char* Opened; // extension of the file handed to the desktop, "" for none
    };
    // Each export puts its text on the clipboard, and the two Open actions also hand over a file.
    // The spreadsheet text adds a tab and the instance count to each word, here 1; the other two
    // have one word per line.
    const TExportCase exports[] = {
        {ActionDiscardCopy, u"a\r\n", ""},
        {ActionDiscardOpenMSWord, u"a\r\n", ".rtf"},
        {ActionDiscardOpenMSExcel, u"a\t1\r\n", ".xlsx"},
        {ActionAcceptCopy, u"b\r\n", ""},
        {ActionAcceptOpenMSWord, u"b\r\n", ".rtf"},
        {ActionAcceptOpenMSExcel, u"b\t1\r\n", ".xlsx"},
    };
    for (const TExportCase& c : exports) {
        // Assigning a fresh value clears the records but keeps the object's address, which the
        // state still points to.
        services = {};
        EXPECT_TRUE(review.State.Execute(c.Id));
        EXPECT_EQ(services.Clipboard, c.Clipboard) << Lintor::ActionInfo(c.Id).Name;
        if (*c.Opened) {
            ASSERT_EQ(services.OpenedFiles.size(), 1u) << Lintor::ActionInfo(c.Id).Name;
            EXPECT_EQ(std::filesystem::path(services.OpenedFiles[0]).extension(), c.Opened);
        } else {
            EXPECT_TRUE(services.OpenedFiles.empty()) << Lintor::ActionInfo(c.Id).Name;
        }
        EXPECT_TRUE(services.Errors.empty());
    }
    // Exporting only reads: both lists are as they were before the loop.
    EXPECT_THAT(review.Unknown(), ElementsAre("a"));
    EXPECT_THAT(review.Excluded(), ElementsAre("b"));

    // The fake's counter adds up over runs, so the new run shows as an increase over this value.
    const int checks = review.Speller->Checked;
    EXPECT_TRUE(review.State.Execute(ActionSpellerCheck));
    EXPECT_GT(review.Speller->Checked, checks);
    EXPECT_THAT(review.Excluded(), ElementsAre("b")) << "a re-run keeps the review";

    EXPECT_TRUE(review.State.Execute(ActionLayoutSwapWorkingMode));
    EXPECT_EQ(review.State.WorkingMode, Lintor::MisspellingsMode);
}

TEST(ReviewFontSize, EightToFourteenNineAtCreationTenAtActivation) {
    TReview review({"a"});
    TSpellerConfirmState& state = review.State;
    state.FormCreate();
    EXPECT_EQ(state.FontSize, 9);
    EXPECT_THAT(review.View.FontSizes, ElementsAre(9));

    // Five steps lead from 9 to 14. The assertion comes before each step, because at the limit the
    // action is disabled and Execute would do nothing.
    for (int size = 10; size <= 14; ++size) {
        ASSERT_TRUE(state.Enabled(ActionLayoutIncFontSize)) << size - 1;
        EXPECT_TRUE(state.Execute(ActionLayoutIncFontSize));
        EXPECT_EQ(state.FontSize, size);
    }
    EXPECT_FALSE(state.Enabled(ActionLayoutIncFontSize)) << "14 is the largest";
    EXPECT_FALSE(state.Execute(ActionLayoutIncFontSize));
    EXPECT_EQ(state.FontSize, 14);

    // Activation sets 10 whatever was chosen before, here the maximum of 14.
    state.FormActivate();
    EXPECT_EQ(state.FontSize, 10) << "a chosen size does not survive a re-activation";

    // Starts one above the lower limit, so a single step reaches 8 and disables the action.
    state.ApplyFontSize(9);
    EXPECT_TRUE(state.Enabled(ActionLayoutDecFontSize));
    EXPECT_TRUE(state.Execute(ActionLayoutDecFontSize));
    EXPECT_EQ(state.FontSize, 8);
    EXPECT_FALSE(state.Enabled(ActionLayoutDecFontSize)) << "8 is the smallest";
    EXPECT_FALSE(state.Execute(ActionLayoutDecFontSize));
    EXPECT_EQ(state.FontSize, 8);
    EXPECT_TRUE(state.Enabled(ActionLayoutIncFontSize));

    // Each size change measures the excluded list's label again.
    review.View.Calls.clear();
    // The earlier calls were cleared, so the list shows exactly one label notice for this one
    // change.
    state.ApplyFontSize(12);
    EXPECT_THAT(review.View.Calls, ElementsAre("label"));
}

TEST(ReviewShortcuts, FocusShortcutsExistOnlyWhileTheirListHasTheFocus) {
    TReview review({"a"});
    TSpellerConfirmState& state = review.State;
    struct TCase {
        TReviewAction Id;
        const char* None;
        const char* WordList;
        const char* Excluded;
    };
    // The moving shortcuts work from both lists. Copy and the two exports use the same keys on
    // each side, so only the list with the focus may hold them; otherwise Ctrl+C would belong to
    // two actions at once. The fixed ones are equal in all three columns.
    const TCase cases[] = {
        {ActionDiscardSelection, "", "Ctrl+Right", "Ctrl+Right"},
        {ActionDiscardAll, "", "Ctrl+Shift+Right", "Ctrl+Shift+Right"},
        {ActionAcceptSelection, "", "Ctrl+Left", "Ctrl+Left"},
        {ActionAcceptAll, "", "Ctrl+Shift+Left", "Ctrl+Shift+Left"},
        {ActionDiscardCopy, "", "Ctrl+C", ""},
        {ActionDiscardOpenMSWord, "", "Ctrl+W", ""},
        {ActionDiscardOpenMSExcel, "", "Ctrl+E", ""},
        {ActionAcceptCopy, "", "", "Ctrl+C"},
        {ActionAcceptOpenMSWord, "", "", "Ctrl+W"},
        {ActionAcceptOpenMSExcel, "", "", "Ctrl+E"},
        {ActionInstancePrevious, "Ctrl+Down", "Ctrl+Down", "Ctrl+Down"},
        {ActionInstanceNext, "Ctrl+Up", "Ctrl+Up", "Ctrl+Up"},
        {ActionLayoutIncFontSize, "Ctrl+B", "Ctrl+B", "Ctrl+B"},
        {ActionLayoutDecFontSize, "Ctrl+S", "Ctrl+S", "Ctrl+S"},
        {ActionLayoutSwapWorkingMode, "Ctrl+M", "Ctrl+M", "Ctrl+M"},
        {ActionSpellerCheck, "F5", "F5", "F5"},
        {ActionDiscardMenu, "", "", ""},
        {ActionDiscardUpper, "", "", ""},
        {ActionAcceptAbbreviations, "", "", ""},
        {ActionHelpAbout, "", "", ""},
    };
    // The pointer to member picks the column, so one loop checks the whole table for each focus
    // situation.
    auto expectShortcuts = [&](const char* TCase::*column, const char* when) {
        for (const TCase& c : cases)
            EXPECT_EQ(state.Shortcut(c.Id), c.*column)
                << Lintor::ActionInfo(c.Id).Name << " " << when;
    };
    expectShortcuts(&TCase::None, "before any list had the focus");

    state.WordListViewEnter();
    expectShortcuts(&TCase::WordList, "in the unknown list");
    state.WordListViewExit();
    expectShortcuts(&TCase::None, "after leaving the unknown list");
    EXPECT_EQ(state.ActiveList, TReviewList::WordListView) << "the active list stays";

    // From one list straight into the other: the late exit takes nothing from the new list.
    state.WordListViewEnter();
    // The new list is entered before the old one is left. If the late exit cleared shortcuts
    // without looking at the active list, the excluded list would lose the ones it has just
    // received.
    state.ExcludedListBoxEnter();
    state.WordListViewExit();
    expectShortcuts(&TCase::Excluded, "in the excluded list");
    EXPECT_EQ(state.ActiveList, TReviewList::ExcludedListBox);
    state.ExcludedListBoxExit();
    expectShortcuts(&TCase::None, "after leaving the excluded list");
    // Entering and leaving the unknown list make two changes, entering it again the third,
    // entering the excluded list the fourth and leaving it the fifth. The late exit in between
    // adds none.
    EXPECT_EQ(review.View.ShortcutChanges, 5);
}

TEST(ReviewModeCaptions, PopupItemsFollowTheModeOnceItChanged) {
    using enum Lintor::TReviewMenuItem;
    struct TCaptions {
        std::u16string DiscardSelection, DiscardAll, Discard, AcceptSelection, AcceptAll, Accept;
        bool DiscardVisible;
    };
    // Takes a snapshot of what the mode can alter, so each situation is compared as a whole.
    auto captions = [](const TSpellerConfirmState& state) {
        return TCaptions{state.MenuCaption(miWordListDiscardSelection),
                         state.MenuCaption(miWordListDiscardAll),
                         state.MenuCaption(miWordListDiscard),
                         state.MenuCaption(miExcludedAcceptSelection),
                         state.MenuCaption(miExcludedAcceptAll),
                         state.MenuCaption(miExcludedAccept),
                         state.MenuVisible(miWordListDiscard)};
    };
    auto expectCaptions = [&](const TSpellerConfirmState& state, const TCaptions& expected,
                              const char* when) {
        TCaptions actual = captions(state);
        EXPECT_EQ(actual.DiscardSelection, expected.DiscardSelection) << when;
        EXPECT_EQ(actual.DiscardAll, expected.DiscardAll) << when;
        EXPECT_EQ(actual.Discard, expected.Discard) << when;
        EXPECT_EQ(actual.AcceptSelection, expected.AcceptSelection) << when;
        EXPECT_EQ(actual.AcceptAll, expected.AcceptAll) << when;
        EXPECT_EQ(actual.Accept, expected.Accept) << when;
        EXPECT_EQ(actual.DiscardVisible, expected.DiscardVisible) << when;
        // The three group actions on the discard side share the visibility of their submenu, so
        // the button's popup drops them too.
        for (TReviewAction id :
             {ActionDiscardUpper, ActionDiscardUpperInSource, ActionDiscardAbbreviations})
            EXPECT_EQ(state.Visible(id), expected.DiscardVisible) << when;
        // The accept side keeps its group actions in both modes, and the two main discard actions
        // never disappear.
        for (TReviewAction id :
             {ActionAcceptUpper, ActionAcceptUpperInSource, ActionAcceptAbbreviations,
              ActionDiscardSelection, ActionDiscardAll})
            EXPECT_TRUE(state.Visible(id)) << when;
        EXPECT_EQ(state.MenuCaption(miWordListExport), u"Export");
        EXPECT_EQ(state.MenuCaption(miExcludedExport), u"Export");
    };
    // Captions before any mode change. They are shorter than the false-alarms set below, so a
    // state that starts in that mode can be told from one that has returned to it.
    const TCaptions designed{u"Selected Words", u"All Words", u"Discard", u"Selected Words",
                             u"All Words",      u"Accept",    true};
    const TCaptions misspellings{
        u"Confirm Selected Words", u"Confirm All Words", u"Confirm", u"Unconfirm Selected Words",
        u"Unconfirm All Words",    u"Unconfirm",         false};
    const TCaptions falseAlarms{u"Discard Selected Words",
                                u"Discard All Words",
                                u"Discard",
                                u"Accept Selected Words",
                                u"Accept All Words",
                                u"Accept",
                                true};

    TReview review({"a"});
    expectCaptions(review.State, designed, "initialised in false-alarms mode");
    // The first change leads to misspellings mode and the second back, but the designed captions
    // do not come back with it.
    review.State.ActionLayoutSwapWorkingModeExecute();
    expectCaptions(review.State, misspellings, "after one change");
    review.State.ActionLayoutSwapWorkingModeExecute();
    expectCaptions(review.State, falseAlarms, "after two changes");
    // The buttons and DiscardPopup keep the actions' own captions.
    EXPECT_EQ(review.State.Caption(ActionDiscardSelection), u"Selected Words");
    EXPECT_EQ(review.State.Caption(ActionDiscardMenu), u"\u25BC");

    // A low byte of 1 selects misspellings mode. Starting there sets that mode's captions at once,
    // with no change needed.
    TReview misspelling({"a"}, 0x0701);
    expectCaptions(misspelling.State, misspellings, "initialised in misspellings mode");
}

// A popup as the window shows it: visible lines only, "-" for a separator, a submenu as
// "Caption[" ... "]".
std::vector<std::string> Render(const TSpellerConfirmState& state, TReviewPopup popup) {
    std::vector<std::string> lines;
    // Counts the open submenus inside a hidden one. Hiding sets it to 1, a nested submenu raises
    // it to 2 and its end lowers it to 1; the hidden submenu's own end brings it to 0 and is
    // skipped as well, so no stray "]" appears.
    int hiddenDepth = 0;
    for (const Lintor::TReviewMenuEntry& entry : Lintor::PopupEntries(popup)) {
        using E = Lintor::TReviewMenuEntry;
        if (hiddenDepth > 0) {
            hiddenDepth += entry.Kind == E::meSubmenu ? 1 : entry.Kind == E::meEnd ? -1 : 0;
            continue;
        }
        switch (entry.Kind) {
        case E::meAction:
            // A named entry must pass two tests, its own visibility and that of its action; an
            // unnamed one depends on its action alone and takes the action's caption.
            if (entry.Named ? state.MenuVisible(entry.Item) && state.Visible(entry.Action)
                            : state.Visible(entry.Action))
                lines.push_back(
                    A(entry.Named ? state.MenuCaption(entry.Item) : state.Caption(entry.Action)));
            break;
        case E::meSeparator:
            // Separators have no visibility of their own and are listed even when everything after
            // them is hidden.
            lines.push_back("-");
            break;
        case E::meSubmenu:
            // Only a named submenu can be hidden. Its caption comes from the state, while an
            // unnamed one carries a fixed caption in the table.
            if (entry.Named && !state.MenuVisible(entry.Item))
                hiddenDepth = 1;
            else
                lines.push_back(
                    A(entry.Named ? state.MenuCaption(entry.Item) : std::u16string(entry.Caption)) +
                    "[");
            break;
        case E::meEnd:
            lines.push_back("]");
            break;
        }
    }
    return lines;
}

TEST(ReviewModeCaptions, PopupsShowWhatTheModeAllows) {
    TReview review({"a"});
    TSpellerConfirmState& state = review.State;
    EXPECT_THAT(Render(state, TReviewPopup::MainPopup),
                ElementsAre("Previous Instance", "Next Instance", "-", "Enlarge Font",
                            "Reduce Font", "-", "Change Working Mode"));
    EXPECT_THAT(Render(state, TReviewPopup::DiscardPopup),
                ElementsAre("Selected Words", "All Words", "-", "UPPERCASE Words",
                            "UPPERCASE Words also in Source", "Abbreviations"));
    EXPECT_THAT(Render(state, TReviewPopup::WordListPopup),
                ElementsAre("Selected Words", "All Words", "Discard[", "UPPERCASE Words",
                            "UPPERCASE Words also in Source", "Abbreviations", "]", "-",
                            "Previous Instance", "Next Instance", "-", "Export[", "Open in MS Word",
                            "Open in MS Excel", "-", "Copy to Clipboard", "]", "Settings[",
                            "Enlarge Font", "Reduce Font", "-", "Change Working Mode", "]"));

    state.ActionLayoutSwapWorkingModeExecute();
    // The three group actions are gone but the separator before them remains, which is why the
    // list ends in "-".
    EXPECT_THAT(Render(state, TReviewPopup::DiscardPopup),
                ElementsAre("Selected Words", "All Words", "-"));
    EXPECT_THAT(Render(state, TReviewPopup::AcceptPopup),
                ElementsAre("Selected Words", "All Words", "-", "UPPERCASE Words",
                            "UPPERCASE Words also in Source", "Abbreviations"));
    // Compared with the list in the other mode, the Discard submenu is missing from its opening
    // line to its closing bracket, and the first two captions are the mode's own.
    EXPECT_THAT(Render(state, TReviewPopup::WordListPopup),
                ElementsAre("Confirm Selected Words", "Confirm All Words", "-", "Previous Instance",
                            "Next Instance", "-", "Export[", "Open in MS Word", "Open in MS Excel",
                            "-", "Copy to Clipboard", "]", "Settings[", "Enlarge Font",
                            "Reduce Font", "-", "Change Working Mode", "]"));
    // The matching submenu of the excluded list stays, under its new caption.
    EXPECT_THAT(Render(state, TReviewPopup::ExcludedPopup),
                ElementsAre("Unconfirm Selected Words", "Unconfirm All Words", "Unconfirm[",
                            "UPPERCASE Words", "UPPERCASE Words also in Source", "Abbreviations",
                            "]", "-", "Previous Instance", "Next Instance", "-", "Export[",
                            "Open in MS Word", "Open in MS Excel", "-", "Copy to Clipboard", "]",
                            "Settings[", "Enlarge Font", "Reduce Font", "-", "Change Working Mode",
                            "]"));
}

TEST(ReviewModeCaptions, DiscardedLabelGivesWayToItsShortCaption) {
    struct TCase {
        std::uint16_t ModeAndOptions;
        int ListBoxWidth;
        const char16_t* Expected;
    };
    // Each caption is measured as 10 units per character.
    auto width = [](const std::u16string& caption) { return 10 * int(caption.size()); };
    // Each pair has a width that just fits and one that is a unit too small. Equal widths still
    // take the long caption.
    const TCase cases[] = {
        {0x0700, 130, u"&False Alarms"}, // 13 characters: exactly as wide as the list
        {0x0700, 129, u"&False Al."},
        {0x0701, 180, u"Real &Misspellings"},
        {0x0701, 179, u"&Misspellings"},
        {0x0701, 0, u"&Misspellings"}, // the short one even when it does not fit either
    };
    for (const TCase& c : cases) {
        TReview review({"a"}, c.ModeAndOptions);
        EXPECT_EQ(review.State.DiscardedLabelCaption(width, c.ListBoxWidth), c.Expected)
            << c.ListBoxWidth;
    }
}

TEST(ReviewActivation, FocusFirstItems) {
    struct TCase {
        std::vector<std::string> Targets;
        std::vector<std::string> Excluded;
        std::vector<TReviewList> Focused;
        const char* FocusedRow;
    };
    // An unknown list with rows takes the focus, and so does one next to an empty excluded list;
    // the first case meets both conditions and is therefore notified twice. Only when the unknown
    // list is empty and the other is not does the excluded list get the focus.
    const TCase cases[] = {
        {{"a b"}, {}, {TReviewList::WordListView, TReviewList::WordListView}, "a"},
        {{"a b"}, {"b"}, {TReviewList::WordListView}, "a"},
        {{"a b"}, {"a", "b"}, {TReviewList::ExcludedListBox}, ""},
        {{}, {}, {TReviewList::WordListView}, ""},
    };
    for (const TCase& c : cases) {
        TReview review(c.Targets);
        ASSERT_TRUE(review.Run());
        for (const std::string& text : c.Excluded)
            review.State.ExcludeWord(U(text));
        // Selections, focused row and recorded calls are all cleared, so everything checked below
        // comes from the activation.
        review.Select({}, "");
        review.SelectExcluded({});
        review.View.Focused.clear();
        review.State.FormActivate();
        EXPECT_EQ(review.View.Focused, c.Focused) << c.Excluded.size();
        EXPECT_EQ(review.FocusedUnknown(), c.FocusedRow);
        // The first excluded entry is selected even where the unknown list takes the focus, as in
        // the second case.
        if (!c.Excluded.empty())
            EXPECT_EQ(review.SelectedExcluded(), std::vector<std::string>{c.Excluded[0]});
        else
            EXPECT_TRUE(review.SelectedExcluded().empty());
    }
}

TEST(ReviewIdleUpdate, OptionsFrameLeftWithoutApplyClosesWithUndo) {
    TReview review({"a"});
    auto& frame = review.State.OptionsFrame;
    frame.ActionSettingsExecute();
    frame.SetChecked(5, true);
    // The first argument tells whether the focus is inside the options frame, the second is the
    // width of the unknown list. The same call with false is what closes the frame.
    review.State.MainActionListUpdate(true, 100);
    EXPECT_TRUE(frame.Expanded) << "the focus is inside the frame";
    EXPECT_EQ(frame.SettingsLabelCaption, u"Editing...");
    review.State.MainActionListUpdate(false, 100);
    EXPECT_FALSE(frame.Expanded);
    EXPECT_EQ(frame.GetCheckBoxes(), 7) << "the edits are dropped";
    // The fake records the options of each segment it checks, so an empty record means that no run
    // took place.
    EXPECT_EQ(review.Speller->OptionsSeen.size(), 0u) << "nothing is applied";
}

TEST(ReviewIdleUpdate, FocusedRowBecomesSelectedWhenAtMostOneIs) {
    struct TCase {
        std::vector<std::string> Selected;
        std::string Focused;
        std::vector<std::string> After;
    };
    // With none or one row selected the selection follows the focus, so "a" gives way to "b". Two
    // selected rows are left alone even though the focused row is not among them.
    const TCase cases[] = {
        {{}, "b", {"b"}},
        {{"a"}, "b", {"b"}},
        {{"a", "c"}, "b", {"a", "c"}}, // a multiple selection stays
        {{"b"}, "b", {"b"}},
        {{}, "", {}}, // no focused row
    };
    for (const TCase& c : cases) {
        TReview review({"a b c"});
        ASSERT_TRUE(review.Run());
        review.Select(c.Selected, c.Focused);
        review.State.MainActionListUpdate(false, 100);
        EXPECT_EQ(review.SelectedUnknown(), c.After) << c.Selected.size();
    }
}

TEST(ReviewIdleUpdate, ColumnsAreRefitOnlyAfterAWidthChangeOrAHeaderNotice) {
    TReview review({"a"});
    TSpellerConfirmState& state = review.State;
    // The first update counts as a width change and refits. Repeating 300 does nothing, while a
    // single pixel less is enough for the second refit.
    state.MainActionListUpdate(false, 300);
    EXPECT_EQ(review.View.Refits, 1);
    state.MainActionListUpdate(false, 300);
    EXPECT_EQ(review.View.Refits, 1);
    state.MainActionListUpdate(false, 299);
    EXPECT_EQ(review.View.Refits, 2);
    // The notice forces one refit at an unchanged width and is used up by it: two updates follow,
    // but the count rises only from 2 to 3.
    state.WordListViewColumnsResized();
    state.MainActionListUpdate(false, 299);
    state.MainActionListUpdate(false, 299);
    EXPECT_EQ(review.View.Refits, 3);
}

// Three segments hold "x" (one of them twice), one holds "y".
struct TInstanceReview : TReview {
    // "x" is reported once for each of the four segments, since "+x" is passed over, which gives
    // it four instances. "y" has one, in the second segment.
    TInstanceReview() : TReview({"x", "x y", "x", "+x x"}) {
        EXPECT_TRUE(Run());
        // Makes the unknown list the active one, so that its focused row supplies the current
        // word.
        State.WordListViewEnter();
    }
    void Focus(const std::string& text) { Select({text}, text); }
    // Moving or typing only changes the position. The idle update limits it to the word's range
    // and fills the display, so it has to run before the result is read.
    int Shown() {
        State.MainActionListUpdate(false, 100);
        return State.LastShown.Instance;
    }
};

TEST(ReviewInstances, CounterStaysWithinTheWordsInstances) {
    TInstanceReview review;
    TSpellerConfirmState& state = review.State;
    review.Focus("x");
    EXPECT_EQ(review.Shown(), 1);
    EXPECT_EQ(state.InstanceMinimum, 1);
    EXPECT_EQ(state.InstanceMaximum, 4);
    EXPECT_EQ(state.InstanceDisplay.CountLabel, u"of 4");

    // The position is at 1 already, so this must neither wrap to 4 nor fall to 0.
    state.Execute(ActionInstancePrevious);
    EXPECT_EQ(review.Shown(), 1) << "no wrap below the first instance";
    for (int n = 2; n <= 4; ++n) {
        state.Execute(ActionInstanceNext);
        EXPECT_EQ(review.Shown(), n);
    }
    // The fourth instance lies in the last segment, whose text is shown whole, with the word that
    // was not reported.
    EXPECT_EQ(state.InstanceDisplay.Target, u"+x x");
    state.Execute(ActionInstanceNext);
    EXPECT_EQ(review.Shown(), 4) << "no wrap above the last instance";

    // The position carries over to another word, within its instances.
    review.Focus("y");
    // The position was 4 and "y" has one instance, so it is cut down to 1.
    EXPECT_EQ(review.Shown(), 1);
    EXPECT_EQ(state.InstanceMaximum, 1);
    EXPECT_EQ(state.InstanceDisplay.CountLabel, u"of 1");
    EXPECT_EQ(state.InstanceDisplay.Target, u"x y");

    struct TTyped {
        int Typed;
        int Shown;
    };
    review.Focus("x");
    // Values below the range give 1 and values above it give 4. 40000 does not fit a signed 16-bit
    // number: wrapped around it would be -25536 and show instance 1 instead of 4.
    for (TTyped t : {TTyped{0, 1}, TTyped{-5, 1}, TTyped{3, 3}, TTyped{4, 4}, TTyped{5, 4},
                     TTyped{40000, 4}}) {
        state.SetInstancePosition(t.Typed);
        EXPECT_EQ(review.Shown(), t.Shown) << t.Typed;
    }
}

TEST(ReviewInstances, NoCurrentWordShowsNothing) {
    TInstanceReview review;
    TSpellerConfirmState& state = review.State;
    review.Focus("x");
    ASSERT_EQ(review.Shown(), 1);

    // Entering makes the excluded list the active one. It has no entry and so no current word,
    // although "x" is still focused in the other list; range, position and texts all fall back to
    // nothing.
    state.ExcludedListBoxEnter(); // an empty excluded list
    EXPECT_EQ(review.Shown(), 0);
    EXPECT_EQ(state.InstancePosition, 0);
    EXPECT_EQ(state.InstanceMinimum, 0);
    EXPECT_EQ(state.InstanceMaximum, 0);
    EXPECT_EQ(state.InstanceDisplay.CountLabel, u"of 0");
    EXPECT_TRUE(state.InstanceDisplay.Source.empty());
    EXPECT_TRUE(state.InstanceDisplay.Target.empty());

    // The excluded list's current entry is its caret, not its selection.
    state.ExcludeWord(u"y");
    // The caret is set by hand in both directions, so the result does not depend on where
    // excluding the word left it.
    state.ExcludedList.SetItemIndex(-1);
    EXPECT_EQ(review.Shown(), 0);
    state.ExcludedList.SetItemIndex(0);
    EXPECT_EQ(review.Shown(), 1);
    EXPECT_EQ(state.LastShown.Text, u"y");
}

TEST(ReviewInstances, DisplayIsRefreshedOnlyOnAChange) {
    TInstanceReview review;
    TSpellerConfirmState& state = review.State;
    review.Focus("x");
    review.Shown();
    const int repaints = review.View.Repaints;
    // A marker no segment contains: if the update filled the display again, it would be
    // overwritten.
    state.InstanceDisplay.Source = u"stale";
    review.Shown();
    EXPECT_EQ(state.InstanceDisplay.Source, u"stale") << "the same word and instance";
    EXPECT_EQ(review.View.Repaints, repaints);

    state.Execute(ActionInstanceNext);
    review.Shown();
    // Going from instance 1 to 2 changes the counter in the focused row's cell, which takes
    // exactly one repaint.
    EXPECT_EQ(review.View.Repaints, repaints + 1) << "the focused row shows the instance";
    state.WordListViewExit();
    // The instance moves on to 3, but the list has been left, so its cell no longer shows the
    // counter and needs no repaint.
    state.Execute(ActionInstanceNext);
    review.Shown();
    EXPECT_EQ(review.View.Repaints, repaints + 1) << "not while the list lacks the focus";
}

TEST(ReviewInstances, EveryWholeOccurrenceIsHighlightedInAnyCase) {
    struct TCase {
        const char* Target;
        const char* Word;
        std::vector<Lintor::TInstanceDisplay::TRange> Expected;
    };
    // Each range is a start and a length. In the first text the matches begin at 0, 5 and 19; the
    // one at 10 is skipped because "boot" follows directly. In the last, "aa" inside "aaa" touches
    // another letter, so only the one at 4 counts.
    const TCase cases[] = {
        {"Haus haus Hausboot HAUS", "Haus", {{0, 4}, {5, 4}, {19, 4}}},
        {"Haus1 (haus)", "haus", {{0, 4}, {7, 4}}}, // a digit is no letter here
        {"Rathaus", "haus", {}},
        {"aaa aa", "aa", {{4, 2}}},
    };
    for (const TCase& c : cases) {
        Lintor::TSegmentData segment(1, u"Quelle", U(c.Target));
        TUnknownWord word(U(c.Word));
        // The word keeps a pointer, so the segment has to outlive its use. Both are made by hand
        // here, without a run.
        word.Segments.push_back(&segment);
        TSpellerConfirmState state;
        // Calls the display step directly with the word, its instance counted from 1, and its
        // text, so neither an active list nor an idle update is involved.
        state.ShowInstance({&word, 1, word.Text});
        EXPECT_EQ(state.InstanceDisplay.Highlights, c.Expected) << c.Target;
        EXPECT_EQ(state.InstanceDisplay.Source, u"Quelle");
        EXPECT_EQ(state.InstanceDisplay.CountLabel, u"of 1");
    }
}

TEST(ReviewInstances, FocusedRowShowsTheCounterAgainstItsCount) {
    TInstanceReview review;
    review.Focus("x");
    ASSERT_EQ(review.Shown(), 1);
    review.State.Execute(ActionInstanceNext);
    review.Shown();
    // The focused row shows position and total, the other row just its total. With two words the
    // valid rows are 0 and 1, so -1 and 2 give empty text.
    EXPECT_EQ(review.State.InstancesCellText(review.Row("x")), u"2 of 4");
    EXPECT_EQ(review.State.InstancesCellText(review.Row("y")), u"1");
    EXPECT_EQ(review.State.InstancesCellText(-1), u"");
    EXPECT_EQ(review.State.InstancesCellText(2), u"");
}

// Leaves the first segment out while option bit 2 is set.
class TSkippingSpeller : public TFakeSpeller {
public:
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t options,
                              std::int32_t& wordCount, const TOnWord& onWord) override {
        // Returns before the base class is reached, so for a skipped segment no word is reported
        // and the fake's counters and option record do not move.
        if ((options & 4) != 0 && segment.SegmentId == 1) {
            wordCount = 0;
            return 0;
        }
        return TFakeSpeller::CheckSegment(segment, options, wordCount, onWord);
    }
};

// A run makes its words anew: the display shows the new word's instances, also when the new
// word has the text, the instance and the place in memory of the one it replaces.
TEST(ReviewInstances, ARunShowsItsOwnWordsInstances) {
    TReview review({"x", "x"}, 0x0000);
    // Replaces the speller in the state before the first run. The options start at 0, so both
    // segments are checked and the word has two instances.
    review.State.Speller = std::make_shared<TSkippingSpeller>();
    ASSERT_TRUE(review.Run());
    review.State.WordListViewEnter();
    review.State.MainActionListUpdate(false, 100);
    ASSERT_EQ(review.State.InstanceDisplay.CountLabel, u"of 2");

    // 4 leaves the first segment out and gives one instance; 0 brings it back and gives two. Text
    // and instance number stay the same each time, so comparing those alone would miss the change.
    for (int options : {4, 0}) {
        SCOPED_TRACE(options);
        // The byte is set directly, without the options frame, and takes effect with the run that
        // follows.
        review.State.Options = static_cast<std::uint8_t>(options);
        ASSERT_TRUE(review.State.DoSpellCheck(true));
        review.State.MainActionListUpdate(false, 100);
        // Compares addresses: the display must refer to the word now in the list and not to the
        // one from the run before.
        EXPECT_EQ(review.State.LastShown.Word, review.State.UnknownWords.Words(0));
        EXPECT_EQ(review.State.InstanceDisplay.CountLabel, options == 4 ? u"of 1" : u"of 2");
    }
}

TEST(ReviewInstances, CounterCoversAtMost32767Instances) {
    // One segment more than 32767, the largest signed 16-bit value, so the limit and the real
    // number of instances differ by one.
    std::vector<std::string> targets(32768, "x");
    TReview review(targets);
    ASSERT_TRUE(review.Run());
    review.State.WordListViewEnter();
    review.Select({"x"}, "x");
    // Beyond both the limit and the number of instances. The position must end at 32767, not at
    // 32768 and not at a wrapped negative value.
    review.State.SetInstancePosition(40000);
    review.State.MainActionListUpdate(false, 100);
    EXPECT_EQ(review.State.InstanceMaximum, 32767);
    EXPECT_EQ(review.State.LastShown.Instance, 32767);
}

} // namespace

// This test program carries no version information: the window keeps its designed title.
TEST(ReviewWindowTitle, DesignedTitleWithoutVersionInformation) {
    TReview review({"a"});
    // Emptied first, so the title found afterwards must have been set by FormCreate.
    review.State.WindowTitle.clear();
    review.State.FormCreate();
    EXPECT_EQ(review.State.WindowTitle, u"Kelvo Lintor Spell Checker");
}
