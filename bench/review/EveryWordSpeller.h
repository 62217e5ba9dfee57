/*
 * Splits a target at blanks and hands each piece to the callback, with no dictionary and no
 * suggestions, so the unknown words follow from the text alone.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ULTSpellerClasses.h"

namespace Lintor {

// Reports every blank-separated token of a target as unknown.
class TEveryWordSpeller : public ILTSpeller {
public:
    bool IsReady() override { return true; }
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t, std::int32_t& wordCount,
                              const TOnWord& onWord) override {
        wordCount = 0;
        const std::u16string text = segment.Target().ToString();
        for (std::size_t at = 0; at < text.size();) {
            // When no blank is left, find returns npos and min turns it into the text's end.
            std::size_t end = std::min(text.find(u' ', at), text.size());
            // Neighbouring blanks give an empty piece, which is neither reported nor counted.
            if (end > at) {
                onWord(std::u16string(text.substr(at, end - at)));
                ++wordCount;
            }
            at = end + 1;
        }
        return wordCount;
    }
    std::int32_t GetSuggestions(std::u16string_view, TStringArray& suggestions) override {
        suggestions.clear();
        return 0;
    }
};

} // namespace Lintor
