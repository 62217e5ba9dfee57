// The review of the Windows build, which has no review window yet: the check runs as in the
// window build, and the review ends as the host's batch mode asks (LINTOR_REVIEW=confirm
// confirms it as the check left it) or as cancelled.
#include "review/USpellerConfirmDialog.h"

#include <cstdlib>
#include <cstring>

#include "plugin/UProgressDialog.h"
#include "review/USpellerConfirmState.h"

namespace Lintor {
namespace {

constexpr int mrOk = 1;
constexpr int mrCancel = 2;

bool ConfirmWithoutWindow() {
    const char* review = std::getenv("LINTOR_REVIEW");
    return review && std::strcmp(review, "confirm") == 0;
}

} // namespace

int TSpellerConfirmDialog::Execute(std::uint16_t& modeAndOptions, TSegmentList& segments,
                                   TUnknownWordList& misspelledWords,
                                   TUnknownWordList& falseAlarmWords, ILTSpellerRef speller) {
    TSpellerConfirmState state;
    state.Init(modeAndOptions, segments, misspelledWords, falseAlarmWords, std::move(speller));
    state.Progress = ProgressDialog;
    bool checked = state.DoSpellCheck(false);
    state.Progress = nullptr;
    FreeProgressDialog();
    if (!checked || !ConfirmWithoutWindow())
        return mrCancel;
    modeAndOptions = state.GetModeAndOptions();
    state.StoreResults();
    return mrOk;
}

} // namespace Lintor
