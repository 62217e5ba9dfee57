// Suggestions for many words are made on several threads with an engine each; they are the
// ones a word asked alone gets, and a missing engine gives none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Suggestions.h"

namespace {

using Lintor::Host::SuggestThreadsFor;
using Lintor::Host::SuggestWords;

const std::string BinDir = LINTOR_BIN_DIR;
const std::string EngineLibrary = BinDir + "/libhunspelldll.so";

// Misspellings of their own, enough for several threads.
std::vector<std::u16string> ManyWords() {
    const std::u16string stems[] = {u"Hauss", u"Strasse", u"Dokumnet", u"geöfnet", u"Einstelung"};
    std::vector<std::u16string> words;
    for (std::size_t i = 0; words.size() < 160; ++i)
        words.push_back(stems[i % std::size(stems)] +
                        std::u16string(1 + i / std::size(stems) % 3, u"enr"[i % 3]));
    return words;
}

TEST(SuggestWordsTest, ThreadsGiveWhatEachWordAskedAloneGets) {
    const std::vector<std::u16string> words = ManyWords();
    ASSERT_GT(SuggestThreadsFor(words.size()), 1u);
    const auto together = SuggestWords(words, 3, BinDir, EngineLibrary);
    ASSERT_EQ(together.size(), words.size());
    bool anySuggestion = false;
    for (std::size_t i = 0; i < words.size(); i += 7) {
        const auto alone = SuggestWords({words[i]}, 3, BinDir, EngineLibrary);
        EXPECT_EQ(together[i], alone.at(0)) << i;
        EXPECT_LE(together[i].size(), 3u);
        anySuggestion = anySuggestion || !together[i].empty();
    }
    EXPECT_TRUE(anySuggestion);
}

// In a process of its own: the engine library stays loaded once it was.
TEST(SuggestWordsTest, MissingEngineLibraryGivesNoSuggestions) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<std::u16string> words = ManyWords();
            const auto suggestions = SuggestWords(words, 5, BinDir, BinDir + "/no-such-engine.so");
            bool none = suggestions.size() == words.size();
            for (const auto& list : suggestions)
                none = none && list.empty();
            std::exit(none ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
