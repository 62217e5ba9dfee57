#include "platform/CharClasses.h"

#include <array>

#include <unicode/uchar.h>

namespace Lintor::Platform {
namespace {

TCategory FromIcu(int8_t icu) {
    switch (icu) {
    case U_UPPERCASE_LETTER:
        return TCategory::Lu;
    case U_LOWERCASE_LETTER:
        return TCategory::Ll;
    case U_TITLECASE_LETTER:
        return TCategory::Lt;
    case U_MODIFIER_LETTER:
        return TCategory::Lm;
    case U_OTHER_LETTER:
        return TCategory::Lo;
    case U_NON_SPACING_MARK:
        return TCategory::Mn;
    case U_COMBINING_SPACING_MARK:
        return TCategory::Mc;
    case U_ENCLOSING_MARK:
        return TCategory::Me;
    case U_DECIMAL_DIGIT_NUMBER:
        return TCategory::Nd;
    case U_LETTER_NUMBER:
        return TCategory::Nl;
    case U_OTHER_NUMBER:
        return TCategory::No;
    case U_SPACE_SEPARATOR:
        return TCategory::Zs;
    case U_LINE_SEPARATOR:
        return TCategory::Zl;
    case U_PARAGRAPH_SEPARATOR:
        return TCategory::Zp;
    case U_CONTROL_CHAR:
        return TCategory::Cc;
    case U_FORMAT_CHAR:
        return TCategory::Cf;
    case U_PRIVATE_USE_CHAR:
        return TCategory::Co;
    case U_SURROGATE:
        return TCategory::Cs;
    case U_DASH_PUNCTUATION:
        return TCategory::Pd;
    case U_START_PUNCTUATION:
        return TCategory::Ps;
    case U_END_PUNCTUATION:
        return TCategory::Pe;
    case U_CONNECTOR_PUNCTUATION:
        return TCategory::Pc;
    case U_OTHER_PUNCTUATION:
        return TCategory::Po;
    case U_INITIAL_PUNCTUATION:
        return TCategory::Pi;
    case U_FINAL_PUNCTUATION:
        return TCategory::Pf;
    case U_MATH_SYMBOL:
        return TCategory::Sm;
    case U_CURRENCY_SYMBOL:
        return TCategory::Sc;
    case U_MODIFIER_SYMBOL:
        return TCategory::Sk;
    case U_OTHER_SYMBOL:
        return TCategory::So;
    default:
        return TCategory::Cn;
    }
}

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
        return FromIcu(u_charType(c));
    }
}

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
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0)
        bits |= ccWhiteSpace;
    if (c >= u'0' && c <= u'9')
        bits |= ccAsciiDigit | ccHexDigit;
    if ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
        bits |= ccHexDigit;
    if ((bits & (ccPunctuation | ccSymbol)) && c != u'_' && c != 0x00B7)
        bits |= ccBreak;
    return bits;
}

struct TTables {
    std::array<TCategory, 0x10000> Category;
    std::array<std::uint16_t, 0x10000> Classes;

    TTables() {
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
