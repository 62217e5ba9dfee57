/*
 * Drives the review of a spelling check: it runs the speller over the segments, splits the words
 * found into an unknown and an excluded list, and moves them between the two as the user acts.
 * FoundWords holds the words while both lists keep pointers to them, so neither list may outlast
 * its words. WordListRows holds the selection and focus of the unknown list by row number and must
 * change in step with UnknownWords. Init comes first, then DoSpellCheck, then the moves, and
 * StoreResults last, as it hands the words to the caller's lists.
 */
#include "review/USpellerConfirmState.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/UVersionInfo.h"
#include "lang/USegmentText.h"
#include "platform/CharClasses.h"
#include "platform/Locale.h"
#include "platform/System.h"

namespace Lintor {
namespace {

// Texts in locale order, case-sensitive; texts the collation calls equal stay apart.
struct TTextOrder {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        int order = Platform::CompareText(a, b);
        return order != 0 ? order < 0 : a < b;
    }
};

IReviewView NoView;

// A mode byte from outside: anything but false-alarms mode is read as misspellings mode, as
// the word-list file is (it fills and saves MisspelledWords for every mode but 0).
std::uint8_t ValidMode(std::uint8_t mode) {
    return mode == FalseAlarmsMode ? FalseAlarmsMode : MisspellingsMode;
}

} // namespace

// One character that is not an upper-case letter is enough to fail. An empty text passes, since
// there is nothing in it to reject.
bool IsUpperCaseWord(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), Platform::IsUpperLetter);
}

// Only the last character counts: "etc." is an abbreviation here, "U.S" is not.
bool IsAbbreviation(std::u16string_view text) {
    return !text.empty() && text.back() == u'.';
}

// The word must be upper case itself and stand as a whole word in the source of every segment it
// was found in. The cheap test of the text comes first, because the second one may have to search
// many sources.
bool IsUpperCaseInSource(const TUnknownWord& word) {
    if (!IsUpperCaseWord(word.Text))
        return false;
    // One buffer handed to Widen for each segment in turn, instead of a new string per segment.
    std::u16string source;
    return std::all_of(
        word.Segments.begin(), word.Segments.end(), [&](const TSegmentData* segment) {
            return Kelvo::Lang::IsWholeWordIn(word.Text, segment->Source().Widen(source));
        });
}

// TSpellerConfirmState

