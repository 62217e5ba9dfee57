/*
 * Checks the functions that turn raw processor, system, version and memory values into the
 * captions of the About window, without opening one. Nearly all inputs are fixed and compared with
 * whole expected texts, so the host does not matter. The parsers for processor and kernel data are
 * tested next to the captions that use their results. The last test reads the running system and
 * can therefore check only the form of most texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/UBaseAboutBoxTexts.h"
#include "platform/Locale.h"
#include "platform/SystemInfo.h"

namespace {

using namespace Kelvo::Common;
namespace pf = Lintor::Platform;

// Cuts each UTF-16 unit down to a char, which keeps only ASCII intact; it serves failure messages,
// not comparisons.
std::string A(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Revision packs two bytes. From level 5 on they are model and stepping: 0x1E05 gives 30 and 5.
// Below that the high byte counts from the letter A and the low byte follows as a number: 0x0103
// gives B3.
TEST(AboutTexts, ProcessorLine) {
    struct TCase {
        std::uint16_t Level;
        std::uint16_t Revision;
        const char16_t* Expected;
    };
    const TCase cases[] = {
        {6, 0x1E05, u"INTEL Pentium Model 30 Stepping 5"},
        {5, 0x0204, u"INTEL Pentium Model 2 Stepping 4"}, // the first level with models
        {15, 0xFFFF, u"INTEL Pentium Model 255 Stepping 255"},
        {4, 0x0103, u"INTEL 80486 B3"}, // the last level with stepping letters
        {3, 0x0000, u"INTEL 80386 A0"},
        {0, 0x0000, u"INTEL Pentium A0"}, // a system that does not say
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AboutProcessorCaption(c.Level, c.Revision), c.Expected) << c.Level;
}

// Family becomes Level; model and stepping are packed as 30 * 256 + 5 = 0x1E05. The key must match
// whole, since "model name" also starts with "model", and the second processor must not overwrite
// the first.
TEST(AboutTexts, CpuInfoOfTheFirstProcessor) {
    const char* text = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                       "model\t\t: 30\nmodel name\t: Some CPU @ 2.80GHz\nstepping\t: 5\n\n"
                       "processor\t: 1\ncpu family\t: 7\nmodel\t\t: 1\nstepping\t: 1\n";
    pf::TProcessorInfo info = pf::ParseCpuInfo(text);
    EXPECT_EQ(info.Level, 6);
    EXPECT_EQ(info.Revision, 0x1E05);
    // Without the expected keys both values stay 0, the case that the caption test shows as "INTEL
    // Pentium A0".
    pf::TProcessorInfo none = pf::ParseCpuInfo("processor : 0\nBogoMIPS : 50.00\n");
    EXPECT_EQ(none.Level, 0);
    EXPECT_EQ(none.Revision, 0);
}

TEST(AboutTexts, WindowsVersionNames) {
    struct TCase {
        TWindowsPlatform Platform;
        std::uint32_t Major, Minor;
        bool Workstation;
        const char16_t* Expected;
    };
    const auto nt = TWindowsPlatform::NT;
    // The workstation flag separates names that share a number: 6.0 is Vista or 2008. Version 6.2
    // keeps the name of 6.1, and 10.0 gets the bare "Windows".
    const TCase cases[] = {
        {TWindowsPlatform::Win9x, 4, 10, true, u"Windows 95"},
        {nt, 4, 0, true, u"Windows NT"},
        {nt, 5, 0, true, u"Windows 2000"},
        {nt, 5, 1, true, u"Windows XP"},
        {nt, 5, 2, false, u"Windows 2003"},
        {nt, 6, 0, true, u"Windows Vista"},
        {nt, 6, 1, true, u"Windows 7"},
        {nt, 6, 2, true, u"Windows 7"},
        {nt, 6, 0, false, u"Windows 2008"},
        {nt, 6, 1, false, u"Windows 2008 R2"},
        {nt, 10, 0, true, u"Windows"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WindowsVersionName(c.Platform, c.Major, c.Minor, c.Workstation), c.Expected)
            << c.Major << "." << c.Minor;
}

TEST(AboutTexts, VersionLabelFormats) {
    // The numbers are added only after the bare names "Windows" and "Windows NT". The two blanks
    // before the service pack stay even when it is empty.
    const std::pair<TOsVersion, const char16_t*> cases[] = {
        {{u"Windows XP", 5, 1, 2600, u"Service Pack 3"}, u"Windows XP Build 2600  Service Pack 3"},
        {{u"Windows", 10, 0, 19045, u""}, u"Windows 10.0 Build 19045  "},
        {{u"Windows NT", 4, 0, 1381, u"Service Pack 6"},
         u"Windows NT 4.0 Build 1381  Service Pack 6"},
        {{u"Linux 6.1.0-18-amd64", 6, 1, 1, u"SMP Debian"},
         u"Linux 6.1.0-18-amd64 Build 1  SMP Debian"},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(AboutOsVersionCaption(version), expected);
}

// The release text supplies name, major and minor; "#1" supplies the build, and what follows it
// takes the service pack's place.
TEST(AboutTexts, KernelInPlaceOfTheWindowsName) {
    TOsVersion version =
        KernelOsVersion({"Linux", "6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"});
    EXPECT_EQ(version.Name, u"Linux 6.1.0-18-amd64");
    EXPECT_EQ(version.Major, 6u);
    EXPECT_EQ(version.Minor, 1u);
    EXPECT_EQ(version.Build, 1u);
    EXPECT_EQ(version.ServicePack, u"SMP PREEMPT_DYNAMIC Debian 6.1.76-1");

    // An empty system name becomes "Linux", and without a leading "#" number the build is 0 and
    // the version text is kept whole.
    TOsVersion odd = KernelOsVersion({"", "", "custom"});
    EXPECT_EQ(odd.Name, u"Linux");
    EXPECT_EQ(odd.Build, 0u);
    EXPECT_EQ(AboutOsVersionCaption(odd), u"Linux Build 0  custom");
}

// Each 32-bit value holds two 16-bit numbers, high word first: 0x00000010 reads as 0.16. The 65535
// case shows that the words are unsigned. A null pointer gives the default version.
TEST(AboutTexts, VersionLine) {
    TFixedFileInfo fixed;
    fixed.ProductVersionMS = 0x00010000;
    fixed.ProductVersionLS = 0x00000010;
    EXPECT_EQ(AboutVersionCaption(&fixed), u"Version 1.0 Build (0.16)");
    fixed.ProductVersionMS = 0xFFFF0002;
    fixed.ProductVersionLS = 0x00030004;
    EXPECT_EQ(AboutVersionCaption(&fixed), u"Version 65535.2 Build (3.4)");
    EXPECT_EQ(AboutVersionCaption(nullptr), u"Version 1.0 Build (0.0)");
}

TEST(AboutTexts, ProductTitleAndCopyright) {
    EXPECT_EQ(AboutProductTitle(u"Kelvo Lintor Spell Checker (German-Germany)", u"app"),
              u"Lintor Spell Checker (German-Germany)");
    EXPECT_EQ(AboutProductTitle(u"Lintor Spell Checker", u"app"), u"Lintor Spell Checker");
    EXPECT_EQ(AboutProductTitle(u"Kelvo", u"app"), u"Kelvo"); // the maker word without blank
    EXPECT_EQ(AboutProductTitle(u"", u"Kelvo Lintor"), u"Lintor");
    EXPECT_EQ(AboutProductTitle(u"Spell Checker by Kelvo Software", u"app"),
              u"Spell Checker by Kelvo Software");
    EXPECT_EQ(AboutProductTitle(u"", u""), u"");

    EXPECT_EQ(AboutCopyrightCaption(u"(c) Kelvo", u"Copyright %d", 2026), u"(c) Kelvo");
    EXPECT_EQ(AboutCopyrightCaption(u"", u"Copyright © %d Kelvo", 2026), u"Copyright © 2026 Kelvo");
    // Only the first %d is the year; other percent signs are text.
    EXPECT_EQ(AboutCopyrightCaption(u"", u"%s 100% %d %d", 2027), u"%s 100% 2027 %d");
}

TEST(AboutTexts, MemoryInWholeKilobytesWithSeparators) {
    pf::SetLocaleOverride("en_US");
    EXPECT_EQ(AboutMemoryCaption(0), u"0");
    EXPECT_EQ(AboutMemoryCaption(1023), u"1"); // rounded, not cut
    EXPECT_EQ(AboutMemoryCaption(1024 * 999), u"999");
    EXPECT_EQ(AboutMemoryCaption(1024 * 1000), u"1,000");
    // 16 GiB is 16 * 1024 * 1024 = 16,777,216 KB. The cast comes before the shift because the
    // product does not fit a 32-bit int.
    EXPECT_EQ(AboutMemoryCaption(std::uint64_t(16) << 30), u"16,777,216");
    pf::SetLocaleOverride("de_DE");
    EXPECT_EQ(AboutMemoryCaption(std::uint64_t(16) << 30), u"16.777.216");
    // The override outlasts the call that sets it, so it is removed before other tests run.
    pf::SetLocaleOverride(std::nullopt);
}

// Both address parts are joined by a blank, then blanks become plus signs. A template without %s
// comes back unchanged.
TEST(AboutTexts, MapAddress) {
    EXPECT_EQ(AboutMapAddress(u"https://maps.example/?q=%s", u"Musterstraße 12", u"10115 Berlin"),
              u"https://maps.example/?q=Musterstraße+12+10115+Berlin");
    EXPECT_EQ(AboutMapAddress(u"no placeholder", u"a", u"b"), u"no placeholder");
}

TEST(AboutTexts, FromTheRunningSystem) {
    TAboutTexts texts = ReadAboutTexts("", u"Application");
    // This test program carries the module's version section.
    EXPECT_EQ(texts.ProductName, u"Lintor Spell Checker (German-Germany)");
    // rfind with position 0 can match only at the start, which makes it a test for a prefix.
    EXPECT_EQ(texts.Version.rfind(u"Version ", 0), 0u);
    EXPECT_EQ(texts.Processor.rfind(u"INTEL ", 0), 0u) << A(texts.Processor);
    EXPECT_NE(texts.WinVer.find(u" Build "), std::u16string::npos) << A(texts.WinVer);
    EXPECT_FALSE(texts.PhysicalTotal.empty());
    EXPECT_NE(texts.Copyright.find(std::u16string(u"20")), std::u16string::npos);

    TAboutTexts none = ReadAboutTexts("/nonexistent/module.so", u"Application");
    EXPECT_EQ(none.ProductName, u"Application");
    EXPECT_EQ(none.Version, u"Version 1.0 Build (0.0)");
}

} // namespace
