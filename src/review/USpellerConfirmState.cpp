#include "review/USpellerConfirmState.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/USpellerSpanish.h"
#include "platform/CharClasses.h"
#include "platform/Locale.h"
#include "platform/System.h"
#include "plugin/UProgressDialog.h"

namespace Lintor {
namespace {

// Texts in locale order, case-sensitive; texts the collation calls equal stay apart.
struct TTextOrder {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        int order = Platform::CompareText(a, b);
        return order != 0 ? order < 0 : a < b;
    }
};
using TTextSet = std::set<std::u16string, TTextOrder>;

IReviewView NoView;

std::u16string Decimal(std::uint64_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A mode byte from outside: anything but false-alarms mode is read as misspellings mode, as
// the word-list file is (it fills and saves MisspelledWords for every mode but 0).
std::uint8_t ValidMode(std::uint8_t mode) {
    return mode == FalseAlarmsMode ? FalseAlarmsMode : MisspellingsMode;
}

// Removes the marked items of a list; Focus stays on its item, or becomes -1 when that went.
template <typename T>
void EraseMarked(std::vector<T>& items, const std::vector<bool>& marks, int& focus) {
    std::vector<T> kept;
    int newFocus = focus;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i < static_cast<int>(marks.size()) && marks[i]) {
            if (i == focus)
                newFocus = -1;
            else if (i < focus && newFocus >= 0)
                --newFocus;
        } else {
            kept.push_back(std::move(items[i]));
        }
    }
    items = std::move(kept);
    focus = newFocus;
}

} // namespace

bool IsUpperCaseWord(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), Platform::IsUpperLetter);
}

bool IsAbbreviation(std::u16string_view text) {
    return !text.empty() && text.back() == u'.';
}

bool IsUpperCaseInSource(const TUnknownWord& word) {
    if (!IsUpperCaseWord(word.Text))
        return false;
    return std::all_of(word.Segments.begin(), word.Segments.end(),
                       [&](const TSegmentData* segment) {
                           return TSpellerSpanish::IsWholeWordIn(word.Text, segment->Source);
                       });
}

// TUnknownWordSortedList

void TUnknownWordSortedList::Sort() {
    std::sort(Items.begin(), Items.end(),
              [this](const TUnknownWord* a, const TUnknownWord* b) { return Comparer(a, b) < 0; });
}

void TUnknownWordSortedList::DeleteMarked(const std::vector<bool>& marks) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (i >= marks.size() || !marks[i])
            Items[kept++] = Items[i];
    Items.resize(kept);
}

int TUnknownWordSortedList::IndexOfText(std::u16string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i]->Text == text)
            return i;
    return -1;
}

// TWordListRows

void TWordListRows::SetSelected(int row, bool value) {
    if (row >= 0 && row < RowCount())
        Marks[row] = value;
}

void TWordListRows::ClearSelection() {
    std::fill(Marks.begin(), Marks.end(), false);
}

int TWordListRows::SelCount() const {
    return static_cast<int>(std::count(Marks.begin(), Marks.end(), true));
}

void TWordListRows::Reset(int rowCount) {
    Marks.assign(static_cast<std::size_t>(std::max(rowCount, 0)), false);
    Focused = -1;
}

void TWordListRows::DeleteRow(int row) {
    if (row < 0 || row >= RowCount())
        return;
    Marks.erase(Marks.begin() + row);
    if (Focused == row)
        Focused = -1;
    else if (Focused > row)
        --Focused;
}

void TWordListRows::DeleteMarked(const std::vector<bool>& marks) {
    EraseMarked(Marks, marks, Focused);
}

// TExcludedList

int TExcludedList::Insert(std::u16string text, TUnknownWord* word) {
    auto at = std::upper_bound(Entries.begin(), Entries.end(), text,
                               [](const std::u16string& value, const TEntry& entry) {
                                   return Platform::CompareTextIgnoreCase(value, entry.Text) < 0;
                               });
    int index = static_cast<int>(at - Entries.begin());
    Entries.insert(at, TEntry{std::move(text), word, false});
    if (Current >= index)
        ++Current;
    return index;
}