// Suspends both lists' repainting; the outermost lock tells the view what changed.
class TSpellerConfirmState::TRepaintLock {
public:
    explicit TRepaintLock(TSpellerConfirmState& state) : State(state) {
        // Locks nest: the count goes from 0 to 1 in the outermost one alone, so a method that
        // takes a lock can call others that take their own and the view still gets one suspend and
        // one resume.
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

// The comparer reads SortColumn and SortDescending through this object at each comparison, so a
// sort uses whatever they hold at that moment. Setting OnApply makes the options frame's Apply end
// in OptionsFrameApply below.
TSpellerConfirmState::TSpellerConfirmState()
    : UnknownWords(
          [this](const TUnknownWord* a, const TUnknownWord* b) { return CompareWords(a, b); }),
      Clock(Platform::TickCount), View(&NoView) {
    OptionsFrame.OnApply = this;
}

void TSpellerConfirmState::SetView(IReviewView* view) {
    View = view ? view : &NoView;
}

// Orders by text for sort column 1 and by number of segments otherwise. A word in 5 segments
// against one in 2 gives 3, or -3 when descending, which puts the more frequent word first. The
// sizes are cast to int before subtracting because an unsigned difference would wrap instead of
// going negative.
int TSpellerConfirmState::CompareWords(const TUnknownWord* a, const TUnknownWord* b) const {
    int order;
    if (SortColumn == 1)
        order = Platform::CompareText(a->Text, b->Text);
    else
        order = static_cast<int>(a->Segments.size()) - static_cast<int>(b->Segments.size());
    return SortDescending ? -order : order;
}

// Keeps pointers to the caller's segments and word lists, so these must stay alive as long as the
// state uses them. The mode is set first because the starting sort depends on it: by number of
// segments, ascending in misspellings mode and descending in false-alarms mode.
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

// Unpacks the mode from the low byte and the options from the high byte. With a high byte of 0xC5
// the mask 0x3F leaves 0x05, so GetModeAndOptions need not return exactly the value set here.
void TSpellerConfirmState::SetModeAndOptions(std::uint16_t value) {
    std::uint8_t mode = ValidMode(static_cast<std::uint8_t>(value & 0xFF));
    // Only bits 0 to 5 are options.
    std::uint8_t options = static_cast<std::uint8_t>((value >> 8) & 0x3F);
    SetWorkingMode(mode);
    Options = options;
    OptionsFrame.SetApplied(options);
}

// Packs the two bytes the way SetModeAndOptions reads them: a mode byte of 1 with options 5 gives
// 1 + 1280 = 1281, or 0x0501.
std::uint16_t TSpellerConfirmState::GetModeAndOptions() const {
    return static_cast<std::uint16_t>(WorkingMode + 256 * Options);
}

void TSpellerConfirmState::SetWorkingMode(std::uint8_t mode) {
    mode = ValidMode(mode);
    if (mode == WorkingMode)
        return;
    // Stored before the view is told, because the captions it may ask for are chosen by
    // WorkingMode.
    WorkingMode = mode;
    UpdateDiscardedLabel();
    UpdateModeCaptions();
    // The two modes give the lists opposite meanings: excluded words are false alarms in one and
    // real misspellings in the other. Exchanging the lists keeps the decision made for each word.
    // While nothing is excluded there is no decision to keep, so the words stay in the unknown
    // list.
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
    // Both lists are cleared below, so their words are copied out first. The words themselves stay
    // in FoundWords.
    std::vector<TUnknownWord*> previous;
    for (int i = 0; i < ExcludedList.Count(); ++i)
        previous.push_back(ExcludedList.Items(i).Word);
    std::vector<TExcludedList::TEntry> formerUnknown;
    for (int row = UnknownWords.Count() - 1; row >= 0; --row) {
        TUnknownWord* word = UnknownWords.Words(row);
        // Entered unselected, unlike the entries of MoveRowsToExcluded, so that after the exchange
        // just the first entry is selected.
        formerUnknown.push_back({word->Text, word, false});
    }
    ExcludedList.Clear();
    UnknownWords.Clear();
    for (TUnknownWord* word : previous)
        UnknownWords.Add(word);
    // The row states are made anew for the new number of words before row 0 is selected and
    // focused.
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

// Hands the reviewed words to the caller's two lists and leaves the state without words, so it
// belongs at the end of a review. In false-alarms mode unknown words become misspellings and the
// others false alarms. In misspellings mode the excluded words alone are kept, as misspellings,
// and the false-alarm list stays empty.
void TSpellerConfirmState::StoreResults() {
    if (!MisspelledWords || !FalseAlarmWords)
        return;
    MisspelledWords->Clear();
    FalseAlarmWords->Clear();

    // Sets of pointers make the test for each word a single lookup and go by the word object
    // itself, not by its text.
    std::unordered_set<const TUnknownWord*> inUnknown;
    for (int i = 0; i < UnknownWords.Count(); ++i)
        inUnknown.insert(UnknownWords.Words(i));
    std::unordered_set<const TUnknownWord*> inExcluded;
    for (int i = 0; i < ExcludedList.Count(); ++i)
        inExcluded.insert(ExcludedList.Items(i).Word);

    // From the last word down, because each branch takes the word out of FoundWords and would
    // shift the ones after it.
    for (int index = FoundWords.Count() - 1; index >= 0; --index) {
        const TUnknownWord* word = FoundWords.Words(index);
        // Each word moves with its keys, so that the lists need not make them again.
        if (WorkingMode == FalseAlarmsMode) {
            bool unknown = inUnknown.count(word) > 0;
            FoundWords.MoveWord(index, unknown ? *MisspelledWords : *FalseAlarmWords);
        } else if (inExcluded.count(word) > 0) {
            FoundWords.MoveWord(index, *MisspelledWords);
        } else {
            FoundWords.Extract(index);
        }
    }

    // The words now belong to other lists or are gone: drop the references to them.
    TRepaintLock lock(*this);
    // Lists and row states are cleared together, so that no row is left without a word.
    UnknownWords.Clear();
    WordListRows.Reset(0);
    ExcludedList.Clear();
    RowCountChanged();
}

// The run

bool TSpellerConfirmState::DoSpellCheck(bool keepReviewed) {
    // Without a progress window, progress goes to the status display of the view.
    const bool statusProgress = Progress == nullptr;
    if (statusProgress)
        View->ShowStatusProgress(Segments ? static_cast<int>(Segments->size()) : 0);
    // Its destructor hides the status progress on whichever path the method ends. As it is
    // declared before the lock, the lock is released first and the lists are repainted before the
    // progress goes.
    struct THideProgress {
        IReviewView*& View;
        bool Active;
        ~THideProgress() {
            if (Active)
                View->HideStatusProgress();
        }
    } hideProgress{View, statusProgress};
    TRepaintLock lock(*this);

    // Must come before the check, which clears the excluded list. Without it, ApplyRemembered
    // works from the words the caller's list already holds.
    if (keepReviewed)
        RememberExcluded();
    bool result = CheckAllSegments();
    // After a failed or cancelled check the unknown list is empty and this does nothing. Otherwise
    // the order matters: remembered words leave first, the rest is sorted, and then the first row
    // is selected, so that it is the first one as displayed.
    ApplyRemembered();
    ShowRunStatus();
    SortUnknownWords();
    View->RefitColumns();
    SelectFirstWords();
    return result;
}

// The caller's list that corresponds to the excluded side in the current mode, matching where
// StoreResults puts the excluded words.
TUnknownWordList* TSpellerConfirmState::RememberedList() const {
    return WorkingMode == FalseAlarmsMode ? FalseAlarmWords : MisspelledWords;
}

// Uses the caller's lists as the memory between two checks: both are emptied and the excluded
// texts are added to the one that ApplyRemembered reads. Only texts are kept, because the word
// objects with their segments go away when the check clears FoundWords.
void TSpellerConfirmState::RememberExcluded() {
    if (!MisspelledWords || !FalseAlarmWords)
        return;
    MisspelledWords->Clear();
    FalseAlarmWords->Clear();
    TUnknownWordList* remembered = RememberedList();
    for (int i = 0; i < ExcludedList.Count(); ++i)
        remembered->AddWord(ExcludedList.Items(i).Text);
}

// Empties everything, checks the segments in batches and collects their words in FoundWords; the
// unknown list is filled only after the last segment. A false result, from a speller that is not
// ready or a cancel, therefore leaves both lists empty.
bool TSpellerConfirmState::CheckAllSegments() {
    if (Progress)
        Progress->BringToFront();
    ElapsedTime = 0;
    TotalWords = 0;
    {
        TRepaintLock lock(*this);
        WordListRows.Reset(0);
        RowCountChanged();
        // The two lists of pointers are emptied before FoundWords, which holds the words they
        // point to.
        UnknownWords.Clear();
        ExcludedList.Clear();
        FoundWords.Clear();
    }
    // The words shown are gone; a new one may take the place in memory of the one shown, so
    // the next idle update shows the current instance whatever it is.
    LastShown.Instance = -1;
    // Returning here leaves ElapsedTime at 0, as the stop watch has not been started yet.
    if (!Speller || !Speller->IsReady())
        return false;

    const std::uint32_t start = Clock();
    // Sets ElapsedTime on every return from here on, a cancel included. The unsigned subtraction
    // stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives 0x20, or 32 ms.
    struct TStopWatch {
        TSpellerConfirmState& State;
        std::uint32_t Start;
        ~TStopWatch() { State.ElapsedTime = State.Clock() - Start; }
    } stopWatch{*this, start};

    if (Progress) {
        // The window may already be cancelled before the first segment; then no checks are begun.
        Progress->UpdateCounters();
        if (Progress->Cancelled())
            return false;
    }

    const std::size_t segmentCount = Segments ? Segments->size() : 0;
    // The speller may check batches ahead (on several threads); their results are taken here
    // in segment order, so the lists and the reports are those of one check after the other.
    const ILTSpeller::TSegments segments =
        Segments ? ILTSpeller::TSegments(*Segments) : ILTSpeller::TSegments();
    // At least 1, because the loop takes the segment index modulo the batch size and a zero would
    // divide by zero.
    const std::size_t batchSize = std::max<std::size_t>(1, Speller->BeginChecks(segments, Options));
    // Pairs BeginChecks with EndChecks on every exit, the cancel inside the loop included. It is
    // declared after the stop watch and so destroyed before it, which makes the time spent in
    // EndChecks part of ElapsedTime.
    struct TChecksEnd {
        ILTSpeller& Speller;
        ~TChecksEnd() { Speller.EndChecks(); }
    } checksEnd{*Speller};
    TSegmentChecks checks;
    std::size_t nextWord = 0;
    std::uint32_t deadline = 0;
    for (std::size_t i = 0; i < segmentCount; ++i) {
        // Starts a new batch; the last one may be shorter. With 10 segments and a batch size of 4
        // the calls are made at 0, 4 and 8, for 4, 4 and 2 segments. nextWord restarts at 0
        // because checks then holds the words of the new batch.
        if (i % batchSize == 0) {
            Speller->CheckSegments(segments.subspan(i, std::min(batchSize, segmentCount - i)),
                                   Options, checks);
            nextWord = 0;
        }
        const TSegmentData* segment = &(*Segments)[i];
        const TSegmentChecks::TCheck& check = checks.Segments[i % batchSize];
        // The words of a whole batch lie in one array, and check.Words says how many of them are
        // this segment's. With 2, 0 and 3 words, the first segment takes entries 0 and 1, the
        // second none and the third entries 2 to 4. Each word must be consumed here or later
        // segments would get the wrong ones.
        for (std::size_t w = 0; w < check.Words; ++w)
            FoundWords.AddWord(checks.Words[nextWord++], segment);
        const std::int32_t reported = check.Result;
        // This is the count of words for the total and the rate, separate from check.Words, the
        // number of words to be reviewed.
        TotalWords += check.WordCount;
        if (Progress) {
            Progress->SegmentChecked(reported > 0, TotalWords, FoundWords.Count());
            if (Progress->Cancelled())
                return false;
        } else if (i == 0) {
            // The first update is due a second after the first segment, so a short run does not
            // move the bar.
            deadline = Clock() + 1000;
        } else if (i % 4096 == 0 && static_cast<std::int32_t>(Clock() - deadline) > 0) {
            // The clock is read on every 4096th segment only; the bar moves at most once a second.
            deadline += 1000;
            View->SetStatusProgress(static_cast<int>(i + 1));
        }
    }

    {
        // The row states are reset to the same number of rows as words were added, all under one
        // lock.
        TRepaintLock lock(*this);
        for (int i = 0; i < FoundWords.Count(); ++i)
            UnknownWords.Add(FoundWords.Words(i));
        WordListRows.Reset(UnknownWords.Count());
        RowCountChanged();
    }

    if (Progress) {
        Progress->UpdateCounters();
        Platform::SleepMilliseconds(10);
        Progress->Show();
    }
    return true;
}

// Moves the words that were excluded before, or that came in with the caller's list, back to the
// excluded side. Texts must match exactly, and a remembered word that this check did not find is
// passed over.
void TSpellerConfirmState::ApplyRemembered() {
    TUnknownWordList* remembered = RememberedList();
    if (!remembered || remembered->Count() == 0 || UnknownWords.Count() == 0)
        return;
    // MoveToExcluded of each remembered word's row, in the remembered list's order.
    std::unordered_map<std::u16string, int> rowsByText = RowsByText();
    std::vector<int> rows;
    for (int i = 0; i < remembered->Count(); ++i) {
        auto found = rowsByText.find(remembered->Words(i)->Text);
        // Rows are only collected here and moved together afterwards, so the numbers in the table
        // stay valid for the whole loop.
        if (found != rowsByText.end())
            rows.push_back(found->second);
    }
    MoveRowsToExcluded(rows);
}

// Builds the status line from the last run. 9999 ms is shown as "9999ms", while 12345 ms becomes
// "12s", as the division drops the rest.
void TSpellerConfirmState::ShowRunStatus() {
    std::u16string text;
    if (ElapsedTime < 10000)
        text = u"Elapsed Time " + Platform::FormatDecimal(ElapsedTime) + u"ms";
    else
        text = u"Elapsed Time: " + Platform::FormatDecimal(ElapsedTime / 1000) + u"s";
    std::u16string total = Platform::FormatGrouped(static_cast<double>(TotalWords));
    // Padded to ten characters, so the rate that follows keeps its place for totals of different
    // length.
    if (total.size() < 10)
        total.append(10 - total.size(), u' ');
    text += u"    Total Words: " + total;
    // A run of 0 ms has no rate, which also avoids dividing by zero. Otherwise 1234 words in 500
    // ms give 1234 / 500 * 1000 = 2468 words per second; the cast to double keeps the first
    // division from dropping its fraction.
    if (ElapsedTime > 0) {
        double rate = static_cast<double>(TotalWords) / ElapsedTime * 1000;
        text += u"   (" + Platform::FormatGrouped(rate) + u" word/s)";
    }
    StatusText = text;
    View->StatusTextChanged(StatusText);
}

// Selects the first item of each list after a check. The focused row is set directly, without the
// scrolling that FocusRow asks of the view.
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
    // The word and its row state are deleted at the same index; leaving one out would shift the
    // selection against the words.
    UnknownWords.Delete(index);
    WordListRows.DeleteRow(index);
    ExcludedList.SetSelected(position, true);
    RowCountChanged();
}

// Moves one entry back to the unknown list. Its row is appended, and no sort is done here.
void TSpellerConfirmState::MoveToUnknown(int index) {
    if (index < 0 || index >= ExcludedList.Count())
        return;
    TRepaintLock lock(*this);
    // The word is read from the entry before Delete removes that entry.
    UnknownWords.Add(ExcludedList.Items(index).Word);
    WordListRows.AppendRow();
    ExcludedList.Delete(index);
    RowCountChanged();
}

// Finds an entry by its exact text, setting index to -1 when there is none. A binary search finds
// the first entry not below the text when case is ignored, and a short scan then looks for the
// exact spelling. For "apple" in "Apple", "apple", "Bear" the search stops at 0, the scan passes
// "Apple" and returns 1.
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
        // Past the entries that differ from the text in case alone, no exact match can follow.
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
    std::unordered_set<std::u16string> selection;
    for (int row = 0; row < WordListRows.RowCount(); ++row)
        if (WordListRows.Selected(row))
            selection.insert(UnknownWords.Words(row)->Text);

    // Cleared first, so that afterwards the excluded list has just the words moved now selected.
    ExcludedList.ClearSelection();
    std::vector<int> rows;
    for (int index = UnknownWords.Count() - 1; index >= 0; --index) {
        TUnknownWord* word = UnknownWords.Words(index);
        if (predicate(*word)) {
            rows.push_back(index);
            // A word that leaves need not be looked for when the selection is restored.
            selection.erase(word->Text);
        }
    }
    MoveRowsToExcluded(rows);
    WordListRows.ClearSelection();

    if (UnknownWords.Count() > 0) {
        // Focus goes to the word that had it if it is still listed, else to the first selected
        // word in locale order, else to row 0.
        int target = -1;
        SelectTexts(std::vector<std::u16string>(selection.begin(), selection.end()), &target);
        if (target < 0)
            target = 0;
        if (focusedText) {
            if (int row = UnknownWords.IndexOfText(*focusedText); row >= 0)
                target = row;
        }
        FocusRow(target);
        // When no selected word is left, the focused row is selected in its place.
        if (selection.empty())
            WordListRows.SetSelected(target, true);
    }
    GiveFocusBack(TReviewList::WordListView);
}

// The reverse of ExcludeWhere: moves the entries that satisfy the predicate back and selects them
// in the unknown list. The excluded selection must not be cleared before the loop, because the
// predicate of ActionAcceptSelectionExecute reads it.
void TSpellerConfirmState::AcceptWhere(const TEntryPredicate& predicate) {
    TRepaintLock lock(*this);
    std::vector<std::u16string> selection;
    std::vector<int> indices;
    for (int index = ExcludedList.Count() - 1; index >= 0; --index) {
        const TExcludedList::TEntry& entry = ExcludedList.Items(index);
        if (predicate(entry)) {
            selection.push_back(entry.Text);
            indices.push_back(index);
        }
    }
    MoveEntriesToUnknown(indices);
    if (!indices.empty()) {
        // The indices were collected from the end, so the last one is the lowest. Once the entries
        // are gone it points at the entry that followed: taking 1 and 3 out of five entries leaves
        // old entry 2 at index 1. If nothing follows, the last entry is chosen.
        int last = indices.back();
        ExcludedList.SetSelected(last < ExcludedList.Count() ? last : ExcludedList.Count() - 1,
                                 true);
    }

    // The moved words were appended, so the list is sorted before rows are looked up. The row
    // states do not move with the sort, which is why the selection is cleared and set again by
    // text.
    SortUnknownWords();
    WordListRows.ClearSelection();
    int target = -1;
    SelectTexts(selection, &target);
    if (target < 0 && UnknownWords.Count() > 0)
        target = 0;
    if (target >= 0)
        FocusRow(target);
    GiveFocusBack(TReviewList::ExcludedListBox);
}

// Discards the selected rows and keeps the focus near where it was, by position and not by text as
// ExcludeWhere does, since the focused word is often among those that go.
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
        // Tested after the decrement above, so the removal of the focused row itself is not
        // counted. With rows 1 and 3 of five selected and row 3 focused, focus becomes 3 and then
        // 2, which after the move is old row 4, the one that followed.
        if (index == WordListRows.FocusedRow())
            focus = index;
    }
    MoveRowsToExcluded(rows);
    if (focus >= 0) {
        WordListRows.ClearSelection();
        // When the focused row and all below it were discarded, the new last row takes the focus;
        // an empty list gives -1 and no focus is set.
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

// AcceptWhere leaves every accepted word selected; this replaces that selection with the first
// row. The outer lock turns both steps into one repaint.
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
        // An entry without a word object has no segments to look in and is not accepted.
        return entry.Word && IsUpperCaseInSource(*entry.Word);
    });
}

