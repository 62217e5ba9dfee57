/*
 * Converts text between UTF-16 and byte charsets through ICU. A converter object wraps one ICU
 * converter, chosen by name or by Windows code page, and the Ansi functions share a single one for
 * the charset of the process, under a lock. The UTF-8 functions call ICU's stateless routines and
 * need neither. A failed conversion gives an empty string, just as empty input does.
 */
#include "platform/Charset.h"

#include <cstdlib>
#include <mutex>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace Lintor::Platform {
namespace {

// The codeset part of the locale name in force for LC_CTYPE ("de_DE.ISO-8859-1" -> "ISO-8859-1").
std::string ProcessCharsetName() {
    // The variables are tried in the order of their precedence, and unset or empty ones are passed
    // over. The first one with a value decides: if it names no codeset, as with "C", the answer is
    // UTF-8 and the later ones are not asked.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string name = value;
        size_t dot = name.find('.');
        if (dot == std::string::npos)
            break;
        // A modifier after "@" is cut off: in "de_DE.ISO-8859-15@euro" the dot is at 5 and the "@"
        // at 17, which leaves 11 characters, "ISO-8859-15". Without an "@" the count is huge and
        // substr stops at the end of the name.
        return name.substr(dot + 1, name.find('@', dot) - dot - 1);
    }
    return "UTF-8";
}

// The ICU converter name of each Windows code page the engine wrapper can meet.
const char* CharsetOfCodePage(std::uint32_t codePage) {
    switch (codePage) {
    case 28591:
        return "ISO-8859-1";
    case 28592:
        return "ISO-8859-2";
    case 28593:
        return "ISO-8859-3";
    case 28594:
        return "ISO-8859-4";
    case 28595:
        return "ISO-8859-5";
    case 28596:
        return "ISO-8859-6";
    case 28597:
        return "ISO-8859-7";
    case 28598:
        return "ISO-8859-8";
    case 28599:
        return "ISO-8859-9";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    case 65000:
        return "UTF-7";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    default:
        return nullptr;
    }
}

std::mutex AnsiConverterLock;

// Built on the first call and kept, so a later change of the environment has no effect. A charset
// name that ICU cannot open falls back to UTF-8.
const TCharsetConverter& AnsiConverter() {
    static const std::unique_ptr<TCharsetConverter> converter = [] {
        auto named = std::make_unique<TCharsetConverter>(ProcessCharsetName().c_str());
        return named->IsValid() ? std::move(named) : std::make_unique<TCharsetConverter>("UTF-8");
    }();
    return *converter;
}

} // namespace

// Owns the ICU converter and closes it. A null pointer means that none could be opened; the
// conversions then return empty strings.
struct TCharsetConverter::TImpl {
    UConverter* Converter = nullptr;
    ~TImpl() {
        if (Converter)
            ucnv_close(Converter);
    }
};

namespace {

UConverter* OpenConverter(const char* charsetName) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charsetName, &status);
    if (U_FAILURE(status)) {
        if (converter)
            ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

} // namespace

TCharsetConverter::TCharsetConverter(const char* charsetName) : Impl(std::make_unique<TImpl>()) {
    Impl->Converter = OpenConverter(charsetName);
}

// An unknown code page gives no converter (ICU would open its default one for an empty name).
TCharsetConverter::TCharsetConverter(std::uint32_t codePage) : Impl(std::make_unique<TImpl>()) {
    if (const char* charsetName = CharsetOfCodePage(codePage))
        Impl->Converter = OpenConverter(charsetName);
}

// Defined here, where TImpl is complete and can be destroyed.
TCharsetConverter::~TCharsetConverter() = default;

bool TCharsetConverter::IsValid() const {
    return Impl->Converter != nullptr;
}

std::string TCharsetConverter::FromUtf16(std::u16string_view text) const {
    if (!Impl->Converter || text.empty())
        return {};
    ucnv_resetFromUnicode(Impl->Converter);
    // Room for the worst case, which ICU's macro reckons as ten units more than the text, times
    // the largest character size. Five units in a single-byte charset get 15 bytes, and the resize
    // below cuts the string to the length really written.
    std::string result(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(
                           text.size(), ucnv_getMaxCharSize(Impl->Converter))),
                       '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        ucnv_fromUChars(Impl->Converter, result.data(), static_cast<int32_t>(result.size()),
                        text.data(), static_cast<int32_t>(text.size()), &status);
    // A result that fills the buffer exactly leaves no room for a terminator. ICU reports that as
    // a warning, which is accepted because the length is known.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

std::u16string TCharsetConverter::ToUtf16(std::string_view text) const {
    if (!Impl->Converter || text.empty())
        return {};
    ucnv_resetToUnicode(Impl->Converter);
    // Every byte yields at most two UTF-16 units (a supplementary character or a substitute).
    std::u16string result(text.size() * 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        ucnv_toUChars(Impl->Converter, result.data(), static_cast<int32_t>(result.size()),
                      text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

// One converter serves the whole process, and a converter keeps state between calls: engines
// on several threads take turns.
std::u16string AnsiToUtf16(std::string_view text) {
    const TCharsetConverter& converter = AnsiConverter();
    // Taken after the converter is fetched: the language already guards the building of the
    // static, so the lock has to cover just the conversion.
    std::lock_guard lock(AnsiConverterLock);
    return converter.ToUtf16(text);
}

std::string Utf16ToAnsi(std::u16string_view text) {
    const TCharsetConverter& converter = AnsiConverter();
    std::lock_guard lock(AnsiConverterLock);
    return converter.FromUtf16(text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    if (text.empty())
        return {};
    // Three bytes for each unit are enough: a single unit takes at most three, a surrogate pair
    // four for its two units, and a lone surrogate becomes U+FFFD, which takes three.
    std::string result(text.size() * 3, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    if (text.empty())
        return {};
    // UTF-16 never needs more units than UTF-8 has bytes: a four-byte sequence gives two units,
    // and an ill-formed byte at most one U+FFFD.
    std::u16string result(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

} // namespace Lintor::Platform
