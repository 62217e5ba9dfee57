/*
 * Builds small review states around an in-memory speller and turns their lists into plain strings
 * that tests can compare. The constructor fills the segment list and initialises the state; a run
 * then passes segments to the speller, after which the unknown list is sorted and its first words
 * are selected. The reading and selecting helpers go straight to the state's lists and find rows
 * by text, so they need a run to have filled those lists first. The invariant check ties the
 * found, unknown and excluded lists together and can be called after any action.
 */
#include "ReviewFixture.h"

#include <algorithm>
#include <map>

#include "platform/Locale.h"

namespace ReviewTest {

// Not the inverse of U: each code unit from 0x80 up becomes one '?', so different accented letters
// read the same in a comparison.
std::string A(const std::u16string& text) {
    std::string result;
    for (char16_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

// Only blanks separate words. "+x x" gives a word count of 2 but reports just "x" and returns 1.
std::int32_t TFakeSpeller::CheckSegment(const TSegmentData& segment, std::uint8_t options,
                                        std::int32_t& wordCount, const TOnWord& onWord) {
    OptionsSeen.push_back(options);
    wordCount = 0;
    std::int32_t reported = 0;
    const std::u16string text = segment.Target().ToString();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(u' ', at);
        if (end == std::u16string::npos)
            end = text.size();
        // Two blanks in a row make an empty token, which is neither counted nor reported; this
        // also keeps word[0] valid.
        if (end > at) {
            std::u16string word(text.substr(at, end - at));
            ++wordCount;
            if (word[0] != u'+') {
                onWord(word);
                ++reported;
            }
        }
        at = end + 1;
    }
    // Called before the counter moves, so the first segment gets index 0. The counter is not reset
    // here, so indexes go on rising over several runs.
    if (AfterSegment)
        AfterSegment(Checked);
    ++Checked;
    return reported;
}

TReview::TReview(const std::vector<std::string>& targets, std::uint16_t modeAndOptions,
                 const std::vector<std::string>& sources) {
    // Segment ids start at 1. Targets beyond the end of the sources list get an empty source.
    for (std::size_t i = 0; i < targets.size(); ++i)
        Segments.Add(static_cast<std::int32_t>(i + 1), i < sources.size() ? U(sources[i]) : u"",
                     U(targets[i]));
    // The view is attached before Init, so anything Init tells it is recorded.
    State.SetView(&View);
    State.Clock = [] { return 0u; };
    State.Init(modeAndOptions, Segments, MisspelledWords, FalseAlarmWords, Speller);
}

bool TReview::Run(bool keepReviewed) {
    bool result = State.DoSpellCheck(keepReviewed);
    SortByWord();
    return result;
}

void TReview::SortByWord() {
    // Column and direction are set before sorting, and the first words are selected last, when the
    // rows have their final places.
    State.SortColumn = 1;
    State.SortDescending = false;
    State.UnknownWords.Sort();
    State.SelectFirstWords();
}

std::vector<std::string> TReview::Unknown() const {
    std::vector<std::string> result;
    for (int i = 0; i < State.UnknownWords.Count(); ++i)
        result.push_back(A(State.UnknownWords.Words(i)->Text));
    return result;
}

std::vector<std::string> TReview::Excluded() const {
    std::vector<std::string> result;
    for (int i = 0; i < State.ExcludedList.Count(); ++i)
        result.push_back(A(State.ExcludedList.Items(i).Text));
    return result;
}

std::vector<std::string> TReview::SelectedUnknown() const {
    std::vector<std::string> result;
    for (int i = 0; i < State.UnknownWords.Count(); ++i)
        if (State.WordListRows.Selected(i))
            result.push_back(A(State.UnknownWords.Words(i)->Text));
    return result;
}

std::vector<std::string> TReview::SelectedExcluded() const {
    std::vector<std::string> result;
    for (int i = 0; i < State.ExcludedList.Count(); ++i)
        if (State.ExcludedList.Selected(i))
            result.push_back(A(State.ExcludedList.Items(i).Text));
    return result;
}

std::string TReview::FocusedUnknown() const {
    int row = State.WordListRows.FocusedRow();
    return row < 0 ? std::string() : A(State.UnknownWords.Words(row)->Text);
}

int TReview::Row(const std::string& text) const {
    return State.UnknownWords.IndexOfText(U(text));
}

int TReview::Entry(const std::string& text) const {
    int index = -1;
    State.FindExcluded(U(text), index);
    return index;
}

void TReview::Select(const std::vector<std::string>& texts, const std::string& focused) {
    // The old selection goes first, so exactly the given texts end up selected. The focus is set
    // apart from the selection, and an empty text means no focused row.
    State.WordListRows.ClearSelection();
    for (const std::string& text : texts) {
        ASSERT_GE(Row(text), 0) << text;
        State.WordListRows.SetSelected(Row(text), true);
    }
    State.WordListRows.SetFocusedRow(focused.empty() ? -1 : Row(focused));
}

void TReview::SelectExcluded(const std::vector<std::string>& texts) {
    State.ExcludedList.ClearSelection();
    for (const std::string& text : texts) {
        ASSERT_GE(Entry(text), 0) << text;
        State.ExcludedList.SetSelected(Entry(text), true);
    }
}

void TReview::ExpectInvariant() const {
    // Counts how often each word object is referred to, by address and not by text. With three
    // found words, two unknown and one excluded, the map holds three keys with count 1; a word in
    // both lists would count 2.
    std::map<const TUnknownWord*, int> references;
    for (int i = 0; i < State.UnknownWords.Count(); ++i)
        ++references[State.UnknownWords.Words(i)];
    for (int i = 0; i < State.ExcludedList.Count(); ++i) {
        const auto& entry = State.ExcludedList.Items(i);
        ++references[entry.Word];
        EXPECT_EQ(entry.Text, entry.Word->Text);
        if (i > 0) {
            EXPECT_LE(Lintor::Platform::CompareTextIgnoreCase(State.ExcludedList.Items(i - 1).Text,
                                                              entry.Text),
                      0)
                << "excluded list out of order at " << i;
        }
    }
    // Compared before the loop below, whose operator[] would add a missing word with count 0 and
    // change the size. A surplus key means a list refers to a word that was not found.
    EXPECT_EQ(references.size(), static_cast<std::size_t>(State.FoundWords.Count()));
    for (int i = 0; i < State.FoundWords.Count(); ++i)
        EXPECT_EQ(references[State.FoundWords.Words(i)], 1)
            << A(State.FoundWords.Words(i)->Text) << " is not referenced exactly once";
    EXPECT_EQ(State.WordListRows.RowCount(), State.UnknownWords.Count());
}

std::vector<std::string> Texts(const TUnknownWordList& list) {
    std::vector<std::string> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(A(list.Words(i)->Text));
    return result;
}

} // namespace ReviewTest
