// The engine wrapper over the real engine library: the German dictionary next to the
// module, and small fixture dictionaries in ISO 8859-1 and UTF-8.
#include <algorithm>
#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/UHunSpell.h"
#include "engine/UHunSpellLib.h"
#include "platform/DynamicLibrary.h"

using Kelvo::Lang::hsFailed;
using Kelvo::Lang::hsLoaded;
using Kelvo::Lang::THunSpell;

namespace {

// Compares whole UTF-16 strings at any position, so a test needs the right suggestion to be
// offered but does not depend on how the engine ranks it.
bool Contains(const THunSpell::TStringArray& list, const std::u16string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

TEST(HunSpellDictionary, GermanDictionaryNextToTheModule) {
    // No folder is given, so the wrapper falls back on its module's folder; BinFolder ends in a
    // separator, and the wrapper's folder must as well for the two to be equal.
    THunSpell engine("de_DE");
    EXPECT_EQ(engine.GetDictionaryFolder(), EngineTest::BinFolder());
    EXPECT_EQ(engine.GetDicFileName(), EngineTest::BinFolder() + "de_DE.dic");
    EXPECT_TRUE(engine.Spell("Haus"));
    // The literal is cut after \x9F because a hex escape takes in every hex digit that follows:
    // "\x9Fe" would be read as one escape, too large for a char.
    EXPECT_TRUE(engine.Spell("Stra\xC3\x9F"
                             "e"));
    EXPECT_TRUE(engine.Spell("H\xC3\xA4user"));
    EXPECT_FALSE(engine.Spell("Hauss"));
    EXPECT_FALSE(engine.Spell("Strasse"));
    // State and code page are read after a query because the engine is opened by the first one,
    // not by the constructor.
    EXPECT_EQ(engine.GetState(), hsLoaded);
    EXPECT_EQ(engine.GetCodePage(), 65001);

    THunSpell::TStringArray suggestions;
    EXPECT_GT(engine.Suggest("Strasse", suggestions), 0);
    EXPECT_TRUE(Contains(suggestions, u"Straße"));
    EXPECT_GT(engine.Suggest("Haeuser", suggestions), 0);
    EXPECT_TRUE(Contains(suggestions, u"Häuser"));
    // The same query has just filled the list, so its size is equal before and after this call,
    // and the order in which the two arguments are evaluated does not matter.
    EXPECT_EQ(engine.Suggest("Haeuser", suggestions), static_cast<int>(suggestions.size()));
}

TEST(HunSpellDictionary, FoundNextToTheModuleWhateverTheCurrentDirectory) {
    EngineTest::TTempFolder temp;
    // Declared after temp and so destroyed before it: the process leaves the folder before the
    // folder is removed.
    EngineTest::TCurrentDirectory inTemp(temp.Path());
    THunSpell engine("de_DE");
    EXPECT_EQ(engine.GetDictionaryFolder(), EngineTest::BinFolder());
    EXPECT_TRUE(engine.Spell("Haus"));
}

TEST(HunSpellDictionary, ModuleLooksInItsOwnFolderNotTheProgramsOrTheCurrentOne) {
    EngineTest::TTempFolder temp;
    const std::string probeFolder = EngineTest::BinFolder() + "probe/";
    std::string folder;
    {
        // Loaded by a relative name, then the current directory changes.
        EngineTest::TCurrentDirectory inBin(EngineTest::BinFolder());
        auto probe = Lintor::Platform::LoadDynamicLibrary("./probe/libmoduleprobe.so");
        ASSERT_NE(probe, nullptr);
        auto folderOf = reinterpret_cast<const char* (*)()>(
            Lintor::Platform::FindLibrarySymbol(probe, "probe_dictionary_folder"));
        ASSERT_NE(folderOf, nullptr);
        // A module path kept in its relative form would now resolve under the temporary folder, so
        // the right answer needs a path that no longer depends on the current directory.
        EngineTest::TCurrentDirectory inTemp(temp.Path());
        // The pointer leads to a static string inside the module; copying it lets the comparison
        // stand outside the block.
        folder = folderOf();
    }
    EXPECT_EQ(folder, probeFolder);
}

TEST(HunSpellDictionary, Latin1DictionaryConvertsWordsAndSuggestions) {
    THunSpell engine("latin1", EngineTest::DataFolder());
    // The UTF-8 form of ä is the two bytes C3 A4, while an ISO 8859-1 dictionary holds one byte,
    // so the word is found only when it is converted first.
    EXPECT_TRUE(engine.Spell("H\xC3\xA4user"));
    EXPECT_EQ(engine.GetEncodingName(), "ISO8859-1");
    EXPECT_EQ(engine.GetCodePage(), 28591);
    EXPECT_TRUE(engine.Spell("gr\xC3\xBCn"));
    EXPECT_TRUE(engine.Spell("Stra\xC3\x9F"
                             "e"));
    EXPECT_FALSE(engine.Spell("Hauser"));

    THunSpell::TStringArray suggestions;
    EXPECT_GT(engine.Suggest("Haeuser", suggestions), 0);
    EXPECT_TRUE(Contains(suggestions, u"Häuser"));
    EXPECT_GT(engine.Suggest("Strasse", suggestions), 0);
    EXPECT_TRUE(Contains(suggestions, u"Straße"));
}

TEST(HunSpellDictionary, Utf8NameInLowerCaseReachesTheEngineUnchanged) {
    THunSpell engine("utf8", EngineTest::DataFolder());
    EXPECT_TRUE(engine.Spell("T\xC3\xBCr"));
    // The name is kept as the dictionary writes it, in lower case, while the code page is looked
    // up with case ignored.
    EXPECT_EQ(engine.GetEncodingName(), "utf-8");
    EXPECT_EQ(engine.GetCodePage(), 65001);
    THunSpell::TStringArray suggestions;
    EXPECT_GT(engine.Suggest("gruen", suggestions), 0);
    EXPECT_TRUE(Contains(suggestions, u"grün"));
}

TEST(HunSpellDictionary, OnlyTheDicFilePresentFails) {
    THunSpell engine("onlydic", EngineTest::DataFolder());
    THunSpell::TStringArray suggestions;
    // The second round asks a wrapper that has already failed, which must give the same empty
    // answers.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(engine.Spell("Haus"));
        EXPECT_EQ(engine.Suggest("Hauss", suggestions), 0);
        EXPECT_TRUE(suggestions.empty());
    }
    EXPECT_EQ(engine.GetState(), hsFailed);
}

} // namespace

