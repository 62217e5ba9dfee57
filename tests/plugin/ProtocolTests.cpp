// A whole check run through the public header, on the module and the German dictionary in the
// bin folder, with the review confirmed as the check leaves it (LINTOR_REVIEW=confirm).
#include <atomic>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestBytes.h"
#include "TestFolder.h"
#include "TestModule.h"
#include "lintor/qa_plugin.h"

namespace fs = std::filesystem;

namespace {

class Protocol : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LINTOR_REVIEW", "confirm", 1);
        M.Open();
        ASSERT_NE(M.Handle, nullptr) << M.Error;
        M.ExpectResolved(
            {"ProcessBegin", "ProcessSegment", "GetFirstResult", "GetNextResult", "ProcessEnd"});
    }

    // Begin, the segments, every result, End.
    std::vector<TResult> Run(const std::vector<TSegment>& segments) {
        Begin(1, 0);
        for (const TSegment& s : segments)
            EXPECT_EQ(Segment(1, nullptr, nullptr, s.Source.c_str(), s.Target.c_str(), s.Id), 0);
        std::vector<TResult> results = M.Results();
        EXPECT_EQ(Next(1), nullptr);
        End(1);
        return results;
    }

    TTestTmpDir TmpDir;
    TQAModule M;
    // The entry points under short names; they follow M when it is loaded again.
    TProcessBegin& Begin = M.ProcessBegin;
    TProcessSegment& Segment = M.ProcessSegment;
    TGetFirstResult& First = M.GetFirstResult;
    TGetNextResult& Next = M.GetNextResult;
    TProcessEnd& End = M.ProcessEnd;
};

} // namespace

TEST_F(Protocol, EmptyRunWritesSettingsAndAnEmptyList) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(1, 5));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Hausq\r\n"));
    Begin(1, 0);
    EXPECT_EQ(First(1), nullptr);
    End(1);
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), SettingsRecord(1, 5));
    // Nothing was found again, so nothing stays remembered.
    ASSERT_TRUE(fs::is_regular_file(TmpDir.WordListFile()));
    EXPECT_EQ(fs::file_size(TmpDir.WordListFile()), 0u);
}

TEST_F(Protocol, ConfirmedWordInTwoSegments) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(1, 7));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Hausq\r\n"));
    Begin(1, 0);
    EXPECT_EQ(Segment(1, nullptr, nullptr, u"The house", u"Das Hausq ist groß.", 7), 0);
    EXPECT_EQ(Segment(1, nullptr, nullptr, u"A house", u"Ein Hausq", 9), 0);
    TQAResultInfo* first = First(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first->WordText), u"hausq");
    EXPECT_EQ(first->SegmentId, 7);
    TQAResultInfo* second = Next(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::u16string(second->WordText), u"hausq");
    EXPECT_EQ(second->SegmentId, 9);
    EXPECT_EQ(Next(1), nullptr);
    EXPECT_EQ(Next(1), nullptr);
    End(1);
    // The confirmed word is remembered under its own spelling.
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Hausq\r\n"));
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), SettingsRecord(1, 7));
}

TEST_F(Protocol, ResultsComeWordByWordInKeyOrder) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
    std::vector<TResult> results = Run(
        {{1, u"apple", u"Der Apfelq"}, {2, u"zebra", u"Das Zebraq"}, {3, u"apple", u"Ein Apfelq"}});
    EXPECT_EQ(results, (std::vector<TResult>{{u"apfelq", 1}, {u"apfelq", 3}, {u"zebraq", 2}}));
}

TEST_F(Protocol, ResultRecordLayoutAndAddress) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
    Begin(1, 0);
    Segment(1, nullptr, nullptr, u"x", u"Apfelq Zebraq", 4);
    TQAResultInfo* first = First(1);
    ASSERT_NE(first, nullptr);
    TQAResultInfo* second = Next(1);
    ASSERT_EQ(second, first);
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    const std::size_t ptr = sizeof(void*);
    const char16_t* extraText = nullptr;
    std::memcpy(&extraText, bytes + ptr + 4, ptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(extraText), bytes + 2 * ptr + 4);
    EXPECT_EQ(bytes[2 * ptr + 4], 0);
    EXPECT_EQ(bytes[2 * ptr + 5], 0);
    for (std::size_t i = 2 * ptr + 6; i < 2 * ptr + 14; ++i)
        EXPECT_EQ(bytes[i], 0xFF) << "offset " << i;
    std::int32_t id = 0;
    std::memcpy(&id, bytes + ptr, 4);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(std::u16string(second->WordText), u"zebraq");
    EXPECT_EQ(Next(1), nullptr);
    End(1);
}

