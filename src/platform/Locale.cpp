/*
 * Compares, case-maps and formats text by the rules of the user's locale, using ICU. One
 * TLocaleServices object, built on first use, holds the locale names, two collators and a number
 * format, and the comparing, casing and formatting functions read it through Services(). The names
 * come from the override if there is one, else from the POSIX environment variables;
 * SetLocaleOverride changes the override and rebuilds the object. Where ICU gives no collator or a
 * case mapping fails, plain code-unit order or the unchanged text is used instead.
 */
#include "platform/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include "platform/DynamicLibrary.h"

namespace Lintor::Platform {
namespace {

// ICU stays in the process once the module has loaded it. ICU keeps caches (converters,
// locale data, collation data) for the process, and releasing them (u_cleanup) is unsafe
// while a host may use ICU itself; unloaded with the last module that needed it, ICU would
// lose them at each unload. Kept resident, one set of caches serves every later load.
[[maybe_unused]] const bool IcuResident =
    KeepLibraryResident(reinterpret_cast<const void*>(&u_strToLower)) &&
    KeepLibraryResident(reinterpret_cast<const void*>(&ucol_open));

// While set, it takes the place of the environment for collation, case mapping and numbers alike.
std::optional<std::string> localeOverride;

// "de_DE.UTF-8@euro" -> "de_DE"; "C", "POSIX" and nothing -> "" (root).
std::string IcuLocaleId(const char* posixName) {
    std::string name = posixName ? posixName : "";
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return {};
    return name;
}

// The first variable that is set and not empty decides, in the POSIX order of precedence. With
// LC_ALL=C and LANG=de_DE the result is the root locale: "C" ends the search although its ICU name
// is empty.
std::string LocaleFor(const char* categoryVariable) {
    if (localeOverride)
        return IcuLocaleId(localeOverride->c_str());
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return IcuLocaleId(value);
    }
    return {};
}

// Collators and the number format are built once per locale and kept.
struct TLocaleServices {
    std::string CollationName;
    std::unique_ptr<icu::Collator> CaseSensitive;
    std::unique_ptr<icu::Collator> IgnoreCase;
    std::string CaseName;
    std::string NumericName;
    std::unique_ptr<icu::NumberFormat> Grouped;

    explicit TLocaleServices() { Build(); }

    // Also run again on the existing object, so each member is assigned anew. The three names can
    // differ, for example German sorting with English numbers.
    void Build() {
        CollationName = LocaleFor("LC_COLLATE");
        CaseName = LocaleFor("LC_CTYPE");
        NumericName = LocaleFor("LC_NUMERIC");
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale collationLocale(CollationName.c_str());
        CaseSensitive.reset(icu::Collator::createInstance(collationLocale, status));
        // An unusable locale falls back to root collation. The status must be cleared first, as
        // ICU functions return at once when handed a failure.
        if (U_FAILURE(status) || !CaseSensitive) {
            status = U_ZERO_ERROR;
            CaseSensitive.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (CaseSensitive) {
            // Tertiary strength tells "a" from "A", and the next attribute puts the lower-case
            // form first when nothing else differs.
            CaseSensitive->setStrength(icu::Collator::TERTIARY);
            CaseSensitive->setAttribute(UCOL_CASE_FIRST, UCOL_LOWER_FIRST, status);
            // Cloned after the settings above. Secondary strength then drops case but keeps
            // accents: "resume" equals "Resume" and differs from "résumé".
            IgnoreCase.reset(CaseSensitive->clone());
            if (IgnoreCase)
                IgnoreCase->setStrength(icu::Collator::SECONDARY);
        }
        status = U_ZERO_ERROR;
        Grouped.reset(icu::NumberFormat::createInstance(icu::Locale(NumericName.c_str()), status));
        if (U_FAILURE(status))
            Grouped.reset();
        if (Grouped) {
            Grouped->setGroupingUsed(true);
            Grouped->setMaximumFractionDigits(0);
            Grouped->setMinimumFractionDigits(0);
            // Ties go away from zero, where ICU's default goes to the even neighbour: 2.5 gives 3,
            // not 2.
            Grouped->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
        }
    }
};

// Built at the first call, so the environment is read then; later changes to it show only after a
// rebuild.
TLocaleServices& Services() {
    static TLocaleServices services;
    return services;
}

// Reduces the result to -1, 0 or 1. Without a collator the strings are compared by UTF-16 code
// unit.
int Collate(const icu::Collator* collator, std::u16string_view a, std::u16string_view b) {
    if (!collator)
        return a < b ? -1 : (a == b ? 0 : 1);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()), status);
    if (U_FAILURE(status))
        return -1;
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

} // namespace

// Nullopt returns to the environment. The override must be stored before Build reads it.
// Rebuilding frees the old collators and format, so no comparison or formatting may be running
// meanwhile.
void SetLocaleOverride(std::optional<std::string> name) {
    localeOverride = std::move(name);
    Services().Build();
}