void TSpellerConfirmState::ActionAcceptAbbreviationsExecute() {
    AcceptWhere([](const TExcludedList::TEntry& entry) { return IsAbbreviation(entry.Text); });
}

// Sorts by the clicked column and puts focus and selection back on the same words. A click on the
// current sort column reverses the direction, and a click on the other one starts ascending.
// Columns 0 and 1 stand for sort columns 1 and 2.
void TSpellerConfirmState::WordListViewColumnClick(int column) {
    std::optional<std::u16string> focusedText;
    if (int focused = WordListRows.FocusedRow(); focused >= 0)
        focusedText = UnknownWords.Words(focused)->Text;
    // Taken as texts before the sort, since row numbers mean other words after it.
    std::vector<std::u16string> selection;
    for (int row = 0; row < WordListRows.RowCount(); ++row)
        if (WordListRows.Selected(row))
            selection.push_back(UnknownWords.Words(row)->Text);

    // The Sample column has no key of its own: it sorts again by the current one.
    if (column == 0 || column == 1) {
        std::uint8_t sortColumn = column == 0 ? 1 : 2;
        SortDescending = SortColumn == sortColumn ? !SortDescending : false;
        SortColumn = sortColumn;
    }

    TRepaintLock lock(*this);
    SortUnknownWords();
    WordListRows.ClearSelection();
    SelectTexts(selection);
    if (focusedText)
        FocusRow(UnknownWords.IndexOfText(*focusedText));
}

