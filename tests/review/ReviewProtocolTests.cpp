// The review's hand-over seen from a host: two runs through the public header on the module
// in the bin folder, confirmed without a window, with a word list written beforehand.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestBytes.h"
#include "TestFolder.h"
#include "TestModule.h"
#include "lintor/qa_plugin.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

class ReviewProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TmpDir.Path.empty());
        setenv("LINTOR_REVIEW", "confirm", 1);
        fs::create_directory(TmpDir.Lintor());
        fs::permissions(TmpDir.Lintor(), fs::perms::owner_all);

        M.Open();
        ASSERT_NE(M.Handle, nullptr) << M.Error;
        M.ExpectResolved(
            {"ProcessBegin", "ProcessSegment", "GetFirstResult", "GetNextResult", "ProcessEnd"});
    }

    TTestTmpDir TmpDir;
    TQAModule M;
};

TEST_F(ReviewProtocol, DiscardedWordsAreWrittenAndSetAsideInTheNextRun) {
    // False-alarms mode: the word list holds the words discarded before.
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(0, 7));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Xyzzy\r\nNirgendwo\r\n"));

    std::vector<TSegment> first = {{1, u"Das Haus von Xyzzy und Quux."}, {2, u"Noch ein Xyzzy."}};
    EXPECT_THAT(M.Run(first), ElementsAre(TResult{u"quux", 1}));
    // Only the discarded words the run found again stay remembered.
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Xyzzy\r\n"));
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), SettingsRecord(0, 7));

    std::vector<TSegment> second = {{7, u"Xyzzy kommt."}, {8, u"Wo ist Quux, wo Xyzzy?"}};
    EXPECT_THAT(M.Run(second), ElementsAre(TResult{u"quux", 8}));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Xyzzy\r\n"));
}

TEST_F(ReviewProtocol, ConfirmedMisspellingsAreTheOnlyResults) {
    // Misspellings mode: the word list holds the confirmed misspellings.
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(1, 7));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"quux\r\n"));

    std::vector<TSegment> segments = {{3, u"Xyzzy und Quux."}, {4, u"Quux, quux!"}};
    EXPECT_THAT(M.Run(segments),
                ElementsAre(TResult{u"quux", 3}, TResult{u"quux", 4}, TResult{u"quux", 4}));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"quux\r\n"));
}

TEST_F(ReviewProtocol, DamagedModeIsReadAsMisspellingsMode) {
    WriteBytes(TmpDir.ConfigFile(), SettingsRecord(5, 7));
    WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Xyzzy\r\n"));

    EXPECT_THAT(M.Run({{1, u"Xyzzy und Quux."}}), ElementsAre(TResult{u"xyzzy", 1}));
    // The mode comes back repaired and the confirmed word stays remembered.
    EXPECT_EQ(ReadBytes(TmpDir.ConfigFile()), SettingsRecord(1, 7));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Xyzzy\r\n"));
}

} // namespace
