#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lang/USegment.h"

// Recognisers of special tokens: numbers, IP addresses, section numbers, web and e-mail
// addresses, wildcards, extensions, entities and operators. Each works on a range
// [first, last) of one text, reads nothing at or beyond last and returns the end of what it
// read, or first when it recognised nothing.
namespace Kelvo::Lang {

// What the tokeniser asks about one UTF-16 code unit, from one table built at start-up from
// the platform's character classes: the low 16 bits hold the single word bit the unit sets
// (wfInitialUpper for any uppercase letter), the bits above its classes.
enum TCharInfo : std::uint32_t {
    ciWordBits = 0xFFFF,
    ciHex = 1u << 16,
    ciBreak = 1u << 17,
    ciWhiteSpace = 1u << 18,
    ciLetter = 1u << 19,
    ciLetterOrDigit = 1u << 20,
    ciPunctuation = 1u << 21,
    // The operator table's first entry that the unit begins, plus one; 0 for none.
    ciOperatorStart = 31u << 22,
    // The first character of a web host, wildcard, entity or extension.
    ciAddressStart = 1u << 27,
};
constexpr int kOperatorShift = 22;
extern const std::array<std::uint32_t, 0x10000> CharInfoTable;
inline std::uint32_t CharInfo(char16_t c) {
    return CharInfoTable[c];
}
inline bool IsBreakUnit(char16_t c) {
    return CharInfo(c) & ciBreak;
}
inline bool IsWhiteUnit(char16_t c) {
    return CharInfo(c) & ciWhiteSpace;
}

struct TMapping {
    std::u16string_view Text;
    std::int32_t Code;
};

// Searched in order; the first entry whose text begins a range wins.
extern const std::array<TMapping, 24> OperatorTable;

// The code of the entry whose text is exactly text, or 0.
std::uint16_t OperatorCode(std::u16string_view text);

// The wkWord flags of a range of characters (no wfAbbreviation).
std::uint16_t WordBits(std::u16string_view text);

// The wkWord flags of a range, one character after the other, for readers that walk the
// range anyway.
class TWordBits {
public:
    void Add(char16_t c) {
        const std::uint32_t info = CharInfo(c);
        FAll &= info;
        if (FEmpty) {
            FFirst = info;
            FEmpty = false;
        } else {
            FRest |= info;
        }
    }
    // A run of ASCII letters read in bulk, after the first character of the range went
    // through Add: whether any of the run is lower- or upper-case, and whether all of it is
    // lower-case, upper-case, hex digits. Only the bits that Flags reads are kept exact.
    void AddAsciiLetters(bool anyLower, bool anyUpper, bool allLower, bool allUpper, bool allHex) {
        constexpr std::uint32_t lower = wfLower;
        constexpr std::uint32_t upper = wfInitialUpper;
        constexpr std::uint32_t hex = ciHex;
        FRest |= (anyLower ? lower : 0) | (anyUpper ? upper : 0);
        FAll &= ~(hex | ciWordBits) | (allHex ? hex : 0) | (allLower ? lower : 0) |
                (allUpper ? upper : 0);
    }
    std::uint16_t Flags() const {
        if (FEmpty) {
            return 0;
        }
        // An uppercase letter behind the first character is an inner one.
        const auto rest = static_cast<std::uint16_t>(FRest & ciWordBits);
        const auto inner = static_cast<std::uint16_t>((rest & wfInitialUpper) << 1);
        auto flags =
            static_cast<std::uint16_t>((FFirst & ciWordBits) | (rest & ~wfInitialUpper) | inner);
        // Hex digits alone make a hex word, unless they are all ASCII digits.
        if ((FAll & ciHex) && (FAll & ciWordBits) != wfDigit) {
            flags |= wfAllHex | wfHex;
        }
        return flags;
    }

private:
    std::uint32_t FFirst = 0;
    std::uint32_t FRest = 0;
    std::uint32_t FAll = ~std::uint32_t{0};
    bool FEmpty = true;
};

class TRecogniser {
public:
    // The text must outlive the recogniser.
    explicit TRecogniser(std::u16string_view text);
    ~TRecogniser();
    TRecogniser(const TRecogniser&) = delete;
    TRecogniser& operator=(const TRecogniser&) = delete;