// Called by the options frame after it has stored the applied byte. The check runs again with the
// new options, and words already excluded return to the excluded list if they are found again.
void TSpellerConfirmState::OptionsFrameApply() {
    Options = OptionsFrame.Applied;
    DoSpellCheck(true);
    FocusedList = TReviewList::WordListView;
    View->FocusList(TReviewList::WordListView);
}

// Focus events

void TSpellerConfirmState::ListEnter(TReviewList list) {
    // ActiveList outlives the focus and tells which list the instance display and GiveFocusBack
    // refer to. ListWithFocus is cleared on exit and decides which shortcuts exist.
    ActiveList = list;
    ListWithFocus = list;
    View->ShortcutsChanged();
}

void TSpellerConfirmState::ListExit(TReviewList list) {
    // If the other list was entered before this exit arrives, its focus must not be wiped out.
    if (ListWithFocus != list)
        return;
    ListWithFocus = TReviewList::None;
    View->ShortcutsChanged();
}

void TSpellerConfirmState::WordListViewEnter() {
    ListEnter(TReviewList::WordListView);
}

void TSpellerConfirmState::WordListViewExit() {
    ListExit(TReviewList::WordListView);
}

void TSpellerConfirmState::ExcludedListBoxEnter() {
    ListEnter(TReviewList::ExcludedListBox);
}

