#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The 25 commands of the review window and the fixed facts about each: its category, its
// caption and its shortcut. The window makes one QAction per entry from this table; which
// actions are enabled, visible and reachable by their shortcut right now is the review
// state's to answer.
namespace Lintor {

enum class TReviewAction : std::uint8_t {
    ActionDiscardSelection,
    ActionDiscardMenu,
    ActionDiscardAll,
    ActionDiscardUpper,
    ActionDiscardUpperInSource,
    ActionDiscardAbbreviations,
    ActionAcceptSelection,
    ActionAcceptAll,
    ActionAcceptMenu,
    ActionAcceptUpper,
    ActionAcceptUpperInSource,
    ActionAcceptAbbreviations,
    ActionInstancePrevious,
    ActionInstanceNext,
    ActionLayoutIncFontSize,
    ActionLayoutDecFontSize,
    ActionLayoutSwapWorkingMode,
    ActionAcceptCopy,
    ActionDiscardCopy,
    ActionDiscardOpenMSWord,
    ActionDiscardOpenMSExcel,
    ActionAcceptOpenMSWord,
    ActionAcceptOpenMSExcel,
    ActionSpellerCheck,
    ActionHelpAbout,
};

inline constexpr int ReviewActionCount = 25;

// When an action's shortcut exists.
enum class TShortcutScope : std::uint8_t {
    ssNone,         // the action has no shortcut
    ssAlways,       // from creation on
    ssEitherList,   // while either list has the input focus
    ssWordList,     // while the unknown list has the input focus
    ssExcludedList, // while the excluded list has the input focus
};

struct TReviewActionInfo {
    TReviewAction Id;
    const char* Name;         // the action's name, for object names
    const char16_t* Category; // "Discard", "Accept", "Instance", "Layout", "Speller", "Help"
    const char16_t* Caption;  // the action's own caption; menus may compose another
    const char* Shortcut;     // in QKeySequence's portable text form; "" for none
    TShortcutScope Scope;
};

// In the order of TReviewAction: entry i describes the action with value i.
extern const std::array<TReviewActionInfo, ReviewActionCount> ReviewActions;

const TReviewActionInfo& ActionInfo(TReviewAction id);

// The window's popup menus.
enum class TReviewPopup : std::uint8_t {
    MainPopup,
    DiscardPopup,
    AcceptPopup,
    WordListPopup,
    ExcludedPopup,
};

// The named items of WordListPopup and ExcludedPopup whose caption, visibility or enabling
// the state answers beside their action's.
enum class TReviewMenuItem : std::uint8_t {
    miWordListDiscardSelection,
    miWordListDiscardAll,
    miWordListDiscard, // submenu
    miWordListExport,  // submenu
    miExcludedAcceptSelection,
    miExcludedAcceptAll,
    miExcludedAccept, // submenu
    miExcludedExport, // submenu
};

// One line of a popup menu, in order. A submenu's lines follow its meSubmenu line up to its
// meEnd line. A line with a named Item takes its caption, visibility and enabling from the
// state's Menu* answers (an action line also hides with its action); another action line
// takes its action's; a submenu without a named item has the fixed Caption.
struct TReviewMenuEntry {
    enum TKind : std::uint8_t { meAction, meSeparator, meSubmenu, meEnd };
    TKind Kind;
    TReviewAction Action = TReviewAction::ActionHelpAbout; // meAction
    bool Named = false;                                    // Item applies
    TReviewMenuItem Item = TReviewMenuItem::miWordListDiscardSelection;
    const char16_t* Caption = u""; // meSubmenu without a named item
};

const std::vector<TReviewMenuEntry>& PopupEntries(TReviewPopup popup);

// Where an export action sends a list's words.
enum class TExportTarget : std::uint8_t { etClipboard, etWordProcessor, etSpreadsheet };

} // namespace Lintor
