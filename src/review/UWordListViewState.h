#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/ULTSpellerClasses.h"

// The window-free part of the unknown-word list view: how a cell is coloured, which instance
// a row samples and how that sample is fitted around the word, the typed search, and the
// suggestion tip with the rectangles of the highlighted words. The list widget draws and
// forwards; every decision is made here.
namespace Lintor {

class TUnknownWordSortedList;

// The colours the list rows are drawn in, by their role on the desktop.
enum class TSystemColor : std::uint8_t {
    Window,
    WindowText,
    InfoBackground, // also the shade of the sort column
    Highlight,
    GradientInactiveCaption,
    InactiveCaption,
    ButtonFace,
    Red,
    Blue,
};

struct TItemColors {
    TSystemColor Background;
    TSystemColor Text;
    TSystemColor WordBackground;
    TSystemColor WordText;
};

// A row is highlighted when it is selected or holds the focus mark.
TItemColors GetItemColors(bool highlighted, bool listFocused);

// Below this many bits per pixel the shaded sort column is written in blue.
constexpr int ShadeTextColorDepth = 15;

// The colours of one cell: the row's colours, with the sort column shaded on rows the
// toolkit does not mark as selected.
struct TCellDrawState {
    int Column = 0;
    bool Selected = false;
    bool FocusMark = false;
    bool ListFocused = false;
    std::uint8_t SortColumn = 2;
    int ColorDepth = 32;
};
TItemColors GetCellColors(const TCellDrawState& cell);

// The instance a row samples: the counter's instance on the focused row when it is one of the
// word's, else the first. Null for a word without instances.
const TSegmentData* SampleSegment(const TUnknownWord& word, bool focusMark, int position);

// A sample fitted to a cell: the display text, the 1-based position of the highlighted word
// in it (0 when none) and its length.
struct TSampleText {
    std::u16string Display;
    int Position = 0;
    int Length = 0;
};
// Width of a text in pixels of the list's font.
using TTextWidth = std::function<int(std::u16string_view text)>;
// CellWidth is the width left after the cell's indent.
TSampleText GetSampleText(std::u16string_view text, std::u16string_view word, int cellWidth,
                          const TTextWidth& textWidth);

// Typed search: the first row whose word begins with Find (letters A to Z in either case), or
// whose instance count is exactly Find when the list is sorted by instances; -1 when none.
int WordListViewDataFind(const TUnknownWordSortedList& words, std::uint8_t sortColumn,
                         std::u16string_view find);

// The suggestion tip and the rectangles of the highlighted words it is armed over.
class TWordListViewState {
public:
    static constexpr int WordRectCount = 128;
    static constexpr std::uint32_t TipShowTime = 3000;

    struct TWordRect {
        int Row = -1; // -1: the slot holds no word
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
    };

    // A row's highlighted word was drawn: Left is the word's left edge in list client
    // coordinates, Width its width. Rows outside the shown ones are not recorded.
    void RecordWordRect(int row, int topRow, int rowsShown, int left, int top, int bottom,
                        int width);
    // A row was drawn without a highlighted word: its slot no longer arms the tip.
    void ForgetWordRect(int row, int topRow, int rowsShown);

    void WordListViewMouseMove(int x, int y, int rowsShown);
    // The tip text for the row under the pointer; empty when none is to be shown.
    std::u16string WordListViewInfoTip(std::u16string_view rowWord, ILTSpeller* speller,
                                       std::uint32_t now);

    std::array<TWordRect, WordRectCount> WordRects{};
    int TipState = 0; // 0 idle, 1 on a word, 2 suggestions due, 3 text shown
    std::u16string TipWord;
    std::u16string TipText;
    std::uint32_t TipTime = 0;

private:
    bool HasMousePos = false;
    int MouseX = 0;
    int MouseY = 0;
};

} // namespace Lintor
