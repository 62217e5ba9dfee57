/*
 * Runs the recogniser over tables of short UTF-16 texts and compares the end offset, kind and
 * flags it reports with written expectations. Whole-range cases go through one shared checker,
 * which builds a recogniser for each row; the narrower readers are called directly and answer 0
 * when nothing is matched from offset 0. The later tests move ranges into longer texts, where ends
 * count from the start of the whole text, and compare one long text with short ones cut from it,
 * so that no expected values are written there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/USegmentRecognise.h"

using namespace Kelvo::Lang;

namespace {

// Makes labels for failure messages only. One character comes out for each UTF-16 unit, with '?'
// for a non-ASCII one, so an offset in a reported end still points at the same place in the label.
std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// The meaning of Flags depends on Kind: word bits for numbers and for texts where nothing is
// recognised, an sk value for wkSpecial, and the operator code for wkOperator.
struct TRecognised {
    std::u16string Text;
    std::int32_t End; // -1: the whole range
    TKelWordKind Kind;
    std::uint16_t Flags;
};

// Every row is the whole range given to Recognise.
void ExpectRecognised(const std::vector<TRecognised>& rows) {
    for (const TRecognised& row : rows) {
        SCOPED_TRACE(Narrow(row.Text));
        const TRecogniser recogniser(row.Text);
        TKelWordKind kind = wkWord;
        // No row expects 0xFFFF, so a call that leaves the flags unwritten fails the check below.
        // The kind has no such guard: it starts as wkWord, which is also what the rows ending at 0
        // expect.
        std::uint16_t flags = 0xFFFF;
        const auto last = static_cast<std::int32_t>(row.Text.size());
        const std::int32_t end = recogniser.Recognise(0, last, kind, flags);
        EXPECT_EQ(end, row.End < 0 ? last : row.End);
        // Names are compared instead of enum values so that a failure prints readable kinds.
        // Making one side a std::string compares the characters, not the two pointers.
        EXPECT_EQ(KindName(kind), std::string(KindName(row.Kind)));
        EXPECT_EQ(flags, row.Flags);
    }
}

constexpr std::uint16_t DP = wfDigit | wfPunctuation;

// The flags describe the whole range given, not just the part read as a number: "50%" ends at 2,
// after "50", yet carries the punctuation bit that only its percent sign can supply. In exponents
// the minus counts as punctuation and the plus as a symbol, hence the extra wfSymbol for "1,5E+3".
TEST(Recognise, Numbers) {
    ExpectRecognised({
        {u"12345", -1, wkNumber, wfDigit},
        {u"1,234,567.89", -1, wkNumber, DP},
        {u"1.234.567,89", -1, wkNumber, DP},
        {u"1,23", -1, wkNumber, DP},
        {u"0x1F", -1, wkNumber, wfDigit | wfLower | wfInnerUpper},
        {u"0X1f", -1, wkNumber, wfDigit | wfInnerUpper | wfLower},
        {u"1.5e-3", -1, wkNumber, DP | wfLower},
        {u"1,5E+3", -1, wkNumber, DP | wfInnerUpper | wfSymbol},
        {u"1.e5", -1, wkNumber, DP | wfLower},
        {u".5", -1, wkNumber, DP},
        {u"1.2", -1, wkNumber, DP},
        {u"2.1(3)", 3, wkNumber, DP},
        {u"50%", 2, wkNumber, DP},
        {u"1.", -1, wkNumber, DP},
        // Grouped numbers may not stop before "," (2b fails on the group, 2c on the end),
        // the plain number may.
        {u"1,5,", 1, wkNumber, DP},
        // A group is exactly three digits: with four, both grouped tries fail and a plain
        // number is all that is left.
        {u"1,234.5", -1, wkNumber, DP},
        {u"1,2345.5", 1, wkNumber, DP},
        {u"1.234,5", -1, wkNumber, DP},
        {u"1.2345,5", 6, wkNumber, DP}, // ReadNumber takes "1.2345"
    });
    // 0x without digits is nothing: its word bits hold no punctuation, so no other try is made.
    ExpectRecognised({{u"0x", 0, wkWord, wfDigit | wfLower}});
}

TEST(Recognise, AddressesAndSections) {
    ExpectRecognised({
        {u"192.168.0.1", -1, wkSpecial, skIPAddress},
        {u"192.168.0.1/24", -1, wkSpecial, skIPAddress},
        {u"192.168.0.1/32", -1, wkSpecial, skIPAddress}, // the longest prefix
        {u"192.168.0.1/33", 11, wkSpecial, skIPAddress},
        {u"192.168.0.1/0", -1, wkSpecial, skIPAddress},
        {u"10.0.0.1/x", 8, wkSpecial, skIPAddress},
        {u"1.2.3.4.5", -1, wkSpecial, skSectionNumber},
        {u"256.1.1.1", -1, wkSpecial, skSectionNumber},
        {u"1.2.3", -1, wkSpecial, skSectionNumber},
        {u"1.2.3(4)", -1, wkSpecial, skSectionNumber},
        {u"1.2.3(x", 5, wkSpecial, skSectionNumber},
        {u"http://user:pw@www.example.com:8080/pfad/a.html?x=1&y=%20#teil", -1, wkSpecial,
         skAddress},
        {u"ftp://[fe80::1]:21/", -1, wkSpecial, skAddress},
        {u"www.example.com", -1, wkSpecial, skAddress},
        {u"hans.muster@example.com", -1, wkSpecial, skAddress},
        {u"mailto:hans@example.com", -1, wkSpecial, skAddress},
        {u"a:1", -1, wkSpecial, skAddress},
        {u"C:/Programme/x", -1, wkSpecial, skAddress},
    });
}

TEST(Recognise, UriFailures) {
    struct TUri {
        std::u16string Text;
        bool RequireScheme;
        std::int32_t End;
    } rows[] = {
        {u"http://example.com/?x", true, 0}, // empty path segment before the query
        {u"http://example.com//a", true, 0}, // double slash after the host
        {u"http://example.com:x", true, 0},  // port without digits
        {u"http://[fe80::1/", true, 0},      // unclosed bracket host
        {u"http://", true, 0},               // empty host
        {u"1a:b", true, 0},                  // scheme must start with a letter
        {u"ab", true, 0},                    // no colon
        {u"a:", true, 0},                    // neither authority nor path
        {u"http://example.com", true, 18},
        {u"http://example.com/", true, 19},
        {u"http://example.com/a/", true, 21},
        {u"http://example.com/a//b", true, 0},
        {u"a:b/c?q#f", true, 9},
        {u"a:b#f", true, 5},
        {u"x@y", false, 3},
        {u"%41", false, 3},
        {u"%41%4", false, 0}, // the cut unit is no host character, and no "/" follows
    };
    for (const TUri& row : rows) {
        SCOPED_TRACE(Narrow(row.Text));
        const TRecogniser recogniser(row.Text);
        EXPECT_EQ(
            recogniser.ReadUri(0, static_cast<std::int32_t>(row.Text.size()), row.RequireScheme),
            row.End);
    }
}

TEST(Recognise, SmallRecognisers) {
    struct TRead {
        std::u16string Text;
        // A plain function pointer lets one table drive readers with different names. The lambdas
        // below convert to it only as long as they capture nothing, so whatever a reader needs
        // must come in as a parameter.
        std::int32_t (*Read)(const TRecogniser&, std::int32_t);
        std::int32_t End;
    };
    const auto entity = [](const TRecogniser& r, std::int32_t last) {
        return r.ReadEntity(0, last);
    };
    const auto wildcard = [](const TRecogniser& r, std::int32_t last) {
        return r.ReadWildcard(0, last);
    };
    const auto extension = [](const TRecogniser& r, std::int32_t last) {
        return r.ReadExtension(0, last);
    };
    const auto email = [](const TRecogniser& r, std::int32_t last) { return r.ReadEmail(0, last); };
    const auto webHost = [](const TRecogniser& r, std::int32_t last) {
        return r.ReadWebHost(0, last);
    };
    const TRead rows[] = {
        {u"&nbsp;", entity, 6},
        {u"&#x1F;", entity, 6},
        {u"&#X1F;", entity, 0},
        {u"&#123;", entity, 6},
        {u"&#;", entity, 0},
        {u"&amp", entity, 0},
        {u"&amp;x", entity, 5},
        {u"*.txt", wildcard, 5},
        {u"*.", wildcard, 0},
        {u"*.t-x", wildcard, 3},
        {u".docx", extension, 5},
        {u".", extension, 0},
        {u".\u00E4b", extension, 3},
        {u"a@b.c", email, 5},
        {u"@b.c", email, 0},
        {u"a@b", email, 0},
        {u"a@.c", email, 0},
        {u"a@b@c.d", email, 0},
        {u"www.a.b", webHost, 7},
        {u"WWW.a.b", webHost, 0},
        {u"webmail.x", webHost, 9},
        // Each host prefix, and near misses of them.
        {u"ftp.a.b", webHost, 7},
        {u"smtp.a.b", webHost, 8},
        {u"mail.a.b", webHost, 8},
        {u"Ftp.a.b", webHost, 0},
        {u"email.a.b", webHost, 0},
        {u"smtpx.a", webHost, 0},
        {u"ftpa.b", webHost, 0},
        {u"mail", webHost, 0},
        // The shortest extension and pattern: a full stop and one character.
        {u".h", extension, 2},
        {u"*.h", wildcard, 3},
    };
    for (const TRead& row : rows) {
        SCOPED_TRACE(Narrow(row.Text));
        const TRecogniser recogniser(row.Text);
        EXPECT_EQ(row.Read(recogniser, static_cast<std::int32_t>(row.Text.size())), row.End);
    }
}

// Where an operator is found, the expected flags are its code, not word bits. The longest operator
// at the start wins, so "<=abc" ends at 2 with code 4 instead of at 1 with code 3, and "...."
// gives up its first three full stops as one operator.
TEST(Recognise, Operators) {
    ExpectRecognised({
        {u"<=abc", 2, wkOperator, 4},
        {u"<", -1, wkOperator, 3},
        {u"<>", -1, wkOperator, 2},
        {u"...", -1, wkOperator, 16},
        {u"....", 3, wkOperator, 16},
        {u"x-ray", 1, wkOperator, 14},
        {u"\u2212", -1, wkOperator, 10},
        {u"\u00B1", -1, wkOperator, 12},
        {u"&#X1F;", 0, wkWord, DP | wfInnerUpper},
    });
    // Letters only: no try is made, not even the operator x.
    ExpectRecognised({{u"x", 0, wkWord, wfLower}, {u"xy", 0, wkWord, wfLower}});
    // The ASCII hyphen shares code 10 with U+2212 in the rows above. Code 0 means that the text as
    // a whole is no operator: "--" gives 0 although it begins with one.
    EXPECT_EQ(OperatorCode(u"-"), 10);
    EXPECT_EQ(OperatorCode(u"=="), 1);
    EXPECT_EQ(OperatorCode(u"--"), 0);
    EXPECT_EQ(OperatorCode(u""), 0);
}

TEST(Recognise, RangesInsideLongerTexts) {
    // Nothing at or beyond last is read: the same answers for a range inside a longer text.
    const std::u16string text = u"(192.168.0.1/24)";
    // The bracket takes offset 0, so the address covers offsets 1 to 11 and its suffix 12 to 14.
    // With last at 13 the slash is in range but no digit follows it, so the address ends at 12;
    // with last at 15 the suffix belongs to it.
    const TRecogniser recogniser(text);
    TKelWordKind kind = wkWord;
    std::uint16_t flags = 0;
    EXPECT_EQ(recogniser.Recognise(1, 15, kind, flags), 15);
    EXPECT_EQ(kind, wkSpecial);
    EXPECT_EQ(recogniser.ReadIPAddress(1, 13), 12);
    EXPECT_EQ(recogniser.ReadUri(1, 4, false), 4);
    const std::u16string percent = u"a%41b";
    const TRecogniser p(percent);
    // An escape counts only when both of its digits lie before last. With last at 3 the range is
    // "a%4" and the run stops at 1, before the percent sign; with last at 4 the escape is complete
    // and the run reaches 4.
    EXPECT_EQ(p.RunEnd(TRecogniser::csUser, 0, 3), 1);
    EXPECT_EQ(p.RunEnd(TRecogniser::csUser, 0, 4), 4);
    EXPECT_EQ(p.RunEnd(TRecogniser::csUser, 0, 5), 5);
    // Empty ranges.
    EXPECT_EQ(recogniser.Recognise(3, 3, kind, flags), 3);
    EXPECT_EQ(flags, 0);
}

TEST(Recognise, LongTextsAnswerAsShortOnes) {
    // Long texts read runs through tables; each answer must equal the direct reading.
    const std::u16string pieces[] = {
        u"http://a.b/c%41?d#e", u"1,234.5e+6", u"x@y.z", u"&amp;", u"%4", u"%",
        u"192.168.1.1/8",       u"*.txt",      u"(",     u"..."};
    std::u16string text;
    for (int i = 0; i < 40; ++i) {
        for (const auto& piece : pieces) {
            text += piece;
        }
    }
    // The pieces add up to 64 units, so the text has 2560 and the furthest range, 198 to 275,
    // stays well inside it. Starts go up by 3, which shares no factor with 64, so the 67 starts
    // reach every offset within the repeated block, including the middle of escapes and numbers.
    const TRecogniser longText(text);
    for (std::int32_t first = 0; first < 200; first += 3) {
        for (std::int32_t last = first; last <= first + 80; last += 7) {
            const std::u16string part = text.substr(static_cast<std::size_t>(first),
                                                    static_cast<std::size_t>(last - first));
            const TRecogniser shortText(part);
            TKelWordKind k1 = wkWord, k2 = wkWord;
            std::uint16_t f1 = 0, f2 = 0;
            // Taking first away makes both ends relative to the range. Finding nothing then agrees
            // as well: the long text answers first, the short one 0.
            const std::int32_t e1 = longText.Recognise(first, last, k1, f1) - first;
            const std::int32_t e2 = shortText.Recognise(0, last - first, k2, f2);
            ASSERT_EQ(e1, e2) << first << " " << last;
            ASSERT_EQ(k1, k2) << first << " " << last;
            ASSERT_EQ(f1, f2) << first << " " << last;
            // Relies on the character sets being numbered from 0 without gaps, with csCount after
            // the last. A set added before csCount is covered here without further change.
            for (int s = 0; s < TRecogniser::csCount; ++s) {
                const auto set = static_cast<TRecogniser::TCharSet>(s);
                ASSERT_EQ(longText.RunEnd(set, first, last) - first,
                          shortText.RunEnd(set, 0, last - first))
                    << s << " " << first << " " << last;
            }
        }
    }
}

} // namespace
