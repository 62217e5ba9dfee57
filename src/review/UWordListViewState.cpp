/*
 * Works out what the unknown-word list shows, from plain values and without a window. A row's
 * instance is picked by SampleSegment, and GetSampleText then cuts that text down around the word
 * until it fits the cell. TWordListViewState links drawing to the suggestion tip: drawing records
 * where each highlighted word lies, a mouse move over such a rectangle arms the tip, and the next
 * tip request fills it from the speller. Rectangles are kept by screen slot, so recording,
 * forgetting and hit testing must use the same top row and row count.
 */
#include "review/UWordListViewState.h"

#include <algorithm>

#include "platform/CharClasses.h"
#include "platform/Locale.h"
#include "review/UReviewLists.h"

namespace Lintor {

using Platform::IsLetterOrDigit;

TItemColors GetItemColors(bool highlighted, bool listFocused) {
    // The four values are row background, row text, word background and word text, in the order of
    // TItemColors.
    if (!highlighted)
        return {TSystemColor::Window, TSystemColor::WindowText, TSystemColor::InfoBackground,
                TSystemColor::Red};
    if (listFocused)
        return {TSystemColor::Highlight, TSystemColor::Window,
                TSystemColor::GradientInactiveCaption, TSystemColor::Red};
    // Without list focus the word has the same text colour as its row and stands out by its
    // background alone.
    return {TSystemColor::ButtonFace, TSystemColor::WindowText, TSystemColor::InactiveCaption,
            TSystemColor::WindowText};
}

TItemColors GetCellColors(const TCellDrawState& cell) {
    bool highlighted = cell.Selected || cell.FocusMark;
    TItemColors colors = GetItemColors(highlighted, cell.ListFocused);
    // Selected rows keep the toolkit's selection marking; the Sample cell is always drawn in
    // the row's colours.
    if (highlighted || cell.Column > 1)
        return colors;
    // SortColumn counts from 1 while Column counts from 0, so column 0 is shaded for sort column 1
    // and column 1 for sort column 2.
    std::uint8_t shadedColumn = cell.Column == 0 ? 1 : 2;
    if (cell.SortColumn == shadedColumn) {
        colors.Background = TSystemColor::InfoBackground;
        if (cell.ColorDepth < ShadeTextColorDepth)
            colors.Text = TSystemColor::Blue;
    }
    return colors;
}

const TSegmentData* SampleSegment(const TUnknownWord& word, bool focusMark, int position) {
    if (word.Segments.empty())
        return nullptr;
    // Position is 1-based: position 3 of 5 instances gives Segments[2]. A position outside the
    // word's instances falls through to the first one.
    if (focusMark && position >= 1 && position <= static_cast<int>(word.Segments.size()))
        return word.Segments[position - 1];
    return word.Segments.front();
}

namespace {

// Lower case that keeps every position: a character whose lower case has another length
// stays as it is.
std::u16string LowerInPlace(std::u16string_view text) {
    std::u16string lower = Platform::LowerCase(text);
    if (lower.size() == text.size())
        return lower;
    // Lowering the whole text changed its length, which would shift the indexes found in it. Each
    // character is lowered alone instead and kept when its result is not exactly one character.
    lower.assign(text);
    for (char16_t& c : lower) {
        std::u16string one = Platform::LowerCase(std::u16string_view(&c, 1));
        if (one.size() == 1)
            c = one[0];
    }
    return lower;
}

bool HasUpperLetter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return Platform::IsUpperLetter(c); });
}

// The first occurrence of Word standing on its own between letters and digits, or npos.
std::size_t FindWholeWord(std::u16string_view text, std::u16string_view word) {
    // The search resumes one character after a rejected hit: for "cat" in "concat cat", index 3 is
    // refused because 'n' precedes it, and index 7 is returned.
    for (std::size_t at = text.find(word); at != std::u16string_view::npos;
         at = text.find(word, at + 1)) {
        std::size_t end = at + word.size();
        if ((at == 0 || !IsLetterOrDigit(text[at - 1])) &&
            (end == text.size() || !IsLetterOrDigit(text[end])))
            return at;
    }
    return std::u16string_view::npos;
}

