#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Conversions between UTF-16 and 8-bit text. Unmappable or malformed input becomes the
// converter's substitute character; nothing here fails.
namespace Lintor::Platform {

// The process's 8-bit charset (the codeset of LC_ALL / LC_CTYPE / LANG, UTF-8 by default).
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);

// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// A converter for one named charset ("ISO-8859-1", "windows-1252", "KOI8-R", ...).
class TCharsetConverter {
public:
    explicit TCharsetConverter(const char* charsetName);
    // By Windows code-page number (28591 = ISO 8859-1, 20866 = KOI8-R, 65000 = UTF-7, ...).
    explicit TCharsetConverter(std::uint32_t codePage);
    ~TCharsetConverter();
    TCharsetConverter(const TCharsetConverter&) = delete;
    TCharsetConverter& operator=(const TCharsetConverter&) = delete;

    bool IsValid() const;
    std::string FromUtf16(std::u16string_view text) const;
    std::u16string ToUtf16(std::string_view text) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

} // namespace Lintor::Platform
