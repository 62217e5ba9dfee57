#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/UDesktopServices.h"
#include "core/ULTSpellerClasses.h"
#include "core/UProgressReport.h"
#include "core/UWorkingModes.h"
#include "review/UReviewActions.h"
#include "review/UReviewLists.h"
#include "review/USpellerConfirmOptionsFrame.h"

// The review state of a check run, without any window: the found words, the unknown list on the
// left, the excluded list on the right, their selection and focus, the run that fills them, the
// moves between them and the hand-over of the reviewed words. The review window binds to it.
namespace Lintor {

// Word categories of the bulk moves.
bool IsUpperCaseWord(std::u16string_view text);
bool IsUpperCaseInSource(const TUnknownWord& word);
bool IsAbbreviation(std::u16string_view text);

// One of the two list controls.
enum class TReviewList : std::uint8_t { None, WordListView, ExcludedListBox };

// What the review window supplies: it is told what changed and mirrors the state; it scrolls,
// moves the input focus and opens what only a window can open. Everything does nothing by
// default.
class IReviewView {
public:
    virtual ~IReviewView() = default;

    // Change notifications.
    // DiscardedLabelCaption changed (the working mode, or the font that measures it).
    virtual void DiscardedLabelChanged() {}
    // MenuCaption and the visibility of the category discard actions changed.
    virtual void ModeCaptionsChanged() {}
    // The unknown list's row count changed (the list view is virtual).
    virtual void RowCountChanged(int /*rowCount*/) {}
    // Entries of the excluded list, or the selection of either list, changed.
    virtual void ListsChanged() {}
    // Outermost suspension of both lists' repainting begins or ends.
    virtual void SuspendRepaint() {}
    virtual void ResumeRepaint() {}
    virtual void StatusTextChanged(const std::u16string& /*text*/) {}
    // The status bar's progress bar during a run without a progress window.
    virtual void ShowStatusProgress(int /*maximum*/) {}
    virtual void SetStatusProgress(int /*position*/) {}
    virtual void HideStatusProgress() {}
    // The unknown list recomputes its scroll range and column widths.
    virtual void RefitColumns() {}
    // FontSize changed: lay out again (ApplyFontSize's steps that measure controls).
    virtual void FontSizeChanged(int /*size*/) {}
    // Shortcut(id) changed for some actions (a list got or lost the input focus).
    virtual void ShortcutsChanged() {}
    // The instance counter or InstanceDisplay changed.
    virtual void InstanceChanged() {}
    // The unknown list's rows should be drawn again (its focused row shows the instance).
    virtual void RepaintWordList() {}

    // Scrolling and focus.
    virtual void ScrollIntoView(int /*row*/) {}
    // Give the input focus to List if it is visible.
    virtual void FocusList(TReviewList /*list*/) {}

    // What only the window can do.
    // Drop a category menu down under its arrow button.
    virtual void DropDownMenu(TReviewPopup /*popup*/) {}
    virtual void ShowAboutBox() {}
};

// The current word of the active list, and which of its instances the counter shows.
struct TCurrentInstance {
    TUnknownWord* Word = nullptr;
    int Instance = 0; // 1-based; 0 without a word
    std::u16string Text;

    bool operator==(const TCurrentInstance&) const = default;
};

// What the instance display under the lists shows.
struct TInstanceDisplay {
    struct TRange {
        int Start;
        int Length;
        bool operator==(const TRange&) const = default;
    };
    std::u16string CountLabel = u"of 0"; // SegmentCountLabel
    std::u16string Source;               // SourceSegmentEdit
    std::u16string Target;               // TargetSegmentEdit
    std::vector<TRange> Highlights;      // bold and red in the target, in text order
};

class TSpellerConfirmState : private IOptionsFrameOwner {
public:
    using TWordPredicate = std::function<bool(const TUnknownWord& word)>;
    using TEntryPredicate = std::function<bool(const TExcludedList::TEntry& entry)>;

    TSpellerConfirmState();
    TSpellerConfirmState(const TSpellerConfirmState&) = delete;
    TSpellerConfirmState& operator=(const TSpellerConfirmState&) = delete;

    // Null restores the no-op view.
    void SetView(IReviewView* view);

