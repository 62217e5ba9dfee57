/*
 * Checks how a settings record and a list of words are turned into bytes and back, and how both
 * are kept as files in a private folder. The first tests convert bytes in memory; the later ones
 * run in a temporary directory, where they prepare files, links, FIFOs, ages or size limits, call
 * a reader or writer, and compare the bytes and names left on disk. GetConfigFileName supplies the
 * path and also creates the folder, so tests call it before they place a link or FIFO there. Mode
 * and options are preset to 1 and 7 before a read, so a refused file shows as values that did not
 * change.
 */
#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestBytes.h"
#include "TestFolder.h"
#include "plugin/ULTSpellerFiles.h"

namespace fs = std::filesystem;
using namespace Lintor;

namespace {

// Keeps the list's own order, so a comparison with the result checks the sorting as well as the
// words.
std::vector<std::u16string> Keys(const TUnknownWordList& list) {
    std::vector<std::u16string> keys;
    for (int i = 0; i < list.Count(); ++i)
        keys.push_back(list.Keys(i));
    return keys;
}

// Directory iteration has no defined order, so the names are sorted before they are compared.
// Every entry is included, which makes a temporary file left by a writer show up as an extra name.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file of the given size whose content is zeros, without writing them.
void MakeSparseFile(const fs::path& path, std::size_t size) {
    fs::create_directories(path.parent_path());
    // Replaces the mode that the umask left with exactly 0700, as GetTempFolder refuses a folder
    // that group or others may write to.
    fs::permissions(path.parent_path(), fs::perms::owner_all);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The file was just truncated to nothing, so growing it makes every byte read as zero while
    // hardly any disk space is used.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
}

// Writes beyond the limit fail with EFBIG, instead of ending the process, while it lives.
class TFileSizeLimit {
public:
    // The limit and the signal action belong to the whole process, not to one file, so an object
    // of this class should live only around the write that is meant to fail.
    explicit TFileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // The signal is ignored before the limit drops. SIGXFSZ ends a process by default, so the
        // other order would leave a moment in which a write could kill the test run.
        sigaction(SIGXFSZ, &ignore, &OldAction);
        getrlimit(RLIMIT_FSIZE, &OldLimit);
        rlimit limit = OldLimit;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the old limit returns first, and only then can the signal
    // act again.
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &OldLimit);
        sigaction(SIGXFSZ, &OldAction, nullptr);
    }

private:
    struct sigaction OldAction {};
    rlimit OldLimit{};
};

} // namespace

// Byte 4 holds the mode, bytes 8 to 11 a signed count and bytes 12 to 15 the option bits, low byte
// first. The options are taken only when the count is above zero; otherwise the caller's value
// stays.
TEST(SettingsRecord, DecodesTheStoredFields) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Taken;
        int WorkingMode;
        int Options;
    };
    // With count 6 and bits 5 the options become 5. Count 0, or FF FF FF FF which is -1, leaves
    // them at 7. Count 1 is enough to take all six bits, so FF FF FF FF in the option field
    // becomes 0x3F. Only a record of exactly 256 bytes is accepted: 255 and 257 are both refused.
    const TCase cases[] = {
        {"mode 0, options 5", Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0}), true,
         0, 5},
        {"magic not checked", Record({0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0}), true, 0, 5},
        {"no option count keeps options", Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
         true, 0, 7},
        {"negative option count keeps options",
         Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5}), true, 0, 7},
        {"only the low byte of the mode",
         Record({0xA5, 0x5A, 0, 0, 0x01, 0x02, 0x03, 0x04, 6, 0, 0, 0, 5}), true, 1, 5},
        {"all stored bits set",
         Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), true, 0, 0x3F},
        {"bit 6 dropped", Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x40}), true, 0, 0},
        {"257 bytes", Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5}, 257), false, 1, 7},
        {"255 bytes", Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5}, 255), false, 1, 7},
        {"empty", std::string(), false, 1, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // These presets are what the refused rows expect to find afterwards, and what the rows
        // without a usable count expect for the options.
        std::uint8_t mode = 1, options = 7;
        auto record = DecodeSettingsRecord(c.Bytes);
        EXPECT_EQ(record.has_value(), c.Taken);
        if (record)
            ApplySettingsRecord(*record, mode, options);
        EXPECT_EQ(mode, c.WorkingMode);
        EXPECT_EQ(options, c.Options);
    }
}

