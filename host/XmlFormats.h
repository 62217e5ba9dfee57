#pragma once

#include <string>
#include <string_view>

#include "BilingualFile.h"

// XLIFF 1.2, XLIFF 2.0 and TMX, told apart by the root element.
namespace Lintor::Host {

// The text is the file's content as UTF-8 (see DecodeToUtf8); a declared 8-bit encoding is
// honoured. Throws TReadError for malformed XML and for an XML file of another kind.
TBilingualFile ReadXmlFile(const std::string& path, std::string_view text);

} // namespace Lintor::Host
