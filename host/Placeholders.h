#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Placeholders of the message formats: spans of a text that the program fills in, which are
// no words of the translation and must not be spell-checked.
namespace Lintor::Host {

// One bit per placeholder syntax.
enum TPlaceholderSyntax : std::uint32_t {
    psPrintf = 1,       // %s, %5.2f, %1$s, %lu, %<PRIu64>
    psPython = 2,       // %(name)s, and printf
    psQt = 4,           // %1, %L1, %n
    psBrace = 8,        // {0}, {name}, {0:N2}, {0,number}, ICU {n, plural, one {...} other {...}}
    psDoubleBrace = 16, // {{ name }}
    psPercentName = 32, // %name%
    psShell = 64,       // $name, ${name}
    psRuby = 128,       // %{name}, %<name>s
};

// The set for texts whose format says nothing: conservative, so that no German word is taken
// for a placeholder (a printf conversion followed by a lower-case letter, as in "100 %ige", or
// with a blank flag, as in "50 % der", is left alone).
inline constexpr std::uint32_t DefaultPlaceholders =
    psPrintf | psQt | psBrace | psDoubleBrace | psPercentName;

// How the syntaxes are chosen: from each PO entry's format flags (auto), never, or one list for
// every text.
struct TPlaceholderChoice {
    bool Auto = true;
    std::uint32_t Syntaxes = 0; // when not Auto
};

// "auto", "none" or a comma-separated list of names (printf, python, qt, brace, double-brace,
// percent-name, shell, ruby); nullopt for anything else.
std::optional<TPlaceholderChoice> ParsePlaceholderChoice(std::string_view text);

// The names ParsePlaceholderChoice takes in a list, for messages.
const char* PlaceholderNames();

// The syntaxes of a text with the given PO flags: those its format flags name (c-format,
// qt-format, python-brace-format, ...), else the default set without those a no-...-format flag
// denies. Flags that name no format select nothing. Strict says whether the syntaxes come from
// the file's own flags (then every printf conversion counts).
struct TSyntaxes {
    std::uint32_t Bits = 0;
    bool Strict = false;
};
TSyntaxes SyntaxesFor(const std::vector<std::string>& flags, const TPlaceholderChoice& choice);

// The placeholders of the text, as (start, length) pairs in UTF-16 units, in order; the ranges
// given as skipped (the text's tags) are never entered.
std::vector<std::pair<std::size_t, std::size_t>>
FindPlaceholders(std::u16string_view text, TSyntaxes syntaxes,
                 const std::vector<std::pair<std::size_t, std::size_t>>& skipped = {});

} // namespace Lintor::Host
