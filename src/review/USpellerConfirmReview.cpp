/*
 * Runs one check on a local review state and, when confirmed, passes its outcome back through the
 * reference parameters.
 */
#include "review/USpellerConfirmReview.h"

#include "plugin/UProgressDialog.h"
#include "review/USpellerConfirmState.h"

namespace Lintor {

int ReviewWithoutWindow(std::uint16_t& modeAndOptions, TSegmentList& segments,
                        TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                        ILTSpellerRef speller, bool confirm) {
    constexpr int mrOk = 1;
    constexpr int mrCancel = 2;
    TSpellerConfirmState state;
    state.Init(modeAndOptions, segments, misspelledWords, falseAlarmWords, std::move(speller));
    state.Progress = ProgressDialog;
    bool checked = state.DoSpellCheck(false);
    // The state lets go of the progress window before FreeProgressDialog ends it.
    state.Progress = nullptr;
    FreeProgressDialog();
    if (!checked || !confirm)
        return mrCancel;
    // Reached on confirmation alone; a cancelled run leaves modeAndOptions as it was.
    modeAndOptions = state.GetModeAndOptions();
    state.StoreResults();
    return mrOk;
}

} // namespace Lintor