// A cell shows one line: the text's line and paragraph breaks and tabs become blanks, so that
// the lines of a target do not run together.
std::u16string OnOneLine(std::u16string_view text) {
    // Each break is replaced one for one, a CR LF pair giving two blanks, so an index in the
    // result is also an index in the original.
    std::u16string line(text);
    for (char16_t& c : line)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'\u0085' || c == u'\u2028' ||
            c == u'\u2029')
            c = u' ';
    return line;
}

} // namespace

TSampleText GetSampleText(std::u16string_view original, std::u16string_view word, int cellWidth,
                          const TTextWidth& textWidth) {
    // The view called text points into line, so line must stay unchanged while the sample is being
    // cut.
    const std::u16string line = OnOneLine(original);
    const std::u16string_view text = line;
    TSampleText sample{line, 0, 0};
    if (word.empty())
        return sample;
    std::size_t at;
    // A word with a capital must match in exact case. Otherwise both sides are lowered, so "cat"
    // also finds "Cat"; the index holds for the unlowered text because LowerInPlace keeps every
    // position.
    if (HasUpperLetter(word))
        at = FindWholeWord(text, word);
    else
        at = FindWholeWord(LowerInPlace(text), LowerInPlace(word));
    if (at == std::u16string_view::npos)
        return sample;
    sample.Position = static_cast<int>(at) + 1;
    sample.Length = static_cast<int>(word.size());
    if (textWidth(text) < cellWidth - 16)
        return sample;

    std::size_t left = at;
    std::size_t right = at;
    // Tries ever smaller windows around the word until one fits. Each pass takes up to one run of
    // letters or digits on the left and one on the right, and the first run on the right is the
    // word's own start. Budget 12 thus gives about six runs a side; when one side reaches the end
    // of the text, the other uses up what remains.
    for (int budget : {12, 10, 8, 6}) {
        left = at;
        right = at;
        int words = 0;
        while (words < budget && (left > 0 || right < text.size())) {
            while (left > 0 && !IsLetterOrDigit(text[left - 1]))
                --left;
            std::size_t before = left;
            while (left > 0 && IsLetterOrDigit(text[left - 1]))
                --left;
            if (left < before)
                ++words;
            while (right < text.size() && !IsLetterOrDigit(text[right]))
                ++right;
            before = right;
            while (right < text.size() && IsLetterOrDigit(text[right]))
                ++right;
            if (right > before)
                ++words;
        }
        // The smallest window is taken without measuring, so the result may still be wider than
        // the cell.
        if (budget == 6 || textWidth(text.substr(left, right - left)) + 3 < cellWidth - 8)
            break;
    }

    std::u16string display(text.substr(left, right - left));
    // Moves the 1-based position into the cut text: position 31 with left at 20 becomes 11, then
    // 14 once the leading dots are inserted.
    int position = sample.Position - static_cast<int>(left);
    if (left > 0) {
        display.insert(0, u"...");
        position += 3;
    }
    if (right < text.size())
        display += u"...";
    sample.Display = std::move(display);
    sample.Position = position;
    return sample;
}

