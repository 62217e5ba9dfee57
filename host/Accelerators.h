#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Accelerator markers of menu and button labels ("_Datei", "E&infügen"): the marker is no part
// of the word, and a word that holds it would never be checked.
namespace Lintor::Host {

// The markers looked for unless --accelerator names others.
inline constexpr std::u16string_view DefaultAccelerators = u"_&";

// Where the target's accelerator marker stands, if the segment has one for the marker: the
// source holds the marker before a letter, the target holds it exactly once before a letter
// (a doubled marker is the character itself, "&amp;" an entity), and the word that holds it
// is not copied from the source as it stands ("foo_bar", "AT&T"). Tags (ranges of the target,
// and of the source) are never looked into.
std::optional<std::size_t>
FindAccelerator(std::u16string_view source, std::u16string_view target, char16_t marker,
                const std::vector<std::pair<std::size_t, std::size_t>>& sourceTags = {},
                const std::vector<std::pair<std::size_t, std::size_t>>& targetTags = {});

} // namespace Lintor::Host