void TExcludedList::InsertAll(std::vector<TEntry> entries) {
    if (entries.empty())
        return;
    const TUnknownWord* current = Current >= 0 ? Entries[Current].Word : nullptr;
    auto before = [](const TEntry& a, const TEntry& b) {
        return Platform::CompareTextIgnoreCase(a.Text, b.Text) < 0;
    };
    // Inserting one after the other behind every entry that does not sort behind it is a
    // stable sort of the new entries merged in behind the equal old ones.
    std::stable_sort(entries.begin(), entries.end(), before);
    std::size_t middle = Entries.size();
    Entries.insert(Entries.end(), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
    std::inplace_merge(Entries.begin(), Entries.begin() + static_cast<std::ptrdiff_t>(middle),
                       Entries.end(), before);
    if (current) {
        for (int i = 0; i < Count(); ++i)
            if (Entries[i].Word == current)
                Current = i;
    }
}

void TExcludedList::DeleteMarked(const std::vector<bool>& marks) {
    EraseMarked(Entries, marks, Current);
}

void TExcludedList::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    Entries.erase(Entries.begin() + index);
    if (Current == index)
        Current = -1;
    else if (Current > index)
        --Current;
}

void TExcludedList::Clear() {
    Entries.clear();
    Current = -1;
}

bool TExcludedList::Selected(int index) const {
    return index >= 0 && index < Count() && Entries[index].Selected;
}

void TExcludedList::SetSelected(int index, bool value) {
    if (index >= 0 && index < Count())
        Entries[index].Selected = value;
}

void TExcludedList::ClearSelection() {
    for (TEntry& entry : Entries)
        entry.Selected = false;
}

int TExcludedList::SelCount() const {
    return static_cast<int>(std::count_if(Entries.begin(), Entries.end(),
                                          [](const TEntry& entry) { return entry.Selected; }));
}

// TSpellerConfirmState

// Suspends both lists' repainting; the outermost lock tells the view what changed.
class TSpellerConfirmState::TRepaintLock {
public:
    explicit TRepaintLock(TSpellerConfirmState& state) : State(state) {
        if (State.RepaintLocks++ == 0)
            State.View->SuspendRepaint();
    }
    ~TRepaintLock() {
        if (--State.RepaintLocks == 0) {
            State.View->ResumeRepaint();
            State.View->ListsChanged();
        }
    }
    TRepaintLock(const TRepaintLock&) = delete;
    TRepaintLock& operator=(const TRepaintLock&) = delete;

private:
    TSpellerConfirmState& State;
};

TSpellerConfirmState::TSpellerConfirmState()
    : UnknownWords(
          [this](const TUnknownWord* a, const TUnknownWord* b) { return CompareWords(a, b); }),
      Clock(Platform::TickCount), View(&NoView) {
    OptionsFrame.OnApply = [this] { OptionsFrameApply(); };
}

void TSpellerConfirmState::SetView(IReviewView* view) {
    View = view ? view : &NoView;
}

int TSpellerConfirmState::CompareWords(const TUnknownWord* a, const TUnknownWord* b) const {
    int order;
    if (SortColumn == 1)
        order = Platform::CompareText(a->Text, b->Text);
    else
        order = static_cast<int>(a->Segments.size()) - static_cast<int>(b->Segments.size());
    return SortDescending ? -order : order;
}

void TSpellerConfirmState::Init(std::uint16_t modeAndOptions, TSegmentList& segments,
                                TUnknownWordList& misspelledWords,
                                TUnknownWordList& falseAlarmWords, ILTSpellerRef speller) {
    SetModeAndOptions(modeAndOptions);
    Segments = &segments;
    MisspelledWords = &misspelledWords;
    FalseAlarmWords = &falseAlarmWords;
    Speller = std::move(speller);
    SortColumn = 2;
    SortDescending = WorkingMode != MisspellingsMode;
}

