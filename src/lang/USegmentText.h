#pragma once

#include <cstdint>
#include <string_view>

// Comparisons of a segment's texts that the speller's exclusions and the review's word
// categories share.
namespace Kelvo::Lang {

// True when the two texts differ at most in blanks and control characters at their ends
// and in characters that are neither letters nor digits at the same positions.
bool TargetMatchesSource(std::u16string_view source, std::u16string_view target);

// Finds Word in Text, case-sensitively, as a whole word (no letter right before or after
// it). Position is the 1-based position of the first such occurrence, 0 when none.
bool IsWholeWordIn(std::u16string_view word, std::u16string_view text, std::int32_t& position);
bool IsWholeWordIn(std::u16string_view word, std::u16string_view text);

} // namespace Kelvo::Lang
