#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/UExclusionOptions.h"
#include "core/ULTSpellerClasses.h"
#include "engine/UHunSpell.h"

// The German (Germany) speller: tokenises a segment's target text and checks its words
// against the de_DE dictionary next to the module, under the exclusion options.
namespace Lintor {

class TSpellerSpanish : public ILTSpeller {
public:
    // Checks against de_DE next to the module, with the default engine library.
    TSpellerSpanish();
    // Checks against the dictionary pair of the given engine wrapper.
    explicit TSpellerSpanish(std::unique_ptr<Kelvo::Lang::THunSpell> engine);
    ~TSpellerSpanish() override;

    bool IsReady() override;
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t options,
                              std::int32_t& wordCount, const TOnWord& onWord) override;
    std::int32_t GetSuggestions(std::u16string_view word, TStringArray& suggestions) override;

    // One dictionary query: the text with U+2019 read as an apostrophe.
    bool Query(std::u16string_view text);

private:
    std::unique_ptr<Kelvo::Lang::THunSpell> Engine;
};

} // namespace Lintor
