#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the file readers: decoding the raw bytes and turning offsets into lines.
namespace Lintor::Host {

// The bytes as UTF-8 without a byte-order mark: UTF-16 and UTF-32 with a mark, or without one
// but beginning with an XML declaration, are converted, a UTF-8 mark is dropped, anything else
// is passed on as it is. The text is a view into the bytes when they need no conversion (most
// files: no copy of a large file), else into converted.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& converted);

// 1-based line numbers for byte offsets into one text, whose lines end in LF, CR LF or CR.
class TLineIndex {
public:
    explicit TLineIndex(std::string_view text);
    int LineOf(std::size_t offset) const;

private:
    std::vector<std::size_t> LineStarts;
};

} // namespace Lintor::Host