void TSpellerConfirmState::SetModeAndOptions(std::uint16_t value) {
    std::uint8_t mode = ValidMode(static_cast<std::uint8_t>(value & 0xFF));
    // Only bits 0 to 5 are options.
    std::uint8_t options = static_cast<std::uint8_t>((value >> 8) & 0x3F);
    SetWorkingMode(mode);
    WorkingMode = mode;
    Options = options;
    OptionsFrame.SetApplied(options);
}

std::uint16_t TSpellerConfirmState::GetModeAndOptions() const {
    return static_cast<std::uint16_t>(WorkingMode + 256 * Options);
}

void TSpellerConfirmState::SetWorkingMode(std::uint8_t mode) {
    mode = ValidMode(mode);
    if (mode == WorkingMode)
        return;
    WorkingMode = mode;
    View->UpdateDiscardedLabel();
    View->UpdateModeCaptions();
    if (ExcludedList.Count() > 0)
        ExchangeLists();
}

void TSpellerConfirmState::ActionLayoutSwapWorkingModeExecute() {
    SetWorkingMode(WorkingMode != MisspellingsMode ? MisspellingsMode : FalseAlarmsMode);
}

void TSpellerConfirmState::ExchangeLists() {
    // The outcome of moving every row to the excluded list, from the last row up, and then
    // each former excluded text back, in the excluded list's order.
    TRepaintLock lock(*this);
    std::vector<TUnknownWord*> previous;
    for (int i = 0; i < ExcludedList.Count(); ++i)
        previous.push_back(ExcludedList.Items(i).Word);
    std::vector<TExcludedList::TEntry> formerUnknown;
    for (int row = UnknownWords.Count() - 1; row >= 0; --row) {
        TUnknownWord* word = UnknownWords.Words(row);
        formerUnknown.push_back({word->Text, word, false});
    }
    ExcludedList.Clear();
    UnknownWords.Clear();
    for (TUnknownWord* word : previous)
        UnknownWords.Add(word);
    WordListRows.Reset(UnknownWords.Count());
    ExcludedList.InsertAll(std::move(formerUnknown));
    RowCountChanged();

    if (UnknownWords.Count() > 0) {
        WordListRows.SetSelected(0, true);
        FocusRow(0);
    }
    if (ExcludedList.Count() > 0) {
        ExcludedList.SetItemIndex(0);
        ExcludedList.SetSelected(0, true);
    }
}

void TSpellerConfirmState::StoreResults() {
    if (!MisspelledWords || !FalseAlarmWords)
        return;
    MisspelledWords->Clear();
    FalseAlarmWords->Clear();

    std::unordered_set<const TUnknownWord*> inUnknown;
    for (int i = 0; i < UnknownWords.Count(); ++i)
        inUnknown.insert(UnknownWords.Words(i));
    std::unordered_set<const TUnknownWord*> inExcluded;
    for (int i = 0; i < ExcludedList.Count(); ++i)
        inExcluded.insert(ExcludedList.Items(i).Word);

    for (int index = FoundWords.Count() - 1; index >= 0; --index) {
        const TUnknownWord* word = FoundWords.Words(index);
        if (WorkingMode == FalseAlarmsMode) {
            bool unknown = inUnknown.count(word) > 0;
            (unknown ? MisspelledWords : FalseAlarmWords)->InsertWord(FoundWords.Extract(index));
        } else {
            bool confirmed = inExcluded.count(word) > 0;
            std::unique_ptr<TUnknownWord> owned = FoundWords.Extract(index);
            if (confirmed)
                MisspelledWords->InsertWord(std::move(owned));
        }
    }

    // The words now belong to other lists or are gone: drop the references to them.
    TRepaintLock lock(*this);
    UnknownWords.Clear();
    WordListRows.Reset(0);
    ExcludedList.Clear();
    RowCountChanged();
}