// The options are masked to six bits, so 0xFF is stored as 0x3F, but the mode byte is stored as
// given, as 0xFE shows. The count is written as 6 even when no option is set; a count of 0 would
// make the decoder ignore the options.
TEST(SettingsRecord, EncodesByteExactly) {
    EXPECT_EQ(EncodeSettingsRecord(1, 7),
              Record({0xA5, 0x5A, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(EncodeSettingsRecord(0, 0xFF),
              Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0x3F, 0, 0, 0}));
    EXPECT_EQ(EncodeSettingsRecord(0xFE, 0), Record({0xA5, 0x5A, 0, 0, 0xFE, 0, 0, 0, 6}));
    EXPECT_EQ(OptionsToStored(0xFF), 0x3Fu);
    EXPECT_EQ(StoredToOptions(0xFFFFFFFFu), 0x3F);
    EXPECT_EQ(StoredToOptions(0x40), 0);
    // Goes through all 64 values that six bits can hold, so a swapped or lost bit in either
    // direction is noticed.
    for (int options = 0; options < 64; ++options)
        EXPECT_EQ(StoredToOptions(OptionsToStored(static_cast<std::uint8_t>(options))), options);
}

// CR, LF and any run of them separate words, and empty lines give no entry. Spaces and tabs belong
// to the word. A mark is dropped only as the very first unit; later ones stay part of their word.
TEST(WordList, DecodesLinesLeniently) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::u16string> Lines;
    };
    // Bytes are taken in pairs and a lone last byte is dropped: 9 bytes make 4 units, "Haus". The
    // NUL row passes its length explicitly, because the string constructor would otherwise stop at
    // the NUL and the decoder would never see it.
    const TCase cases[] = {
        {"CR LF", Utf16Le(u"Haus\r\nMaus\r\n"), {u"Haus", u"Maus"}},
        {"LF only", Utf16Le(u"Haus\nMaus\n"), {u"Haus", u"Maus"}},
        {"CR only", Utf16Le(u"Haus\rMaus\r"), {u"Haus", u"Maus"}},
        {"blank lines", Utf16Le(u"\r\n\r\nHaus\r\n\n\nMaus\r\n\r\n"), {u"Haus", u"Maus"}},
        {"last line without end", Utf16Le(u"Haus\r\nMaus"), {u"Haus", u"Maus"}},
        {"not trimmed", Utf16Le(u" Haus \t\r\n"), {u" Haus \t"}},
        {"byte-order mark skipped", Utf16Le(u"\uFEFFHaus\r\n"), {u"Haus"}},
        {"byte-order mark alone", Utf16Le(u"\uFEFF"), {}},
        {"only the first unit is a mark",
         Utf16Le(u"\uFEFF\uFEFFHaus\r\n\uFEFFMaus"),
         {u"\uFEFFHaus", u"\uFEFFMaus"}},
        {"swapped mark is a character", Utf16Le(u"\uFFFEHaus"), {u"\uFFFEHaus"}},
        {"NUL ends the text",
         Utf16Le(std::u16string(u"Haus\r\nMa\0us\r\nZebra", 17)),
         {u"Haus", u"Ma"}},
        {"odd byte ignored", Utf16Le(u"Haus") + "\x0D", {u"Haus"}},
        {"9 bytes", Utf16Le(u"Hausmaus").substr(0, 9), {u"Haus"}},
        {"one byte", "H", {}},
        {"empty", "", {}},
        {"umlaut and surrogate pair",
         Utf16Le(u"Ärger\r\n\U0001F600x\r\n"),
         {u"Ärger", u"\U0001F600x"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecodeWordList(c.Bytes), c.Lines);
    }
}

