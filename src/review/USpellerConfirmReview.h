#pragma once

#include <cstdint>

#include "core/ULTSpellerClasses.h"

// The review of a check run as the plug-in starts it, without naming the window, so that a
// build without the review window links the same protocol.
namespace Lintor {

// TSpellerConfirmDialog::Execute where the build has the review window, ReviewWithoutWindow
// with the host's batch mode elsewhere. 1 = confirmed, 2 = cancelled or the check failed.
int ExecuteReview(std::uint16_t& modeAndOptions, TSegmentList& segments,
                  TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                  ILTSpellerRef speller);

// The review when no window is shown: checks the segments (reporting to the current progress
// window) and then, when confirm is true, confirms the review as the check left it (1);
// otherwise, or when the check did not complete, the run ends as cancelled (2).
int ReviewWithoutWindow(std::uint16_t& modeAndOptions, TSegmentList& segments,
                        TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                        ILTSpellerRef speller, bool confirm);

} // namespace Lintor
