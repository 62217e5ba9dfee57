#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Locale services: linguistic comparison, lower-casing and number formatting for the user's
// locale. The locale comes from the environment (LC_ALL, then the category's own variable,
// then LANG; "C", "POSIX" or unknown give the root locale) unless a test overrides it.
namespace Lintor::Platform {

// Overrides the locale of every category (for example "de_DE", "en_US"); nullopt returns to
// the environment. Cached collators and formatters are rebuilt.
void SetLocaleOverride(std::optional<std::string> name);

// The ICU-style locale id in force for collation ("de_DE", "" for root).
std::string CollationLocaleName();

// Case-sensitive linguistic comparison (tertiary strength, lower case first): -1, 0 or 1.
int CompareText(std::u16string_view a, std::u16string_view b);
// The collation key of a text under CompareText: byte-wise order of two keys (as unsigned
// bytes) is the collation order, and equal keys mean texts the collation calls equal.
std::string CollationKey(std::u16string_view text);
// The same key appended to Keys, so that many keys can share one buffer.
void AppendCollationKey(std::u16string_view text, std::string& keys);
// The same collation ignoring case (secondary strength): the order of a sorted list box.
int CompareTextIgnoreCase(std::u16string_view a, std::u16string_view b);

// Full lower-case mapping under the locale of LC_CTYPE.
std::u16string LowerCase(std::u16string_view text);
// The same mapping appended to Out, so that many words can share one buffer.
void AppendLowerCase(std::u16string_view text, std::u16string& out);
// Full upper-case mapping under the same locale.
std::u16string UpperCase(std::u16string_view text);
// The text decomposed (NFD) without its non-spacing marks: "Otomí" and "Otomi" give the same.
std::u16string WithoutMarks(std::u16string_view text);

// A whole number with the locale's grouping separator and no decimals ("12,345").
std::u16string FormatGrouped(double value);

// A whole number in plain digits whatever the locale ("12345"): counts and version numbers in
// texts that must read the same everywhere.
inline std::u16string FormatDecimal(std::uint64_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace Lintor::Platform
