// The review of the Windows build, which has no review window yet: the run ends as the host's
// batch mode asks (LINTOR_REVIEW=confirm) or as cancelled.
#include "core/UReviewMode.h"
#include "review/USpellerConfirmReview.h"

namespace Lintor {

int ExecuteReview(std::uint16_t& modeAndOptions, TSegmentList& segments,
                  TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                  ILTSpellerRef speller) {
    return ReviewWithoutWindow(modeAndOptions, segments, misspelledWords, falseAlarmWords,
                               std::move(speller), ReviewConfirmedUnattended());
}

} // namespace Lintor
