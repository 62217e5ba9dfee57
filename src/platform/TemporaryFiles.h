#pragma once

#include <string>
#include <string_view>

// The system's half of TPendingFile, one per platform: temporary files beside a path, and the
// rename that puts one in the path's place. Each returns the temporary's name, empty on failure
// (then no temporary is left).
namespace Lintor::Platform {

// A new file of a fresh name beside the path, holding the bytes, flushed and closed.
std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes);
// A second link, under a fresh name beside the path, to the entry now at the path.
std::string LinkTemporaryBeside(const std::string& path);
// Replaces To by From in one step; false when the rename failed and To is as it was.
bool RenameOver(const std::string& from, const std::string& to);

} // namespace Lintor::Platform