std::string CollationLocaleName() {
    return Services().CollationName;
}

int CompareText(std::u16string_view a, std::u16string_view b) {
    return Collate(Services().CaseSensitive.get(), a, b);
}

// Keys compared byte by byte order texts as CompareText does, which pays off when the same text is
// compared many times. Keys built before a change of locale do not fit those built after it.
std::string CollationKey(std::u16string_view text) {
    std::string key;
    AppendCollationKey(text, key);
    return key;
}

void AppendCollationKey(std::u16string_view text, std::string& keys) {
    const icu::Collator* collator = Services().CaseSensitive.get();
    if (!collator) {
        // Code-unit order: each unit as two bytes, high byte first.
        for (char16_t unit : text) {
            keys += static_cast<char>(unit >> 8);
            keys += static_cast<char>(unit & 0xFF);
        }
        return;
    }
    // The key is written straight behind what the string already holds, which stays untouched.
    const std::size_t start = keys.size();
    auto length = static_cast<int32_t>(text.size());
    // A first guess that spares most texts a second call: 5 units get 5 * 4 + 16 = 36 bytes.
    auto room = static_cast<int32_t>(text.size() * 4 + 16);
    keys.resize(start + static_cast<size_t>(room));
    int32_t needed = collator->getSortKey(text.data(), length,
                                          reinterpret_cast<uint8_t*>(keys.data() + start), room);
    // getSortKey returns the full length needed even when the room was too small, so a second call
    // with exactly that length succeeds.
    if (needed > room) {
        keys.resize(start + static_cast<size_t>(needed));
        needed = collator->getSortKey(text.data(), length,
                                      reinterpret_cast<uint8_t*>(keys.data() + start), needed);
    }
    // Cuts off the unused room. The length ICU reports includes the key's closing zero byte, which
    // therefore stays in the string.
    keys.resize(start + static_cast<size_t>(needed > 0 ? needed : 0));
}

int CompareTextIgnoreCase(std::u16string_view a, std::u16string_view b) {
    return Collate(Services().IgnoreCase.get(), a, b);
}

namespace {

using TCaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Shared by both directions; the mapping is the ICU function to call. The locale matters: under
// Turkish rules 'I' becomes a dotless i.
std::u16string MapCase(std::u16string_view text, TCaseMapping mapping) {
    if (text.empty())
        return {};
    const std::string& locale = Services().CaseName;
    std::u16string result(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = mapping(result.data(), static_cast<int32_t>(result.size()), text.data(),
                             static_cast<int32_t>(text.size()), locale.c_str(), &status);
    // Mapping can lengthen text: "ß" in upper case is "SS", so a buffer of 1 unit overflows and
    // ICU reports 2. The status is cleared, or the second call would do nothing.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = mapping(result.data(), length, text.data(), static_cast<int32_t>(text.size()),
                         locale.c_str(), &status);
    }
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::u16string(text);
    result.resize(static_cast<size_t>(length));
    return result;
}

} // namespace

std::u16string LowerCase(std::u16string_view text) {
    std::u16string result;
    AppendLowerCase(text, result);
    return result;
}

void AppendLowerCase(std::u16string_view text, std::u16string& out) {
    // ASCII without 'I' lower-cases the same under every locale (only Turkish and Azeri map
    // 'I' otherwise), so most words need no trip through the case mapping.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80 && c != u'I'; })) {
        // Only the part appended here is converted; what the caller already had in the string
        // keeps its case.
        std::size_t first = out.size();
        out += text;
        for (std::size_t i = first; i < out.size(); ++i)
            if (out[i] >= u'A' && out[i] <= u'Z')
                out[i] = static_cast<char16_t>(out[i] + (u'a' - u'A'));
        return;
    }
    out += MapCase(text, u_strToLower);
}

std::u16string UpperCase(std::u16string_view text) {
    return MapCase(text, u_strToUpper);
}

// Splits letters from their marks by canonical decomposition (NFD) and drops the marks: "é"
// becomes "e" and U+0301, and only "e" is kept. The result is not composed again, so a Hangul
// syllable comes back as its separate letters.
std::u16string WithoutMarks(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || text.empty())
        return std::u16string(text);
    icu::UnicodeString decomposed = decomposition->normalize(
        icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())), status);
    if (U_FAILURE(status))
        return std::u16string(text);
    std::u16string result;
    result.reserve(static_cast<std::size_t>(decomposed.length()));
    for (int32_t i = 0; i < decomposed.length(); ++i) {
        char16_t c = decomposed.charAt(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            result += c;
    }
    return result;
}

std::u16string FormatGrouped(double value) {
    icu::NumberFormat* format = Services().Grouped.get();
    if (!format)
        return std::u16string(u"0");
    icu::UnicodeString text;
    format->format(value, text);
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

} // namespace Lintor::Platform
