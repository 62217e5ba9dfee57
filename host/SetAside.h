#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "CheckRun.h"
#include "ProjectWords.h"

// Reported instances that lintor sets aside after the check: words the segment's source holds
// too (identifiers, commands, names left untranslated), forms German gives such words, and
// the project's own words.
namespace Lintor::Host {

// Whether the dictionary knows a word (lower-case; its capitalised form counts too).
using TKnownWord = std::function<bool(std::u16string_view word)>;

struct TSetAsideOptions {
    // How the texts were prepared for the speller: each source is looked at as it saw it.
    TCheckTextOptions CheckText{};
    bool SourceWords = true;
    const TProjectWords* ProjectWords = nullptr;
    // A source word with other marks on its letters ("Otomí" for "Otomi"), or with the German
    // ending -s or -es ("des Commits", "Widgets").
    bool SourceForms = false;
    // A source word joined with a word the dictionary knows, or with another source word:
    // "Portnummer" from "port number", "Multiserver" from "multi server". Needs Known.
    bool SourceCompounds = false;
    TKnownWord Known;
};

struct TSetAsideCounts {
    std::size_t SourceWords = 0;  // instances whose word stands in their segment's source
    std::size_t SourceForms = 0;  // instances of a source word's form or compound
    std::size_t ProjectWords = 0; // instances of project words
};

// Source words and their parts are at least this many UTF-16 units long: "id" of the source
// makes no "Ids" nor "Idnummer" a form of it.
inline constexpr std::size_t SourceFormMinimum = 3;

// Removes those instances from the result, and words left without instances.
TSetAsideCounts SetAside(TCheckResult& result, const TSegmentTable& table,
                         const TSetAsideOptions& options);

} // namespace Lintor::Host
