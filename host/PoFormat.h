#pragma once

#include <string>
#include <string_view>

#include "BilingualFile.h"

// gettext PO catalogs: msgctxt, plural forms, C escapes and the charset of the header entry.
namespace Lintor::Host {

// The text is the file's content without a byte-order mark. Throws TReadError with the line
// for malformed entries and for an unknown charset.
TBilingualFile ReadPoFile(const std::string& path, std::string_view text);

// Decodes the C escape whose letter (the character after the backslash) is at the position,
// which is inside the text: appends its character and moves the position past the escape.
// False, with nothing appended, for \x without hex digits.
bool AppendCEscape(std::string_view text, std::size_t& position, std::string& out);

} // namespace Lintor::Host
