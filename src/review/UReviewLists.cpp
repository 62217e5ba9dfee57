/*
 * Keeps the order, selection and focus of the review lists right while entries come and go. The
 * unknown words are a vector of pointers that is sorted on demand, whereas the excluded list is
 * sorted at all times, ignoring case, and finds the place of each new entry itself. Selection is a
 * separate vector of marks for the word rows and a flag inside each excluded entry. Both keep a
 * focus index, with -1 for none, which the shared erase helpers and the insert methods move along
 * with its item. Marks passed to a DeleteMarked refer to positions before the deletion.
 */
#include "review/UReviewLists.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/Locale.h"

namespace Lintor {
namespace {

// Removes the marked items of a list; Focus stays on its item, or becomes -1 when that went.
template <typename T>
void EraseMarked(std::vector<T>& items, const std::vector<bool>& marks, int& focus) {
    std::vector<T> kept;
    // The running result is kept apart from focus, since i counts old positions. With focus 5 and
    // marks on 1 and 3 it goes to 4 and then 3, the item's new index.
    int newFocus = focus;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        // Items beyond the end of marks count as unmarked and stay.
        if (i < static_cast<int>(marks.size()) && marks[i]) {
            if (i == focus)
                newFocus = -1;
            else if (i < focus && newFocus >= 0)
                --newFocus;
        } else {
            kept.push_back(std::move(items[i]));
        }
    }
    // Replacing the items only now lets marks be the very vector that is being filtered.
    items = std::move(kept);
    focus = newFocus;
}

// Removes one item; Focus stays on its item, or becomes -1 when that went.
template <typename T> void EraseAt(std::vector<T>& items, int index, int& focus) {
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    items.erase(items.begin() + index);
    // A focus of -1 passes both tests unchanged because index is at least 0 here. With focus 4,
    // removing item 2 gives 3.
    if (focus == index)
        focus = -1;
    else if (focus > index)
        --focus;
}

} // namespace

// TUnknownWordSortedList

void TUnknownWordSortedList::Sort() {
    // std::sort is not stable, so words that Comparer calls equal may change places from one sort
    // to the next. Comparer must be a consistent order, or the sort is undefined.
    std::sort(Items.begin(), Items.end(),
              [this](const TUnknownWord* a, const TUnknownWord* b) { return Comparer(a, b) < 0; });
}

// appendKey may only append to the buffer, because earlier keys are still needed there. Equal keys
// end up in no particular order; a key that must decide ties has to contain the tie-breaker.
void TUnknownWordSortedList::SortByKey(
    const std::function<void(const TUnknownWord& word, std::string& keys)>& appendKey,
    bool descending) {
    // One buffer for every key spares an allocation per word. The first eight bytes of each key
    // as a number decide most comparisons without reading the buffer; padding with zero bytes
    // keeps the byte order of the keys.
    struct TKeyed {
        std::uint64_t Prefix;
        // An offset and not a pointer, as the buffer may move while it grows.
        std::size_t Start;
        std::size_t Length;
        TUnknownWord* Word;
    };
    std::string keys;
    std::vector<TKeyed> keyed;
    keyed.reserve(Items.size());
    for (TUnknownWord* word : Items) {
        const std::size_t start = keys.size();
        appendKey(*word, keys);
        const std::size_t length = keys.size() - start;
        std::uint64_t prefix = 0;
        // The first byte lands in the highest position, so ab becomes 0x6162000000000000 and sorts
        // before abc with 0x6162630000000000. The cast to unsigned char makes bytes from 0x80 up
        // sort last, as the full comparison does too.
        for (std::size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < length ? static_cast<unsigned char>(keys[start + i]) : 0u);
        keyed.push_back({prefix, start, length, word});
    }
    // Taken after the last append; a view made earlier could point into a freed buffer.
    const std::string_view all(keys);
    auto before = [all](const TKeyed& a, const TKeyed& b) {
        return a.Prefix != b.Prefix ? a.Prefix < b.Prefix
                                    : all.substr(a.Start, a.Length) < all.substr(b.Start, b.Length);
    };
    // Descending swaps the arguments instead of negating the result, which would call equal keys
    // smaller than each other and break the sort's contract.
    if (descending)
        std::sort(keyed.begin(), keyed.end(),
                  [&](const TKeyed& a, const TKeyed& b) { return before(b, a); });
    else
        std::sort(keyed.begin(), keyed.end(), before);
    for (std::size_t i = 0; i < keyed.size(); ++i)
        Items[i] = keyed[i].Word;
}