namespace {

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualsAsciiIgnoreCase(std::u16string_view a, std::u16string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

} // namespace

int WordListViewDataFind(const TUnknownWordSortedList& words, std::uint8_t sortColumn,
                         std::u16string_view find) {
    for (int row = 0; row < words.Count(); ++row) {
        const TUnknownWord& word = *words.Words(row);
        bool match;
        if (sortColumn == 2) {
            match = EqualsAsciiIgnoreCase(Platform::FormatDecimal(word.Segments.size()), find);
        } else {
            std::u16string_view text = word.Text;
            // For a word shorter than Find, substr gives the whole word; the lengths then differ
            // and the row does not match.
            match = EqualsAsciiIgnoreCase(text.substr(0, find.size()), find);
        }
        if (match)
            return row;
    }
    return -1;
}

// TWordListViewState

void TWordListViewState::RecordWordRect(int row, int topRow, int rowsShown, int left, int top,
                                        int bottom, int width) {
    // The slot is the row's distance from the top row: row 12 with top row 10 uses slot 2. A
    // negative top row means that no row was found there, and nothing is recorded.
    int slot = row - topRow;
    if (topRow < 0 || slot < 0 || slot >= std::min(rowsShown, WordRectCount))
        return;
    WordRects[slot] = {row, left, top, left + width + 1, bottom};
}

void TWordListViewState::ForgetWordRect(int row, int topRow, int rowsShown) {
    int slot = row - topRow;
    if (topRow < 0 || slot < 0 || slot >= std::min(rowsShown, WordRectCount))
        return;
    WordRects[slot] = TWordRect{};
}

void TWordListViewState::WordListViewMouseMove(int x, int y, int rowsShown) {
    // A repeated event at the same point must not set the state back to 1, which would start a
    // shown tip again.
    if (HasMousePos && x == MouseX && y == MouseY)
        return;
    HasMousePos = true;
    MouseX = x;
    MouseY = y;
    int slots = std::min(rowsShown, WordRectCount);
    for (int slot = 0; slot < slots; ++slot) {
        const TWordRect& rect = WordRects[slot];
        if (rect.Row >= 0 && x >= rect.Left && x <= rect.Right && y >= rect.Top &&
            y <= rect.Bottom) {
            TipState = 1;
            return;
        }
    }
    TipState = 0;
}

namespace {

// Whether tick Now has reached tick Time, across the wrap of the 32-bit clock.
bool Reached(std::uint32_t now, std::uint32_t time) {
    // The unsigned difference is read as signed: now 0x10 and time 0xFFFFFFF0 differ by 32, so the
    // time is reached. This holds while the two ticks are less than half the clock's range apart.
    return static_cast<std::int32_t>(now - time) >= 0;
}

} // namespace

std::u16string TWordListViewState::WordListViewInfoTip(std::u16string_view rowWord,
                                                       ILTSpeller* speller, std::uint32_t now) {
    if (TipState == 0)
        return {};
    // State 1 takes on the word of the current row. In state 2 or 3 another word means the pointer
    // has left the tip's row, so the tip goes idle.
    if (TipState == 1 || TipWord != rowWord) {
        if (TipState != 1) {
            TipState = 0;
            return {};
        }
        TipWord = rowWord;
        TipState = 2;
        // The due time is now, so the next block runs in this same call and one request leads from
        // state 1 to state 3.
        TipTime = now;
        TipText.clear();
    }
    if (TipState == 2 && Reached(now, TipTime)) {
        TStringArray suggestions;
        if (speller)
            speller->GetSuggestions(TipWord, suggestions);
        std::u16string lines;
        // Suggestions holding a blank are left out. If none remain, or there is no speller, the
        // tip says that there are no suggestions.
        for (const std::u16string& suggestion : suggestions)
            if (suggestion.find(u' ') == std::u16string::npos)
                lines += u"\r\n" + suggestion;
        if (!lines.empty())
            TipText = u"Suggestions for \"" + TipWord + u"\":" + lines;
        else
            TipText = u"No suggestions for \"" + TipWord + u"\"";
        TipState = 3;
        // The text is held for TipShowTime ticks: filled at 1000, it is still returned at 3999 and
        // cleared by a call at 4000.
        TipTime = now + TipShowTime;
    } else if (TipState == 3 && Reached(now, TipTime)) {
        TipText.clear();
        TipState = 0;
    }
    return TipText;
}

} // namespace Lintor
