#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Suggestions for the reported words, from the engine and dictionary beside the module.
namespace Lintor::Host {

// Called now and then while suggestions are made: how many words are done, of how many.
using TSuggestProgress = std::function<void(std::size_t done, std::size_t total)>;

// Up to limit suggestions for each word, each word asked once; the words are shared out among
// threads, each with an engine of its own, when there are enough of them to pay for the extra
// dictionaries. An engine that cannot be opened gives no suggestions.
std::vector<std::vector<std::u16string>> SuggestWords(const std::vector<std::u16string>& words,
                                                      std::size_t limit,
                                                      const std::string& moduleFolder,
                                                      const std::string& engineLibrary,
                                                      const TSuggestProgress& progress = {});

// Whether the dictionary beside the module knows a word as written or capitalised (the part of
// a compound: "nummer" of "Portnummer"). The dictionary opens at the first word asked about; a
// dictionary that cannot be opened knows none. For one thread at a time.
std::function<bool(std::u16string_view word)> KnownWords(const std::string& moduleFolder,
                                                         const std::string& engineLibrary);

// The threads SuggestWords uses for this many words.
std::size_t SuggestThreadsFor(std::size_t wordCount);

} // namespace Lintor::Host
