#pragma once

#include <array>
#include <cstdint>

// The six exclusion options of a check: which words, or which whole segments, are left out of
// the unknown words. One table for the speller, the options frame, the settings record and
// the host's settings command.
namespace Lintor {

enum TExclusionOptionBit : std::uint8_t {
    soSkipDigits = 1,         // words with digits are left out
    soMixedCaseInSource = 2,  // mixed-case words found in the source are correct
    soSkipTargetIsSource = 4, // segments whose target matches the source are skipped
    soUpperCase = 8,          // UPPERCASE words are correct
    soUpperCaseInSource = 16, // UPPERCASE words found in the source are correct
    soAbbreviations = 32,     // abbreviations are correct
};

struct TExclusionOption {
    std::uint8_t Bit;
    const char16_t* Caption;   // the check box
    const char16_t* ShortName; // the summary of the options in force
    const char* Name;          // the host's command-line name
    bool Default;
    // Another option that makes this one moot while it is set: this box follows that box and
    // is disabled while it is checked, and the summary leaves this one out. 0 for none.
    std::uint8_t CoveredBy;
};

inline constexpr int ExclusionOptionCount = 6;

// In bit order: entry i is bit i.
inline constexpr std::array<TExclusionOption, ExclusionOptionCount> ExclusionOptions{{
    {soSkipDigits, u"Words with numbers", u"Words with numbers", "numbers", true, 0},
    {soMixedCaseInSource, u"Words in mixed case with a match in source text",
     u"Mixed case words in source", "mixed-case", true, 0},
    {soSkipTargetIsSource, u"Segments where target text matches source text",
     u"Segments with source=target", "source-target", true, 0},
    {soUpperCase, u"Words in UPPERCASE", u"UPPERCASE words", "uppercase", false, 0},
    {soUpperCaseInSource, u"Words in UPPERCASE with a match in source text",
     u"UPPERCASE words in source", "uppercase-source", false, soUpperCase},
    {soAbbreviations, u"Abbreviations", u"Abbreviations", "abbreviations", false, 0},
}};

constexpr std::uint8_t OptionsWhere(bool (*predicate)(const TExclusionOption&)) {
    std::uint8_t value = 0;
    for (const TExclusionOption& option : ExclusionOptions)
        if (predicate(option))
            value = static_cast<std::uint8_t>(value | option.Bit);
    return value;
}

// Every option bit; bits 6 and 7 are never options.
inline constexpr std::uint8_t AllOptions =
    OptionsWhere([](const TExclusionOption&) { return true; });
// Before any settings file exists, the design state of the boxes, and what "&Defaults" sets.
inline constexpr std::uint8_t DefaultOptions =
    OptionsWhere([](const TExclusionOption& option) { return option.Default; });

static_assert(AllOptions == 0x3F);
static_assert(DefaultOptions == 7);

} // namespace Lintor
