// The engine wrapper's own rules, against a stand-in engine that records its calls: when the
// engine is opened and closed, the encoding table, and what bytes reach the engine.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/UHunSpell.h"
#include "engine/UHunSpellLib.h"
#include "platform/Charset.h"
#include "platform/DynamicLibrary.h"

using Kelvo::Lang::hsFailed;
using Kelvo::Lang::hsLoaded;
using Kelvo::Lang::hsNotOpened;
using Kelvo::Lang::THunSpell;

namespace {

// SetUp and Wrapper share this name, so the recorder the tests read is the engine the wrapper
// calls.
constexpr const char* FakeLibrary = "libfakeengine.so";

// Each pointer type must match the fake_ function it is bound to, as the cast in Bind checks
// nothing.
struct TFake {
    void (*Reset)();
    int (*Calls)(const char*);
    void (*SetEncoding)(const char*);
    void (*SetInitFailures)(int);
    const char* (*LastWord)();
    const char* (*LastAffPath)();
    const char* (*LastDicPath)();
    int (*ListFreed)(std::int32_t);
};

// T is taken from the slot, so the cast follows the member's declared type. The result goes out by
// reference because ASSERT_NE can stand only in a function that returns void.
template <typename T>
void Bind(Lintor::Platform::TLibraryHandle library, const char* name, T& slot) {
    slot = reinterpret_cast<T>(Lintor::Platform::FindLibrarySymbol(library, name));
    ASSERT_NE(slot, nullptr) << name;
}

class HunSpellWrapper : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Lintor::LoadEngineLibrary(FakeLibrary));
        // Loading a library that is already in the process gives the same instance, so these
        // functions read the very State that the bound entry points change.
        auto library = Lintor::Platform::LoadDynamicLibrary(FakeLibrary);
        Bind(library, "fake_reset", Fake.Reset);
        Bind(library, "fake_calls", Fake.Calls);
        Bind(library, "fake_set_encoding", Fake.SetEncoding);
        Bind(library, "fake_set_init_failures", Fake.SetInitFailures);
        Bind(library, "fake_last_word", Fake.LastWord);
        Bind(library, "fake_last_aff_path", Fake.LastAffPath);
        Bind(library, "fake_last_dic_path", Fake.LastDicPath);
        Bind(library, "fake_list_freed", Fake.ListFreed);
        // The recorder outlives a test, so each one starts from zero counts, no planned failures
        // and UTF-8.
        Fake.Reset();
    }

    // A wrapper over a pair of files that exist; the stand-in engine ignores their contents.
    static THunSpell Wrapper(const std::string& name = "utf8") {
        return THunSpell(name, EngineTest::DataFolder(), FakeLibrary);
    }

    int Calls(const char* name) const { return Fake.Calls(name); }

    TFake Fake{};
};

TEST_F(HunSpellWrapper, NothingHappensBeforeTheFirstQueryAndANeverOpenedWrapperCallsNothing) {
    {
        // The inner block destroys the wrapper before the counts are read, so a close made by the
        // destructor would be seen.
        THunSpell engine = Wrapper();
        EXPECT_EQ(engine.GetState(), hsNotOpened);
    }
    EXPECT_EQ(Calls("hunspell_initialize"), 0);
    EXPECT_EQ(Calls("hunspell_uninitialize"), 0);
    EXPECT_EQ(Calls("hunspell_uninitialize(bad)"), 0);
}

TEST_F(HunSpellWrapper, OpensOnceAndClosesItsHandleOnDestruction) {
    {
        THunSpell engine = Wrapper();
        EXPECT_TRUE(engine.Spell("okay"));
        EXPECT_FALSE(engine.Spell("nope"));
        EXPECT_EQ(engine.GetState(), hsLoaded);
        EXPECT_EQ(Fake.LastAffPath(), EngineTest::DataFolder() + "utf8.aff");
        EXPECT_EQ(Fake.LastDicPath(), EngineTest::DataFolder() + "utf8.dic");
    }
    EXPECT_EQ(Calls("hunspell_initialize"), 1);
    // The encoding is asked for once, at the opening, and kept for both words.
    EXPECT_EQ(Calls("hunspell_get_dic_encoding"), 1);
    EXPECT_EQ(Calls("hunspell_spell"), 2);
    EXPECT_EQ(Calls("hunspell_uninitialize"), 1);
    // Counts are not negative, so a sum of 0 means that neither function was called.
    EXPECT_EQ(Calls("hunspell_suggest_auto") + Calls("hunspell_put_word"), 0);
}

TEST_F(HunSpellWrapper, SuggestBeforeAnySpellOpensTheEngineAndReturnsTheList) {
    THunSpell engine = Wrapper();
    THunSpell::TStringArray suggestions{u"stale"};
    EXPECT_EQ(engine.Suggest("Gr\xC3\xBCn", suggestions), 2);
    EXPECT_EQ(Calls("hunspell_initialize"), 1);
    EXPECT_EQ(suggestions, (THunSpell::TStringArray{u"Grün", u"ok"}));
    EXPECT_TRUE(Fake.ListFreed(2));
}