TEST_F(Protocol, EightBitTextsAreUsedWhenNoUtf16Comes) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
    Begin(1, 0);
    EXPECT_EQ(Segment(1, "apple", "Der Äpfelq", nullptr, nullptr, 5), 0);
    EXPECT_EQ(Segment(1, "x", "Ignored", u"x", u"Der Zebraq", 6), 0);
    std::vector<TResult> results = M.Results();
    End(1);
    EXPECT_EQ(results, (std::vector<TResult>{{u"äpfelq", 5}, {u"zebraq", 6}}));
}

TEST_F(Protocol, SecondRunStartsEmptyAndReadsTheListAgain) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(1, 7));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Hausq\r\n"));
    EXPECT_EQ(Run({{1, u"x", u"Hausq und Zebraq"}}), (std::vector<TResult>{{u"hausq", 1}}));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Zebraq\r\n"));
    EXPECT_EQ(Run({{2, u"x", u"Hausq und Zebraq"}}), (std::vector<TResult>{{u"zebraq", 2}}));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Zebraq\r\n"));
}

TEST_F(Protocol, ModeAndOptionsSurviveInTheLoad) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 0x21));
    Run({});
    // Without files the second run keeps what the first one read.
    fs::remove(TmpDir.ConfigFile());
    fs::remove(TmpDir.WordListFile());
    Run({});
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), SettingsRecord(0, 0x21));
}

TEST_F(Protocol, UnsafeSettingsFolderIsLeftAlone) {
    fs::path real = fs::path(TmpDir.Path) / "elsewhere";
    WriteBytes(real / "LintorQASpellerF1.cfg", SettingsRecord(0, 7));
    fs::create_directory_symlink(real, TmpDir.Lintor());
    Run({{1, u"x", u"Apfelq"}});
    EXPECT_EQ(ReadBytes(real / "LintorQASpellerF1.cfg"), SettingsRecord(0, 7));
    EXPECT_FALSE(fs::exists(real / "LintorQASpellerF1.cfg.items"));
}

TEST_F(Protocol, UnloadsCleanlyAfterItsOwnWindowSystem) {
    // Windows allowed: the run creates its application and a (hidden) progress window.
    unsetenv("LINTOR_REVIEW");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        Begin(1, 0);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(Segment(1, nullptr, nullptr, u"x", u"Apfelq", i), 0);
        End(1);
        M.Close();
        M.Open();
        ASSERT_NE(M.Handle, nullptr) << M.Error;
        M.ExpectResolved({"ProcessBegin", "ProcessSegment", "ProcessEnd"});
    }
    setenv("LINTOR_REVIEW", "confirm", 1);
}

TEST_F(Protocol, SecondGetFirstResultKeepsTheTextsHandedOut) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
    Begin(1, 0);
    Segment(1, nullptr, nullptr, u"x", u"Apfelq Zebraq", 1);
    Segment(1, nullptr, nullptr, u"x", u"Apfelq", 2);
    std::vector<const LintorChar16*> texts;
    for (TQAResultInfo* r = First(1); r; r = Next(1))
        texts.push_back(r->WordText);
    ASSERT_EQ(texts.size(), 3u);
    const std::vector<TResult> again = M.Results();
    EXPECT_EQ(again, (std::vector<TResult>{{u"apfelq", 1}, {u"apfelq", 2}, {u"zebraq", 1}}));
    // The first pass's texts still hold their words (freed memory would not, under ASan).
    EXPECT_EQ(std::u16string(texts[0]), u"apfelq");
    EXPECT_EQ(std::u16string(texts[2]), u"zebraq");
    End(1);
}

TEST_F(Protocol, SecondProcessEndLeavesTheWordListAlone) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Zebraq\r\n"));
    EXPECT_EQ(Run({{1, u"x", u"Apfelq Zebraq"}}), (std::vector<TResult>{{u"apfelq", 1}}));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Zebraq\r\n"));
    End(1);
    End(1);
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Zebraq\r\n"));
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), SettingsRecord(0, 7));
}

