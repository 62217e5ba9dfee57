// A whole check run through the public header, on the module and the German dictionary in the
// bin folder, with the review confirmed as the check leaves it (LINTOR_REVIEW=confirm).
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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
