#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "BilingualFile.h" // TReadError

// A project's own words (names, product terms) that are never reported: word files in the
// format of Hunspell's personal dictionaries.
namespace Lintor::Host {

// The words of a word file: UTF-8 (a byte-order mark is skipped), one word per line, blank
// lines and lines starting with "#" left out; what follows a "/" (an affix model) is not part of
// the word, and a line starting with "*" (a forbidden word) is left out. Throws TReadError
// naming the file and line for a file that cannot be read or is not UTF-8.
std::vector<std::u16string> ReadWordFile(const std::string& path);

class TProjectWords {
public:
    void Add(std::u16string_view word);
    // Whether a word the plug-in reports, by its key, is one of them.
    bool Contains(std::u16string_view key) const;
    bool Empty() const { return Keys.empty(); }

private:
    std::unordered_set<std::u16string> Keys;
};

} // namespace Lintor::Host