TEST(WordList, EncodesEachTextWithCrLf) {
    EXPECT_EQ(EncodeWordList(std::vector<std::u16string>{u"Haus"}),
              Bytes({'H', 0, 'a', 0, 'u', 0, 's', 0, 0x0D, 0, 0x0A, 0}));
    EXPECT_EQ(EncodeWordList(std::vector<std::u16string>{}), "");
    // The Text is written, not the key, in key order.
    TUnknownWordList list;
    // Added out of order on purpose, so that the expected bytes can come only from the list's
    // sorting.
    list.AddWord(u"Zebra");
    list.AddWord(u"Haus");
    list.AddWord(u"ÄRGER");
    // Key order is not plain code unit order: ä is U+00E4, which lies beyond z, yet its word comes
    // before "Haus".
    EXPECT_EQ(EncodeWordList(list), Utf16Le(u"ÄRGER\r\nHaus\r\nZebra\r\n"));
    const std::vector<std::u16string> texts{u"Ärger", u"\U0001F600", u"a b"};
    // A space inside a word and a surrogate pair must survive the way out and back.
    EXPECT_EQ(DecodeWordList(EncodeWordList(texts)), texts);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own temporary
// directory and no settings folder left by another test.
class SettingsFiles : public ::testing::Test {
protected:
    TTestTmpDir TmpDir;
};

TEST_F(SettingsFiles, FolderIsCreatedPrivate) {
    std::string folder = GetTempFolder();
    EXPECT_EQ(folder, TmpDir.Path + "/Lintor/");
    struct stat info {};
    // Uses lstat rather than stat, so a symbolic link to a directory would not pass the check
    // below.
    ASSERT_EQ(lstat(TmpDir.Lintor().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(GetConfigFileName(), TmpDir.Path + "/Lintor/LintorQASpellerF1.cfg");
}

TEST_F(SettingsFiles, MissingParentsAreCreated) {
    std::string nested = TmpDir.Path + "/a/b";
    // The trailing slash must not be doubled in the result, and neither "a" nor "b" exists yet.
    setenv("TMPDIR", (nested + "/").c_str(), 1);
    EXPECT_EQ(GetTempFolder(), nested + "/Lintor/");
    EXPECT_TRUE(fs::is_directory(nested + "/Lintor"));
    // The checks above are EXPECT and not ASSERT, so this line is reached and TMPDIR is put back
    // even when one of them fails.
    setenv("TMPDIR", TmpDir.Path.c_str(), 1);
}

// A refused folder gives an empty folder name and an empty file name. Readers and writers take
// that empty name as "no file": reading leaves mode and options alone, and writing returns false.
// Callers can therefore pass the name on without testing it.
TEST_F(SettingsFiles, UnsafeFolderIsNotUsed) {
    struct TCase {
        const char* Name;
        std::function<void(const fs::path&)> Prepare;
    };
    const TCase cases[] = {
        {"symlink to a folder of ours",
         [](const fs::path& lintor) {
             fs::create_directory(lintor.string() + "-real");
             // The target is a private folder of the same user, so the link itself is the only
             // reason left to refuse it.
             chmod((lintor.string() + "-real").c_str(), 0700);
             fs::create_directory_symlink(lintor.string() + "-real", lintor);
         }},
        {"world-writable",
         [](const fs::path& lintor) {
             fs::create_directory(lintor);
             // Set with chmod because the umask usually strips the write bits for group and others
             // when a folder is created, which would leave nothing to refuse.
             chmod(lintor.c_str(), 0777);
         }},
        {"group-writable",
         [](const fs::path& lintor) {
             fs::create_directory(lintor);
             chmod(lintor.c_str(), 0770);
         }},
        {"a file in its place", [](const fs::path& lintor) { WriteBytes(lintor, "x"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs a directory of its own, since the previous one left a link, folder or
        // file at the same place. It hides nothing that is used here from the fixture's TmpDir.
        TTestTmpDir tmpDir;
        c.Prepare(tmpDir.Lintor());
        EXPECT_EQ(GetTempFolder(), "");
        EXPECT_EQ(GetConfigFileName(), "");
        std::uint8_t mode = 1, options = 7;
        ReadSettingsFile(GetConfigFileName(), mode, options);
        EXPECT_FALSE(WriteSettingsFile(GetConfigFileName(), 0, 1));
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(options, 7);
    }
}

TEST_F(SettingsFiles, ForeignOwnedFolderIsNotUsed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "changing a folder's owner needs root";
    fs::create_directory(TmpDir.Lintor());
    // With mode 0700 the owner is the only thing wrong with the folder.
    chmod(TmpDir.Lintor().c_str(), 0700);
    ASSERT_EQ(chown(TmpDir.Lintor().c_str(), 12345, 12345), 0);
    EXPECT_EQ(GetTempFolder(), "");
}

TEST_F(SettingsFiles, SettingsRoundTripThroughTheFile) {
    std::string name = GetConfigFileName();
    // 0x25 is 100101 in binary, so the bits that return are neither the preset 7 nor a plain run
    // of ones.
    ASSERT_TRUE(WriteSettingsFile(name, 0, 0x25));
    EXPECT_EQ(ReadBytes(name), Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0x25}));
    std::uint8_t mode = 1, options = 7;
    ReadSettingsFile(name, mode, options);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(options, 0x25);
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    // Checks only the bits of group and others: none of them may be set, whatever the owner's bits
    // are.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(SettingsFiles, WrongSizedSettingsFileIsIgnored) {
    std::string name = GetConfigFileName();
    // The fields are valid and would give mode 0 and options 5, so the one extra byte is the only
    // reason to ignore the file.
    WriteBytes(name, Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5}, 257));
    std::uint8_t mode = 1, options = 7;
    ReadSettingsFile(name, mode, options);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(options, 7);
}

TEST_F(SettingsFiles, LinksAndOddFilesAreNotRead) {
    std::string name = GetConfigFileName();
    fs::path outside = fs::path(TmpDir.Path) / "outside.cfg";
    // Both files behind the links hold valid content. If a link were followed, the mode would
    // become 0, the options 5 and the list would hold one word.
    WriteBytes(outside, Record({0xA5, 0x5A, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5}));
    fs::create_symlink(outside, name);
    fs::path outsideList = fs::path(TmpDir.Path) / "outside.items";
    WriteBytes(outsideList, Utf16Le(u"Haus\r\n"));
    fs::create_symlink(outsideList, name + ".items");

    std::uint8_t mode = 1, options = 7;
    ReadSettingsFile(name, mode, options);
    TUnknownWordList list;
    ReadWordListFile(name + ".items", list);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(options, 7);
    EXPECT_EQ(list.Count(), 0);

    // A FIFO in the file's place neither blocks nor counts as a file.
    fs::remove(name);
    // No process opens the other end, so an ordinary blocking open for reading would hang the test
    // at the next call.
    ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    ReadSettingsFile(name, mode, options);
    EXPECT_EQ(mode, 1);
}

// wlUnreadable means that something stands at the path but was not read, as opposed to wlAbsent,
// where nothing is there. The symlink row shows the difference: its target does not exist, yet the
// answer is wlUnreadable.
TEST_F(SettingsFiles, WordListThatCannotBeReadWholeIsReportedSo) {
    const fs::path name = TmpDir.WordListFile();
    struct TCase {
        const char* Name;
        std::function<void()> Prepare;
        TWordListRead Read;
    };
    // The limit itself is still allowed; one byte more is refused. The sparse file at the limit
    // consists of NULs, and since a NUL ends the text, it is read successfully but yields no
    // words.
    const TCase cases[] = {
        {"at the size limit", [&] { MakeSparseFile(name, MaxWordListSize); }, wlRead},
        {"one byte over the limit", [&] { MakeSparseFile(name, MaxWordListSize + 1); },
         wlUnreadable},
        {"a symlink", [&] { fs::create_symlink(TmpDir.Path + "/elsewhere", name); }, wlUnreadable},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }, wlUnreadable},
        {"a folder", [&] { fs::create_directory(name); }, wlUnreadable},
        {"not readable",
         [&] {
             // Root is not held back by file permissions, so this row expects wlRead when the
             // tests run as root.
             WriteBytes(name, Utf16Le(u"Haus\r\n"));
             chmod(name.c_str(), 0);
         },
         geteuid() == 0 ? wlRead : wlUnreadable},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(TmpDir.Lintor());
        // remove_all copes with each kind of entry the cases create, including a folder, and
        // removes a link without touching its target.
        fs::remove_all(name);
        c.Prepare();
        TUnknownWordList list;
        EXPECT_EQ(ReadWordListFile(name.string(), list), c.Read);
        // The count is checked only for refused files, because a file that was read may hold
        // words: root gets "Haus" from the last row.
        if (c.Read == wlUnreadable) {
            EXPECT_EQ(list.Count(), 0);
        }
        fs::remove_all(name);
    }
}

