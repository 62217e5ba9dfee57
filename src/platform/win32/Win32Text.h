#pragma once

#include <string>
#include <string_view>

// Text at the Win32 boundary: the W functions take wchar_t, which is UTF-16 on Windows.
namespace Lintor::Platform::Win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t is UTF-16 on Windows");

inline const wchar_t* Wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}

// 8-bit text of the ANSI code page to and from the W functions' text.
std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);

} // namespace Lintor::Platform::Win32
