#pragma once

#include <cstdint>

#include "core/ULTSpellerClasses.h"

namespace Lintor {

// The review of a check run: checks the segments, lets the user sort the unknown words into
// the two lists and, when confirmed, hands the reviewed words back.
class TSpellerConfirmDialog {
public:
    // 1 = confirmed (modeAndOptions and both lists updated), 2 = cancelled or the check failed.
    static int Execute(std::uint16_t& modeAndOptions, TSegmentList& segments,
                       TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                       ILTSpellerRef speller);
};

} // namespace Lintor