    std::u16string_view Text() const { return FText; }
    // Whether the text holds the character anywhere; answered at once for ':' and '@'.
    bool Contains(char16_t c) const;
    // Tells whether the text holds ':' and '@', for a caller that has read it already.
    void KnowContents(bool colon, bool at) {
        FHasColon = colon;
        FHasAt = at;
        FContainsKnown = true;
    }

    std::uint16_t WordBits(std::int32_t first, std::int32_t last) const;

    // Called with kind = wkWord. Sets flags to the word bits of the range; kind and flags take
    // the values of the first accepted recogniser, if any. Returns the end of the token found.
    std::int32_t Recognise(std::int32_t first, std::int32_t last, TKelWordKind& kind,
                           std::uint16_t& flags) const;
    // The same, with the word bits of the range already known.
    std::int32_t Recognise(std::int32_t first, std::int32_t last, TKelWordKind& kind,
                           std::uint16_t& flags, std::uint16_t wordBits) const;

    std::int32_t ReadIPAddress(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadGroupedNumber(std::int32_t first, std::int32_t last, char16_t decimal,
                                   char16_t group) const;
    std::int32_t ReadNumber(std::int32_t first, std::int32_t last, char16_t decimal) const;
    std::int32_t ReadSectionNumber(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadUri(std::int32_t first, std::int32_t last, bool requireScheme) const;
    std::int32_t ReadEmail(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadWebHost(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadWildcard(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadEntity(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadExtension(std::int32_t first, std::int32_t last) const;
    std::int32_t ReadOperator(std::int32_t first, std::int32_t last, std::uint16_t& code) const;

    // Runs of characters of one set, read through lookup tables on long texts so that no
    // position is read more than a few times however often a recogniser is asked.
    enum TCharSet : std::uint8_t {
        csDigit,
        csHex,
        csHexColon,
        csScheme,
        csUser,
        csUserColon,
        csPath,
        csQuery,
        csLetterOrDigit,
        csCount
    };
    std::int32_t RunEnd(TCharSet set, std::int32_t p, std::int32_t last) const;
    // The first break character in [p, last), or last.
    std::int32_t FirstBreak(std::int32_t p, std::int32_t last) const;
    // The first position in [p, last) that holds no break character, or last.
    std::int32_t FirstNonBreak(std::int32_t p, std::int32_t last) const;

private:
    struct TTables;

    char16_t At(std::int32_t i) const { return FText[static_cast<std::size_t>(i)]; }
    // The parts of an address; each returns the position after it, or -1 when it is not
    // there.
    std::int32_t ReadScheme(std::int32_t p, std::int32_t last) const;
    std::int32_t ReadAuthority(std::int32_t p, std::int32_t last) const;
    std::int32_t ReadAuthorityPath(std::int32_t p, std::int32_t last) const;
    std::int32_t ReadPathOnly(std::int32_t p, std::int32_t last) const;
    // Never fails: the position after an optional query and fragment.
    std::int32_t ReadQueryAndFragment(std::int32_t p, std::int32_t last) const;
    std::int32_t FirstOf(char16_t c, std::int32_t p, std::int32_t last) const;
    std::int32_t FirstAtOrDot(std::int32_t p, std::int32_t last) const;
    std::int32_t RecogniseUncached(std::int32_t first, std::int32_t last, TKelWordKind& kind,
                                   std::uint16_t& flags, std::uint16_t wordBits) const;
    // The tables when the range [first, last) is long enough to need them, else null.
    const TTables* Tables(std::int32_t first, std::int32_t last) const;

    std::u16string_view FText;
    mutable bool FContainsKnown = false;
    mutable bool FHasColon = false;
    mutable bool FHasAt = false;
    mutable std::unique_ptr<TTables> FTables;
};

} // namespace Kelvo::Lang
