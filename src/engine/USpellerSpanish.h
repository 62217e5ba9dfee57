#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

    // One dictionary query: the text with U+2019 read as an apostrophe. Each distinct text
    // reaches the engine once while it is open; the answer is remembered for the speller's life.
    bool Query(std::u16string_view text);

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>()(text);
        }
    };
    using TMemo = std::unordered_map<std::u16string, bool, THash, std::equal_to<>>;

    // Whether the dictionary knows the word as written or in lower case.
    bool Known(std::u16string_view word, const std::u16string& lowerWord);
    // Answers are kept only from an open engine: one that failed to open may open later.
    bool Remembering() const;

    std::unique_ptr<Kelvo::Lang::THunSpell> Engine;
    TMemo QueryAnswers; // query text -> the engine's answer
    TMemo WordAnswers;  // word as written -> Known
};

} // namespace Lintor