// The run

bool TSpellerConfirmState::DoSpellCheck(bool keepReviewed) {
    const bool statusProgress = ProgressDialog == nullptr;
    if (statusProgress)
        View->ShowStatusProgress(Segments ? static_cast<int>(Segments->size()) : 0);
    struct THideProgress {
        IReviewView*& View;
        bool Active;
        ~THideProgress() {
            if (Active)
                View->HideStatusProgress();
        }
    } hideProgress{View, statusProgress};
    TRepaintLock lock(*this);

    if (keepReviewed)
        RememberExcluded();
    bool result = CheckAllSegments();
    ApplyRemembered();
    ShowRunStatus();
    UnknownWords.Sort();
    View->RefitColumns();
    SelectFirstWords();
    return result;
}

TUnknownWordList* TSpellerConfirmState::RememberedList() const {
    return WorkingMode == FalseAlarmsMode ? FalseAlarmWords : MisspelledWords;
}

void TSpellerConfirmState::RememberExcluded() {
    if (!MisspelledWords || !FalseAlarmWords)
        return;
    MisspelledWords->Clear();
    FalseAlarmWords->Clear();
    TUnknownWordList* remembered = RememberedList();
    for (int i = 0; i < ExcludedList.Count(); ++i)
        remembered->AddWord(ExcludedList.Items(i).Text);
}

bool TSpellerConfirmState::CheckAllSegments() {
    if (ProgressDialog)
        ProgressDialog->BringToFront();
    ElapsedTime = 0;
    TotalWords = 0;
    {
        TRepaintLock lock(*this);
        WordListRows.Reset(0);
        RowCountChanged();
        UnknownWords.Clear();
        ExcludedList.Clear();
        FoundWords.Clear();
    }
    if (!Speller || !Speller->IsReady())
        return false;

    const std::uint32_t start = Clock();
    struct TStopWatch {
        TSpellerConfirmState& State;
        std::uint32_t Start;
        ~TStopWatch() { State.ElapsedTime = State.Clock() - Start; }
    } stopWatch{*this, start};

    if (ProgressDialog) {
        ProgressDialog->UpdateCounters();
        if (ProgressDialog->Cancelled())
            return false;
    }

    const std::size_t segmentCount = Segments ? Segments->size() : 0;
    std::uint32_t deadline = 0;
    for (std::size_t i = 0; i < segmentCount; ++i) {
        const TSegmentData* segment = (*Segments)[i].get();
        if (!segment)
            continue;
        std::int32_t wordCount = 0;
        std::int32_t reported =
            Speller->CheckSegment(*segment, Options, wordCount, [&](const std::u16string& word) {
                FoundWords.AddWord(word, segment);
            });
        TotalWords += wordCount;
        if (ProgressDialog) {
            ProgressDialog->SegmentChecked(reported > 0, TotalWords, FoundWords.Count());
            if (ProgressDialog->Cancelled())
                return false;
        } else if (i == 0) {
            deadline = Clock() + 1000;
        } else if (i % 4096 == 0 && static_cast<std::int32_t>(Clock() - deadline) > 0) {
            // The clock is read on every 4096th segment only; the bar moves at most once a second.
            deadline += 1000;
            View->SetStatusProgress(static_cast<int>(i + 1));
        }
    }

    {
        TRepaintLock lock(*this);
        for (int i = 0; i < FoundWords.Count(); ++i)
            UnknownWords.Add(FoundWords.Words(i));
        WordListRows.Reset(UnknownWords.Count());
        RowCountChanged();
    }

    if (ProgressDialog) {
        ProgressDialog->UpdateCounters();
        Platform::SleepMilliseconds(10);
        ProgressDialog->Show();
    }
    return true;
}