void TSpellerConfirmState::ExcludedListBoxExit() {
    ListExit(TReviewList::ExcludedListBox);
}

// Actions by id

void TSpellerConfirmState::ActionDiscardMenuExecute() {
    View->DropDownMenu(TReviewPopup::DiscardPopup);
}

void TSpellerConfirmState::ActionAcceptMenuExecute() {
    View->DropDownMenu(TReviewPopup::AcceptPopup);
}

void TSpellerConfirmState::ActionInstancePreviousExecute() {
    // Not clamped here: the next idle update brings the position back into range.
    SetInstancePosition(InstancePosition - 1);
}

void TSpellerConfirmState::ActionInstanceNextExecute() {
    SetInstancePosition(InstancePosition + 1);
}

// The size is not limited here or in ApplyFontSize; the limits lie in Enabled, which Execute asks
// first.
void TSpellerConfirmState::ActionLayoutIncFontSizeExecute() {
    ApplyFontSize(FontSize + 1);
}

void TSpellerConfirmState::ActionLayoutDecFontSizeExecute() {
    ApplyFontSize(FontSize - 1);
}

void TSpellerConfirmState::ActionHelpAboutExecute() {
    View->ShowAboutBox();
}

// Says whether an action has anything to work on; Execute refuses an action for which this is
// false. Moves of a selection need a selected item, while the bulk moves, menus and exports need
// just a non-empty list on their side.
bool TSpellerConfirmState::Enabled(TReviewAction id) const {
    using enum TReviewAction;
    const bool hasRows = UnknownWords.Count() > 0;
    const bool hasEntries = ExcludedList.Count() > 0;
    switch (id) {
    case ActionLayoutIncFontSize:
        return FontSize < MaxFontSize;
    case ActionLayoutDecFontSize:
        return FontSize > MinFontSize;
    case ActionDiscardSelection:
        return WordListRows.AnySelected();
    case ActionDiscardMenu:
    case ActionDiscardAll:
    case ActionDiscardUpper:
    case ActionDiscardUpperInSource:
    case ActionDiscardAbbreviations:
    case ActionDiscardCopy:
    case ActionDiscardOpenMSWord:
    case ActionDiscardOpenMSExcel:
        return hasRows;
    case ActionAcceptSelection:
        return ExcludedList.AnySelected();
    case ActionAcceptMenu:
    case ActionAcceptAll:
    case ActionAcceptUpper:
    case ActionAcceptUpperInSource:
    case ActionAcceptAbbreviations:
    case ActionAcceptCopy:
    case ActionAcceptOpenMSWord:
    case ActionAcceptOpenMSExcel:
        return hasEntries;
    // Previous and Next stay enabled at both ends, because GetCurrentInstance brings the position
    // back into range.
    case ActionInstancePrevious:
    case ActionInstanceNext:
    case ActionLayoutSwapWorkingMode:
    case ActionSpellerCheck:
    case ActionHelpAbout:
        return true;
    }
    return false;
}

bool TSpellerConfirmState::Visible(TReviewAction id) const {
    using enum TReviewAction;
    switch (id) {
    case ActionDiscardUpper:
    case ActionDiscardUpperInSource:
    case ActionDiscardAbbreviations:
        // Confirming a whole category of misspellings makes no sense.
        return WorkingMode != MisspellingsMode;
    default:
        return true;
    }
}

std::u16string TSpellerConfirmState::Caption(TReviewAction id) const {
    return ActionInfo(id).Caption;
}

// A shortcut is given out only while its scope applies, so one for the word list is empty while
// the excluded list has the focus. The answer changes with ListEnter and ListExit, which is why
// they send ShortcutsChanged.
std::string TSpellerConfirmState::Shortcut(TReviewAction id) const {
    const TReviewActionInfo& info = ActionInfo(id);
    bool exists = false;
    switch (info.Scope) {
    case TShortcutScope::ssNone:
        break;
    case TShortcutScope::ssAlways:
        exists = true;
        break;
    case TShortcutScope::ssEitherList:
        exists = ListWithFocus != TReviewList::None;
        break;
    case TShortcutScope::ssWordList:
        exists = ListWithFocus == TReviewList::WordListView;
        break;
    case TShortcutScope::ssExcludedList:
        exists = ListWithFocus == TReviewList::ExcludedListBox;
        break;
    }
    return exists ? info.Shortcut : "";
}