// Compacts in place: kept never passes i, so no pointer is overwritten before it is read. The
// words themselves are not destroyed, only dropped from the list.
void TUnknownWordSortedList::DeleteMarked(const std::vector<bool>& marks) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (i >= marks.size() || !marks[i])
            Items[kept++] = Items[i];
    Items.resize(kept);
}

// A linear search, since the current order need not follow the text. The comparison is exact,
// including case, and the first match wins.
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

// Stops as soon as limit is reached, so asking whether none, one or several rows are selected
// costs little with a limit of 2. A limit of 0 or less gives 0.
int TWordListRows::SelCountUpTo(int limit) const {
    int count = 0;
    for (auto it = Marks.begin(); count < limit && it != Marks.end(); ++it)
        count += *it ? 1 : 0;
    return count;
}

// Both selection and focus are lost; a negative count is treated as an empty list.
void TWordListRows::Reset(int rowCount) {
    Marks.assign(static_cast<std::size_t>(std::max(rowCount, 0)), false);
    Focused = -1;
}

void TWordListRows::DeleteRow(int row) {
    EraseAt(Marks, row, Focused);
}

// The parameter says which rows go and is not the selection held in Marks. Rows have no link to
// the data they stand for, so a caller with a parallel list must remove the same positions there.
void TWordListRows::DeleteMarked(const std::vector<bool>& marks) {
    EraseMarked(Marks, marks, Focused);
}

// TExcludedList

int TExcludedList::Insert(std::u16string text, TUnknownWord* word) {
    // upper_bound places the new entry behind those equal to it: APPLE inserted into apple, Pear
    // gets index 1. This needs entries that are already sorted by the same comparison.
    auto at = std::upper_bound(Entries.begin(), Entries.end(), text,
                               [](const std::u16string& value, const TEntry& entry) {
                                   return Platform::CompareTextIgnoreCase(value, entry.Text) < 0;
                               });
    // Computed before the insertion, which invalidates the iterator.
    int index = static_cast<int>(at - Entries.begin());
    Entries.insert(at, TEntry{std::move(text), word, false});
    if (Current >= index)
        ++Current;
    return index;
}

void TExcludedList::InsertAll(std::vector<TEntry> entries) {
    if (entries.empty())
        return;
    // The merge shifts positions in ways that are not tracked, so the current entry is found again
    // by its Word. This relies on Word being non-null and held by one entry only.
    const TUnknownWord* current = Current >= 0 ? Entries[Current].Word : nullptr;
    auto before = [](const TEntry& a, const TEntry& b) {
        return Platform::CompareTextIgnoreCase(a.Text, b.Text) < 0;
    };
    // Inserting one after the other behind every entry that does not sort behind it is a
    // stable sort of the new entries merged in behind the equal old ones.
    std::stable_sort(entries.begin(), entries.end(), before);
    // Kept as an index because the insertion may reallocate the entries.
    std::size_t middle = Entries.size();
    Entries.insert(Entries.end(), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
    // Needs both halves sorted. Old a, c and new b, A become a, A, b, c, and a Current of 1 on c
    // moves to 3.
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
    EraseAt(Entries, index, Current);
}

// Current must be reset as well, since InsertAll uses it as an index whenever it is not negative.
void TExcludedList::Clear() {
    Entries.clear();
    Current = -1;
}

// An index out of range, -1 included, counts as not selected, so callers may pass Current
// unchecked.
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

bool TExcludedList::AnySelected() const {
    return std::any_of(Entries.begin(), Entries.end(),
                       [](const TEntry& entry) { return entry.Selected; });
}

int TExcludedList::SelCount() const {
    return static_cast<int>(std::count_if(Entries.begin(), Entries.end(),
                                          [](const TEntry& entry) { return entry.Selected; }));
}

} // namespace Lintor
