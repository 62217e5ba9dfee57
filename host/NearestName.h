#pragma once

#include <string>
#include <string_view>
#include <vector>

// For a misspelt command or option: the known name it most likely meant.
namespace Lintor::Host {

// The name within two edits (insert, delete, replace or swap two neighbours) of the word, and
// within a third of its length, with the fewest edits; empty when there is none.
std::string NearestName(std::string_view word, const std::vector<std::string>& names);

// "; did you mean \"NAME\"?" for the nearest name, or empty.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& names);

} // namespace Lintor::Host
