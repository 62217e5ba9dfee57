/*
 * Decides which placeholder syntaxes apply to a text and finds the spans they cover. A parsed
 * choice or an entry's format flags become a bit set with a strict mark, and the scanner walks the
 * text from left to right, trying the enabled syntaxes at "%", "{" and "$" and going on behind a
 * match. The matchers return an end index; an end equal to the start means no match. ICU arguments
 * are the recursive case: their messages go through the same scan, within bounds on depth and
 * length.
 */
#include "Placeholders.h"

#include <algorithm>
#include <array>

namespace Lintor::Host {

namespace {

using TRanges = std::vector<std::pair<std::size_t, std::size_t>>;

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsIdentStart(char16_t c) {
    return IsAsciiLetter(c) || c == u'_';
}

bool IsIdentChar(char16_t c) {
    return IsIdentStart(c) || IsDigit(c);
}

bool IsLowerLetter(char16_t c) {
    // German lower-case letters beyond ASCII count too: "%säen" is no placeholder.
    return (c >= u'a' && c <= u'z') || c == u'ä' || c == u'ö' || c == u'ü' || c == u'ß';
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

struct TFlagSyntax {
    std::string_view Flag; // without "-format"
    std::uint32_t Syntaxes;
};

// What msgfmt checks for each format flag, reduced to the placeholder syntaxes above.
constexpr std::array FlagSyntaxes{
    TFlagSyntax{"c", psPrintf},
    TFlagSyntax{"objc", psPrintf},
    TFlagSyntax{"gcc-internal", psPrintf},
    TFlagSyntax{"gfc-internal", psPrintf},
    TFlagSyntax{"php", psPrintf},
    TFlagSyntax{"perl", psPrintf},
    TFlagSyntax{"lua", psPrintf},
    TFlagSyntax{"awk", psPrintf},
    TFlagSyntax{"object-pascal", psPrintf},
    TFlagSyntax{"javascript", psPrintf},
    TFlagSyntax{"java-printf", psPrintf},
    TFlagSyntax{"boost", psPrintf | psPercentName},
    TFlagSyntax{"python", psPython | psPrintf},
    TFlagSyntax{"python-brace", psBrace},
    TFlagSyntax{"perl-brace", psBrace},
    TFlagSyntax{"csharp", psBrace},
    TFlagSyntax{"java", psBrace},
    TFlagSyntax{"qt", psQt},
    TFlagSyntax{"qt-plural", psQt},
    TFlagSyntax{"kde", psQt},
    TFlagSyntax{"kde-kuit", psQt},
    TFlagSyntax{"sh", psShell},
    TFlagSyntax{"ruby", psRuby | psPrintf},
};

struct TSyntaxName {
    std::string_view Name;
    std::uint32_t Syntax;
};

constexpr std::array SyntaxNames{
    TSyntaxName{"printf", psPrintf},
    TSyntaxName{"python", psPython},
    TSyntaxName{"qt", psQt},
    TSyntaxName{"brace", psBrace},
    TSyntaxName{"double-brace", psDoubleBrace},
    TSyntaxName{"percent-name", psPercentName},
    TSyntaxName{"shell", psShell},
    TSyntaxName{"ruby", psRuby},
};

// Eight nested ICU arguments are entered; a ninth is declined. The length counts from the opening
// brace of the argument.
constexpr int MaxIcuDepth = 8;
constexpr std::size_t MaxIcuLength = 4096;

// Scans a text for placeholders of the chosen syntaxes.
class TScanner {
public:
    TScanner(std::u16string_view text, TSyntaxes syntaxes, const TRanges& skipped)
        : Text(text), Syntaxes(syntaxes.Bits), Strict(syntaxes.Strict), Skipped(skipped) {}

    TRanges Scan() {
        TRanges found;
        ScanRange(0, Text.size(), found);
        return found;
    }

private:
    bool Has(std::uint32_t syntax) const { return (Syntaxes & syntax) != 0; }
    // Gives NUL past the end, so the matchers can look ahead without a bounds check. Their loops
    // stop there, because NUL belongs to none of the character classes they accept.
    char16_t At(std::size_t i) const { return i < Text.size() ? Text[i] : u'\0'; }

    // The skipped ranges must be in ascending order, since the cursor moves forward only. It
    // starts anew in each call because a nested call begins in the middle of the text.
    void ScanRange(std::size_t from, std::size_t to, TRanges& found) {
        auto skip = Skipped.begin();
        for (std::size_t i = from; i < to;) {
            // A match may have run past several ranges at once, so drop those that end at or
            // before i.
            while (skip != Skipped.end() && skip->first + skip->second <= i) {
                ++skip;
            }
            if (skip != Skipped.end() && skip->first <= i) {
                i = skip->first + skip->second;
                continue;
            }
            std::size_t end = Match(i, to, found);
            if (end > i) {
                i = end;
            } else {
                ++i;
            }
        }
    }

    // The end of a placeholder that starts at i (adding its spans), or i.
    std::size_t Match(std::size_t i, std::size_t to, TRanges& found) {
        std::size_t end = i;
        switch (Text[i]) {
        case u'%':
            end = MatchPercent(i);
            break;
        case u'{':
            if (Has(psDoubleBrace)) {
                end = MatchDoubleBrace(i);
            }
            // A "{" that opens no double brace gets a second try as a single one. MatchBrace adds
            // its own spans, so its result is returned directly; the code after the switch would
            // add the span twice.
            if (end == i && Has(psBrace)) {
                return MatchBrace(i, to, found);
            }
            break;
        case u'$':
            if (Has(psShell)) {
                end = MatchShell(i);
            }
            break;
        default:
            break;
        }
        // Inside an ICU message, "to" is the closing brace of that message, and a match must not
        // reach beyond it.
        if (end > to) {
            return i;
        }
        if (end > i) {
            found.emplace_back(i, end - i);
        }
        return end;
    }

    // The order of the branches matters where two syntaxes start alike. With the boost flag
    // "%count%" is taken whole before printf could take "%c", and "%1$s" is tried as printf before
    // Qt could take "%1".
    std::size_t MatchPercent(std::size_t i) const {
        std::size_t p = i + 1;
        if (Has(psRuby)) {
            if (At(p) == u'{') {
                std::size_t q = Identifier(p + 1);
                if (q > p + 1 && At(q) == u'}') {
                    return q + 1;
                }
            }
            if (At(p) == u'<') {
                std::size_t q = Identifier(p + 1);
                if (q > p + 1 && At(q) == u'>') {
                    // The conversion is optional here: "%<name>s" includes the "s", while a bare
                    // "%<name>" ends behind the ">".
                    std::size_t end = PrintfSpec(q + 1);
                    return end > q + 1 ? end : q + 1;
                }
            }
        }
        if (Has(psPython) && At(p) == u'(') {
            std::size_t q = Identifier(p + 1);
            if (q > p + 1 && At(q) == u')') {
                // Python needs the conversion: "%(name)" without one falls through to the branches
                // below.
                std::size_t end = PrintfSpec(q + 1);
                if (end > q + 1) {
                    return end;
                }
            }
        }
        if (Has(psPercentName) && IsIdentStart(At(p))) {
            std::size_t q = p;
            while (IsIdentChar(At(q)) || At(q) == u'.' || At(q) == u'-') {
                ++q;
            }
            if (At(q) == u'%' && q - p <= 64) {
                return q + 1;
            }
        }
        if (Has(psPrintf) || Has(psPython)) {
            // Taking both signs together keeps the second from starting a conversion: in "%%s" the
            // "s" stays text.
            if (At(p) == u'%') {
                return p + 1;
            }
            // Digits are a position only when "$" follows. Otherwise q goes back to p, and
            // PrintfSpec reads the same digits as flags and width, as in "%5d".
            std::size_t q = p;
            while (IsDigit(At(q))) {
                ++q;
            }
            // A position: %1$s.
            q = q > p && At(q) == u'$' ? q + 1 : p;
            std::size_t end = PrintfSpec(q);
            if (end > q) {
                return end;
            }
        }
        if (Has(psQt)) {
            // One or two digits, the first not 0, with an optional "L" before them: "%123" gives
            // the placeholder "%12" and leaves the "3" as text.
            std::size_t q = At(p) == u'L' ? p + 1 : p;
            if (IsDigit(At(q)) && At(q) != u'0') {
                ++q;
                if (IsDigit(At(q))) {
                    ++q;
                }
                return q;
            }
            if (Strict && At(q) == u'n') {
                return q + 1;
            }
        }
        return i;
    }

    // Flags, width, precision, length and conversion of a printf conversion from p; p if none.
    std::size_t PrintfSpec(std::size_t p) const {
        std::size_t q = p;
        auto isFlag = [&](char16_t c) {
            return c == u'-' || c == u'+' || c == u'#' || c == u'0' ||
                   (Strict && (c == u' ' || c == u'\''));
        };
        // A width or a precision: "*" or digits.
        auto skipCount = [&](std::size_t at) {
            if (At(at) == u'*') {
                return at + 1;
            }
            while (IsDigit(At(at))) {
                ++at;
            }
            return at;
        };
        while (isFlag(At(q))) {
            ++q;
        }
        // For "%5.2f" this takes the width 5, the next step takes ".2", and "f" is left as the
        // conversion. Both counts may be missing.
        q = skipCount(q);
        if (At(q) == u'.') {
            q = skipCount(q + 1);
        }
        if (Strict && At(q) == u'<') {
            // <inttypes.h> macros in C catalogs: %<PRIu64>.
            std::size_t r = q + 1;
            while (IsIdentChar(At(r))) {
                ++r;
            }
            // The letters PRI fill q + 1 to q + 3, so r > q + 4 asks for at least one more
            // character before the ">". No conversion letter is read after it, because the macro
            // supplies that.
            if (r > q + 4 && Text.substr(q + 1, 3) == u"PRI" && At(r) == u'>') {
                return r + 1;
            }
        }
        // The first match wins, so a longer prefix must stand before its own beginning: with "I"
        // ahead of "I64", "%I64d" would stop at the "6" and not be recognized.
        static constexpr std::u16string_view Lengths[] = {
            u"hh", u"ll", u"I64", u"I32", u"h", u"l", u"L", u"q", u"j", u"z", u"Z", u"t", u"I"};
        for (auto length : Lengths) {
            if (Text.substr(std::min(q, Text.size())).starts_with(length)) {
                q += length.size();
                break;
            }
        }
        static constexpr std::u16string_view Conversions = u"diouxXeEfFgGaAcsSpnCm";
        if (Conversions.find(At(q)) == std::u16string_view::npos || At(q) == u'\0') {
            return p;
        }
        ++q;
        if (!Strict && IsLowerLetter(At(q))) {
            return p; // "100 %ige": German, not a conversion
        }
        return q;
    }

    // The end of the ASCII identifier at p, or p itself when none starts there. Callers compare
    // the two to reject an empty name.
    std::size_t Identifier(std::size_t p) const {
        if (!IsIdentStart(At(p))) {
            return p;
        }
        while (IsIdentChar(At(p))) {
            ++p;
        }
        return p;
    }

    std::size_t SkipBlanks(std::size_t p) const {
        while (IsBlank(At(p))) {
            ++p;
        }
        return p;
    }

    std::size_t MatchDoubleBrace(std::size_t i) const {
        if (At(i + 1) != u'{') {
            return i;
        }
        std::size_t p = SkipBlanks(i + 2);
        std::size_t q = Identifier(p);
        if (q == p) {
            return i;
        }
        // Filters and members: {{ name|upper }}, {{ user.name }}.
        while (q < Text.size() && q < i + 200 && Text[q] != u'}' && Text[q] != u'{' &&
               Text[q] != u'\n') {
            ++q;
        }
        // Whatever stopped the loop, two closing braces must stand here. "{{ name }" therefore
        // fails, but the scan goes on at the second "{", where the single-brace syntax can still
        // match "{ name }".
        return At(q) == u'}' && At(q + 1) == u'}' ? q + 2 : i;
    }

    // "${name}" needs its closing brace, and "$name" runs as far as the identifier does. An amount
    // such as "$5" is left as text, since a digit cannot start an identifier.
    std::size_t MatchShell(std::size_t i) const {
        if (At(i + 1) == u'{') {
            std::size_t q = Identifier(i + 2);
            return q > i + 2 && At(q) == u'}' ? q + 1 : i;
        }
        return Identifier(i + 1) > i + 1 ? Identifier(i + 1) : i;
    }

    // {0}, {name}, {0:N2}, {name!r}, {0,-10}, {0,number,#.##}, and ICU plural and select
    // arguments, whose keywords are protected and whose messages are scanned.
    std::size_t MatchBrace(std::size_t i, std::size_t to, TRanges& found) {
        std::size_t p = SkipBlanks(i + 1);
        std::size_t q = p;
        // An argument is either a number or a name. A name may continue with members and indexes,
        // as in "{user.name}" or "{items[0]}"; the q > p test below keeps a "." or "[" from
        // starting one.
        if (IsDigit(At(q))) {
            while (IsDigit(At(q))) {
                ++q;
            }
        } else {
            q = Identifier(q);
            while (q > p &&
                   (At(q) == u'.' || At(q) == u'[' || At(q) == u']' || IsIdentChar(At(q)))) {
                ++q;
            }
        }
        if (q == p) {
            return i;
        }
        q = SkipBlanks(q);
        if (At(q) == u'}') {
            return Commit(i, q + 1, to, found);
        }
        if (At(q) == u'!' && IsAsciiLetter(At(q + 1)) && At(q + 2) == u'}') {
            return Commit(i, q + 3, to, found);
        }
        if (At(q) == u':' || At(q) == u',') {
            if (At(q) == u',') {
                // A comma may introduce an alignment, a format type or an ICU keyword. The three
                // keywords lead to cases only with a second comma behind them; "{0,number,#.##}"
                // goes on to the plain format scan below.
                std::size_t k = SkipBlanks(q + 1);
                std::size_t kEnd = Identifier(k);
                auto keyword = Text.substr(k, kEnd - k);
                std::size_t after = SkipBlanks(kEnd);
                if ((keyword == u"plural" || keyword == u"select" || keyword == u"selectordinal") &&
                    At(after) == u',') {
                    return MatchIcuCases(i, after + 1, to, found);
                }
            }
            // The format part must close on the same line, within 100 units of the opening brace
            // and without a brace inside, so that a stray "{" in prose does not swallow a long
            // stretch of text.
            std::size_t r = q + 1;
            while (r < Text.size() && r < i + 100 && Text[r] != u'}' && Text[r] != u'{' &&
                   Text[r] != u'\n') {
                ++r;
            }
            if (At(r) == u'}') {
                return Commit(i, r + 1, to, found);
            }
        }
        return i;
    }

    std::size_t Commit(std::size_t i, std::size_t end, std::size_t to, TRanges& found) const {
        if (end > to) {
            return i;
        }
        found.emplace_back(i, end - i);
        return end;
    }

    // The cases of an ICU argument from p (after its keyword's comma) to its closing brace:
    // "=0 {...} one {...} other {...}}". The head and each selector are protected, each
    // message is scanned. Anything else leaves the whole argument as text.
    std::size_t MatchIcuCases(std::size_t i, std::size_t p, std::size_t to, TRanges& found) {
        // Real messages nest a few levels and stay short; the bounds keep a crafted text from
        // exhausting the stack or the time.
        if (IcuDepth >= MaxIcuDepth) {
            return i;
        }
        // With the limit drawn in, an argument whose closing brace lies further away is declined,
        // not cut short.
        to = std::min(to, i + MaxIcuLength);
        // Counts this call for as long as it runs. The destructor takes the count back on each of
        // the many returns.
        struct TDepth {
            int& Depth;
            explicit TDepth(int& depth) : Depth(depth) { ++Depth; }
            ~TDepth() { --Depth; }
            TDepth(const TDepth&) = delete;
            TDepth& operator=(const TDepth&) = delete;
        } depth(IcuDepth);
        // Collected apart from "found" and handed over at the closing brace, so that a failure
        // halfway leaves nothing behind in the caller's list.
        TRanges spans;
        std::size_t headEnd = p;
        std::size_t q = SkipBlanks(p);
        if (Text.substr(std::min(q, Text.size())).starts_with(u"offset:")) {
            q += 7;
            while (IsDigit(At(q))) {
                ++q;
            }
            headEnd = q;
        }
        // In "{n, plural, one {# file} other {# files}}" the head is (0, 11), up to and including
        // the second comma. An "offset:1" would belong to it too.
        spans.emplace_back(i, headEnd - i);
        int cases = 0;
        while (true) {
            std::size_t s = SkipBlanks(q);
            while (At(s) == u'\n' || At(s) == u'\r' || IsBlank(At(s))) {
                ++s;
            }
            if (At(s) == u'}') {
                if (cases == 0 || s + 1 > to) {
                    return i;
                }
                spans.emplace_back(s, 1);
                found.insert(found.end(), spans.begin(), spans.end());
                std::sort(found.begin(), found.end());
                return s + 1;
            }
            std::size_t e = s;
            if (At(e) == u'=') {
                ++e;
                while (IsDigit(At(e))) {
                    ++e;
                }
            } else {
                e = Identifier(e);
            }
            // Rejects an empty selector and a "=" without digits.
            if (e == s || (At(s) == u'=' && e == s + 1)) {
                return i;
            }
            std::size_t open = SkipBlanks(e);
            if (At(open) != u'{') {
                return i;
            }
            // The message runs to the matching brace.
            std::size_t close = open + 1;
            int braces = 1;
            // The loop leaves "close" on the matching brace itself, because it does not step on
            // once the count reaches 0.
            while (close < to && braces > 0) {
                if (Text[close] == u'{') {
                    ++braces;
                } else if (Text[close] == u'}') {
                    --braces;
                }
                if (braces > 0) {
                    ++close;
                }
            }
            if (braces > 0) {
                return i;
            }
            // In the example above, "one {" is protected as (12, 5) and its closing brace as (23,
            // 1); "# file" between them remains text to be checked. A nested ICU argument in the
            // message comes back here through ScanRange.
            spans.emplace_back(s, open + 1 - s);
            ScanRange(open + 1, close, spans);
            spans.emplace_back(close, 1);
            ++cases;
            q = close + 1;
        }
    }

    std::u16string_view Text;
    std::uint32_t Syntaxes;
    bool Strict;
    // Held by reference: the caller's ranges must outlive the scanner.
    const TRanges& Skipped;
    int IcuDepth = 0;
};

} // namespace

std::optional<TPlaceholderChoice> ParsePlaceholderChoice(std::string_view text) {
    if (text == "auto") {
        return TPlaceholderChoice{};
    }
    if (text == "none") {
        return TPlaceholderChoice{false, 0};
    }
    TPlaceholderChoice choice{false, 0};
    while (true) {
        // Names are compared exactly, without trimming: "qt, brace" and "qt," both give nullopt,
        // and so does "auto" or "none" inside a list. A repeated name does no harm, since the bits
        // are merged.
        auto comma = text.find(',');
        auto name = text.substr(0, comma);
        auto known = std::find_if(SyntaxNames.begin(), SyntaxNames.end(),
                                  [&](const TSyntaxName& entry) { return entry.Name == name; });
        if (known == SyntaxNames.end()) {
            return std::nullopt;
        }
        choice.Syntaxes |= known->Syntax;
        if (comma == std::string_view::npos) {
            return choice;
        }
        text.remove_prefix(comma + 1);
    }
}

// Must be kept in step with SyntaxNames by hand.
const char* PlaceholderNames() {
    return "printf, python, qt, brace, double-brace, percent-name, shell, ruby";
}

TSyntaxes SyntaxesFor(const std::vector<std::string>& flags, const TPlaceholderChoice& choice) {
    if (!choice.Auto) {
        return {choice.Syntaxes, false};
    }
    // A known positive flag decides alone: "c-format" gives printf, strict, whatever is denied
    // beside it. With just "no-c-format" the default set loses its printf bit and stays lenient.
    std::uint32_t named = 0, denied = 0;
    bool anyFormat = false;
    for (std::string_view flag : flags) {
        bool negative = flag.starts_with("no-");
        if (negative) {
            flag.remove_prefix(3);
        }
        if (!flag.ends_with("-format")) {
            continue;
        }
        flag.remove_suffix(7);
        auto known = std::find_if(FlagSyntaxes.begin(), FlagSyntaxes.end(),
                                  [&](const TFlagSyntax& entry) { return entry.Flag == flag; });
        std::uint32_t syntaxes = known == FlagSyntaxes.end() ? 0 : known->Syntaxes;
        if (negative) {
            denied |= syntaxes;
        } else {
            // A format missing from the table does not count as named, so such a text still gets
            // the default set and not an empty one.
            anyFormat = anyFormat || known != FlagSyntaxes.end();
            named |= syntaxes;
        }
    }
    if (anyFormat) {
        return {named, true};
    }
    return {DefaultPlaceholders & ~denied, false};
}

TRanges FindPlaceholders(std::u16string_view text, TSyntaxes syntaxes, const TRanges& skipped) {
    if (syntaxes.Bits == 0) {
        return {};
    }
    return TScanner(text, syntaxes, skipped).Scan();
}

} // namespace Lintor::Host