namespace {

// The engine library's own entry points, including the two the wrapper never calls.
TEST(EngineLibrary, EntryPointsOverTheRealEngine) {
    // Stops the test on failure, since the slots called below may then be null.
    ASSERT_TRUE(Lintor::LoadEngineLibrary(""));
    const Lintor::TEngineEntryPoints& engine = Lintor::EngineEntryPoints();
    const std::string aff = EngineTest::DataFolder() + "utf8.aff";
    const std::string dic = EngineTest::DataFolder() + "utf8.dic";
    EXPECT_EQ(engine.Initialize(aff.c_str(), "/no/such/file.dic"), nullptr);
    EXPECT_EQ(engine.Initialize(nullptr, dic.c_str()), nullptr);

    void* handle = engine.Initialize(aff.c_str(), dic.c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_STREQ(engine.GetDicEncoding(handle), "utf-8");
    EXPECT_EQ(engine.Spell(handle, "Zebra"), 0);
    // PutWord answers 0 although the word is taken in: the same handle refuses Zebra before the
    // call and knows it after.
    EXPECT_EQ(engine.PutWord(handle, "Zebra"), 0);
    EXPECT_NE(engine.Spell(handle, "Zebra"), 0);

    // Starts as a non-null value, so the null found after the call must have been written by
    // SuggestAuto.
    char** list = reinterpret_cast<char**>(1);
    EXPECT_EQ(engine.SuggestAuto(handle, "Haus", &list), 0);
    EXPECT_EQ(list, nullptr);
    const std::int32_t count = engine.SuggestAuto(handle, "Hauss", &list);
    ASSERT_GT(count, 0);
    EXPECT_STREQ(list[0], "Haus");
    // The list goes back with the count it came with, while the handle that made it is still open.
    engine.SuggestFree(handle, list, count);
    engine.Uninitialize(handle);

    // A null handle is answered, not followed.
    EXPECT_EQ(engine.Spell(nullptr, "Haus"), 0);
    EXPECT_EQ(engine.Suggest(nullptr, "Haus", &list), 0);
    EXPECT_STREQ(engine.GetDicEncoding(nullptr), "");
    engine.Uninitialize(nullptr);
}

// Checkers made and destroyed on several threads at once, in rounds that start with none: the
// engine's shared character table must be made once and never freed under a checker.
TEST(EngineLibrary, CheckersMadeAndDestroyedOnManyThreadsAtOnce) {
    ASSERT_TRUE(Lintor::LoadEngineLibrary(""));
    const Lintor::TEngineEntryPoints& engine = Lintor::EngineEntryPoints();
    // The German dictionary: the table is made while a long file is read, as in a check run.
    const std::string aff = EngineTest::BinFolder() + "de_DE.aff";
    const std::string dic = EngineTest::BinFolder() + "de_DE.dic";
    constexpr int threadCount = 8;
    std::barrier round(threadCount);
    // The threads only count their failures; the one assertion is made after they have been
    // joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) {
                // The two waits shape each round. This one lets all eight openings start together,
                // once every thread has closed its checker of the round before; the second keeps
                // every checker alive until all have been queried, so that the closings overlap
                // too.
                round.arrive_and_wait();
                void* handle = engine.Initialize(aff.c_str(), dic.c_str());
                // A failure is counted without leaving the loop: a thread that dropped out would
                // leave the other seven waiting at the barrier for good.
                if (!handle || engine.Spell(handle, "Haus") == 0 || engine.Spell(handle, "Hauss"))
                    ++failures;
                round.arrive_and_wait();
                engine.Uninitialize(handle);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
