/*
 * Checks the platform layer: character classes, collation and case mapping by locale, number
 * formats, charset conversion, ticks and page allocation. The locale tests share one process-wide
 * override, which their fixture takes back after each test. The charset test with threads changes
 * the environment and therefore runs in a process of its own. Expected values are written out,
 * except where two paths of the same code are compared with each other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Locale.h"
#include "platform/System.h"

using namespace Lintor::Platform;

namespace {

struct TClassCase {
    char16_t Unit;
    TCategory Category;
    std::uint16_t Classes; // every class bit the unit has
};

class CharClassTest : public testing::TestWithParam<TClassCase> {};

TEST_P(CharClassTest, CategoryAndClasses) {
    const TClassCase& c = GetParam();
    EXPECT_EQ(CharCategory(c.Unit), c.Category) << std::hex << int(c.Unit);
    // Compared as a whole and not by mask, so a class bit too many fails just like a missing one.
    EXPECT_EQ(CharClasses(c.Unit), c.Classes) << std::hex << int(c.Unit);
}

// The classes do not follow from the category alone: tab, U+0085 and NUL are all Cc, but NUL is no
// white space, and the middle dot and U+00A7 differ in ccBreak.
INSTANTIATE_TEST_SUITE_P(
    Table, CharClassTest,
    testing::Values(
        // The five reclassed Latin-1 characters.
        TClassCase{0x00A7, TCategory::So, ccSymbol | ccBreak},
        TClassCase{0x00B6, TCategory::So, ccSymbol | ccBreak},
        TClassCase{0x00AA, TCategory::Ll, ccLetter | ccLower},
        TClassCase{0x00BA, TCategory::Ll, ccLetter | ccLower},
        TClassCase{0x00AD, TCategory::Pd, ccPunctuation | ccBreak},
        // Letters and digits.
        TClassCase{u'A', TCategory::Lu, ccLetter | ccUpper | ccHexDigit},
        TClassCase{u'g', TCategory::Ll, ccLetter | ccLower},
        TClassCase{u'ß', TCategory::Ll, ccLetter | ccLower},
        TClassCase{u'Ä', TCategory::Lu, ccLetter | ccUpper},
        TClassCase{0x01C5, TCategory::Lt, ccLetter},
        TClassCase{u'7', TCategory::Nd, ccDigit | ccAsciiDigit | ccHexDigit},
        TClassCase{0x0661, TCategory::Nd, ccDigit}, // Arabic-Indic one: a digit, not ASCII
        // "_" and the middle dot are punctuation but no break characters.
        TClassCase{u'_', TCategory::Pc, ccPunctuation},
        TClassCase{0x00B7, TCategory::Po, ccPunctuation},
        TClassCase{u'-', TCategory::Pd, ccPunctuation | ccBreak},
        TClassCase{0x20AC, TCategory::Sc, ccSymbol | ccBreak},
        TClassCase{u'+', TCategory::Sm, ccSymbol | ccBreak},
        // White space.
        TClassCase{u'\t', TCategory::Cc, ccWhiteSpace},
        TClassCase{0x0085, TCategory::Cc, ccWhiteSpace},
        TClassCase{0x00A0, TCategory::Zs, ccSeparator | ccWhiteSpace},
        TClassCase{0x2028, TCategory::Zl, ccSeparator | ccWhiteSpace},
        TClassCase{0x0000, TCategory::Cc, 0}, TClassCase{0xD800, TCategory::Cs, 0}));

class LocaleTest : public testing::Test {
protected:
    // Runs after a failed test too, so an override cannot leak into the next one.
    void TearDown() override { SetLocaleOverride(std::nullopt); }
};

TEST_F(LocaleTest, CollationIsLinguisticCaseSensitiveLowerFirst) {
    SetLocaleOverride("de_DE");
    EXPECT_LT(CompareText(u"haus", u"HAUS"), 0);
    EXPECT_GT(CompareText(u"HAUS", u"haus"), 0);
    EXPECT_EQ(CompareText(u"Haus", u"Haus"), 0);
    EXPECT_LT(CompareText(u"Apfel", u"banane"), 0); // letters rank before case
    EXPECT_LT(CompareText(u"Äpfel", u"Birne"), 0);  // not code-unit order
    EXPECT_EQ(CompareTextIgnoreCase(u"haus", u"HAUS"), 0);
    EXPECT_LT(CompareTextIgnoreCase(u"apfel", u"Birne"), 0);
}

TEST_F(LocaleTest, UnknownAndPosixLocalesUseTheRootCollation) {
    SetLocaleOverride("C");
    EXPECT_EQ(CollationLocaleName(), "");
    EXPECT_LT(CompareText(u"haus", u"HAUS"), 0);
    // The charset and the modifier are cut off before the name goes to the collation; "C" above
    // leaves an empty name, which stands for the root collation.
    SetLocaleOverride("de_DE.UTF-8@euro");
    EXPECT_EQ(CollationLocaleName(), "de_DE");
}

TEST_F(LocaleTest, LowerCaseFollowsTheLocale) {
    SetLocaleOverride("de_DE");
    EXPECT_EQ(LowerCase(u"ÄRGER"), u"ärger");
    EXPECT_EQ(LowerCase(u"iPhone"), u"iphone");
    EXPECT_EQ(LowerCase(u""), u"");
    SetLocaleOverride("tr_TR");
    EXPECT_EQ(LowerCase(u"I"), u"ı");
    EXPECT_EQ(LowerCase(u"DIE"), u"dıe");
    EXPECT_EQ(LowerCase(u"HAUS"), u"haus");
    // Lithuanian adds U+0307 if an accent follows the I, so two units become three; without an
    // accent, as in "JI", the result is the plain letter.
    SetLocaleOverride("lt_LT");
    EXPECT_EQ(LowerCase(u"JI"), u"ji");
    EXPECT_EQ(LowerCase(u"I\u0300"), u"i\u0307\u0300"); // keeps its dot under an accent
}

TEST_F(LocaleTest, AppendLowerCaseKeepsWhatTheBufferHolds) {
    SetLocaleOverride("de_DE");
    std::u16string words = u"ABC";
    AppendLowerCase(u"Git", words);
    AppendLowerCase(u"ÄRGER", words);
    AppendLowerCase(u"", words);
    EXPECT_EQ(words, u"ABCgitärger");
}

TEST_F(LocaleTest, LowerCaseOfAsciiIsThatOfTheFullMapping) {
    // Every ASCII character alone and in a word, against the full mapping's answer.
    SetLocaleOverride("de_DE");
    for (char16_t c = 1; c < 0x80; ++c) {
        const std::u16string word{u'x', c, u'\u00C4'}; // the umlaut takes the full mapping
        // The two results differ in how they are reached: the word with the umlaut takes the full
        // mapping, the one without is pure ASCII. For c = 'Z' the second gives "xz", and with ä
        // appended it has to equal the "xzä" of the first. The loop leaves out NUL.
        const std::u16string ascii = LowerCase(std::u16string{u'x', c});
        EXPECT_EQ(ascii + u'\u00E4', LowerCase(word)) << int(c);
    }
    // '@' and '[' are the direct neighbours of A and Z in ASCII and have to stay as they are.
    EXPECT_EQ(LowerCase(u"@Z["), u"@z[");
    EXPECT_EQ(LowerCase(u"A"), u"a");
}

TEST(WithoutMarks, TakesTheMarksOffTheLettersOnly) {
    EXPECT_EQ(WithoutMarks(u"Otomí São Tomé"), u"Otomi Sao Tome");
    EXPECT_EQ(WithoutMarks(u"Ärger"), u"Arger");
    EXPECT_EQ(WithoutMarks(u"Straße, ø, 😀"), u"Straße, ø, 😀"); // no marks to take off
    EXPECT_EQ(WithoutMarks(u""), u"");
}

TEST_F(LocaleTest, UpperCaseIsTheFullMappingOfTheLocale) {
    SetLocaleOverride("de_DE");
    EXPECT_EQ(UpperCase(u"ärger"), u"ÄRGER");
    EXPECT_EQ(UpperCase(u"straße"), u"STRASSE"); // longer than the text
    EXPECT_EQ(UpperCase(u""), u"");
    SetLocaleOverride("tr_TR");
    EXPECT_EQ(UpperCase(u"i"), u"İ");
}

TEST_F(LocaleTest, GroupedNumbersUseTheLocaleSeparator) {
    SetLocaleOverride("en_US");
    EXPECT_EQ(FormatGrouped(12345), u"12,345");
    EXPECT_EQ(FormatGrouped(0), u"0");
    EXPECT_EQ(FormatGrouped(23205.3), u"23,205");
    SetLocaleOverride("de_DE");
    EXPECT_EQ(FormatGrouped(1234567), u"1.234.567");
}

TEST_F(LocaleTest, DecimalNumbersIgnoreTheLocale) {
    SetLocaleOverride("de_DE");
    EXPECT_EQ(FormatDecimal(0), u"0");
    EXPECT_EQ(FormatDecimal(1234567), u"1234567");
    EXPECT_EQ(FormatDecimal(UINT64_MAX), u"18446744073709551615");
}

TEST(CharsetTest, Utf8RoundTripAndLoneSurrogates) {
    EXPECT_EQ(Utf8ToUtf16("Häuser"), u"Häuser");
    // The literal is split because the e would otherwise be read as a further digit of the hex
    // escape. The same holds for the b in the surrogate check below.
    EXPECT_EQ(Utf16ToUtf8(u"Straße"), "Stra\xC3\x9F"
                                      "e");
    std::u16string lone = u"a";
    lone += char16_t(0xD800);
    lone += u'b';
    EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD"
                                 "b");
    EXPECT_EQ(Utf8ToUtf16("a\xFF"), u"a\uFFFD");
}

TEST(CharsetTest, NamedConverters) {
    TCharsetConverter latin1("ISO-8859-1");
    ASSERT_TRUE(latin1.IsValid());
    EXPECT_EQ(latin1.FromUtf16(u"Häuser"), "H\xE4user");
    EXPECT_EQ(latin1.ToUtf16("H\xE4user"), u"Häuser");
    EXPECT_EQ(latin1.FromUtf16(u"€").size(), 1u); // the substitute, not nothing
    TCharsetConverter unknown("NO-SUCH-CHARSET");
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(unknown.FromUtf16(u"x"), "");
}

// The process charset's converter is one for the whole process; engines on several threads
// convert through it at once when their dictionary's encoding has no converter of its own.
TEST(CharsetTest, ProcessCharsetConvertsOnSeveralThreadsAtOnce) {
    // In this style the child process starts the test binary anew, so the LC_ALL set inside
    // reaches a process that has not converted anything yet, and the parent keeps its environment.
    // The child reports its verdict by its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Latin-1 substitutes the euro sign: the converter keeps state between calls.
            setenv("LC_ALL", "de_DE.ISO-8859-1", 1);
            std::vector<std::u16string> texts;
            std::vector<std::string> expected;
            for (char16_t first = u'a'; first < u'e'; ++first) {
                // 200 letters and five more units give 205. In Latin-1 each takes one byte, the
                // substitute for the euro sign included, so the size check at the end proves that
                // the charset took effect: UTF-8 would need 211 bytes.
                texts.push_back(std::u16string(200, first) + u"äöüß€");
                // Computed on one thread before the others start, as the reference for them.
                expected.push_back(Utf16ToAnsi(texts.back()));
            }
            std::atomic<int> wrong{0};
            std::vector<std::thread> threads;
            for (std::size_t t = 0; t < texts.size(); ++t)
                threads.emplace_back([&, t] {
                    // The way back is compared by size alone, because the euro sign was replaced
                    // and does not return.
                    for (int n = 0; n < 20000; ++n)
                        if (Utf16ToAnsi(texts[t]) != expected[t] ||
                            AnsiToUtf16(expected[t]).size() != texts[t].size())
                            ++wrong;
                });
            for (std::thread& thread : threads)
                thread.join();
            std::exit(wrong == 0 && expected[0].size() == 205 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SystemTest, TickAdvancesAndUserIsKnown) {
    std::uint32_t start = TickCount();
    SleepMilliseconds(20);
    // The difference is taken in 32 bits, so it stays right if the counter wraps between the two
    // calls. The bound of 15 leaves room for a coarse tick.
    EXPECT_GE(static_cast<std::uint32_t>(TickCount() - start), 15u);
    EXPECT_FALSE(UserName().empty());
}

// Resident memory of the process, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    // Without a VmRSS line the page test below fails instead of passing: it would ask whether -1
    // is less than -1 - 61440.
    return -1;
}

TEST(SystemTest, PagesComeZeroFilledAndGoBackToTheSystemWhenFreed) {
    constexpr std::size_t bytes = std::size_t{64} << 20;
    auto* pages = static_cast<unsigned char*>(AllocatePages(bytes));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages[0], 0);
    EXPECT_EQ(pages[bytes - 1], 0);
    // Writing makes the pages resident; memory that was just allocated need not count towards
    // VmRSS yet.
    std::memset(pages, 0x5A, bytes);
    const long written = ResidentKiB();
    FreePages(pages, bytes);
    // 64 MiB are 65536 KiB and the drop has to exceed 61440, which leaves 4096 KiB for whatever
    // else the process takes up meanwhile.
    EXPECT_LT(ResidentKiB(), written - 60 * 1024) << "64 MiB written, then freed";

    void* one = AllocatePages(1); // a whole page, all the same
    static_cast<unsigned char*>(one)[0] = 1;
    FreePages(one, 1);
    FreePages(nullptr, 0);
}

} // namespace
