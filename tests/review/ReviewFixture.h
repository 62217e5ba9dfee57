#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ULTSpellerClasses.h"
#include "review/USpellerConfirmState.h"

// Small review states for the tests: a speller that reports every blank-separated token of a
// target text whose first character is not "+", and helpers to read the lists back.
namespace ReviewTest {

using Lintor::TSegmentData;
using Lintor::TSpellerConfirmState;
using Lintor::TUnknownWord;
using Lintor::TUnknownWordList;

// The tests' texts are ASCII or Latin-1, byte for character.
inline std::u16string U(const std::string& text) {
    std::u16string result;
    for (unsigned char c : text)
        result += static_cast<char16_t>(c);
    return result;
}
std::string A(const std::u16string& text);

class TFakeSpeller : public Lintor::ILTSpeller {
public:
    bool IsReady() override { return Ready; }
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t options,
                              std::int32_t& wordCount, const TOnWord& onWord) override;
    std::int32_t GetSuggestions(std::u16string_view, Lintor::TStringArray& suggestions) override {
        suggestions.clear();
        return 0;
    }

    std::size_t BeginChecks(TSegments, std::uint8_t) override {
        ++ChecksBegun;
        Batch = std::max<std::size_t>(Batch, 1);
        return Batch;
    }
    void EndChecks() override { ++ChecksEnded; }

    bool Ready = true;
    // Segments the run hands over at once.
    std::size_t Batch = 1;
    int ChecksBegun = 0;
    int ChecksEnded = 0;
    std::vector<std::uint8_t> OptionsSeen;
    // Called after each segment with its zero-based index.
    std::function<void(int index)> AfterSegment;
    int Checked = 0;
};

// Records what the state told its view.
class TRecordingView : public Lintor::IReviewView {
public:
    void DiscardedLabelChanged() override { Calls.push_back("label"); }
    void ModeCaptionsChanged() override { Calls.push_back("captions"); }
    void RowCountChanged(int rowCount) override { LastRowCount = rowCount; }
    void SuspendRepaint() override { ++Suspended; }
    void ResumeRepaint() override { --Suspended; }
    void FocusList(Lintor::TReviewList list) override { Focused.push_back(list); }
    void StatusTextChanged(const std::u16string& text) override { Status = text; }
    void ShowStatusProgress(int maximum) override {
        Calls.push_back("show " + std::to_string(maximum));
    }
    void SetStatusProgress(int position) override { Positions.push_back(position); }
    void HideStatusProgress() override { Calls.push_back("hide"); }
    void RefitColumns() override { ++Refits; }
    void FontSizeChanged(int size) override { FontSizes.push_back(size); }
    void ShortcutsChanged() override { ++ShortcutChanges; }
    void RepaintWordList() override { ++Repaints; }
    void DropDownMenu(Lintor::TReviewPopup popup) override { Popups.push_back(popup); }
    void ShowAboutBox() override { Calls.push_back("about"); }

    std::vector<std::string> Calls;
    std::vector<int> Positions;
    std::vector<Lintor::TReviewList> Focused;
    std::u16string Status;
    int LastRowCount = -1;
    int Suspended = 0;
    int Refits = 0;
    int ShortcutChanges = 0;
    int Repaints = 0;
    std::vector<int> FontSizes;
    std::vector<Lintor::TReviewPopup> Popups;
};

// A review state over its own segments and word lists, checked by a TFakeSpeller.
struct TReview {
    explicit TReview(const std::vector<std::string>& targets, std::uint16_t modeAndOptions = 0x0700,
                     const std::vector<std::string>& sources = {});

    // Runs the check and sorts the unknown list by word, ascending, with row 0 focused.
    bool Run(bool keepReviewed = false);
    void SortByWord();

    std::vector<std::string> Unknown() const;
    std::vector<std::string> Excluded() const;
    std::vector<std::string> SelectedUnknown() const;
    std::vector<std::string> SelectedExcluded() const;
    std::string FocusedUnknown() const; // "" when no row has the focus
    int Row(const std::string& text) const;
    int Entry(const std::string& text) const;
    void Select(const std::vector<std::string>& texts, const std::string& focused);
    void SelectExcluded(const std::vector<std::string>& texts);
    // Each found word is referenced exactly once, the marks match the rows, the excluded list
    // is in its order.
    void ExpectInvariant() const;

    Lintor::TSegmentList Segments;
    TUnknownWordList MisspelledWords;
    TUnknownWordList FalseAlarmWords;
    std::shared_ptr<TFakeSpeller> Speller = std::make_shared<TFakeSpeller>();
    TRecordingView View;
    TSpellerConfirmState State;
};

std::vector<std::string> Texts(const TUnknownWordList& list);

} // namespace ReviewTest