TEST_F(SettingsFiles, RecordAndListChangeTogether) {
    const std::string config = GetConfigFileName();
    const std::vector<std::u16string> words{u"Haus", u"Zebra"};
    ASSERT_TRUE(WriteSettingsFiles(config, 0, 0x25, &words));
    EXPECT_EQ(ReadBytes(config), EncodeSettingsRecord(0, 0x25));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Haus\r\nZebra\r\n"));

    // Without words the list stays as it is.
    ASSERT_TRUE(WriteSettingsFiles(config, 0, 0x07, nullptr));
    EXPECT_EQ(ReadBytes(config), EncodeSettingsRecord(0, 0x07));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Haus\r\nZebra\r\n"));
    // Exactly these two names also means that no temporary file stayed behind after two writes.
    EXPECT_EQ(Names(TmpDir.Lintor()),
              (std::vector<std::string>{"LintorQASpellerF1.cfg", "LintorQASpellerF1.cfg.items"}));
    EXPECT_FALSE(WriteSettingsFiles("", 0, 0, &words));
}

TEST_F(SettingsFiles, FilesThatHoldTheContentAlreadyAreLeftInPlace) {
    const std::string config = GetConfigFileName();
    const std::string list = TmpDir.WordListFile();
    const std::vector<std::u16string> words{u"Haus", u"Zebra"};
    ASSERT_TRUE(WriteSettingsFiles(config, 0, 0x25, &words));
    // A second name for each file tells whether the path still names the same file.
    const fs::path recordLink = fs::path(TmpDir.Path) / "record";
    const fs::path listLink = fs::path(TmpDir.Path) / "list";
    // While the path still names the linked file, its count is 2. A writer that puts a new file in
    // its place leaves the path with a count of 1, and the old file lives on under the extra name
    // only.
    auto kept = [](const std::string& path) { return fs::hard_link_count(path) == 2; };
    struct TCase {
        const char* Name;
        std::uint8_t Options;
        std::vector<std::u16string> Words;
        bool Kept;
    };
    const TCase cases[] = {
        {"the same record and list", 0x25, words, true},
        {"one option more", 0x27, words, false},
        {"one word less", 0x25, {u"Haus"}, false},
        {"one letter more", 0x25, {u"Haus", u"Zebras"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Restores the starting content, because the previous case may have left other words or
        // options. It must come before the links are made, or this write could itself replace a
        // linked file.
        ASSERT_TRUE(WriteSettingsFiles(config, 0, 0x25, &words));
        // The old links must go first: creating a link under an existing name fails, and a
        // leftover one would spoil the count of 2.
        fs::remove(recordLink);
        fs::remove(listLink);
        fs::create_hard_link(config, recordLink);
        fs::create_hard_link(list, listLink);
        ASSERT_TRUE(WriteSettingsFiles(config, 0, c.Options, &c.Words));
        // The pair changes together: both are written when either differs.
        EXPECT_EQ(kept(config), c.Kept);
        EXPECT_EQ(kept(list), c.Kept);
        EXPECT_EQ(ReadBytes(config), EncodeSettingsRecord(0, c.Options));
        EXPECT_EQ(ReadBytes(list), EncodeWordList(c.Words));
    }
    // The record alone likewise.
    fs::remove(recordLink);
    // The last case left mode 0 and options 0x25 on disk, so the first write below brings
    // identical bytes and the second, with mode 1, does not.
    fs::create_hard_link(config, recordLink);
    ASSERT_TRUE(WriteSettingsFile(config, 0, 0x25));
    EXPECT_TRUE(kept(config));
    ASSERT_TRUE(WriteSettingsFile(config, 1, 0x25));
    EXPECT_FALSE(kept(config));
    EXPECT_EQ(ReadBytes(config), EncodeSettingsRecord(1, 0x25));
}

TEST_F(SettingsFiles, FailedListWriteChangesNeither) {
    const std::string config = GetConfigFileName();
    const std::vector<std::u16string> old{u"Haus"};
    ASSERT_TRUE(WriteSettingsFiles(config, 0, 7, &old));
    // The words take 42,200 bytes with their line ends, far above the limit of 1024, while the
    // record of 256 bytes fits. So it is the list that fails, and the record must stay old because
    // of it.
    std::vector<std::u16string> large;
    for (int i = 0; i < 200; ++i)
        large.push_back(u"Wort" + std::u16string(static_cast<std::size_t>(i), u'x'));
    bool written;
    {
        // The inner block ends the limit before the checks, so that they and any failure output
        // run under normal conditions.
        TFileSizeLimit limit(1024);
        written = WriteSettingsFiles(config, 1, 7, &large);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(config), EncodeSettingsRecord(0, 7));
    EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Haus\r\n"));
    EXPECT_EQ(Names(TmpDir.Lintor()),
              (std::vector<std::string>{"LintorQASpellerF1.cfg", "LintorQASpellerF1.cfg.items"}));
}

TEST_F(SettingsFiles, FailedRecordPutsTheOldListBack) {
    const std::string config = GetConfigFileName();
    const std::vector<std::u16string> words{u"Zebra"};
    struct TCase {
        const char* Name;
        bool HadList;
    };
    for (const TCase& c : {TCase{"old list restored", true}, TCase{"new list removed", false}}) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(TmpDir.Lintor());
        // Called for its effect: the folder was just removed, and this creates it again with
        // private rights.
        GetTempFolder();
        if (c.HadList)
            WriteBytes(TmpDir.WordListFile(), Utf16Le(u"Haus\r\n"));
        // A folder that is not empty where the record goes: its rename fails, the list's not.
        fs::create_directories(fs::path(config) / "in-the-way");
        EXPECT_FALSE(WriteSettingsFiles(config, 1, 7, &words));
        if (c.HadList) {
            EXPECT_EQ(ReadBytes(TmpDir.WordListFile()), Utf16Le(u"Haus\r\n"));
        } else {
            EXPECT_FALSE(fs::exists(TmpDir.WordListFile()));
        }
        // The folder in the record's place counts as one name and the restored list as the second.
        // A temporary or backup file left behind would raise the number.
        EXPECT_EQ(Names(TmpDir.Lintor()).size(), c.HadList ? 2u : 1u);
    }
}

TEST_F(SettingsFiles, StaleTemporariesOfOurOwnAreRemovedOnTheNextWrite) {
    const fs::path folder = TmpDir.Lintor();
    const std::string config = GetConfigFileName();
    // An age of 61 seconds counts as stale and 30 seconds does not, so a temporary that another
    // process is still writing is spared.
    const std::time_t old = std::time(nullptr) - 61;
    const std::time_t fresh = std::time(nullptr) - 30;
    struct TCase {
        std::string Name;
        std::time_t Time;
        bool Removed;
    };
    // A name is removed only if it is the record's or the list's file name, then a dot, then
    // exactly six letters or digits, and only if it is old enough. The other rows each break one
    // of these conditions.
    const TCase cases[] = {
        {"LintorQASpellerF1.cfg.a1B2c3", old, true},
        {"LintorQASpellerF1.cfg.items.ZZ9zz9", old, true},
        {"LintorQASpellerF1.cfg.q1w2e3", fresh, false}, // a writer may be at work
        {"LintorQASpellerF1.cfg.a1B2c", old, false},    // five characters: not ours
        {"LintorQASpellerF1.cfg.a1B2c34", old, false},
        {"LintorQASpellerF1.cfg.a1-2c3", old, false},
        {"LintorQASpellerF1.cfgXa1B2c3", old, false},
        {"Other.cfg.a1B2c3", old, false},
    };
    for (const TCase& c : cases) {
        WriteBytes(folder / c.Name, "x");
        const timespec times[2] = {{c.Time, 0}, {c.Time, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder / c.Name).c_str(), times, 0), 0);
    }
    // A link of our naming is not ours to remove, and neither is what it points at.
    WriteBytes(fs::path(TmpDir.Path) / "target", "keep");
    fs::create_symlink(fs::path(TmpDir.Path) / "target", folder / "LintorQASpellerF1.cfg.L1nk00");
    const timespec times[2] = {{old, 0}, {old, 0}};
    // Ages the link itself instead of its target. Without this the link would be fresh, and its
    // survival would say nothing about how links are treated.
    utimensat(AT_FDCWD, (folder / "LintorQASpellerF1.cfg.L1nk00").c_str(), times,
              AT_SYMLINK_NOFOLLOW);

    // Writing the record alone also clears stale temporaries of the word list, as the second row
    // requires.
    ASSERT_TRUE(WriteSettingsFile(config, 1, 7));
    for (const TCase& c : cases)
        EXPECT_EQ(fs::exists(folder / c.Name), !c.Removed) << c.Name;
    EXPECT_TRUE(fs::is_symlink(folder / "LintorQASpellerF1.cfg.L1nk00"));
    EXPECT_EQ(ReadBytes(fs::path(TmpDir.Path) / "target"), "keep");

    // The word list's writer and the pair's writer clean up as well.
    for (auto write : {std::function<bool()>([&] {
                           TUnknownWordList list;
                           return WriteWordListFile(config + ".items", list);
                       }),
                       std::function<bool()>([&] {
                           const std::vector<std::u16string> none;
                           return WriteSettingsFiles(config, 1, 7, &none);
                       })}) {
        WriteBytes(folder / "LintorQASpellerF1.cfg.items.AAAAAA", "x");
        const timespec stale[2] = {{old, 0}, {old, 0}};
        utimensat(AT_FDCWD, (folder / "LintorQASpellerF1.cfg.items.AAAAAA").c_str(), stale, 0);
        // By the second round the record and the empty list already hold what is written, so the
        // cleanup must not depend on a file being replaced.
        ASSERT_TRUE(write());
        EXPECT_FALSE(fs::exists(folder / "LintorQASpellerF1.cfg.items.AAAAAA"));
    }
}

