// The run-time binding of the engine library: which libraries are accepted, and that one
// success binds the process for good. Each case runs in a fresh child process.
#include <filesystem>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/UHunSpell.h"
#include "engine/UHunSpellLib.h"
#include "platform/DynamicLibrary.h"

using EngineTest::RunIsolated;
using Lintor::EngineEntryPoints;
using Lintor::EngineLibraryLoaded;
using Lintor::LoadEngineLibrary;
using Lintor::UnloadEngineLibrary;

namespace {

void* SymbolOf(const char* library, const char* name) {
    return Lintor::Platform::FindLibrarySymbol(Lintor::Platform::LoadDynamicLibrary(library), name);
}

} // namespace

TEST(EngineBinding, LibraryLackingOneEntryPointIsRefusedAndTheNextCallTriesAgain) {
    RunIsolated([] {
        EXPECT_FALSE(LoadEngineLibrary("libfakeengine_noputword.so"));
        EXPECT_FALSE(EngineLibraryLoaded());
        // The seven names found before the missing one keep their addresses.
        EXPECT_EQ(reinterpret_cast<void*>(EngineEntryPoints().GetDicEncoding),
                  SymbolOf("libfakeengine_noputword.so", "hunspell_get_dic_encoding"));
        EXPECT_EQ(EngineEntryPoints().PutWord, nullptr);

        EXPECT_FALSE(LoadEngineLibrary("libno-such-engine.so"));
        EXPECT_TRUE(LoadEngineLibrary("libfakeengine.so"));
        EXPECT_TRUE(EngineLibraryLoaded());
        EXPECT_EQ(reinterpret_cast<void*>(EngineEntryPoints().PutWord),
                  SymbolOf("libfakeengine.so", "hunspell_put_word"));
    });
}

TEST(EngineBinding, AfterOneSuccessEveryNameIsAccepted) {
    RunIsolated([] {
        ASSERT_TRUE(LoadEngineLibrary("libfakeengine.so"));
        EXPECT_TRUE(LoadEngineLibrary("libno-such-engine.so"));
        EXPECT_TRUE(LoadEngineLibrary("libfakeengine_noputword.so"));
        EXPECT_TRUE(LoadEngineLibrary(""));
        // Still the first library's entry points.
        EXPECT_EQ(reinterpret_cast<void*>(EngineEntryPoints().Spell),
                  SymbolOf("libfakeengine.so", "hunspell_spell"));
    });
}

TEST(EngineBinding, EmptyNameLoadsTheDefaultLibrary) {
    RunIsolated([] {
        ASSERT_TRUE(LoadEngineLibrary(""));
        EXPECT_EQ(reinterpret_cast<void*>(EngineEntryPoints().Initialize),
                  SymbolOf(Lintor::DefaultEngineLibraryName().c_str(), "hunspell_initialize"));
    });
}

// A module takes the engine library from its own folder only: not the one the program has
// loaded already (a name without a folder would match it), not the one beside the program, not
// one in the current directory.
TEST(EngineBinding, ModuleTakesTheEngineFromItsOwnFolderOnly) {
    RunIsolated([] {
        namespace fs = std::filesystem;
        using Lintor::Platform::FindLibrarySymbol;
        ASSERT_TRUE(LoadEngineLibrary(""));
        EngineTest::TTempFolder temp;
        const fs::path bin = EngineTest::BinFolder();
        const fs::path module = temp.Path() / "module";
        fs::create_directory(module);
        fs::copy_file(bin / "probe" / "libmoduleprobe.so", module / "libmoduleprobe.so");
        fs::copy_file(bin / "libfakeengine.so", temp.Path() / "libhunspelldll.so");
        EngineTest::TCurrentDirectory inTemp(temp.Path());

        auto probe = Lintor::Platform::LoadDynamicLibrary((module / "libmoduleprobe.so").string());
        ASSERT_NE(probe, nullptr);
        auto loadEngine =
            reinterpret_cast<int (*)()>(FindLibrarySymbol(probe, "probe_load_engine"));
        auto engineSpell =
            reinterpret_cast<void* (*)()>(FindLibrarySymbol(probe, "probe_engine_spell"));
        ASSERT_NE(loadEngine, nullptr);
        ASSERT_NE(engineSpell, nullptr);
        EXPECT_EQ(loadEngine(), 0);

        fs::copy_file(bin / "libfakeengine.so", module / "libhunspelldll.so");
        EXPECT_EQ(loadEngine(), 1);
        EXPECT_EQ(engineSpell(),
                  SymbolOf((module / "libhunspelldll.so").c_str(), "hunspell_spell"));
    });
}

TEST(EngineBinding, UnloadWithNothingLoadedDoesNothing) {
    RunIsolated([] {
        UnloadEngineLibrary();
        UnloadEngineLibrary();
        EXPECT_FALSE(EngineLibraryLoaded());
        EXPECT_TRUE(LoadEngineLibrary(""));
    });
}

// After the library is released, no slot may still point into it: a later load binds afresh.
TEST(EngineBinding, LoadAfterUnloadBindsAgain) {
    RunIsolated([] {
        ASSERT_TRUE(LoadEngineLibrary(""));
        UnloadEngineLibrary();
        EXPECT_FALSE(EngineLibraryLoaded());
        EXPECT_EQ(EngineEntryPoints().Spell, nullptr);

        ASSERT_TRUE(LoadEngineLibrary(""));
        Kelvo::Lang::THunSpell engine("de_DE");
        EXPECT_TRUE(engine.Spell("Haus"));
    });
}

TEST(EngineBinding, MissingLibraryLeavesEveryWordUnknownWithoutAMessage) {
    RunIsolated([] {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            Kelvo::Lang::THunSpell engine("de_DE", "", "libno-such-engine.so");
            Lintor::TStringArray suggestions{u"stale"};
            EXPECT_FALSE(engine.Spell("Haus"));
            EXPECT_EQ(engine.Suggest("Hauss", suggestions), 0);
            EXPECT_TRUE(suggestions.empty());
            EXPECT_EQ(engine.GetState(), Kelvo::Lang::hsFailed);
            EXPECT_FALSE(engine.Spell("Haus"));
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    });
}