void TSpellerConfirmState::ApplyRemembered() {
    TUnknownWordList* remembered = RememberedList();
    if (!remembered || remembered->Count() == 0 || UnknownWords.Count() == 0)
        return;
    // MoveToExcluded of each remembered word's row, in the remembered list's order.
    std::unordered_map<std::u16string, int> rowsByText = RowsByText();
    std::vector<int> rows;
    for (int i = 0; i < remembered->Count(); ++i) {
        auto found = rowsByText.find(remembered->Words(i)->Text);
        if (found != rowsByText.end())
            rows.push_back(found->second);
    }
    MoveRowsToExcluded(rows);
}

void TSpellerConfirmState::ShowRunStatus() {
    std::u16string text;
    if (ElapsedTime < 10000)
        text = u"Elapsed Time " + Decimal(ElapsedTime) + u"ms";
    else
        text = u"Elapsed Time: " + Decimal(ElapsedTime / 1000) + u"s";
    std::u16string total = Platform::FormatGrouped(static_cast<double>(TotalWords));
    if (total.size() < 10)
        total.append(10 - total.size(), u' ');
    text += u"    Total Words: " + total;
    if (ElapsedTime > 0) {
        double rate = static_cast<double>(TotalWords) / ElapsedTime * 1000;
        text += u"   (" + Platform::FormatGrouped(rate) + u" word/s)";
    }
    StatusText = text;
    View->StatusTextChanged(StatusText);
}

void TSpellerConfirmState::SelectFirstWords() {
    TRepaintLock lock(*this);
    WordListRows.ClearSelection();
    if (WordListRows.RowCount() > 0) {
        WordListRows.SetFocusedRow(0);
        WordListRows.SetSelected(0, true);
    }
    ExcludedList.ClearSelection();
    if (ExcludedList.Count() > 0)
        ExcludedList.SetSelected(0, true);
}

// Single moves

void TSpellerConfirmState::MoveToExcluded(int index) {
    if (index < 0 || index >= UnknownWords.Count())
        return;
    TRepaintLock lock(*this);
    TUnknownWord* word = UnknownWords.Words(index);
    int position = ExcludedList.Insert(word->Text, word);
    UnknownWords.Delete(index);
    WordListRows.DeleteRow(index);
    ExcludedList.SetSelected(position, true);
    RowCountChanged();
}

void TSpellerConfirmState::MoveToUnknown(int index) {
    if (index < 0 || index >= ExcludedList.Count())
        return;
    TRepaintLock lock(*this);
    UnknownWords.Add(ExcludedList.Items(index).Word);
    WordListRows.AppendRow();
    ExcludedList.Delete(index);
    RowCountChanged();
}

