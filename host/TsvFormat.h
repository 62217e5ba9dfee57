#pragma once

#include <string>
#include <string_view>

#include "BilingualFile.h"

// Tab-separated rows: source TAB target, or id TAB source TAB target. A first row that reads
// "source TAB target" (with or without "id") is a header. Fields in double quotes may hold tabs,
// line breaks and "" for a quote, as spreadsheet programs write them.
namespace Lintor::Host {

TBilingualFile ReadTsvFile(const std::string& path, std::string_view text);

// The same, read in parts of partBytes (0: as many as the file's size calls for) side by side
// when it has room for two; the file is the same as read in one.
TBilingualFile ReadTsvFile(const std::string& path, std::string_view text, std::size_t partBytes);

} // namespace Lintor::Host
