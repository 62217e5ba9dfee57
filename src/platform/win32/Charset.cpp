/*
 * Converts between UTF-16 and the Windows code pages. The public functions, the Win32 helpers and
 * TCharsetConverter all end in ToUtf16In or FromUtf16In and differ only in the code page they
 * pass. Both helpers measure first, then convert into a buffer of that size, and give an empty
 * string on failure, so a caller cannot tell a failure from empty input.
 */
#include "platform/Charset.h"

#include <climits>

#include "WindowsApi.h"

#include "Win32Text.h"

namespace Lintor::Platform {
namespace {

constexpr UINT cpUtf8 = 65001;

// UTF-7 and UTF-8 take no flags; the other code pages map unmappable characters to their
// default character.
std::u16string ToUtf16In(UINT codePage, std::string_view text) {
    // The API counts in int and treats a length of 0 as an error, so both ends are turned away
    // before the cast.
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    // A null buffer of size 0 asks for the length needed. The explicit input length means no
    // terminator is counted, and embedded zeros are converted like other characters.
    int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::u16string result(static_cast<size_t>(needed), u'\0');
    // The cast holds because wchar_t is 16 bits wide on Windows, like char16_t.
    needed = MultiByteToWideChar(codePage, 0, text.data(), length,
                                 reinterpret_cast<wchar_t*>(result.data()), needed);
    result.resize(needed > 0 ? static_cast<size_t>(needed) : 0);
    return result;
}

std::string FromUtf16In(UINT codePage, std::u16string_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const wchar_t* wide = Win32::Wide(text.data());
    int needed = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string result(static_cast<size_t>(needed), '\0');
    needed =
        WideCharToMultiByte(codePage, 0, wide, length, result.data(), needed, nullptr, nullptr);
    // A failed second call must not leave a string of zero characters behind.
    result.resize(needed > 0 ? static_cast<size_t>(needed) : 0);
    return result;
}

} // namespace

namespace Win32 {

std::wstring AnsiToWide(std::string_view text) {
    std::u16string wide = ToUtf16In(CP_ACP, text);
    return std::wstring(wide.begin(), wide.end());
}

std::string WideToAnsi(std::wstring_view text) {
    return FromUtf16In(
        CP_ACP, std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

} // namespace Win32

struct TCharsetConverter::TImpl {
    // 0 means no usable code page. It is also the value of CP_ACP, so the conversions must ask
    // IsValid first or they would quietly use the system's ANSI code page.
    UINT CodePage = 0;
};

// Charsets by name are the host's business; the plug-in names code pages.
TCharsetConverter::TCharsetConverter(const char* /*charsetName*/)
    : Impl(std::make_unique<TImpl>()) {}

TCharsetConverter::TCharsetConverter(std::uint32_t codePage) : Impl(std::make_unique<TImpl>()) {
    // A code page that Windows does not have leaves the converter invalid instead of failing
    // construction.
    if (codePage != 0 && IsValidCodePage(codePage))
        Impl->CodePage = codePage;
}

TCharsetConverter::~TCharsetConverter() = default;

bool TCharsetConverter::IsValid() const {
    return Impl->CodePage != 0;
}

std::string TCharsetConverter::FromUtf16(std::u16string_view text) const {
    return IsValid() ? FromUtf16In(Impl->CodePage, text) : std::string();
}

std::u16string TCharsetConverter::ToUtf16(std::string_view text) const {
    return IsValid() ? ToUtf16In(Impl->CodePage, text) : std::u16string();
}

std::u16string AnsiToUtf16(std::string_view text) {
    return ToUtf16In(CP_ACP, text);
}

std::string Utf16ToAnsi(std::u16string_view text) {
    return FromUtf16In(CP_ACP, text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return FromUtf16In(cpUtf8, text);
}

std::u16string Utf8ToUtf16(std::string_view text) {
    return ToUtf16In(cpUtf8, text);
}

} // namespace Lintor::Platform