// Runs an action by id. False means that it was disabled and nothing ran; true says that it was
// started, not that a check or an export succeeded.
bool TSpellerConfirmState::Execute(TReviewAction id) {
    using enum TReviewAction;
    if (!Enabled(id))
        return false;
    switch (id) {
    case ActionDiscardSelection:
        ActionDiscardSelectionExecute();
        break;
    case ActionDiscardMenu:
        ActionDiscardMenuExecute();
        break;
    case ActionDiscardAll:
        ActionDiscardAllExecute();
        break;
    case ActionDiscardUpper:
        ActionDiscardUpperExecute();
        break;
    case ActionDiscardUpperInSource:
        ActionDiscardUpperInSourceExecute();
        break;
    case ActionDiscardAbbreviations:
        ActionDiscardAbbreviationsExecute();
        break;
    case ActionAcceptSelection:
        ActionAcceptSelectionExecute();
        break;
    case ActionAcceptAll:
        ActionAcceptAllExecute();
        break;
    case ActionAcceptMenu:
        ActionAcceptMenuExecute();
        break;
    case ActionAcceptUpper:
        ActionAcceptUpperExecute();
        break;
    case ActionAcceptUpperInSource:
        ActionAcceptUpperInSourceExecute();
        break;
    case ActionAcceptAbbreviations:
        ActionAcceptAbbreviationsExecute();
        break;
    case ActionInstancePrevious:
        ActionInstancePreviousExecute();
        break;
    case ActionInstanceNext:
        ActionInstanceNextExecute();
        break;
    case ActionLayoutIncFontSize:
        ActionLayoutIncFontSizeExecute();
        break;
    case ActionLayoutDecFontSize:
        ActionLayoutDecFontSizeExecute();
        break;
    case ActionLayoutSwapWorkingMode:
        ActionLayoutSwapWorkingModeExecute();
        break;
    case ActionAcceptCopy:
        ExportWords(true, TExportTarget::etClipboard);
        break;
    case ActionDiscardCopy:
        ExportWords(false, TExportTarget::etClipboard);
        break;
    case ActionDiscardOpenMSWord:
        ExportWords(false, TExportTarget::etWordProcessor);
        break;
    case ActionDiscardOpenMSExcel:
        ExportWords(false, TExportTarget::etSpreadsheet);
        break;
    case ActionAcceptOpenMSWord:
        ExportWords(true, TExportTarget::etWordProcessor);
        break;
    case ActionAcceptOpenMSExcel:
        ExportWords(true, TExportTarget::etSpreadsheet);
        break;
    case ActionSpellerCheck:
        ActionSpellerCheckExecute();
        break;
    case ActionHelpAbout:
        ActionHelpAboutExecute();
        break;
    }
    return true;
}

// Popup menu items

bool TSpellerConfirmState::MenuEnabled(TReviewMenuItem item) const {
    using enum TReviewMenuItem;
    // Each item follows an action with the same condition, so that a menu and its button agree.
    switch (item) {
    case miWordListDiscardSelection:
        return Enabled(TReviewAction::ActionDiscardSelection);
    case miWordListDiscardAll:
    case miWordListDiscard:
        return Enabled(TReviewAction::ActionDiscardMenu);
    case miWordListExport:
        return Enabled(TReviewAction::ActionDiscardCopy);
    case miExcludedAcceptSelection:
        return Enabled(TReviewAction::ActionAcceptSelection);
    case miExcludedAcceptAll:
    case miExcludedAccept:
        return Enabled(TReviewAction::ActionAcceptMenu);
    case miExcludedExport:
        return Enabled(TReviewAction::ActionAcceptCopy);
    }
    return false;
}

bool TSpellerConfirmState::MenuVisible(TReviewMenuItem item) const {
    if (item == TReviewMenuItem::miWordListDiscard)
        return WorkingMode != MisspellingsMode;
    return true;
}

std::u16string TSpellerConfirmState::MenuCaption(TReviewMenuItem item) const {
    using enum TReviewMenuItem;
    // Until the mode first changes the items keep their designed captions.
    const bool falseAlarms = WorkingMode != MisspellingsMode;
    const std::u16string discardVerb =
        ModeCaptionsSet ? (falseAlarms ? u"Discard" : u"Confirm") : u"Discard";
    const std::u16string acceptVerb =
        ModeCaptionsSet ? (falseAlarms ? u"Accept" : u"Unconfirm") : u"Accept";
    auto composed = [&](const std::u16string& verb, TReviewAction id) {
        // The verb is put before the action's own caption, so in misspellings mode the items begin
        // with "Confirm" or "Unconfirm" and in false-alarms mode with "Discard" or "Accept".
        return ModeCaptionsSet ? verb + u" " + Caption(id) : Caption(id);
    };
    switch (item) {
    case miWordListDiscardSelection:
        return composed(discardVerb, TReviewAction::ActionDiscardSelection);
    case miWordListDiscardAll:
        return composed(discardVerb, TReviewAction::ActionDiscardAll);
    case miWordListDiscard:
        return discardVerb;
    case miExcludedAcceptSelection:
        return composed(acceptVerb, TReviewAction::ActionAcceptSelection);
    case miExcludedAcceptAll:
        return composed(acceptVerb, TReviewAction::ActionAcceptAll);
    case miExcludedAccept:
        return acceptVerb;
    case miWordListExport:
    case miExcludedExport:
        return u"Export";
    }
    return {};
}

// Working-mode captions

std::u16string TSpellerConfirmState::DiscardedLabelLongCaption(std::uint8_t mode) {
    return mode == MisspellingsMode ? u"Real &Misspellings" : u"&False Alarms";
}

