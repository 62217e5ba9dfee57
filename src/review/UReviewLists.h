#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ULTSpellerClasses.h"

// The two lists of the review: the unknown list with its rows' selection and focus, and the
// excluded list with its entries' selection and caret.
namespace Lintor {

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
    // The same by a key of each word whose byte order is the comparer's order (reversed when
    // Descending); AppendKey appends a word's key to a buffer that all keys share, once per word.
    void
    SortByKey(const std::function<void(const TUnknownWord& word, std::string& keys)>& appendKey,
              bool descending);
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
    // The selected rows counted up to Limit at most: cheap on long lists at every idle moment.
    int SelCountUpTo(int limit) const;
    bool AnySelected() const { return SelCountUpTo(1) > 0; }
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
    bool AnySelected() const;
    // The current entry (the list box's caret), or -1.
    int ItemIndex() const { return Current; }
    void SetItemIndex(int index) { Current = index >= 0 && index < Count() ? index : -1; }

private:
    std::vector<TEntry> Entries;
    int Current = -1;
};

} // namespace Lintor
