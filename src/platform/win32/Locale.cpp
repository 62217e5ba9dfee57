/*
 * Wraps the Windows locale functions for comparing, sorting, case mapping, mark removal and number
 * formatting of UTF-16 text. Two locale choices feed the calls: comparison, sort keys and number
 * formats take the user's default locale, case mapping takes the thread's, and one shared override
 * replaces both once set. Calls that produce text of unknown length run twice, first to size the
 * buffer and then to fill it. When Windows refuses a call, the functions fall back to something
 * usable, such as the unchanged text, code-unit order or plain digits.
 */
#include "platform/Locale.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "WindowsApi.h"

#include "platform/CharClasses.h"

#include "Win32Text.h"

namespace Lintor::Platform {
namespace {

// The user's default locale unless a test named another.
LCID localeOverride = 0;

LCID CollationLocale() {
    return localeOverride ? localeOverride : LOCALE_USER_DEFAULT;
}

// Without an override this follows the calling thread's locale, so case mapping can differ from
// collation when a host has set a thread locale.
LCID CaseLocale() {
    return localeOverride ? localeOverride : GetThreadLocale();
}

// The Windows calls take int lengths; text longer than INT_MAX units is cut to that instead of
// turning into a negative length.
int Length(std::u16string_view text) {
    return static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
}

int Compare(DWORD flags, std::u16string_view a, std::u16string_view b) {
    int result = CompareStringW(CollationLocale(), flags, Win32::Wide(a.data()), Length(a),
                                Win32::Wide(b.data()), Length(b));
    if (result == 0) // the call failed: fall back to code-unit order
        return a < b ? -1 : (a == b ? 0 : 1);
    // CompareStringW answers 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL (2)
    // gives -1, 0 or 1.
    return result - CSTR_EQUAL;
}

std::wstring LocaleInfo(LCTYPE type) {
    wchar_t buffer[16] = {};
    int length = GetLocaleInfoW(CollationLocale(), type, buffer, 16);
    // The reported length counts the terminating NUL, hence the minus one. A value that does not
    // fit 16 units with its NUL makes the call fail and comes back empty.
    return length > 0 ? std::wstring(buffer, static_cast<size_t>(length - 1)) : std::wstring();
}

DWORD LocaleNumber(LCTYPE type, DWORD otherwise) {
    DWORD value = 0;
    // With LOCALE_RETURN_NUMBER the call writes a binary DWORD instead of text, yet still wants
    // the size in wchar_t units: 4 / 2 = 2.
    if (GetLocaleInfoW(CollationLocale(), type | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<wchar_t*>(&value), sizeof value / sizeof(wchar_t)) <= 0)
        return otherwise;
    return value;
}

} // namespace

void SetLocaleOverride(std::optional<std::string> name) {
    // Cleared first, so that a call without a name returns to the default locales.
    localeOverride = 0;
    if (!name)
        return;
    // "de_DE.UTF-8@euro" -> "de-DE"
    std::string id = name->substr(0, name->find_first_of(".@"));
    for (char& c : id)
        if (c == '_')
            c = '-';
    // An unknown name yields 0, which is the same as no override.
    localeOverride = LocaleNameToLCID(Win32::AnsiToWide(id).c_str(), 0);
}

std::string CollationLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    // LOCALE_USER_DEFAULT is only a placeholder, so it is resolved to the user's actual locale id
    // before the name is asked for.
    if (LCIDToLocaleName(CollationLocale() == LOCALE_USER_DEFAULT ? GetUserDefaultLCID()
                                                                  : CollationLocale(),
                         name, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
        return {};
    std::string id = Win32::WideToAnsi(name);
    for (char& c : id)
        if (c == '-')
            c = '_';
    return id;
}

int CompareText(std::u16string_view a, std::u16string_view b) {
    return Compare(0, a, b);
}

std::string CollationKey(std::u16string_view text) {
    std::string key;
    AppendCollationKey(text, key);
    return key;
}

void AppendCollationKey(std::u16string_view text, std::string& keys) {
    // The sort key of the same locale and flags orders byte by byte as CompareText does.
    const wchar_t* source = Win32::Wide(text.data());
    // For LCMAP_SORTKEY the sizes count bytes, not wide characters, which is why a std::string can
    // hold the key and the pointer is merely cast below.
    int needed = LCMapStringW(CollationLocale(), LCMAP_SORTKEY, source, Length(text), nullptr, 0);
    if (needed <= 0)
        return;
    const std::size_t start = keys.size();
    keys.resize(start + static_cast<size_t>(needed));
    needed = LCMapStringW(CollationLocale(), LCMAP_SORTKEY, source, Length(text),
                          reinterpret_cast<wchar_t*>(keys.data() + start), needed);
    // Trims to the bytes really written; if the second call fails, the string returns to its old
    // length and earlier keys stay intact.
    keys.resize(start + (needed > 0 ? static_cast<size_t>(needed) : 0));
}

int CompareTextIgnoreCase(std::u16string_view a, std::u16string_view b) {
    return Compare(NORM_IGNORECASE, a, b);
}

namespace {

// LCMapStringW rejects a zero length, so empty text returns early. The source length is passed
// explicitly, so neither size includes a NUL. The result may be unchanged text when either call
// fails.
std::u16string MapCase(std::u16string_view text, DWORD mapping) {
    if (text.empty())
        return {};
    const wchar_t* source = Win32::Wide(text.data());
    int needed = LCMapStringW(CaseLocale(), mapping, source, Length(text), nullptr, 0);
    if (needed <= 0)
        return std::u16string(text);
    std::u16string result(static_cast<size_t>(needed), u'\0');
    needed = LCMapStringW(CaseLocale(), mapping, source, Length(text),
                          reinterpret_cast<wchar_t*>(result.data()), needed);
    if (needed <= 0)
        return std::u16string(text);
    result.resize(static_cast<size_t>(needed));
    return result;
}

} // namespace

std::u16string LowerCase(std::u16string_view text) {
    return MapCase(text, LCMAP_LOWERCASE);
}

std::u16string UpperCase(std::u16string_view text) {
    return MapCase(text, LCMAP_UPPERCASE);
}

// Decomposes each accented letter into base and marks, then drops the nonspacing marks: é becomes
// e plus U+0301, and only e remains. Nothing is composed again afterwards, so other decomposed
// characters stay decomposed. Text that cannot be normalized is returned with its marks.
std::u16string WithoutMarks(std::u16string_view text) {
    if (text.empty())
        return {};
    const wchar_t* source = Win32::Wide(text.data());
    int needed = NormalizeString(NormalizationD, source, Length(text), nullptr, 0);
    if (needed <= 0)
        return std::u16string(text);
    std::u16string decomposed(static_cast<size_t>(needed), u'\0');
    needed = NormalizeString(NormalizationD, source, Length(text),
                             reinterpret_cast<wchar_t*>(decomposed.data()), needed);
    if (needed <= 0)
        return std::u16string(text);
    // The first call only estimates the length, so the surplus is cut off here.
    decomposed.resize(static_cast<size_t>(needed));
    std::u16string result;
    for (char16_t c : decomposed) {
        if (CharCategory(c) != TCategory::Mn)
            result += c;
    }
    return result;
}

std::u16string FormatGrouped(double value) {
    // Whole numbers, halves rounded away from zero, with the locale's grouping.
    char digits[64];
    // The explicit round matters: "%.0f" alone would print 2.5 as 2, since it rounds exact halves
    // to even, while std::round makes it 3.
    std::snprintf(digits, sizeof digits, "%.0f", std::round(value));
    std::wstring number = Win32::AnsiToWide(digits);
    std::wstring decimal = LocaleInfo(LOCALE_SDECIMAL);
    std::wstring thousand = LocaleInfo(LOCALE_STHOUSAND);
    std::wstring grouping = LocaleInfo(LOCALE_SGROUPING); // "3;0" or "3;2;0"
    UINT groups = 0;
    for (wchar_t c : grouping) {
        if (c >= L'1' && c <= L'9')
            groups = groups * 10 + static_cast<UINT>(c - L'0');
        else if (c == L';' && groups != 0)
            break;
    }
    NUMBERFMTW format{};
    format.NumDigits = 0;
    format.LeadingZero = LocaleNumber(LOCALE_ILZERO, 1);
    format.Grouping = groups ? groups : 3;
    // The format holds bare pointers into these strings, so both must outlive the GetNumberFormatW
    // call.
    format.lpDecimalSep = decimal.empty() ? const_cast<wchar_t*>(L".") : decimal.data();
    format.lpThousandSep = thousand.empty() ? const_cast<wchar_t*>(L",") : thousand.data();
    format.NegativeOrder = LocaleNumber(LOCALE_INEGNUMBER, 1);
    wchar_t buffer[96] = {};
    int length = GetNumberFormatW(CollationLocale(), 0, number.c_str(), &format, buffer, 96);
    // On failure the digits are returned ungrouped.
    if (length <= 0)
        return std::u16string(number.begin(), number.end());
    return std::u16string(reinterpret_cast<const char16_t*>(buffer),
                          static_cast<size_t>(length - 1));
}

} // namespace Lintor::Platform
