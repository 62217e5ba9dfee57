/*
 * Looks up one UTF-16 code unit in ICU's character data and translates the answer into TCategory.
 * The lookup and the translation are kept apart, so ICU's constants stay inside this one source
 * and callers see TCategory alone.
 */
#include "platform/UnicodeCategory.h"

#include <unicode/uchar.h>

namespace Lintor::Platform {
namespace {

// Maps by name rather than by casting the number, so the order of TCategory's values need not
// match ICU's.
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
    // Either half of a surrogate pair lands here, since the caller passes single code units.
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
    // ICU's code for unassigned characters has no case of its own and ends here, as would a value
    // this switch does not know.
    default:
        return TCategory::Cn;
    }
}

} // namespace

TCategory UnicodeCategory(char16_t c) {
    // The unit is widened to a code point as it stands: u'A' gives Lu, but a character beyond
    // U+FFFF cannot be asked for, as its two halves arrive separately.
    return FromIcu(u_charType(c));
}

} // namespace Lintor::Platform