std::u16string TSpellerConfirmState::DiscardedLabelShortCaption(std::uint8_t mode) {
    return mode == MisspellingsMode ? u"&Misspellings" : u"&False Al.";
}

std::u16string TSpellerConfirmState::DiscardedLabelCaption(const TTextWidth& textWidth,
                                                           int listBoxWidth) const {
    std::u16string caption = DiscardedLabelLongCaption(WorkingMode);
    // Without a measuring function the long caption is kept. A long caption 120 wide over a list
    // box of 100 gives the short one.
    if (textWidth && textWidth(caption) > listBoxWidth)
        caption = DiscardedLabelShortCaption(WorkingMode);
    return caption;
}

void TSpellerConfirmState::UpdateDiscardedLabel() {
    View->DiscardedLabelChanged();
}

void TSpellerConfirmState::UpdateModeCaptions() {
    ModeCaptionsSet = true;
    View->ModeCaptionsChanged();
}

// Font size, creation and activation

void TSpellerConfirmState::ApplyFontSize(int size) {
    FontSize = size;
    View->FontSizeChanged(size);
    // The discarded label chooses its caption by measured width, which changes with the font.
    UpdateDiscardedLabel();
}

void TSpellerConfirmState::FormCreate() {
    ApplyFontSize(CreationFontSize);
    WindowTitle = Kelvo::Common::ModuleTitle(DesignedTitle);
}

void TSpellerConfirmState::FormActivate() {
    // A size chosen with the font actions does not survive a re-activation.
    ApplyFontSize(ActivationFontSize);
    FocusFirstItems();
}

// Selects the first item on both sides and gives the focus to the word list if it has rows. The
// excluded list gets it only when it has entries, the word list is empty and that list did not
// have the focus already. With both lists empty it goes to the word list.
void TSpellerConfirmState::FocusFirstItems() {
    TRepaintLock lock(*this);
    bool wordListFocused = ListWithFocus == TReviewList::WordListView;
    if (UnknownWords.Count() > 0) {
        WordListRows.SetFocusedRow(0);
        WordListRows.SetSelected(0, true);
        View->FocusList(TReviewList::WordListView);
        wordListFocused = true;
    }
    ExcludedList.ClearSelection();
    if (ExcludedList.Count() == 0) {
        View->FocusList(TReviewList::WordListView);
    } else {
        ExcludedList.SetSelected(0, true);
        if (!wordListFocused)
            View->FocusList(TReviewList::ExcludedListBox);
    }
}

// The idle update

void TSpellerConfirmState::MainActionListUpdate(bool focusInOptionsFrame, int wordListClientWidth) {
    // Leaving the open options frame without Apply drops its edits.
    if (OptionsFrame.Expanded && !focusInOptionsFrame) {
        OptionsFrame.Undo();
        OptionsFrame.SetExpanded(false);
    }
    // Runs after a possible Undo, so the label and the enabled states already reflect the closed
    // frame.
    OptionsFrame.FrameActionListUpdate();

    // With at most one row selected, the focused row is the selected one.
    const int focused = WordListRows.FocusedRow();
    // If row 3 is selected and the focus is moved to row 5, row 5 becomes the selected one. With
    // two or more rows selected the selection is left alone; counting up to 2 is enough to tell.
    if (WordListRows.RowCount() > 0 && focused >= 0 && !WordListRows.Selected(focused) &&
        WordListRows.SelCountUpTo(2) <= 1) {
        WordListRows.ClearSelection();
        WordListRows.SetSelected(focused, true);
        View->ListsChanged();
    }

    // Width changes between two idle updates end in a single refit of the columns.
    if (wordListClientWidth != LastListWidth) {
        LastListWidth = wordListClientWidth;
        ColumnsResized = true;
    }
    if (ColumnsResized) {
        ColumnsResized = false;
        View->RefitColumns();
    }

    TCurrentInstance current = GetCurrentInstance();
    if (current == LastShown)
        return;
    // The focused row shows its instance number in the word list, so a new number needs a repaint
    // there.
    if (current.Instance != LastShown.Instance && ListWithFocus == TReviewList::WordListView)
        View->RepaintWordList();
    LastShown = current;
    ShowInstance(current);
}

// Instance navigation

TCurrentInstance TSpellerConfirmState::GetCurrentInstance() {
    TCurrentInstance current;
    if (ActiveList == TReviewList::WordListView) {
        if (int row = WordListRows.FocusedRow(); row >= 0 && row < UnknownWords.Count()) {
            current.Word = UnknownWords.Words(row);
            current.Text = current.Word->Text;
        }
    } else if (ActiveList == TReviewList::ExcludedListBox) {
        if (int i = ExcludedList.ItemIndex(); i >= 0 && i < ExcludedList.Count()) {
            current.Word = ExcludedList.Items(i).Word;
            current.Text = ExcludedList.Items(i).Text;
        }
    }
    const int before[3] = {InstancePosition, InstanceMinimum, InstanceMaximum};
    if (current.Word) {
        const int count =
            std::min(static_cast<int>(current.Word->Segments.size()), MaxInstanceCount);
        // The position wanted is brought into range: with a word in 3 segments, 7 becomes 3 and 0
        // becomes 1. Previous and Next rely on this when they step past an end.
        int n = InstancePosition;
        if (n < 1)
            n = 1;
        else if (n > count)
            n = count;
        if (InstancePosition == n) {
            InstanceMaximum = count;
        } else {
            InstanceMinimum = 1;
            InstanceMaximum = count;
            InstancePosition = n;
        }
        current.Instance = n;
    } else {
        InstanceMinimum = 0;
        InstancePosition = 0;
        InstanceMaximum = 0;
    }
    const int after[3] = {InstancePosition, InstanceMinimum, InstanceMaximum};
    // The view is told only if the position or a limit really changed, as this runs on every idle
    // update.
    if (!std::equal(before, before + 3, after))
        View->InstanceChanged();
    return current;
}

