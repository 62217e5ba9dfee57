/*
 * Checks how TKelWordList cuts UTF-16 text into typed tokens with flags and sentence-break counts.
 * The table tests hand each TCase to ExpectTokens, which builds a list, has
 * LangTest::CoverageFault compare it with the text and then goes through it token by token. The
 * other tests work on a list directly, to look at single properties or to change it after it is
 * built. How Flags is read depends on the kind: bf bits for blanks, wf bits for words and numbers,
 * sk values for special tokens, a number for operators.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TokenChecks.h"
#include "lang/USegment.h"

using namespace Kelvo::Lang;

namespace {

// Flags left empty are not compared, whereas Kind, Text and SentenceBreaks are compared for each
// token. A row that leaves out SentenceBreaks therefore claims that the token carries no break.
struct TExpected {
    TKelWordKind Kind;
    std::u16string Text;
    std::optional<std::uint16_t> Flags = std::nullopt;
    std::uint16_t SentenceBreaks = 0;
};

struct TCase {
    const char* Name;
    std::u16string Text;
    std::vector<TExpected> Tokens;
    TKelWordOptions Options = woReplaceEscapes;
};

// Makes text printable in a failure message: a unit of 0x80 or above becomes one question mark, so
// a surrogate pair gives two. Different texts can come out equal, as ä and ü do, which is why
// ExpectTokens compares the units as well.
std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Runs one row from the whole to the parts: coverage, number of tokens, then each token. A wrong
// kind, text or flag lets the remaining checks run, so one failure shows all differences of the
// row.
void ExpectTokens(const TCase& c) {
    SCOPED_TRACE(c.Name);
    const TKelWordList list(c.Text, c.Options);
    EXPECT_EQ(LangTest::CoverageFault(list, c.Text), "");
    // Has to be fatal, since the loop below indexes the list by the expected count. It leaves just
    // this function, so the caller's loop goes on with the next row.
    ASSERT_EQ(list.Count(), static_cast<std::int32_t>(c.Tokens.size())) << LangTest::Describe(list);
    for (std::size_t i = 0; i < c.Tokens.size(); ++i) {
        const TKelWord& w = list[static_cast<std::int32_t>(i)];
        const TExpected& e = c.Tokens[i];
        SCOPED_TRACE("token " + std::to_string(i) + " " + Narrow(e.Text));
        EXPECT_EQ(KindName(w.Kind), std::string(KindName(e.Kind))) << LangTest::Describe(list);
        EXPECT_EQ(Narrow(w.Text()), Narrow(e.Text)) << LangTest::Describe(list);
        EXPECT_TRUE(w.Text() == e.Text);
        if (e.Flags) {
            EXPECT_EQ(w.Flags, *e.Flags) << LangTest::Describe(list);
        }
        EXPECT_EQ(w.SentenceBreaks, e.SentenceBreaks) << LangTest::Describe(list);
    }
}

constexpr std::uint16_t Cap = wfInitialUpper | wfLower;

// Neighbouring blanks form one token, and "\r\n" is a single line break. An ordinary tag is a
// token of its own, while a ut element is one tag token together with its content, up to the end
// of the text if it is not closed. A NUL ends the text; such rows pass an explicit length, because
// std::u16string would otherwise stop at the NUL itself and the rest would not be there to be
// ignored.
TEST(Tokeniser, BlanksWordsAndTags) {
    const std::vector<TCase> cases = {
        {"empty", u"", {}},
        {"leading blanks", u"  Haus", {{wkBlank, u"  ", bfSpace}, {wkWord, u"Haus", Cap}}},
        {"blank kinds",
         u"Haus\tund\r\nHof\u00A0x",
         {{wkWord, u"Haus"},
          {wkBlank, u"\t", bfTab},
          {wkWord, u"und"},
          {wkBlank, u"\r\n", bfLineBreak},
          {wkWord, u"Hof"},
          {wkBlank, u"\u00A0", bfOtherBlank},
          {wkWord, u"x"}}},
        {"tags around a word",
         u"<b>Haus</b>",
         {{wkTag, u"<b>", 0}, {wkWord, u"Haus"}, {wkTag, u"</b>", 0}}},
        {"protected span",
         u"<ut>x y</ut> z",
         {{wkTag, u"<ut>x y</ut>"}, {wkBlank, u" "}, {wkWord, u"z"}}},
        {"span in the middle",
         u"a<ut>b</ut>c",
         {{wkWord, u"a"}, {wkTag, u"<ut>b</ut>"}, {wkWord, u"c"}}},
        {"unclosed span", u"a <ut>b c", {{wkWord, u"a"}, {wkBlank, u" "}, {wkTag, u"<ut>b c"}}},
        {"span and tag behind long words",
         u"Donaudampfschiff<ut>x</ut>Kapit\u00E4nsm\u00FCtze<b>Fahrt</b>",
         {{wkWord, u"Donaudampfschiff"},
          {wkTag, u"<ut>x</ut>"},
          {wkWord, u"Kapit\u00E4nsm\u00FCtze"},
          {wkTag, u"<b>"},
          {wkWord, u"Fahrt"},
          {wkTag, u"</b>"}}},
        {"span at the start, closed at the end", u"<ut>a</ut>", {{wkTag, u"<ut>a</ut>"}}},
        {"span closed at once", u"<ut></ut>x", {{wkTag, u"<ut></ut>"}, {wkWord, u"x"}}},
        {"blank after a tag", u"<b> x", {{wkTag, u"<b>"}, {wkBlank, u" "}, {wkWord, u"x"}}},
        {"tag with attributes",
         u"<a href=\"x&amp;y\" id='n&#38;&#x26;'>Text</a >",
         {{wkTag, u"<a href=\"x&amp;y\" id='n&#38;&#x26;'>"},
          {wkWord, u"Text"},
          {wkTag, u"</a >"}}},
        {"empty element", u"<br/>", {{wkTag, u"<br/>"}}},
        {"text stops at NUL", std::u16string(u"ab\0cd", 5), {{wkWord, u"ab"}}},
        {"NUL first", std::u16string(u"\0ab", 3), {}},
    };
    for (const TCase& c : cases) {
        ExpectTokens(c);
    }
}

// What keeps an opening angle bracket from starting a tag: an attribute without value or quotes, a
// bare ampersand or angle bracket in a value, a blank or digit where the name belongs, no name, an
// open quote, a NUL in the value, or a blank behind the closing slash. The kind is checked for the
// first token alone, so the split of the remainder is not pinned down.
TEST(Tokeniser, RejectedTagsAreOrdinaryCharacters) {
    // A '<' that starts no tag is an operator or punctuation inside the word split around it.
    const std::vector<std::u16string> notTags = {
        u"<a b>",         u"<a href=\"x&y\">",
        u"<a b=\"x<y\">", u"< b>",
        u"<1a>",          u"</>",
        u"<a b='x",       std::u16string(u"<a b='\0'>", 10),
        u"<a b=c>",       u"<a/ >",
    };
    for (const std::u16string& text : notTags) {
        const TKelWordList list(text, woReplaceEscapes);
        SCOPED_TRACE(Narrow(text));
        ASSERT_GT(list.Count(), 0);
        EXPECT_NE(list[0].Kind, wkTag) << LangTest::Describe(list);
        EXPECT_EQ(LangTest::CoverageFault(list, text), "");
    }
    // Attribute-less white space before the end is fine.
    const TKelWordList spaced(u"<a  >", 0);
    ASSERT_EQ(spaced.Count(), 1);
    EXPECT_EQ(spaced[0].Kind, wkTag);
}

// The literal "\\n" is two units, a backslash and the letter n. With woReplaceEscapes they become
// a blank that keeps both units as its text and joins its neighbours: an escape between two spaces
// gives one token of four units with bfSpace and bfOtherBlank. A doubled backslash is no escape,
// so the n behind it starts the word "nb". With options 0 the backslash is punctuation and the n
// goes to the word, giving "nNeu".
TEST(Tokeniser, Escapes) {
    const std::vector<TCase> cases = {
        {"escape is a blank",
         u"Zeile\\nNeu",
         {{wkWord, u"Zeile"}, {wkBlank, u"\\n", bfOtherBlank}, {wkWord, u"Neu"}}},
        {"two escapes in a row",
         u"a\\t\\rb",
         {{wkWord, u"a"}, {wkBlank, u"\\t\\r", bfOtherBlank}, {wkWord, u"b"}}},
        {"escaped backslash stays",
         u"a\\\\nb",
         {{wkWord, u"a"}, {wkPunctuation, u"\\"}, {wkPunctuation, u"\\"}, {wkWord, u"nb"}}},
        {"escape beside real blanks",
         u"a \\n b",
         {{wkWord, u"a"}, {wkBlank, u" \\n ", bfSpace | bfOtherBlank}, {wkWord, u"b"}}},
        {"without the option",
         u"Zeile\\nNeu",
         {{wkWord, u"Zeile"}, {wkPunctuation, u"\\"}, {wkWord, u"nNeu"}},
         0},
        {"escaped tag opener", u"\\n<b>", {{wkBlank, u"\\n"}, {wkTag, u"<b>"}}},
    };
    for (const TCase& c : cases) {
        ExpectTokens(c);
    }
}

TEST(Tokeniser, NulEscapeColonAndAtWhereverTheyStand) {
    // What the text holds is read in blocks of eight units and a rest: each of these stands
    // after every number of letters up to beyond two blocks.
    for (std::size_t k = 0; k <= 19; ++k) {
        const std::u16string letters(k, u'a');
        std::vector<TExpected> word;
        if (k > 0) {
            word.push_back({wkWord, letters});
        }
        auto with = [&](std::vector<TExpected> rest) {
            std::vector<TExpected> tokens = word;
            tokens.insert(tokens.end(), rest.begin(), rest.end());
            return tokens;
        };
        SCOPED_TRACE("after " + std::to_string(k) + " letters");
        // Built by count, because adding a literal would stop at its NUL and add nothing. The
        // colon that follows it in the row must have no effect, as the text has ended by then.
        const std::u16string nul(1, u'\0');
        const std::vector<TCase> cases = {
            {"NUL", letters + nul + u"b:c", word},
            {"escape", letters + u" \\nb",
             with({{wkBlank, u" \\n", bfSpace | bfOtherBlank}, {wkWord, u"b"}})},
            {"colon", letters + u" a:1", with({{wkBlank, u" "}, {wkSpecial, u"a:1", skAddress}})},
            {"at", letters + u" x@y.de",
             with({{wkBlank, u" "}, {wkSpecial, u"x@y.de", skAddress}})},
        };
        for (const TCase& c : cases) {
            ExpectTokens(c);
        }
    }
}

TEST(Tokeniser, Refinement) {
    const std::vector<TCase> cases = {
        {"hyphens are operators",
         u"Max-Planck-Institut",
         {{wkWord, u"Max", Cap},
          {wkOperator, u"-", 10},
          {wkWord, u"Planck", Cap},
          {wkOperator, u"-", 10},
          {wkWord, u"Institut", Cap}}},
        {"apostrophe", u"geht's", {{wkWord, u"geht"}, {wkPunctuation, u"'", 0}, {wkWord, u"s"}}},
        {"brackets",
         u"(siehe)",
         {{wkPunctuation, u"("}, {wkWord, u"siehe", wfLower}, {wkPunctuation, u")"}}},
        {"less-equal", u"a<=b", {{wkWord, u"a"}, {wkOperator, u"<=", 4}, {wkWord, u"b"}}},
        {"underscore is no break", u"foo_bar", {{wkWord, u"foo_bar", wfLower | wfPunctuation}}},
        {"middle dot sets nothing", u"a\u00B7b", {{wkWord, u"a\u00B7b", wfLower}}},
        {"leading x as operator",
         u"x-ray",
         {{wkWord, u"x", wfLower}, {wkOperator, u"-", 10}, {wkWord, u"ray"}}},
        {"guillemets",
         u"\u00ABHaus\u00BB",
         {{wkPunctuation, u"\u00AB"}, {wkWord, u"Haus"}, {wkPunctuation, u"\u00BB"}}},
        {"quotes",
         u"\"Haus\"",
         {{wkPunctuation, u"\""}, {wkWord, u"Haus"}, {wkPunctuation, u"\""}}},
        {"comment brackets",
         u"(*Kommentar*)",
         // The opener "(*" is itself refined further, like the closer.
         {{wkPunctuation, u"("},
          {wkOperator, u"*", 14},
          {wkWord, u"Kommentar"},
          {wkOperator, u"*", 14},
          {wkPunctuation, u")"}}},
        {"short bracketed word keeps its brackets apart by break splits",
         u"(ab)",
         {{wkPunctuation, u"("}, {wkWord, u"ab"}, {wkPunctuation, u")"}}},
        {"nested brackets",
         u"((a))",
         {{wkPunctuation, u"("},
          {wkPunctuation, u"("},
          {wkWord, u"a"},
          {wkPunctuation, u")"},
          {wkPunctuation, u")"}}},
        {"special behind leading breaks",
         u"(www.example.com",
         {{wkPunctuation, u"("}, {wkSpecial, u"www.example.com", skAddress}}},
        {"comma after word",
         u"Haus, Hof",
         {{wkWord, u"Haus"}, {wkPunctuation, u","}, {wkBlank, u" "}, {wkWord, u"Hof"}}},
        {"symbol run is an operator", u"a\u20AC", {{wkWord, u"a"}, {wkOperator, u"\u20AC", 0}}},
        {"combining mark is other", u"e\u0301", {{wkWord, u"e\u0301", wfLower | wfOther}}},
    };
    for (const TCase& c : cases) {
        ExpectTokens(c);
    }
}

// A capital at the start sets wfInitialUpper and one further in wfInnerUpper, so eBay has the
// second without the first. The two hex bits appear together in these rows, and a single unit that
// is no hex digit takes both away: "abcdefabcdefabcdefa" has them, the same text with a g as its
// last unit has not. A titlecase letter and a digit outside ASCII count as wfOther.
TEST(Tokeniser, WordBits) {
    struct TBits {
        std::u16string Text;
        std::uint16_t Flags;
    } cases[] = {
        {u"Haus", wfInitialUpper | wfLower},
        {u"eBay", wfLower | wfInnerUpper},
        {u"ABC", wfInitialUpper | wfInnerUpper | wfHex | wfAllHex},
        {u"cafe", wfLower | wfHex | wfAllHex},
        {u"a1", wfLower | wfDigit | wfHex | wfAllHex},
        {u"A3b4", wfInitialUpper | wfLower | wfDigit | wfHex | wfAllHex},
        {u"\u00AA\u00BA", wfLower},
        {u"\u01C5x", wfOther | wfLower},
        {u"\u0663a", wfOther | wfLower},
        {u"\u00E4", wfLower},
        // Long runs of ASCII letters, read in bulk: the class of each unit counts, at either
        // side of each block of eight.
        {u"Donaudampfschiff", wfInitialUpper | wfLower},
        {u"abcdefabcABCDEF", wfLower | wfInnerUpper | wfHex | wfAllHex},
        {u"ABCDEFGHIJ", wfInitialUpper | wfInnerUpper},
        {u"Xabcdefabc", wfInitialUpper | wfLower},
        {u"aaaaaaaaaaaaaaaaZ", wfLower | wfInnerUpper},
        {u"aaaaaaaaaaaaaaaaB", wfLower | wfInnerUpper | wfHex | wfAllHex},
        {u"abcdefabcdefabcdefa", wfLower | wfHex | wfAllHex},
        {u"abcdefabcdefabcdefg", wfLower},
        {u"gbcdefabcdefabcdef", wfLower},
        {u"abcdefab1", wfLower | wfDigit | wfHex | wfAllHex},
        {u"abcdefgh\u00E4", wfLower},
        {u"Zeichenkette\u0301", wfInitialUpper | wfLower | wfOther},
        {u"ZEICHENKETTE", wfInitialUpper | wfInnerUpper},
    };
    for (const TBits& c : cases) {
        const TKelWordList list(c.Text, woReplaceEscapes);
        SCOPED_TRACE(Narrow(c.Text));
        ASSERT_EQ(list.Count(), 1) << LangTest::Describe(list);
        EXPECT_EQ(list[0].Kind, wkWord);
        EXPECT_EQ(list[0].Flags, c.Flags);
    }
    // Digits only are a number with wfDigit alone.
    const TKelWordList number(u"2024", woReplaceEscapes);
    ASSERT_EQ(number.Count(), 1);
    EXPECT_EQ(number[0].Kind, wkNumber);
    EXPECT_EQ(number[0].Flags, wfDigit);
}

// A stop stays in a word of up to five letters if the next word starts in lower case; tags, blanks
// and an opening bracket in between are passed over. "ca. zehn" keeps "ca.", while "Dr. Müller"
// splits because of the capital, "Nr. 5" because of the number and "abcdef. x" because of its six
// letters. A stop split off inside the text leaves the sentence break on the blank behind it. At
// the end the stop carries the break itself, and a final question mark carries none.
TEST(Tokeniser, FinalPunctuationAndAbbreviations) {
    // In "Preis 3. " the stop comes behind the trailing blank in the list, though it stands before
    // it in the text, so code that walks the tokens cannot rely on ascending starts. The number
    // before a final stop has Flags 0, whereas "2024" on its own has wfDigit.
    const std::vector<TCase> cases = {
        {"abbreviation before lower case",
         u"ca. zehn",
         {{wkWord, u"ca.", wfLower | wfAbbreviation | wfPunctuation},
          {wkBlank, u" "},
          {wkWord, u"zehn"}}},
        {"no abbreviation before a capital",
         u"Dr. M\u00FCller",
         {{wkWord, u"Dr"},
          {wkPunctuation, u"."},
          {wkBlank, u" ", std::nullopt, 1},
          {wkWord, u"M\u00FCller"}}},
        {"word and stop at the end stay apart",
         u"siehe ca.",
         {{wkWord, u"siehe"}, {wkBlank, u" "}, {wkWord, u"ca"}, {wkPunctuation, u".", 0, 1}}},
        {"number and stop",
         u"Preis 3.",
         {{wkWord, u"Preis"}, {wkBlank, u" "}, {wkNumber, u"3", 0}, {wkPunctuation, u".", 0, 1}}},
        {"stop moves behind trailing blank",
         u"Preis 3. ",
         {{wkWord, u"Preis"},
          {wkBlank, u" "},
          {wkNumber, u"3", 0},
          {wkBlank, u" "},
          {wkPunctuation, u".", 0, 1}}},
        {"abbreviation before comma",
         u"usw., und",
         {{wkWord, u"usw.", wfLower | wfPunctuation | wfAbbreviation},
          {wkPunctuation, u","},
          {wkBlank, u" "},
          {wkWord, u"und"}}},
        {"abbreviation before closing bracket with more text",
         u"(ca.) x",
         {{wkPunctuation, u"("},
          {wkWord, u"ca.", wfLower | wfPunctuation | wfAbbreviation},
          {wkPunctuation, u")"},
          {wkBlank, u" "},
          {wkWord, u"x"}}},
        {"abbreviation before bracket and inner capital",
         u"bzw. (eBay)",
         {{wkWord, u"bzw.", wfLower | wfPunctuation | wfAbbreviation},
          {wkBlank, u" "},
          {wkPunctuation, u"("},
          {wkWord, u"eBay"},
          {wkPunctuation, u")"}}},
        {"no abbreviation before a bracketed capital",
         u"bzw. (Test)",
         {{wkWord, u"bzw"},
          {wkPunctuation, u"."},
          {wkBlank, u" ", std::nullopt, 1},
          {wkPunctuation, u"("},
          {wkWord, u"Test"},
          {wkPunctuation, u")"}}},
        {"no abbreviation before a number",
         u"Nr. 5",
         {{wkWord, u"Nr"},
          {wkPunctuation, u"."},
          {wkBlank, u" ", std::nullopt, 1},
          {wkNumber, u"5"}}},
        {"tags are skipped",
         u"ca.<b> zehn",
         {{wkWord, u"ca.", std::nullopt}, {wkTag, u"<b>"}, {wkBlank, u" "}, {wkWord, u"zehn"}}},
        {"five letters are the longest abbreviation",
         u"Mitgl. und",
         {{wkWord, u"Mitgl.", wfInitialUpper | wfLower | wfPunctuation | wfAbbreviation},
          {wkBlank, u" "},
          {wkWord, u"und"}}},
        {"too long for an abbreviation",
         u"abcdef. x",
         {{wkWord, u"abcdef"},
          {wkPunctuation, u"."},
          {wkBlank, u" ", std::nullopt, 1},
          {wkWord, u"x"}}},
        {"sentence breaks",
         u"Ende. Neu.",
         {{wkWord, u"Ende"},
          {wkPunctuation, u"."},
          {wkBlank, u" ", std::nullopt, 1},
          {wkWord, u"Neu"},
          {wkPunctuation, u".", 0, 1}}},
        {"final question mark", u"Wie?", {{wkWord, u"Wie"}, {wkPunctuation, u"?"}}},
        {"first token is never shortened", u"foo_", {{wkWord, u"foo_"}}},
        {"later token is shortened",
         u" foo_",
         {{wkBlank, u" "}, {wkWord, u"foo", wfLower}, {wkPunctuation, u"_", 0}}},
    };
    for (const TCase& c : cases) {
        ExpectTokens(c);
    }
}

TEST(Tokeniser, SpecialTokens) {
    const std::vector<TCase> cases = {
        {"web address",
         u"Siehe http://www.example.com:8080/a/b.html?x=1&y=2#teil",
         {{wkWord, u"Siehe"},
          {wkBlank, u" "},
          {wkSpecial, u"http://www.example.com:8080/a/b.html?x=1&y=2#teil", skAddress}}},
        {"host", u"www.example.com", {{wkSpecial, u"www.example.com", skAddress}}},
        {"mail", u"hans.muster@example.com", {{wkSpecial, u"hans.muster@example.com", skAddress}}},
        {"wildcard", u"*.txt", {{wkSpecial, u"*.txt", skWildcard}}},
        {"extension", u".docx", {{wkSpecial, u".docx", skExtension}}},
        {"two-character extension",
         u"die .h Datei",
         {{wkWord, u"die"},
          {wkBlank, u" "},
          {wkSpecial, u".h", skExtension},
          {wkBlank, u" "},
          {wkWord, u"Datei"}}},
        {"entity", u"&nbsp;", {{wkSpecial, u"&nbsp;", skEntity}}},
        {"IP address", u"192.168.0.1", {{wkSpecial, u"192.168.0.1", skIPAddress}}},
        {"IP address with bad prefix",
         u"192.168.0.1/33",
         {{wkSpecial, u"192.168.0.1", skIPAddress},
          {wkOperator, u"/", 9},
          {wkNumber, u"33", wfDigit}}},
        {"section number", u"1.2.3", {{wkSpecial, u"1.2.3", skSectionNumber}}},
        {"grouped number", u"1,234,567.89", {{wkNumber, u"1,234,567.89", wfDigit | wfPunctuation}}},
        {"hex number", u"0x1F", {{wkNumber, u"0x1F", wfDigit | wfLower | wfInnerUpper}}},
        {"number then section",
         u"2.1(3)",
         {{wkNumber, u"2.1"}, {wkPunctuation, u"("}, {wkNumber, u"3"}, {wkPunctuation, u")"}}},
        {"percentage", u"50%", {{wkNumber, u"50"}, {wkPunctuation, u"%"}}},
    };
    for (const TCase& c : cases) {
        ExpectTokens(c);
    }
}

TEST(Tokeniser, ListOperations) {
    TKelWordList list(u"Haus und Hof", woReplaceEscapes);
    ASSERT_EQ(list.Count(), 5);
    list.DeleteWord(-1);
    list.DeleteWord(5);
    EXPECT_EQ(list.Count(), 5);
    list.DeleteWord(1);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_TRUE(list[1].Text() == u"und");

    // A refinable word inserted among others is split in place.
    TKelWordList inserted(u"ab-cd ef", woReplaceEscapes);
    ASSERT_EQ(inserted.Count(), 5);
    TKelWord word;
    word.List = &inserted;
    word.Start = 0;
    word.Length = 5;
    word.Kind = wkWord;
    // Returns the index of the first piece. The span of five units goes in as "ab", "-" and "cd",
    // so the count rises from 5 to 8 and the former first token moves to index 3.
    EXPECT_EQ(inserted.AddWord(word, 0), 0);
    ASSERT_EQ(inserted.Count(), 8);
    EXPECT_TRUE(inserted[0].Text() == u"ab");
    EXPECT_EQ(inserted[1].Kind, wkOperator);
    EXPECT_TRUE(inserted[2].Text() == u"cd");
    EXPECT_TRUE(inserted[3].Text() == u"ab");

    // A span outside the text is kept but not read.
    word.Start = 100;
    // Index -1 appends, and the result is the count before the call. Start 100 lies beyond the
    // eight units of the text, so there is nothing to split or to take flags from.
    EXPECT_EQ(inserted.AddWord(word, -1), 8);
    EXPECT_EQ(inserted[8].Flags, 0);
    EXPECT_TRUE(inserted[8].Text().empty());

    // ReadTag on a position that holds no '<'.
    EXPECT_EQ(list.ReadTag(u"abc", 1), 1);
    EXPECT_EQ(list.ReadTag(u"<b>", 0), 3);
    EXPECT_EQ(list.ReadTag(u"<b>", 5), 5);

    // Parsing again replaces the tokens.
    list.Parse(u"neu");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list[0].Text() == u"neu");
    list.Parse(u"");
    EXPECT_EQ(list.Count(), 0);

    // Parsing again its own text, or a part of it, reads it as any other text.
    TKelWordList own(u"Haus und Hof, (Garten)", woReplaceEscapes);
    const std::string before = LangTest::Describe(own);
    own.Parse(own.Text());
    EXPECT_EQ(LangTest::Describe(own), before);
    // Unit 5 is the u of "und", behind "Haus" and its blank. Comparing with a list built afresh
    // shows that nothing of the longer text is left over.
    own.Parse(own.Text().substr(5));
    EXPECT_EQ(LangTest::Describe(own),
              LangTest::Describe(TKelWordList(u"und Hof, (Garten)", woReplaceEscapes)));
}

} // namespace
