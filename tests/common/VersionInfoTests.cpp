/*
 * Writes small ELF images into a temporary folder and reads them back, first by section name and
 * then as version information. Entries pass through EncodeVersionResource into a named section of
 * an ElfImage, go to disk through Write, and return through ReadVersionStrings or
 * ReadFixedVersion. Damaged, cut and missing input has to be reported as absent, with no old
 * values left in the result. The last two tests leave the made-up images and read the built module
 * and the version section linked into this program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestElf.h"
#include "TestFolder.h"
#include "common/UVersionInfo.h"
#include "platform/ElfSection.h"

namespace {

using namespace Kelvo::Common;
using Lintor::Platform::ReadElfSection;

// Each test has its own folder. Within one test a reused file name replaces the earlier file.
class VersionFixture : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = Folder.Path + "/" + name;
        // Binary mode keeps the bytes as given, and the unnamed stream closes at the end of the
        // statement, so the returned path names a complete file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A module whose version section holds the entries.
    std::string Module(const std::string& name, const std::vector<TVersionEntry>& entries) {
        // Another section comes first, so the reader has to search by name instead of taking the
        // first one.
        return Write(name, ElfImage({{".text", std::string(16, '\x90')},
                                     {VersionSectionName, EncodeVersionResource(entries)}}));
    }

    TTestTmpDir Folder;
};

// The two views below point into these objects, so they must be defined first and live as long as
// the views.
const auto Fixed = FixedFileInfoBytes(1, 0, 0, 16);
// Language and code page together form the key 040704E4 that the string paths below use.
const auto German = TranslationBytes(0x0407, 0x04E4);
// The length is passed because the block contains zero bytes, at which a plain C string would end.
const std::string_view FixedBlock(Fixed.data(), Fixed.size());
const std::string_view GermanTable(German.data(), German.size());

TEST_F(VersionFixture, ElfSectionsAreFoundInEachLayout) {
    // The two flags in all four combinations, so both header widths and both byte orders are read.
    const TElfLayout layouts[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const TElfLayout& layout : layouts) {
        std::string path =
            Write("layout.so", ElfImage({{".a", "first"}, {".b", "second"}}, layout));
        EXPECT_EQ(ReadElfSection(path, ".b"), "second") << layout.Wide << layout.BigEndian;
        EXPECT_EQ(ReadElfSection(path, ".a"), "first");
        EXPECT_EQ(ReadElfSection(path, ".c"), std::nullopt);
        EXPECT_EQ(ReadElfSection(path, ".b."), std::nullopt); // names match whole
    }
}

TEST_F(VersionFixture, BrokenFilesHaveNoSections) {
    std::string image = ElfImage({{".kelvo.version", "KVI1"}});
    std::string badTable = image;
    // In a 64-bit ELF header the offset of the section table fills bytes 0x28 to 0x2F. In
    // little-endian order the last is the highest, so 0x7F there puts the table far past any file
    // end.
    badTable[0x2F] = '\x7F'; // section table beyond the end of the file
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "just some text, long enough to be taken for a header if it were one..."},
        {"truncated", image.substr(0, image.size() - 10)},
        {"header only", image.substr(0, 64)},
        {"bad table", badTable},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(ReadElfSection(Write("broken.so", bytes), ".kelvo.version"), std::nullopt)
            << name;
    EXPECT_EQ(ReadElfSection(Folder.Path + "/missing.so", ".kelvo.version"), std::nullopt);
    EXPECT_EQ(ReadElfSection(Folder.Path, ".kelvo.version"), std::nullopt); // a folder
}

// The text is cut before the second full stop and kept whole when there is none: "10.20.30" gives
// "10.20", "1" stays "1", and ".." leaves ".".
TEST(VersionInfo, MajorMinorVersionEndsBeforeTheSecondFullStop) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"1.0.0.16", u"1.0"}, {u"10.20.30", u"10.20"}, {u"1.0", u"1.0"}, {u"1", u"1"}, {u"", u""},
        {u"..", u"."},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(MajorMinorVersion(version), expected);
}

TEST_F(VersionFixture, StringsUnderTheFirstTranslation) {
    // The translation table holds two entries of four bytes, each a language and a code page, low
    // byte first. The first selects 040704E4, so names stored only under the second key or under
    // the fallback key must stay empty.
    std::string path =
        Module("strings.so", {{"\\VarFileInfo\\Translation",
                               std::string(GermanTable) + std::string("\x09\x04\xB0\x04", 4)},
                              {"\\StringFileInfo\\040704E4\\CompanyName", "Kelvo"},
                              {"\\StringFileInfo\\040704E4\\FileDescription", "Prüfer für Wörter"},
                              {"\\StringFileInfo\\040704E4\\FileVersion", "1.0.0.16"},
                              {"\\StringFileInfo\\040704E4\\Comments", ""},
                              {"\\StringFileInfo\\040904B0\\ProductName", "second table"},
                              {"\\StringFileInfo\\0C0A04E4\\InternalName", "fallback"}});
    TVersionStrings strings;
    // A value set beforehand shows that the reader clears the structure instead of filling only
    // what it finds.
    strings.Comments = u"left over";
    ASSERT_TRUE(ReadVersionStrings(path, strings));
    EXPECT_EQ(strings.CompanyName, u"Kelvo");
    EXPECT_EQ(strings.FileDescription, u"Prüfer für Wörter");
    EXPECT_EQ(strings.FileVersion, u"1.0.0.16");
    EXPECT_EQ(strings.MajorMinorVersion, u"1.0");
    EXPECT_EQ(strings.Comments, u"");    // present but empty, and cleared first
    EXPECT_EQ(strings.ProductName, u""); // only the first translation counts
    EXPECT_EQ(strings.InternalName, u"");
}

// An entry needs four bytes, so a missing, an empty and a two-byte table all lead to the prefix
// 0C0A04E4. Strings under another key are not searched for, which is why CompanyName stays empty.
TEST_F(VersionFixture, WithoutTranslationTableTheFallbackPrefixIsRead) {
    const std::pair<const char*, std::vector<TVersionEntry>> cases[] = {
        {"no table", {}},
        {"empty table", {{"\\VarFileInfo\\Translation", ""}}},
        {"short table", {{"\\VarFileInfo\\Translation", "\x07\x04"}}},
    };
    for (const auto& [name, table] : cases) {
        std::vector<TVersionEntry> entries = table;
        entries.push_back({"\\StringFileInfo\\0C0A04E4\\ProductName", "Lintor"});
        entries.push_back({"\\StringFileInfo\\0C0A04E4\\FileVersion", "2.5.1"});
        entries.push_back({"\\StringFileInfo\\040904B0\\CompanyName", "elsewhere"});
        TVersionStrings strings;
        ASSERT_TRUE(ReadVersionStrings(Module("fallback.so", entries), strings)) << name;
        EXPECT_EQ(strings.ProductName, u"Lintor") << name;
        EXPECT_EQ(strings.MajorMinorVersion, u"2.5") << name;
        EXPECT_EQ(strings.CompanyName, u"") << name;
    }
}

TEST_F(VersionFixture, FilesWithoutVersionInformation) {
    std::string plain = Write("plain.so", ElfImage({{".text", "code"}}));
    std::string badMagic = Write("magic.so", ElfImage({{VersionSectionName, "KVI2"}}));
    // The fixed block is the only entry, so dropping one byte cuts into it; the whole resource
    // then counts as unreadable.
    std::string cut = EncodeVersionResource(std::vector<TVersionEntry>{{"\\", FixedBlock}});
    std::string truncated =
        Write("cut.so", ElfImage({{VersionSectionName, cut.substr(0, cut.size() - 1)}}));
    for (const std::string& path :
         {plain, badMagic, truncated, Folder.Path + "/missing.so", Write("text.so", "text")}) {
        TVersionStrings strings;
        // A failed read must clear the strings too, so that a caller who goes on does not show
        // those of another module.
        strings.CompanyName = u"stale";
        TFixedFileInfo fixed;
        EXPECT_FALSE(ReadVersionStrings(path, strings)) << path;
        EXPECT_EQ(strings.CompanyName, u"") << path;
        EXPECT_FALSE(ReadFixedVersion(path, fixed)) << path;
    }
    // Zero padding after the last entry is no error.
    std::string padded =
        Write("padded.so", ElfImage({{VersionSectionName, cut + std::string(12, '\0')}}));
    TFixedFileInfo fixed;
    EXPECT_TRUE(ReadFixedVersion(padded, fixed));
}

// The block is thirteen 32-bit fields, 52 bytes. One byte less and one byte more are both refused,
// so a longer block is not read as far as it fits.
TEST_F(VersionFixture, FixedBlockOnlyWithItsFullSize) {
    const std::pair<std::size_t, bool> cases[] = {{52, true}, {51, false}, {53, false}, {0, false}};
    for (const auto& [size, found] : cases) {
        std::string block(FixedBlock);
        block.resize(size, '\0');
        TFixedFileInfo fixed;
        EXPECT_EQ(ReadFixedVersion(Module("fixed.so", {{"\\", block}}), fixed), found) << size;
        if (found) {
            EXPECT_EQ(fixed.Signature, 0xFEEF04BDu);
            // The numbers 1, 0, 0, 16 are packed in pairs: 1 * 65536 + 0 = 0x00010000 and 0 *
            // 65536 + 16 = 0x00000010.
            EXPECT_EQ(fixed.ProductVersionMS, 0x00010000u);
            EXPECT_EQ(fixed.ProductVersionLS, 0x00000010u);
        }
    }
    // Version information without the root entry is valid for strings but has no fixed block to
    // return.
    TFixedFileInfo fixed;
    EXPECT_FALSE(ReadFixedVersion(
        Module("nofixed.so", {{"\\VarFileInfo\\Translation", GermanTable}}), fixed));
}

// The build stores the project version and the description in the module.
TEST(ModuleVersion, TheBuiltModuleCarriesItsVersion) {
    // The folder is set by the build, and the module must have been built before this test runs.
    const std::string module = std::string(LINTOR_BIN_DIR) + "/LintorQASpellerH_de_DE.so";
    TVersionStrings strings;
    ASSERT_TRUE(ReadVersionStrings(module, strings));
    EXPECT_EQ(strings.FileDescription, u"Kelvo Lintor Spell Checker (German-Germany)");
    EXPECT_EQ(strings.CompanyName, u"Kelvo");
    EXPECT_EQ(strings.OriginalFileName, u"LintorQASpellerH_de_DE.so");
    EXPECT_EQ(strings.FileVersion, strings.ProductVersion);
    // Compares the strings with each other instead of with a number, so a new project version
    // needs no change here.
    EXPECT_EQ(strings.FileVersion.substr(0, strings.MajorMinorVersion.size() + 1),
              strings.MajorMinorVersion + u".");
    TFixedFileInfo fixed;
    ASSERT_TRUE(ReadFixedVersion(module, fixed));
    EXPECT_EQ(fixed.Signature, 0xFEEF04BDu);
    std::string fromFixed = std::to_string(fixed.ProductVersionMS >> 16) + "." +
                            std::to_string(fixed.ProductVersionMS & 0xFFFF) + "." +
                            std::to_string(fixed.ProductVersionLS >> 16) + "." +
                            std::to_string(fixed.ProductVersionLS & 0xFFFF);
    EXPECT_EQ(std::u16string(fromFixed.begin(), fromFixed.end()), strings.FileVersion);
}

// This test program links the same version section as the module.
TEST(ModuleVersion, OwnModuleStringsAreCachedAndGiveTheTitle) {
    const TVersionStrings* strings = GetModuleVersionStrings();
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->FileDescription, u"Kelvo Lintor Spell Checker (German-Germany)");
    // The second call returns the same pointer: callers share one object and must not delete it.
    EXPECT_EQ(GetModuleVersionStrings(), strings);
    // The argument lacks the language part, so merely handing it back would fail.
    EXPECT_EQ(ModuleTitle(u"Kelvo Lintor Spell Checker"),
              u"Kelvo Lintor Spell Checker (German-Germany)");
}

} // namespace