TEST_F(SettingsFiles, WritingReplacesALinkInsteadOfFollowingIt) {
    std::string name = GetConfigFileName();
    fs::path outside = fs::path(TmpDir.Path) / "victim";
    WriteBytes(outside, "keep me");
    fs::create_symlink(outside, name);
    // Opening the path for writing would follow the link and overwrite the victim. The writer has
    // to put a new file in the link's place instead.
    ASSERT_TRUE(WriteSettingsFile(name, 1, 7));
    EXPECT_EQ(ReadBytes(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(ReadBytes(name).size(), 256u);
}

TEST_F(SettingsFiles, WordListReadsIntoTheList) {
    std::string name = GetConfigFileName() + ".items";
    TUnknownWordList none;
    // A missing file has its own answer, so a caller can tell a first run from a list that exists
    // but could not be read.
    EXPECT_EQ(ReadWordListFile(name, none), wlAbsent);
    // "Haus" and "haus" share the key "haus" and become one entry, which ends up with the spelling
    // of the second line.
    WriteBytes(name, Utf16Le(u"\uFEFFHaus\r\nhaus\r\nZebra"));
    TUnknownWordList list;
    EXPECT_EQ(ReadWordListFile(name, list), wlRead);
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"haus", u"zebra"}));
    EXPECT_EQ(list.Words(0)->Text, u"haus");
    // The file stores words only, so an entry that was read belongs to no segment yet.
    EXPECT_TRUE(list.Words(0)->Segments.empty());

    TUnknownWordList written;
    written.AddWord(u"Haus");
    ASSERT_TRUE(WriteWordListFile(name, written));
    // The earlier three lines are gone: a write replaces the whole list and does not add to it.
    EXPECT_EQ(ReadBytes(name), Utf16Le(u"Haus\r\n"));
}

