// The review's hand-over seen from a host: two runs through the public header on the module
// in the bin folder, confirmed without a window, with a word list written beforehand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "lintor/qa_plugin.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

using TResult = std::pair<std::u16string, int>;
using TSegment = std::pair<int, std::u16string>; // the id and a target (and source) text

std::string Utf16Le(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The settings record: mode at offset 4, six options from offset 8, the option bits at 12.
std::string Settings(int workingMode, int options) {
    std::string bytes(256, '\0');
    bytes[0] = static_cast<char>(0xA5);
    bytes[1] = 0x5A;
    bytes[4] = static_cast<char>(workingMode);
    bytes[8] = 6;
    bytes[12] = static_cast<char>(options);
    return bytes;
}

class ReviewProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lintor-review-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        TmpDir = pattern;
        if (const char* old = std::getenv("TMPDIR"))
            OldTmpDir = old;
        setenv("TMPDIR", TmpDir.c_str(), 1);
        setenv("LINTOR_REVIEW", "confirm", 1);
        fs::create_directory(TmpDir / "Lintor");
        fs::permissions(TmpDir / "Lintor", fs::perms::owner_all);

        Module = dlopen(LINTOR_BIN_DIR "/" LINTOR_QA_MODULE_NAME ".so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Module, nullptr) << dlerror();
        Begin = Resolve<TProcessBegin>("ProcessBegin");
        Segment = Resolve<TProcessSegment>("ProcessSegment");
        First = Resolve<TGetFirstResult>("GetFirstResult");
        Next = Resolve<TGetNextResult>("GetNextResult");
        End = Resolve<TProcessEnd>("ProcessEnd");
    }
    void TearDown() override {
        if (Module)
            dlclose(Module);
        std::error_code error;
        fs::remove_all(TmpDir, error);
        if (OldTmpDir)
            setenv("TMPDIR", OldTmpDir->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    template <typename T> T Resolve(const char* name) {
        void* symbol = dlsym(Module, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<T>(symbol);
    }

    void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path ConfigFile() const { return TmpDir / "Lintor" / "LintorQASpellerF1.cfg"; }
    fs::path WordListFile() const { return TmpDir / "Lintor" / "LintorQASpellerF1.cfg.items"; }

    std::vector<TResult> Run(const std::vector<TSegment>& segments) {
        Begin(1, 0);
        for (const auto& [id, text] : segments)
            Segment(1, nullptr, nullptr, u"", text.c_str(), id);
        std::vector<TResult> results;
        for (TQAResultInfo* result = First(1); result; result = Next(1))
            results.emplace_back(result->WordText, result->SegmentId);
        End(1);
        return results;
    }

    fs::path TmpDir;
    std::optional<std::string> OldTmpDir;
    void* Module = nullptr;
    TProcessBegin Begin = nullptr;
    TProcessSegment Segment = nullptr;
    TGetFirstResult First = nullptr;
    TGetNextResult Next = nullptr;
    TProcessEnd End = nullptr;
};

TEST_F(ReviewProtocol, DiscardedWordsAreWrittenAndSetAsideInTheNextRun) {
    // False-alarms mode: the word list holds the words discarded before.
    Write(ConfigFile(), Settings(0, 7));
    Write(WordListFile(), Utf16Le(u"Xyzzy\r\nNirgendwo\r\n"));

    std::vector<TSegment> first = {{1, u"Das Haus von Xyzzy und Quux."}, {2, u"Noch ein Xyzzy."}};
    EXPECT_THAT(Run(first), ElementsAre(TResult{u"quux", 1}));
    // Only the discarded words the run found again stay remembered.
    EXPECT_EQ(Read(WordListFile()), Utf16Le(u"Xyzzy\r\n"));
    EXPECT_EQ(Read(ConfigFile()), Settings(0, 7));

    std::vector<TSegment> second = {{7, u"Xyzzy kommt."}, {8, u"Wo ist Quux, wo Xyzzy?"}};
    EXPECT_THAT(Run(second), ElementsAre(TResult{u"quux", 8}));
    EXPECT_EQ(Read(WordListFile()), Utf16Le(u"Xyzzy\r\n"));
}

TEST_F(ReviewProtocol, ConfirmedMisspellingsAreTheOnlyResults) {
    // Misspellings mode: the word list holds the confirmed misspellings.
    Write(ConfigFile(), Settings(1, 7));
    Write(WordListFile(), Utf16Le(u"quux\r\n"));

    std::vector<TSegment> segments = {{3, u"Xyzzy und Quux."}, {4, u"Quux, quux!"}};
    EXPECT_THAT(Run(segments),
                ElementsAre(TResult{u"quux", 3}, TResult{u"quux", 4}, TResult{u"quux", 4}));
    EXPECT_EQ(Read(WordListFile()), Utf16Le(u"quux\r\n"));
}

TEST_F(ReviewProtocol, DamagedModeIsReadAsMisspellingsMode) {
    Write(ConfigFile(), Settings(5, 7));
    Write(WordListFile(), Utf16Le(u"Xyzzy\r\n"));

    EXPECT_THAT(Run({{1, u"Xyzzy und Quux."}}), ElementsAre(TResult{u"xyzzy", 1}));
    // The mode comes back repaired and the confirmed word stays remembered.
    EXPECT_EQ(Read(ConfigFile()), Settings(1, 7));
    EXPECT_EQ(Read(WordListFile()), Utf16Le(u"Xyzzy\r\n"));
}

} // namespace
