#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ULTSpellerClasses.h"
#include "engine/UHunSpell.h"

// The German (Germany) speller: tokenises a segment's target text and checks its words
// against the de_DE dictionary next to the module, under the exclusion options.
namespace Lintor {

class TSpellerSpanish : public ILTSpeller {
public:
    // Exclusion option bits of CheckSegment.
    enum TSpellerOption : std::uint8_t {
        soSkipDigits = 1,         // words with digits are left out
        soMixedCaseInSource = 2,  // mixed-case words found in the source are correct
        soSkipTargetIsSource = 4, // segments whose target matches the source are skipped
        soUpperCase = 8,          // UPPERCASE words are correct
        soUpperCaseInSource = 16, // UPPERCASE words found in the source are correct
        soAbbreviations = 32,     // abbreviations are correct
    };

    // Checks against de_DE next to the module, with the default engine library.
    TSpellerSpanish();
    // Checks against the dictionary pair of the given engine wrapper.
    explicit TSpellerSpanish(std::unique_ptr<Kelvo::Lang::THunSpell> engine);
    ~TSpellerSpanish() override;

    bool IsReady() override;
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t options,
                              std::int32_t& wordCount, const TOnWord& onWord) override;
    std::int32_t GetSuggestions(std::u16string_view word, TStringArray& suggestions) override;

    // True when the two texts differ at most in blanks and control characters at their ends
    // and in characters that are neither letters nor digits at the same positions.
    static bool TargetMatchesSource(std::u16string_view source, std::u16string_view target);
    // Finds Word in Text, case-sensitively, as a whole word (no letter right before or after
    // it). Position is the 1-based position of the first such occurrence, 0 when none.
    static bool IsWholeWordIn(std::u16string_view word, std::u16string_view text,
                              std::int32_t& position);
    static bool IsWholeWordIn(std::u16string_view word, std::u16string_view text);

    // One dictionary query: the text with U+2019 read as an apostrophe.
    bool Query(std::u16string_view text);

private:
    std::unique_ptr<Kelvo::Lang::THunSpell> Engine;
};

} // namespace Lintor
