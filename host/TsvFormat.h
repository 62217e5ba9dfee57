#pragma once

#include <string>
#include <string_view>

#include "BilingualFile.h"

// Tab-separated rows: source TAB target, or id TAB source TAB target. A first row that reads
// "source TAB target" (with or without "id") is a header. Fields in double quotes may hold tabs,
// line breaks and "" for a quote, as spreadsheet programs write them.
namespace Lintor::Host {

TBilingualFile ReadTsvFile(const std::string& path, std::string_view text);

} // namespace Lintor::Host
