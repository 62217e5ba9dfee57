#include "review/USpellerConfirmDialog.h"

#include <cstdlib>
#include <cstring>

#include "plugin/UProgressDialog.h"
#include "review/USpellerConfirmState.h"

namespace Lintor {
namespace {

constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The host's batch mode: the review is confirmed as the check left it, without a window.
bool ConfirmWithoutWindow() {
    const char* review = std::getenv("LINTOR_REVIEW");
    return review && std::strcmp(review, "confirm") == 0;
}

// How the review ends. There is no review window yet, so anything but the batch mode cancels.
int ShowReview(TSpellerConfirmState& /*state*/) {
    if (ConfirmWithoutWindow())
        return mrOk;
    return mrCancel;
}

} // namespace

int TSpellerConfirmDialog::Execute(std::uint16_t& modeAndOptions, TSegmentList& segments,
                                   TUnknownWordList& misspelledWords,
                                   TUnknownWordList& falseAlarmWords, ILTSpellerRef speller) {
    TSpellerConfirmState state;
    state.Init(modeAndOptions, segments, misspelledWords, falseAlarmWords, std::move(speller));
    // The first run reports to the progress window; re-runs from the review to its status bar.
    state.Progress = ProgressDialog;
    bool checked = state.DoSpellCheck(false);
    state.Progress = nullptr;
    FreeProgressDialog();
    if (!checked)
        return mrCancel;

    int result = ShowReview(state);
    if (result == mrOk) {
        modeAndOptions = state.GetModeAndOptions();
        state.StoreResults();
    }
    return result;
}

} // namespace Lintor