    void Init(std::uint16_t modeAndOptions, TSegmentList& segments,
              TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
              ILTSpellerRef speller);
    void SetModeAndOptions(std::uint16_t value);
    std::uint16_t GetModeAndOptions() const;
    void SetWorkingMode(std::uint8_t mode);
    void ExchangeLists();
    void StoreResults();

    // The run.
    bool DoSpellCheck(bool keepReviewed);
    void RememberExcluded();
    bool CheckAllSegments();
    void ApplyRemembered();
    void ShowRunStatus();
    void SelectFirstWords();
    // FalseAlarmWords in false-alarms mode, else MisspelledWords; null before Init.
    TUnknownWordList* RememberedList() const;

    // Single moves.
    void MoveToExcluded(int index);
    void MoveToUnknown(int index);
    bool FindExcluded(std::u16string_view text, int& index) const;
    void UnexcludeWord(std::u16string_view text);
    void ExcludeWord(std::u16string_view text);

    // Bulk moves and the actions of the window.
    void ExcludeWhere(const TWordPredicate& predicate);
    void AcceptWhere(const TEntryPredicate& predicate);
    void ActionDiscardSelectionExecute();
    void ActionAcceptSelectionExecute();
    void ActionDiscardAllExecute();
    void ActionDiscardUpperExecute();
    void ActionDiscardUpperInSourceExecute();
    void ActionDiscardAbbreviationsExecute();
    void ActionAcceptAllExecute();
    void ActionAcceptUpperExecute();
    void ActionAcceptUpperInSourceExecute();
    void ActionAcceptAbbreviationsExecute();
    void ActionLayoutSwapWorkingModeExecute();
    // A double click moves the selection across, like the arrow buttons.
    void WordListViewDblClick() { ActionDiscardSelectionExecute(); }
    void ExcludedListBoxDblClick() { ActionAcceptSelectionExecute(); }
    // A click on a column header sorts by it (a second click reverses the order); the
    // selected words stay selected and the focused word keeps the focus.
    void WordListViewColumnClick(int column);
    // The list that receives the input focus becomes ActiveList and stays so when it leaves;
    // while it has the focus, its focus shortcuts exist.
    void WordListViewEnter();
    void WordListViewExit();
    void ExcludedListBoxEnter();
    void ExcludedListBoxExit();
    void ActionSpellerCheckExecute() { DoSpellCheck(true); }
    void ActionDiscardMenuExecute();
    void ActionAcceptMenuExecute();
    void ActionInstancePreviousExecute();
    void ActionInstanceNextExecute();
    void ActionLayoutIncFontSizeExecute();
    void ActionLayoutDecFontSizeExecute();
    void ActionHelpAboutExecute();
    void OptionsFrameApply() override;
    // Puts the list's words on the clipboard and, for the office targets, writes the document
    // or workbook and opens it (USpellerConfirmExport). Needs DesktopServices.
    void ExportWords(bool fromExcluded, TExportTarget target);

    // The window's actions by id. Execute runs the action's handler when it is enabled and
    // answers whether it ran.
    bool Enabled(TReviewAction id) const;
    bool Visible(TReviewAction id) const;
    std::u16string Caption(TReviewAction id) const;
    // The shortcut that exists now, in QKeySequence's portable text; "" for none.
    std::string Shortcut(TReviewAction id) const;
    bool Execute(TReviewAction id);

    // The named popup menu items.
    bool MenuEnabled(TReviewMenuItem item) const;
    bool MenuVisible(TReviewMenuItem item) const;
    std::u16string MenuCaption(TReviewMenuItem item) const;

    // The caption of ExcludedLabel: the mode's long caption, or its short one when the long
    // one, measured by TextWidth, is wider than the excluded list.
    using TTextWidth = std::function<int(const std::u16string& caption)>;
    std::u16string DiscardedLabelCaption(const TTextWidth& textWidth, int listBoxWidth) const;
    static std::u16string DiscardedLabelLongCaption(std::uint8_t mode);
    static std::u16string DiscardedLabelShortCaption(std::uint8_t mode);
    void UpdateDiscardedLabel();
    void UpdateModeCaptions();

    // The window's title: FileDescription of the module's version information, or the
    // designed title when the module has none. Set by FormCreate.
    static constexpr const char16_t* DesignedTitle = u"Kelvo Lintor Spell Checker";
    std::u16string WindowTitle = DesignedTitle;

