/*
 * Supplies the constant data from which the review window's commands and popup menus can be built.
 * One table describes the actions and is indexed directly by the enum value; the menus refer to
 * actions by that same value and hold no captions of their own except for the Settings submenu.
 * Small helpers write a menu as a flat list in which submenu and end lines act as brackets, and
 * PopupEntries hands out the finished lists by reference. Nothing here changes after it has been
 * built.
 */
#include "review/UReviewActions.h"

namespace Lintor {

using enum TReviewAction;
using enum TShortcutScope;

// The position is the key: ActionDiscardAll has the value 2 and must stay at index 2. A new action
// therefore needs the same place here and in the enum, and a higher ReviewActionCount; with too
// few rows the last ones would be zeroed, with null names. Ctrl+C, Ctrl+W and Ctrl+E each occur
// twice, once for ssWordList and once for ssExcludedList. These scopes must not overlap, because
// Qt treats a key sequence with two live owners as ambiguous and triggers neither action.
const std::array<TReviewActionInfo, ReviewActionCount> ReviewActions{{
    {ActionDiscardSelection, "ActionDiscardSelection", u"Discard", u"Selected Words", "Ctrl+Right",
     ssEitherList},
    {ActionDiscardMenu, "ActionDiscardMenu", u"Discard", u"\u25BC", "", ssNone},
    {ActionDiscardAll, "ActionDiscardAll", u"Discard", u"All Words", "Ctrl+Shift+Right",
     ssEitherList},
    {ActionDiscardUpper, "ActionDiscardUpper", u"Discard", u"UPPERCASE Words", "", ssNone},
    {ActionDiscardUpperInSource, "ActionDiscardUpperInSource", u"Discard",
     u"UPPERCASE Words also in Source", "", ssNone},
    {ActionDiscardAbbreviations, "ActionDiscardAbbreviations", u"Discard", u"Abbreviations", "",
     ssNone},
    {ActionAcceptSelection, "ActionAcceptSelection", u"Accept", u"Selected Words", "Ctrl+Left",
     ssEitherList},
    {ActionAcceptAll, "ActionAcceptAll", u"Accept", u"All Words", "Ctrl+Shift+Left", ssEitherList},
    {ActionAcceptMenu, "ActionAcceptMenu", u"Accept", u"\u25BC", "", ssNone},
    {ActionAcceptUpper, "ActionAcceptUpper", u"Accept", u"UPPERCASE Words", "", ssNone},
    {ActionAcceptUpperInSource, "ActionAcceptUpperInSource", u"Accept",
     u"UPPERCASE Words also in Source", "", ssNone},
    {ActionAcceptAbbreviations, "ActionAcceptAbbreviations", u"Accept", u"Abbreviations", "",
     ssNone},
    // The up-down control counts upwards to the next instance.
    {ActionInstancePrevious, "ActionInstancePrevious", u"Instance", u"Previous Instance",
     "Ctrl+Down", ssAlways},
    {ActionInstanceNext, "ActionInstanceNext", u"Instance", u"Next Instance", "Ctrl+Up", ssAlways},
    {ActionLayoutIncFontSize, "ActionLayoutIncFontSize", u"Layout", u"Enlarge Font", "Ctrl+B",
     ssAlways},
    {ActionLayoutDecFontSize, "ActionLayoutDecFontSize", u"Layout", u"Reduce Font", "Ctrl+S",
     ssAlways},
    {ActionLayoutSwapWorkingMode, "ActionLayoutSwapWorkingMode", u"Layout", u"Change Working Mode",
     "Ctrl+M", ssAlways},
    {ActionAcceptCopy, "ActionAcceptCopy", u"Accept", u"Copy to Clipboard", "Ctrl+C",
     ssExcludedList},
    {ActionDiscardCopy, "ActionDiscardCopy", u"Discard", u"Copy to Clipboard", "Ctrl+C",
     ssWordList},
    {ActionDiscardOpenMSWord, "ActionDiscardOpenMSWord", u"Discard", u"Open in MS Word", "Ctrl+W",
     ssWordList},
    {ActionDiscardOpenMSExcel, "ActionDiscardOpenMSExcel", u"Discard", u"Open in MS Excel",
     "Ctrl+E", ssWordList},
    {ActionAcceptOpenMSWord, "ActionAcceptOpenMSWord", u"Accept", u"Open in MS Word", "Ctrl+W",
     ssExcludedList},
    {ActionAcceptOpenMSExcel, "ActionAcceptOpenMSExcel", u"Accept", u"Open in MS Excel", "Ctrl+E",
     ssExcludedList},
    {ActionSpellerCheck, "ActionSpellerCheck", u"Speller", u"Check", "F5", ssAlways},
    {ActionHelpAbout, "ActionHelpAbout", u"Help", u"About...", "", ssNone},
}};

// Indexes without a range check or a comparison with Id, so it relies on the table's order and on
// id being a declared enumerator. The reference stays valid for the whole run.
const TReviewActionInfo& ActionInfo(TReviewAction id) {
    return ReviewActions[static_cast<std::size_t>(id)];
}

namespace {

using enum TReviewMenuItem;
using TEntry = TReviewMenuEntry;

// Named stays false here, so the line follows its action alone and the default in its Item field
// means nothing.
TEntry Item(TReviewAction id) {
    return {TEntry::meAction, id};
}
// Setting Named is what makes the Item field count; the action still says what the line runs.
TEntry Item(TReviewAction id, TReviewMenuItem named) {
    return {TEntry::meAction, id, true, named};
}
// The action is only a filler to reach the later fields of the aggregate; it has no meaning on a
// submenu line. Every Submenu needs a matching End further on, or the lines after it would fall
// into the submenu.
TEntry Submenu(TReviewMenuItem named) {
    return {TEntry::meSubmenu, ActionHelpAbout, true, named};
}
// Here the named item is the filler, switched off by Named being false. Only the pointer is
// stored, so the caption must be a literal or live as long as the lists.
TEntry Submenu(const char16_t* caption) {
    return {TEntry::meSubmenu, ActionHelpAbout, false, miWordListDiscardSelection, caption};
}
const TEntry Separator{TEntry::meSeparator};
// Carries no name of the submenu it closes: it ends the one opened last.
const TEntry End{TEntry::meEnd};

// Brings its own End, so the six lines can be appended to a menu as one complete block.
std::vector<TEntry> SettingsSubmenu() {
    return {Submenu(u"Settings"),
            Item(ActionLayoutIncFontSize),
            Item(ActionLayoutDecFontSize),
            Separator,
            Item(ActionLayoutSwapWorkingMode),
            End};
}

// The head is taken by value and extended, so the caller's list is untouched. It must have closed
// its submenus, otherwise the tail would be nested in the last open one.
std::vector<TEntry> Joined(std::vector<TEntry> head, const std::vector<TEntry>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The first call builds all five lists, whichever popup is asked for; later calls return the same
// vectors. Callers may keep the reference and need not copy.
const std::vector<TReviewMenuEntry>& PopupEntries(TReviewPopup popup) {
    // This menu and the next two are flat and have no named items, so each action line shows what
    // its action says.
    static const std::vector<TEntry> mainPopup = {
        Item(ActionInstancePrevious),     Item(ActionInstanceNext),      Separator,
        Item(ActionLayoutIncFontSize),    Item(ActionLayoutDecFontSize), Separator,
        Item(ActionLayoutSwapWorkingMode)};
    static const std::vector<TEntry> discardPopup = {Item(ActionDiscardSelection),
                                                     Item(ActionDiscardAll),
                                                     Separator,
                                                     Item(ActionDiscardUpper),
                                                     Item(ActionDiscardUpperInSource),
                                                     Item(ActionDiscardAbbreviations)};
    static const std::vector<TEntry> acceptPopup = {Item(ActionAcceptSelection),
                                                    Item(ActionAcceptAll),
                                                    Separator,
                                                    Item(ActionAcceptUpper),
                                                    Item(ActionAcceptUpperInSource),
                                                    Item(ActionAcceptAbbreviations)};
    // Gives 23 lines, 17 of its own and 6 for Settings. Four of them are named: the two actions at
    // the top and the two submenus that follow. The three actions inside the Discard submenu are
    // the same ones as in discardPopup, so a change to one list usually concerns the other.
    static const std::vector<TEntry> wordListPopup =
        Joined({Item(ActionDiscardSelection, miWordListDiscardSelection),
                Item(ActionDiscardAll, miWordListDiscardAll), Submenu(miWordListDiscard),
                Item(ActionDiscardUpper), Item(ActionDiscardUpperInSource),
                Item(ActionDiscardAbbreviations), End, Separator, Item(ActionInstancePrevious),
                Item(ActionInstanceNext), Separator, Submenu(miWordListExport),
                Item(ActionDiscardOpenMSWord), Item(ActionDiscardOpenMSExcel), Separator,
                Item(ActionDiscardCopy), End},
               SettingsSubmenu());
    // Has the same line structure as wordListPopup, with the Accept actions in place of the
    // Discard ones; the instance and layout lines are identical. Keep both in step when a line is
    // added to either.
    static const std::vector<TEntry> excludedPopup = Joined(
        {Item(ActionAcceptSelection, miExcludedAcceptSelection),
         Item(ActionAcceptAll, miExcludedAcceptAll), Submenu(miExcludedAccept),
         Item(ActionAcceptUpper), Item(ActionAcceptUpperInSource), Item(ActionAcceptAbbreviations),
         End, Separator, Item(ActionInstancePrevious), Item(ActionInstanceNext), Separator,
         Submenu(miExcludedExport), Item(ActionAcceptOpenMSWord), Item(ActionAcceptOpenMSExcel),
         Separator, Item(ActionAcceptCopy), End},
        SettingsSubmenu());
    switch (popup) {
    case TReviewPopup::MainPopup:
        return mainPopup;
    case TReviewPopup::DiscardPopup:
        return discardPopup;
    case TReviewPopup::AcceptPopup:
        return acceptPopup;
    case TReviewPopup::WordListPopup:
        return wordListPopup;
    // Leaves the switch so that the function ends in a return for every value. A new popup without
    // its own case would also end up here and receive the excluded list's menu.
    case TReviewPopup::ExcludedPopup:
        break;
    }
    return excludedPopup;
}

} // namespace Lintor