TEST_F(HunSpellWrapper, RefusedPairIsTriedAgainAtTheNextQuery) {
    // Spell uses up the first refusal and Suggest the second, so the third query opens the engine
    // and the fourth finds it open.
    Fake.SetInitFailures(2);
    THunSpell engine = Wrapper();
    THunSpell::TStringArray suggestions;
    EXPECT_FALSE(engine.Spell("okay"));
    // The state is hsLoaded although the opening was refused, so it does not tell whether a handle
    // is open.
    EXPECT_EQ(engine.GetState(), hsLoaded);
    EXPECT_EQ(engine.Suggest("okay", suggestions), 0);
    EXPECT_EQ(Calls("hunspell_initialize"), 2);
    EXPECT_EQ(Calls("hunspell_suggest"), 0);
    EXPECT_TRUE(engine.Spell("okay"));
    EXPECT_EQ(Calls("hunspell_initialize"), 3);
    EXPECT_TRUE(engine.Spell("okay"));
    EXPECT_EQ(Calls("hunspell_initialize"), 3);
}

TEST_F(HunSpellWrapper, MissingFileOrNameFailsForGoodWithoutCallingTheEngine) {
    // Three ways to lack a pair: only the .dic file, neither file, and an empty name, for which no
    // file names are made.
    for (const char* name : {"onlydic", "no-such-pair", ""}) {
        SCOPED_TRACE(name);
        THunSpell engine = Wrapper(name);
        THunSpell::TStringArray suggestions;
        EXPECT_FALSE(engine.Spell("okay"));
        EXPECT_EQ(engine.GetState(), hsFailed);
        EXPECT_EQ(engine.Suggest("okay", suggestions), 0);
        EXPECT_FALSE(engine.Spell("okay"));
    }
    // Unlike a refused pair, which is tried again, a pair that is not there never reaches the
    // engine.
    EXPECT_EQ(Calls("hunspell_initialize"), 0);
    EXPECT_EQ(Calls("hunspell_spell") + Calls("hunspell_suggest"), 0);
}

TEST_F(HunSpellWrapper, FileNamesComeFromFolderAndName) {
    // No query is made in this test, so the folders need not exist.
    THunSpell engine("de_DE", "/some/folder");
    EXPECT_EQ(engine.GetDictionaryFolder(), "/some/folder/");
    EXPECT_EQ(engine.GetAffFileName(), "/some/folder/de_DE.aff");
    EXPECT_EQ(engine.GetDicFileName(), "/some/folder/de_DE.dic");
    THunSpell unnamed("", "/some/folder/");
    EXPECT_EQ(unnamed.GetDictionaryFolder(), "/some/folder/");
    EXPECT_EQ(unnamed.GetAffFileName(), "");
    EXPECT_EQ(unnamed.GetDicFileName(), "");
    THunSpell relative("de_DE", "dictionaries");
    // A relative folder is made absolute against the current directory, and the separator is
    // added.
    EXPECT_EQ(relative.GetDictionaryFolder(),
              (std::filesystem::current_path() / "dictionaries").string() + "/");
}

// Example: under ISO8859-15 the three UTF-8 bytes of the euro sign, E2 82 AC, reach the engine as
// the single byte A4.
struct TEncodingCase {
    const char* EncodingName;
    std::int32_t CodePage;
    const char* Word;        // UTF-8, as the wrapper gets it
    const char* EngineBytes; // what the engine gets
};

// Names match with ASCII case ignored and the full length; the first row of a name wins.
const TEncodingCase EncodingCases[] = {
    {"UTF-8", 65001, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"utf-8", 65001, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"UTF8", 65001, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"ISO8859-1", 28591, "gr\xC3\xBCn", "gr\xFCn"},
    {"iso-8859-1", 28591, "gr\xC3\xBCn", "gr\xFCn"},
    {"ISO-8859-15", 28605, "\xE2\x82\xAC", "\xA4"},
    {"ISO8859-15", 28605, "\xE2\x82\xAC", "\xA4"},
    {"ISO8859-2", 28592, "\xC5\x82", "\xB3"},
    {"ISO-8859-13", 28603, "\xC5\xB3", "\xF8"},
    {"KOI8-R", 20866, "\xD0\xB4", "\xC4"},
    {"koi8-u", 21866, "\xD1\x97", "\xA7"},
    {"UTF-7", 65000, "gr\xC3\xBCn", "gr+APw-n"},
    // Not in the table: the process's own 8-bit charset (UTF-8 in these tests).
    {"", 0, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"ISO-8859-1 ", 0, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"ISO-8859-10", 0, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"LATIN1", 0, "gr\xC3\xBCn", "gr\xC3\xBCn"},
    {"UTF-8x", 0, "gr\xC3\xBCn", "gr\xC3\xBCn"},
};

TEST_F(HunSpellWrapper, EncodingNameGivesTheCodePageWordsAreConvertedTo) {
    for (const TEncodingCase& row : EncodingCases) {
        SCOPED_TRACE(row.EncodingName);
        EXPECT_EQ(THunSpell::CodePageOfEncoding(row.EncodingName), row.CodePage);
        // Set before the first query, because the wrapper reads the encoding only as it opens;
        // hence a new wrapper for each row.
        Fake.SetEncoding(row.EncodingName);
        THunSpell engine = Wrapper();
        engine.Spell(row.Word);
        EXPECT_EQ(engine.GetEncodingName(), row.EncodingName);
        EXPECT_EQ(engine.GetCodePage(), row.CodePage);
        // Must come before Suggest, which records its own word in the same place.
        EXPECT_EQ(std::string(Fake.LastWord()), row.EngineBytes);
        // Suggestions come back through the same code page.
        THunSpell::TStringArray suggestions;
        // Stops here on any other count, as the next line reads the first element.
        ASSERT_EQ(engine.Suggest(row.Word, suggestions), 2);
        EXPECT_EQ(suggestions[0], Lintor::Platform::Utf8ToUtf16(row.Word));
    }
}

} // namespace
