/*
 * Turns a file's raw bytes into UTF-8 and maps byte offsets to line numbers. The first bytes
 * choose the encoding; UTF-16 and UTF-32 input is gathered into UTF-16 units and converted from
 * there, while other input is passed on as a view. The line index scans the text once, and lookups
 * then search its sorted line starts.
 */
#include "TextInput.h"

#include <algorithm>

#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd byte at the end makes no unit and is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    return units;
}

std::u16string Utf32Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        char32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            // Takes the most significant byte first: index 0 in big-endian input, index 3 in
            // little-endian.
            auto b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            c = (c << 8) | b;
        }
        // Values beyond Unicode and lone surrogates have no valid UTF-16 form, so each becomes one
        // U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            units.push_back(u'\uFFFD');
        } else if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which gives the pair 0xD83D 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return units;
}

} // namespace

std::string_view DecodeToUtf8(std::string_view bytes, std::string& converted) {
    using Platform::Utf16ToUtf8;
    // Tested before the UTF-16 mark FF FE, with which this one begins. The length is given because
    // a zero byte would end the literal early.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4))) {
        return converted = Utf16ToUtf8(Utf32Units(bytes.substr(4), false));
    }
    if (StartsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) {
        return converted = Utf16ToUtf8(Utf32Units(bytes.substr(4), true));
    }
    if (StartsWith(bytes, "\xFF\xFE")) {
        return converted = Utf16ToUtf8(Utf16Units(bytes.substr(2), false));
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        return converted = Utf16ToUtf8(Utf16Units(bytes.substr(2), true));
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        return bytes.substr(3);
    }
    // Without a mark, an XML declaration's "<?" tells the encoding by where its zero bytes are.
    if (StartsWith(bytes, std::string_view("\x00\x00\x00\x3C", 4))) {
        return converted = Utf16ToUtf8(Utf32Units(bytes, true));
    }
    if (StartsWith(bytes, std::string_view("\x3C\x00\x00\x00", 4))) {
        return converted = Utf16ToUtf8(Utf32Units(bytes, false));
    }
    if (StartsWith(bytes, std::string_view("\x00\x3C\x00\x3F", 4))) {
        return converted = Utf16ToUtf8(Utf16Units(bytes, true));
    }
    if (StartsWith(bytes, std::string_view("\x3C\x00\x3F\x00", 4))) {
        return converted = Utf16ToUtf8(Utf16Units(bytes, false));
    }
    return bytes;
}

TLineIndex::TLineIndex(std::string_view text) {
    LineStarts.push_back(0);
    // LF, CR LF or, as in old Mac files, CR alone: XML reads each as one line end.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF is passed over, so the pair gives one line start, after the LF.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            LineStarts.push_back(i + 1);
        }
    }
}

int TLineIndex::LineOf(std::size_t offset) const {
    auto it = std::upper_bound(LineStarts.begin(), LineStarts.end(), offset);
    return static_cast<int>(it - LineStarts.begin());
}

} // namespace Lintor::Host