void TSpellerConfirmState::SetInstancePosition(int position) {
    // The counter holds a 16-bit position.
    position = std::clamp(position, -32768, 32767);
    if (position == InstancePosition)
        return;
    InstancePosition = position;
    View->InstanceChanged();
}

// Builds the texts for one instance: the source and target of its segment and the places of the
// word in the target. Without a word or with a number out of range an empty display is stored,
// which clears the one shown before.
void TSpellerConfirmState::ShowInstance(const TCurrentInstance& current) {
    TInstanceDisplay display;
    if (current.Word && current.Instance > 0 &&
        current.Instance <= static_cast<int>(current.Word->Segments.size())) {
        // Counts all segments, even when the position that can be reached is limited to
        // MaxInstanceCount.
        display.CountLabel = u"of " + Platform::FormatDecimal(current.Word->Segments.size());
        const TSegmentData* segment = current.Word->Segments[current.Instance - 1];
        display.Source = segment->Source().ToString();
        display.Target = segment->Target().ToString();
        // An empty text would be found at every position.
        if (!current.Text.empty()) {
            // Any case; only letters count as word characters here.
            const std::u16string word = Platform::LowerCase(current.Text);
            const std::u16string target = Platform::LowerCase(display.Target);
            // The offsets come from the lower-case copy and are used on the original text. If
            // lower-casing changed the length they would not fit, so nothing is highlighted then.
            if (target.size() == display.Target.size()) {
                for (std::size_t at = target.find(word); at != std::u16string::npos;
                     at = target.find(word, at + 1)) {
                    // A hit counts when no letter touches it on either side. For "cat" in "Cat
                    // concat cat" the hits are at 0, 7 and 11; the one at 7 follows an "n" and is
                    // dropped, leaving highlights at 0 and 11 of length 3.
                    const std::size_t end = at + word.size();
                    if ((at == 0 || !Platform::IsLetter(target[at - 1])) &&
                        (end == target.size() || !Platform::IsLetter(target[end])))
                        display.Highlights.push_back(
                            {static_cast<int>(at), static_cast<int>(current.Text.size())});
                }
            }
        }
    }
    InstanceDisplay = std::move(display);
    View->InstanceChanged();
}

// Gives "2 of 5" for the focused row at position 2 and plain "5" for any other row.
std::u16string TSpellerConfirmState::InstancesCellText(int row) const {
    if (row < 0 || row >= UnknownWords.Count())
        return {};
    std::u16string count = Platform::FormatDecimal(UnknownWords.Words(row)->Segments.size());
    if (row != WordListRows.FocusedRow())
        return count;
    // The position can be below zero until the next idle update corrects it, and a negative number
    // cast to unsigned would show as a huge one.
    return Platform::FormatDecimal(static_cast<std::uint64_t>(std::max(InstancePosition, 0))) +
           u" of " + count;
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
    // Both calls need the same marks, one per row, to keep the row states beside their words.
    UnknownWords.DeleteMarked(marks);
    WordListRows.DeleteMarked(marks);
    ExcludedList.InsertAll(std::move(entries));
    RowCountChanged();
}

// The counterpart for the excluded list. Words are appended in the order of the indices, and
// sorting is left to the caller. The entries stay in place until DeleteMarked, so the indices hold
// through the loop.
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

// A lookup table for many texts at once. Its row numbers hold only until the unknown list is
// changed or sorted.
std::unordered_map<std::u16string, int> TSpellerConfirmState::RowsByText() const {
    std::unordered_map<std::u16string, int> rows;
    for (int row = 0; row < UnknownWords.Count(); ++row)
        rows.emplace(UnknownWords.Words(row)->Text, row); // the first row keeps its text
    return rows;
}

// Adds the rows of the given texts to the selection without clearing it first; texts no longer
// listed are passed over. firstRow goes by text and not by row: for "b" in row 4 and "a" in row 9
// it becomes 9. It keeps its old value if no text is found, so callers set it to -1 beforehand.
void TSpellerConfirmState::SelectTexts(const std::vector<std::u16string>& texts, int* firstRow) {
    if (texts.empty())
        return;
    const std::u16string* firstText = nullptr;
    // A few texts are found by searching; many at once through a table of every row.
    constexpr std::size_t searchedTexts = 16;
    std::unordered_map<std::u16string, int> rows;
    if (texts.size() > searchedTexts)
        rows = RowsByText();
    for (const std::u16string& text : texts) {
        int row = -1;
        if (texts.size() > searchedTexts) {
            if (auto found = rows.find(text); found != rows.end())
                row = found->second;
        } else {
            row = UnknownWords.IndexOfText(text);
        }
        if (row < 0)
            continue;
        WordListRows.SetSelected(row, true);
        // The first row selected is that of the first text in locale order.
        if (firstRow && (!firstText || TTextOrder()(text, *firstText))) {
            firstText = &text;
            *firstRow = row;
        }
    }
}

// Sorts the words alone. Selection and focus stay at their row numbers, so a caller that needs
// them on the same words must set them again by text.
void TSpellerConfirmState::SortUnknownWords() {
    // By word, the collation keys are in the comparer's order: each key is made once instead
    // of comparing in the locale at every step of the sort.
    if (SortColumn == 1)
        UnknownWords.SortByKey(
            [](const TUnknownWord& word, std::string& keys) {
                Platform::AppendCollationKey(word.Text, keys);
            },
            SortDescending);
    else
        UnknownWords.Sort();
}

void TSpellerConfirmState::RowCountChanged() {
    View->RowCountChanged(UnknownWords.Count());
}

// Returns the focus to the list used last, and to the fallback if neither list has been entered
// yet.
void TSpellerConfirmState::GiveFocusBack(TReviewList fallback) {
    FocusedList = ActiveList != TReviewList::None ? ActiveList : fallback;
    View->FocusList(FocusedList);
}

void TSpellerConfirmState::FocusRow(int row) {
    WordListRows.SetFocusedRow(row);
    View->ScrollIntoView(row);
}

} // namespace Lintor