bool TSpellerConfirmState::FindExcluded(std::u16string_view text, int& index) const {
    index = -1;
    if (text.empty())
        return false;
    // The list is in case-ignoring order: an exact match stands among the entries that equal
    // Text when case is ignored.
    int low = 0;
    int high = ExcludedList.Count();
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (Platform::CompareTextIgnoreCase(ExcludedList.Items(middle).Text, text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    for (int i = low; i < ExcludedList.Count(); ++i) {
        const std::u16string& entryText = ExcludedList.Items(i).Text;
        if (entryText == text) {
            index = i;
            return true;
        }
        if (Platform::CompareTextIgnoreCase(entryText, text) != 0)
            break;
    }
    return false;
}

void TSpellerConfirmState::UnexcludeWord(std::u16string_view text) {
    int index;
    if (FindExcluded(text, index))
        MoveToUnknown(index);
}

void TSpellerConfirmState::ExcludeWord(std::u16string_view text) {
    if (!text.empty())
        MoveToExcluded(UnknownWords.IndexOfText(text));
}

// Bulk moves

void TSpellerConfirmState::ExcludeWhere(const TWordPredicate& predicate) {
    TRepaintLock lock(*this);
    std::optional<std::u16string> focusedText;
    if (int focused = WordListRows.FocusedRow(); focused >= 0)
        focusedText = UnknownWords.Words(focused)->Text;
    TTextSet selection;
    for (int row = 0; row < WordListRows.RowCount(); ++row)
        if (WordListRows.Selected(row))
            selection.insert(UnknownWords.Words(row)->Text);

    ExcludedList.ClearSelection();
    std::vector<int> rows;
    for (int index = UnknownWords.Count() - 1; index >= 0; --index) {
        TUnknownWord* word = UnknownWords.Words(index);
        if (predicate(*word)) {
            rows.push_back(index);
            selection.erase(word->Text);
        }
    }
    MoveRowsToExcluded(rows);
    WordListRows.ClearSelection();

    if (UnknownWords.Count() > 0) {
        int target = -1;
        SelectTexts(std::vector<std::u16string>(selection.begin(), selection.end()), target);
        if (target < 0)
            target = 0;
        if (focusedText) {
            if (int row = UnknownWords.IndexOfText(*focusedText); row >= 0)
                target = row;
        }
        FocusRow(target);
        if (selection.empty())
            WordListRows.SetSelected(target, true);
    }
    GiveFocusBack(TReviewList::WordListView);
}

void TSpellerConfirmState::AcceptWhere(const TEntryPredicate& predicate) {
    TRepaintLock lock(*this);
    TTextSet selection;
    std::vector<int> indices;
    for (int index = ExcludedList.Count() - 1; index >= 0; --index) {
        const TExcludedList::TEntry& entry = ExcludedList.Items(index);
        if (predicate(entry)) {
            selection.insert(entry.Text);
            indices.push_back(index);
        }
    }
    MoveEntriesToUnknown(indices);
    if (!indices.empty()) {
        int last = indices.back();
        ExcludedList.SetSelected(last < ExcludedList.Count() ? last : ExcludedList.Count() - 1,
                                 true);
    }

    UnknownWords.Sort();
    WordListRows.ClearSelection();
    int target = -1;
    SelectTexts(std::vector<std::u16string>(selection.begin(), selection.end()), target);
    if (target < 0 && UnknownWords.Count() > 0)
        target = 0;
    if (target >= 0)
        FocusRow(target);
    GiveFocusBack(TReviewList::ExcludedListBox);
}

void TSpellerConfirmState::ActionDiscardSelectionExecute() {
    if (WordListRows.SelCount() == 0)
        return;
    TRepaintLock lock(*this);
    ExcludedList.ClearSelection();
    // Walking up from the last row, F follows the focused row as the rows below it go.
    int focus = -1;
    std::vector<int> rows;
    for (int index = UnknownWords.Count() - 1; index >= 0; --index) {
        if (WordListRows.Selected(index)) {
            rows.push_back(index);
            if (focus >= 0)
                --focus;
        }
        if (index == WordListRows.FocusedRow())
            focus = index;
    }
    MoveRowsToExcluded(rows);
    if (focus >= 0) {
        WordListRows.ClearSelection();
        if (focus >= UnknownWords.Count())
            focus = UnknownWords.Count() - 1;
        if (focus >= 0) {
            WordListRows.SetSelected(focus, true);
            FocusRow(focus);
        }
    }
    GiveFocusBack(TReviewList::WordListView);
}

void TSpellerConfirmState::ActionAcceptSelectionExecute() {
    if (ExcludedList.SelCount() == 0)
        return;
    AcceptWhere([](const TExcludedList::TEntry& entry) { return entry.Selected; });
}

void TSpellerConfirmState::ActionDiscardAllExecute() {
    ExcludeWhere([](const TUnknownWord&) { return true; });
}

void TSpellerConfirmState::ActionDiscardUpperExecute() {
    ExcludeWhere([](const TUnknownWord& word) { return IsUpperCaseWord(word.Text); });
}

void TSpellerConfirmState::ActionDiscardUpperInSourceExecute() {
    ExcludeWhere([](const TUnknownWord& word) { return IsUpperCaseInSource(word); });
}

void TSpellerConfirmState::ActionDiscardAbbreviationsExecute() {
    ExcludeWhere([](const TUnknownWord& word) { return IsAbbreviation(word.Text); });
}

void TSpellerConfirmState::ActionAcceptAllExecute() {
    TRepaintLock lock(*this);
    AcceptWhere([](const TExcludedList::TEntry&) { return true; });
    WordListRows.ClearSelection();
    if (UnknownWords.Count() > 0) {
        WordListRows.SetSelected(0, true);
        FocusRow(0);
    }
}

void TSpellerConfirmState::ActionAcceptUpperExecute() {
    AcceptWhere([](const TExcludedList::TEntry& entry) { return IsUpperCaseWord(entry.Text); });
}

void TSpellerConfirmState::ActionAcceptUpperInSourceExecute() {
    AcceptWhere([](const TExcludedList::TEntry& entry) {
        return entry.Word && IsUpperCaseInSource(*entry.Word);
    });
}

void TSpellerConfirmState::ActionAcceptAbbreviationsExecute() {
    AcceptWhere([](const TExcludedList::TEntry& entry) { return IsAbbreviation(entry.Text); });
}

void TSpellerConfirmState::OptionsFrameApply() {
    Options = OptionsFrame.Applied;
    DoSpellCheck(true);
    FocusedList = TReviewList::WordListView;
    View->FocusList(TReviewList::WordListView);
}

// Helpers

void TSpellerConfirmState::MoveRowsToExcluded(const std::vector<int>& rows) {
    std::vector<bool> marks(static_cast<std::size_t>(UnknownWords.Count()), false);
    std::vector<TExcludedList::TEntry> entries;
    for (int row : rows) {
        if (row < 0 || row >= UnknownWords.Count() || marks[row])
            continue;
        marks[row] = true;
        TUnknownWord* word = UnknownWords.Words(row);
        entries.push_back({word->Text, word, true});
    }
    if (entries.empty())
        return;
    TRepaintLock lock(*this);
    UnknownWords.DeleteMarked(marks);
    WordListRows.DeleteMarked(marks);
    ExcludedList.InsertAll(std::move(entries));
    RowCountChanged();
}

void TSpellerConfirmState::MoveEntriesToUnknown(const std::vector<int>& indices) {
    std::vector<bool> marks(static_cast<std::size_t>(ExcludedList.Count()), false);
    TRepaintLock lock(*this);
    for (int index : indices) {
        if (index < 0 || index >= ExcludedList.Count() || marks[index])
            continue;
        marks[index] = true;
        UnknownWords.Add(ExcludedList.Items(index).Word);
        WordListRows.AppendRow();
    }
    ExcludedList.DeleteMarked(marks);
    RowCountChanged();
}

std::unordered_map<std::u16string, int> TSpellerConfirmState::RowsByText() const {
    std::unordered_map<std::u16string, int> rows;
    for (int row = 0; row < UnknownWords.Count(); ++row)
        rows.emplace(UnknownWords.Words(row)->Text, row); // the first row keeps its text
    return rows;
}

void TSpellerConfirmState::SelectTexts(const std::vector<std::u16string>& texts, int& firstRow) {
    if (texts.empty())
        return;
    std::unordered_map<std::u16string, int> rows = RowsByText();
    for (const std::u16string& text : texts) {
        auto found = rows.find(text);
        if (found == rows.end())
            continue;
        WordListRows.SetSelected(found->second, true);
        if (firstRow < 0)
            firstRow = found->second;
    }
}

void TSpellerConfirmState::RowCountChanged() {
    View->RowCountChanged(UnknownWords.Count());
}

void TSpellerConfirmState::GiveFocusBack(TReviewList fallback) {
    FocusedList = ActiveList != TReviewList::None ? ActiveList : fallback;
    View->FocusList(FocusedList);
}

void TSpellerConfirmState::FocusRow(int row) {
    WordListRows.SetFocusedRow(row);
    View->ScrollIntoView(row);
}

} // namespace Lintor