TEST_F(SettingsFiles, FailedWriteKeepsTheGoodFile) {
    std::string name = GetConfigFileName() + ".items";
    TUnknownWordList good;
    good.AddWord(u"Haus");
    ASSERT_TRUE(WriteWordListFile(name, good));

    TUnknownWordList large;
    // The number of x's differs for each word, so all 200 keys are distinct and the list cannot
    // shrink by merging. It needs far more than the 1024 bytes allowed below.
    for (int i = 0; i < 200; ++i)
        large.AddWord(u"Wort" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                      std::u16string(static_cast<std::size_t>(i), u'x'));
    bool written;
    {
        TFileSizeLimit limit(1024);
        written = WriteWordListFile(name, large);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(name), Utf16Le(u"Haus\r\n"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TmpDir.Lintor()))
        names.push_back(entry.path().filename().string());
    // The unfinished temporary must be gone as well, not only the good file kept.
    EXPECT_EQ(names, std::vector<std::string>{"LintorQASpellerF1.cfg.items"});
}

TEST_F(SettingsFiles, EmptyNameDoesNothing) {
    std::uint8_t mode = 1, options = 7;
    ReadSettingsFile("", mode, options);
    TUnknownWordList list;
    ReadWordListFile("", list);
    EXPECT_FALSE(WriteSettingsFile("", 0, 0));
    EXPECT_FALSE(WriteWordListFile("", list));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(options, 7);
    // Adding the suffix to an empty name would give ".items" in the current directory; no such
    // file may appear.
    EXPECT_FALSE(fs::exists(".items"));
}
