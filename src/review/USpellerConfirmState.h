#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ULTSpellerClasses.h"
#include "review/USpellerConfirmOptionsFrame.h"

// The review state of a check run, without any window: the found words, the unknown list on the
// left, the excluded list on the right, their selection and focus, the run that fills them, the
// moves between them and the hand-over of the reviewed words. The review window binds to it.
namespace Lintor {

constexpr std::uint8_t FalseAlarmsMode = 0;
constexpr std::uint8_t MisspellingsMode = 1;

// Word categories of the bulk moves.
bool IsUpperCaseWord(std::u16string_view text);
bool IsUpperCaseInSource(const TUnknownWord& word);
bool IsAbbreviation(std::u16string_view text);

// The unknown list: references to found words in display order, with a comparer.
class TUnknownWordSortedList {
public:
    using TComparer = std::function<int(const TUnknownWord* a, const TUnknownWord* b)>;

    explicit TUnknownWordSortedList(TComparer comparer) : Comparer(std::move(comparer)) {}

    int Count() const { return static_cast<int>(Items.size()); }
    TUnknownWord* Words(int index) const { return Items[index]; }
    void Add(TUnknownWord* word) { Items.push_back(word); }
    void Delete(int index) { Items.erase(Items.begin() + index); }
    // Deletes every entry whose mark is set; Marks has one element per entry.
    void DeleteMarked(const std::vector<bool>& marks);
    void Clear() { Items.clear(); }
    // Not stable: words with equal keys come out in no defined order.
    void Sort();
    // The first entry whose Text equals Text exactly, or -1.
    int IndexOfText(std::u16string_view text) const;

private:
    TComparer Comparer;
    std::vector<TUnknownWord*> Items;
};

// Selection and focus of the unknown list's rows. Rows follow the words: deleting a row takes
// its mark with it and moves the later marks and the focus up by one.
class TWordListRows {
public:
    int RowCount() const { return static_cast<int>(Marks.size()); }
    bool Selected(int row) const { return row >= 0 && row < RowCount() && Marks[row]; }
    void SetSelected(int row, bool value);
    void ClearSelection();
    int SelCount() const;
    // The focused row, or -1.
    int FocusedRow() const { return Focused; }
    void SetFocusedRow(int row) { Focused = row >= 0 && row < RowCount() ? row : -1; }

    void Reset(int rowCount);
    void AppendRow() { Marks.push_back(false); }
    void DeleteRow(int row);
    void DeleteMarked(const std::vector<bool>& marks);

private:
    std::vector<bool> Marks;
    int Focused = -1;
};

// The excluded list: entries in case-ignoring alphabetical order, each with its selection.
class TExcludedList {
public:
    struct TEntry {
        std::u16string Text;
        TUnknownWord* Word = nullptr;
        bool Selected = false;
    };

    int Count() const { return static_cast<int>(Entries.size()); }
    const TEntry& Items(int index) const { return Entries[index]; }
    // Files the entry after every entry that does not sort behind it; returns its position.
    int Insert(std::u16string text, TUnknownWord* word);
    // The same as inserting each entry in the given order, in one step.
    void InsertAll(std::vector<TEntry> entries);
    void Delete(int index);
    void DeleteMarked(const std::vector<bool>& marks);
    void Clear();

    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    void ClearSelection();
    int SelCount() const;
    // The current entry (the list box's caret), or -1.
    int ItemIndex() const { return Current; }
    void SetItemIndex(int index) { Current = index >= 0 && index < Count() ? index : -1; }

private:
    std::vector<TEntry> Entries;
    int Current = -1;
};

// One of the two list controls.
enum class TReviewList : std::uint8_t { None, WordListView, ExcludedListBox };

// What the review window supplies. Every hook does nothing by default.
class IReviewView {
public:
    virtual ~IReviewView() = default;

    // Mode-dependent captions and the visibility of the category discard actions.
    virtual void UpdateDiscardedLabel() {}
    virtual void UpdateModeCaptions() {}
    // The unknown list's row count changed (the list view is virtual).
    virtual void RowCountChanged(int /*rowCount*/) {}
    // Entries of the excluded list, or the selection of either list, changed.
    virtual void ListsChanged() {}
    // Outermost suspension of both lists' repainting begins or ends.
    virtual void SuspendRepaint() {}
    virtual void ResumeRepaint() {}
    virtual void ScrollIntoView(int /*row*/) {}
    // Give the input focus to List if it is visible.
    virtual void FocusList(TReviewList /*list*/) {}
    virtual void StatusTextChanged(const std::u16string& /*text*/) {}
    // The status bar's progress bar during a run without a progress window.
    virtual void ShowStatusProgress(int /*maximum*/) {}
    virtual void SetStatusProgress(int /*position*/) {}
    virtual void HideStatusProgress() {}
    // The unknown list recomputes its scroll range and column widths.
    virtual void RefitColumns() {}
};

class TSpellerConfirmState {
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
    // The list that receives the input focus becomes ActiveList and stays so when it leaves.
    void WordListViewEnter() { ActiveList = TReviewList::WordListView; }
    void ExcludedListBoxEnter() { ActiveList = TReviewList::ExcludedListBox; }
    void ActionSpellerCheckExecute() { DoSpellCheck(true); }
    void OptionsFrameApply();

    // The comparer of UnknownWords under SortColumn and SortDescending.
    int CompareWords(const TUnknownWord* a, const TUnknownWord* b) const;

    std::uint8_t WorkingMode = FalseAlarmsMode;
    std::uint8_t Options = TSpellerConfirmOptionsFrame::DefaultOptions;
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
    void SelectTexts(const std::vector<std::u16string>& texts, int& firstRow);
    void RowCountChanged();
    void GiveFocusBack(TReviewList fallback);
    void FocusRow(int row);

    IReviewView* View;
    int RepaintLocks = 0;
};

} // namespace Lintor