TEST_F(Protocol, CallsFromAnotherThreadDuringARunAreNeutral) {
    struct TCase {
        const char* Name;
        // With the offscreen toolkit the run has a progress window; no result is asked for
        // then, which would open the review window and wait for its user.
        bool Windows;
    };
    for (const TCase& c : {TCase{"batch", false}, TCase{"progress window", true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Windows) {
            unsetenv("LINTOR_REVIEW");
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
        WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Zebraq\r\n"));
        Begin(1, 0);
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0}, calls{0};
        std::thread other([&] {
            while (!stop) {
                Begin(1, 0);
                if (Segment(1, nullptr, nullptr, u"x", u"Hausq", 99) != 0)
                    ++answered;
                if (First(1) || Next(1))
                    ++answered;
                if (M.GetFirstFunction() != 0 || M.GetNextFunction() != 0)
                    ++answered;
                M.SetConfigFile("elsewhere.xml");
                End(1);
                ++calls;
            }
        });
        for (int i = 0; i < 3000; ++i)
            Segment(1, nullptr, nullptr, u"x", i % 2 ? u"Apfelq" : u"Zebraq", i);
        while (calls < 100)
            std::this_thread::yield();
        std::vector<TResult> results;
        if (!c.Windows)
            results = M.Results();
        stop = true;
        other.join();
        End(1);
        EXPECT_EQ(answered, 0);
        if (!c.Windows) {
            ASSERT_EQ(results.size(), 1500u);
            EXPECT_EQ(results.front(), TResult(u"apfelq", 1));
            EXPECT_EQ(results.back(), TResult(u"apfelq", 2999));
        }
        EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Zebraq\r\n"));
        EXPECT_EQ(M.GetFirstFunction(), 1);
        setenv("LINTOR_REVIEW", "confirm", 1);

        // Once the run has ended, another thread may run one of its own.
        std::thread next([&] {
            EXPECT_EQ(Run({{5, u"x", u"Hausq"}}), (std::vector<TResult>{{u"hausq", 5}}));
        });
        next.join();
    }
}

TEST_F(Protocol, DictionaryThatIsNotUsableEndsTheRunWithoutResults) {
    const fs::path folder = fs::path(TmpDir.Path) / "install";
    struct TCase {
        const char* Name;
        std::function<void()> Damage;
    };
    const TCase cases[] = {
        {"dictionary missing", [&] { fs::remove(folder / "de_DE.dic"); }},
        {"dictionary empty", [&] { WriteBytes(folder / "de_DE.dic", ""); }},
        {"dictionary a FIFO",
         [&] {
             fs::remove(folder / "de_DE.dic");
             mkfifo((folder / "de_DE.dic").c_str(), 0600);
         }},
        {"affix file garbage",
         [&] { WriteBytes(folder / "de_DE.aff", std::string(3000, '\xA7')); }},
        {"engine library garbage",
         [&] { WriteBytes(folder / "libhunspelldll.so", std::string(3000, '\x7F')); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name :
             {LINTOR_QA_MODULE_NAME ".so", "libhunspelldll.so", "de_DE.aff", "de_DE.dic"})
            fs::copy_file(fs::path(LINTOR_BIN_DIR) / name, folder / name);
        c.Damage();
        WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
        fs::remove(TmpDir.WordListFile());
        // Each case in a process of its own: a loaded engine library stays for the process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                TQAModule module;
                module.Open((folder / (LINTOR_QA_MODULE_NAME ".so")).string());
                if (!module.Handle)
                    std::exit(3);
                // "das" and "ist" would be reported if every word counted as unknown.
                std::vector<TResult> results = module.Run({{1, u"x", u"das ist Apfelq"}});
                module.Close();
                std::exit(results.empty() && !fs::exists(TmpDir.WordListFile()) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

namespace {

std::size_t ThreadsOfThisProcess() {
    const fs::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(tasks, fs::directory_iterator()));
}

// The threads of this process once those that have ended are gone from its list: a joined
// thread may stay listed for a moment while the system finishes ending it. The wait is far
// shorter than a dictionary takes to open (50 ms and more), so one still opening stays counted.
std::size_t ThreadsOfThisProcessSettled(std::size_t expected) {
    std::size_t threads = ThreadsOfThisProcess();
    for (int wait = 0; threads > expected && wait < 20; ++wait) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        threads = ThreadsOfThisProcess();
    }
    return threads;
}

} // namespace

// A run the host ends without asking for its results leaves no thread of the module running,
// not even one still reading a dictionary: on Windows the module's unload, which may follow at
// once, holds the loader's lock, which a thread needs to end, and would wait for it forever.
TEST_F(Protocol, EndOfARunLeavesNoThreadRunning) {
    const std::size_t before = ThreadsOfThisProcess();
    for (const std::int32_t count : {0, 8192}) {
        SCOPED_TRACE(count);
        Begin(1, 0);
        for (std::int32_t i = 0; i < count; ++i)
            Segment(1, nullptr, nullptr, u"The house", u"Das Haus", i);
        End(1);
        EXPECT_EQ(ThreadsOfThisProcessSettled(before), before);
    }
}
