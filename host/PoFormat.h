#pragma once

#include <string>
#include <string_view>

#include "BilingualFile.h"

// gettext PO catalogs: msgctxt, plural forms, C escapes and the charset of the header entry.
namespace Lintor::Host {

// The text is the file's content without a byte-order mark. Throws TReadError with the line
// for malformed entries and for an unknown charset.
TBilingualFile ReadPoFile(const std::string& path, std::string_view text);

} // namespace Lintor::Host