    // Font size, window creation and activation.
    static constexpr int MinFontSize = 8;
    static constexpr int MaxFontSize = 14;
    static constexpr int CreationFontSize = 9;
    static constexpr int ActivationFontSize = 10;
    void ApplyFontSize(int size);
    void FormCreate();
    void FormActivate();
    void FocusFirstItems();

    // The idle update: closes the options frame left without Apply, keeps the focused row
    // selected, re-fits the columns after a width change or a header drag, and refreshes the
    // instance display when it changed. The window mirrors Enabled, Visible and Caption after.
    void MainActionListUpdate(bool focusInOptionsFrame, int wordListClientWidth);
    // The header reports a finished column drag or divider double-click.
    void WordListViewColumnsResized() { ColumnsResized = true; }

    // Instance navigation: the counter's range and position (16-bit, as the up-down control).
    static constexpr int MaxInstanceCount = 32767;
    TCurrentInstance GetCurrentInstance();
    // The user typed or spun a number into the counter.
    void SetInstancePosition(int position);
    void ShowInstance(const TCurrentInstance& current);
    // The Instances cell of a row: "%d of %d" with the counter on the focused row.
    std::u16string InstancesCellText(int row) const;

    // The comparer of UnknownWords under SortColumn and SortDescending.
    int CompareWords(const TUnknownWord* a, const TUnknownWord* b) const;

    std::uint8_t WorkingMode = FalseAlarmsMode;
    std::uint8_t Options = DefaultOptions;
    TSegmentList* Segments = nullptr;
    ILTSpellerRef Speller;
    TUnknownWordList FoundWords;
    TUnknownWordSortedList UnknownWords;
    TWordListRows WordListRows;
    TExcludedList ExcludedList;
    TUnknownWordList* MisspelledWords = nullptr;
    TUnknownWordList* FalseAlarmWords = nullptr;
    std::uint8_t SortColumn = 2;
    bool SortDescending = true;
    TReviewList ActiveList = TReviewList::None;
    // The list that the last move gave the input focus back to.
    TReviewList FocusedList = TReviewList::None;
    std::uint32_t ElapsedTime = 0;
    std::int32_t TotalWords = 0;
    std::u16string StatusText;
    TSpellerConfirmOptionsFrame OptionsFrame;
    // Where the run reports progress and learns of a cancel; null for the status bar.
    IProgressReport* Progress = nullptr;
    // The clipboard, the applications that open the exports and the error box; the window
    // sets it. Without it the export does nothing.
    Kelvo::Common::IDesktopServices* DesktopServices = nullptr;

    // The list that has the input focus now, or None.
    TReviewList ListWithFocus = TReviewList::None;
    // UpdateModeCaptions has run: the popup items show composed captions.
    bool ModeCaptionsSet = false;
    int FontSize = 0;
    bool ColumnsResized = false;
    int LastListWidth = -1;
    int InstancePosition = 0;
    int InstanceMinimum = 0;
    int InstanceMaximum = 0;
    // What ShowInstance was last given; Instance -1 after a run freed the words.
    TCurrentInstance LastShown;
    TInstanceDisplay InstanceDisplay;

    // The millisecond clock of the run; tests replace it.
    std::function<std::uint32_t()> Clock;

private:
    class TRepaintLock;
    // MoveToExcluded and MoveToUnknown of each index in the given (descending) order, in one
    // step each.
    void MoveRowsToExcluded(const std::vector<int>& rows);
    void MoveEntriesToUnknown(const std::vector<int>& indices);
    // Row of the first word with each text, as IndexOfText finds it.
    std::unordered_map<std::u16string, int> RowsByText() const;
    // Selects the row of each text; FirstRow, when given, gets the row of the first text in
    // locale order that has one.
    void SelectTexts(const std::vector<std::u16string>& texts, int* firstRow = nullptr);
    // Sorts the unknown list in the comparer's order.
    void SortUnknownWords();
    void RowCountChanged();
    void GiveFocusBack(TReviewList fallback);
    void FocusRow(int row);
    // The list gains or loses the keyboard focus; the shortcuts follow it.
    void ListEnter(TReviewList list);
    void ListExit(TReviewList list);

    IReviewView* View;
    int RepaintLocks = 0;
};

} // namespace Lintor
