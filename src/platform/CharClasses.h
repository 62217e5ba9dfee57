#pragma once

#include <cstdint>

// Character classes of single UTF-16 code units: the Unicode general category, with a few
// Latin-1 characters reclassed (U+00A7 and U+00B6 are symbols, U+00AA and U+00BA lower-case
// letters, U+00AD dash punctuation). A lone surrogate unit is category Cs.
namespace Lintor::Platform {

enum class TCategory : std::uint8_t {
    Cn,
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Mn,
    Mc,
    Me,
    Nd,
    Nl,
    No,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Co,
    Cs,
    Pd,
    Ps,
    Pe,
    Pc,
    Po,
    Pi,
    Pf,
    Sm,
    Sc,
    Sk,
    So
};

// Class bits, looked up once per code unit from a table built on first use.
enum TCharClassBits : std::uint16_t {
    ccLetter = 1 << 0,
    ccUpper = 1 << 1,
    ccLower = 1 << 2,
    ccDigit = 1 << 3, // Nd
    ccPunctuation = 1 << 4,
    ccSymbol = 1 << 5,
    ccSeparator = 1 << 6,
    ccWhiteSpace = 1 << 7,
    ccAsciiDigit = 1 << 8,
    ccHexDigit = 1 << 9,
    ccBreak = 1 << 10, // punctuation or symbol, except "_" and U+00B7
};

TCategory CharCategory(char16_t c);
std::uint16_t CharClasses(char16_t c);

inline bool IsLetter(char16_t c) {
    return CharClasses(c) & ccLetter;
}
inline bool IsUpperLetter(char16_t c) {
    return CharClasses(c) & ccUpper;
}
inline bool IsLowerLetter(char16_t c) {
    return CharClasses(c) & ccLower;
}
inline bool IsDecimalDigit(char16_t c) {
    return CharClasses(c) & ccDigit;
}
inline bool IsLetterOrDigit(char16_t c) {
    return CharClasses(c) & (ccLetter | ccDigit);
}
inline bool IsPunctuation(char16_t c) {
    return CharClasses(c) & ccPunctuation;
}
inline bool IsSymbol(char16_t c) {
    return CharClasses(c) & ccSymbol;
}
inline bool IsSeparator(char16_t c) {
    return CharClasses(c) & ccSeparator;
}
inline bool IsWhiteSpace(char16_t c) {
    return CharClasses(c) & ccWhiteSpace;
}
inline bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
inline bool IsHexDigit(char16_t c) {
    return CharClasses(c) & ccHexDigit;
}
inline bool IsBreakChar(char16_t c) {
    return CharClasses(c) & ccBreak;
}

} // namespace Lintor::Platform
