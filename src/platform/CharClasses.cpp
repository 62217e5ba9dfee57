/*
 * Classifies UTF-16 code units from two tables filled together on the first lookup. Each unit
 * first gets its category, with a few exceptions to the Unicode one, and its class bits are then
 * derived from that category and from the unit itself. Later lookups are plain array reads.
 */
#include "platform/CharClasses.h"

#include <array>

#include "platform/UnicodeCategory.h"

namespace Lintor::Platform {
namespace {

TCategory CategoryOf(char16_t c) {
    switch (c) {
    case 0x00A7:
    case 0x00B6:
        return TCategory::So;
    case 0x00AA:
    case 0x00BA:
        return TCategory::Ll;
    case 0x00AD:
        return TCategory::Pd;
    default:
        return UnicodeCategory(c);
    }
}

// The category gives the main bits; the checks after the switch add those that depend on the unit
// itself. Marks, controls and letter or other numbers get nothing from the switch.
std::uint16_t ClassesOf(char16_t c, TCategory cat) {
    std::uint16_t bits = 0;
    switch (cat) {
    case TCategory::Lu:
        bits |= ccLetter | ccUpper;
        break;
    case TCategory::Ll:
        bits |= ccLetter | ccLower;
        break;
    case TCategory::Lt:
    case TCategory::Lm:
    case TCategory::Lo:
        bits |= ccLetter;
        break;
    case TCategory::Nd:
        bits |= ccDigit;
        break;
    case TCategory::Pc:
    case TCategory::Pd:
    case TCategory::Ps:
    case TCategory::Pe:
    case TCategory::Pi:
    case TCategory::Pf:
    case TCategory::Po:
        bits |= ccPunctuation;
        break;
    case TCategory::Sm:
    case TCategory::Sc:
    case TCategory::Sk:
    case TCategory::So:
        bits |= ccSymbol;
        break;
    case TCategory::Zs:
    case TCategory::Zl:
    case TCategory::Zp:
        bits |= ccSeparator | ccWhiteSpace;
        break;
    default:
        break;
    }
    // Tab to carriage return and U+0085 are controls, so the switch has not made them white space.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0)
        bits |= ccWhiteSpace;
    if (c >= u'0' && c <= u'9')
        bits |= ccAsciiDigit | ccHexDigit;
    if ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
        bits |= ccHexDigit;
    // Reads the bits set above, so it must come after the switch. U+00A7, reclassed as a symbol,
    // becomes a break character this way.
    if ((bits & (ccPunctuation | ccSymbol)) && c != u'_' && c != 0x00B7)
        bits |= ccBreak;
    return bits;
}

struct TTables {
    std::array<TCategory, 0x10000> Category;
    std::array<std::uint16_t, 0x10000> Classes;

    TTables() {
        // The counter is wider than a code unit: a 16-bit one would wrap at 0xFFFF and the loop
        // would never end.
        for (std::uint32_t c = 0; c <= 0xFFFF; ++c) {
            auto unit = static_cast<char16_t>(c);
            Category[c] = CategoryOf(unit);
            Classes[c] = ClassesOf(unit, Category[c]);
        }
    }
};

const TTables& Tables() {
    static const TTables tables;
    return tables;
}

} // namespace

TCategory CharCategory(char16_t c) {
    return Tables().Category[c];
}

std::uint16_t CharClasses(char16_t c) {
    return Tables().Classes[c];
}

} // namespace Lintor::Platform
