#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BilingualFile.h"
#include "TestFolder.h"
#include "TextInput.h"
#include "TsvFormat.h"
#include "platform/Charset.h"

using namespace Lintor::Host;

namespace {

std::string Data(const std::string& name) {
    return std::string(LINTOR_TEST_DATA) + "/" + name;
}

struct TExpected {
    std::string Id;
    int Line;
    std::string Target;
    std::string Source;
};

void ExpectSegments(const TBilingualFile& file, const std::vector<TExpected>& expected) {
    ASSERT_EQ(file.Segments.size(), expected.size()) << file.Path;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const TBilingualSegment& segment = file.Segments[i];
        EXPECT_EQ(file.UnitId(segment), expected[i].Id);
        EXPECT_EQ(segment.Line, expected[i].Line);
        EXPECT_EQ(file.Target(segment), expected[i].Target);
        if (!expected[i].Source.empty()) {
            EXPECT_EQ(file.Source(segment), expected[i].Source);
        }
    }
}

TEST(FileReaderTest, Xliff12RendersInlineCodesAsTagsAndDropsNativeCode) {
    auto file = ReadBilingualFile(Data("units12.xlf"));
    EXPECT_EQ(file.Format, TFileFormat::Xliff12);
    EXPECT_EQ(file.TargetLanguages, std::vector<std::string>{"de-DE"});
    ExpectSegments(file,
                   {
                       {"save", 7, "Speichern Sie das <g id=\"1\">Dokumnet</g> jetzt.",
                        "Save the <g id=\"1\">document</g> now."},
                       {"ph", 12, "Drücken Sie <ph id=\"1\"/>, um<x id=\"2\"/>fortzufahren", ""},
                       {"paired", 16, "<bpt id=\"1\"/>Hallo<ept id=\"1\"/> <mrk>Welt</mrk>", ""},
                       // Blanks between codes are text, and alt-trans targets are no targets.
                       {"spaces", 33, "A <g id=\"a\">b</g> <g id=\"b\">c</g>", ""},
                   });
    EXPECT_EQ(file.Skipped, 3u); // no target, an empty one, a blank one
}

TEST(FileReaderTest, Xliff20ReadsEverySegmentOfAUnit) {
    auto file = ReadBilingualFile(Data("units20.xlf"));
    EXPECT_EQ(file.Format, TFileFormat::Xliff20);
    EXPECT_EQ(file.TargetLanguages, std::vector<std::string>{"de"});
    ExpectSegments(file, {
                             {"u1/s1", 8, "Erste <ph id=\"1\"/>Zeile.", ""},
                             {"u1/s2", 13, "Zweiter <pc id=\"2\">fetter</pc> Text\tEnde.", ""},
                             {"u2", 20, "Klicken Sie <sc id=\"3\"/>hier<ec/>.", ""},
                         });
    EXPECT_EQ(file.Skipped, 1u);
}

// The nearest translate attribute tells: a unit that says yes inside a group or file that says
// no is checked, the units that say nothing there are not.
TEST(FileReaderTest, NearestTranslateAttributeTells) {
    auto xliff12 = ParseBilingualFile(
        "a.xlf",
        "<xliff version=\"1.2\"><file target-language=\"de\"><body>\n"
        "<group translate=\"no\">\n"
        "<trans-unit id=\"yes\" translate=\"yes\"><source>a</source><target>Eins</target>"
        "</trans-unit>\n"
        "<trans-unit id=\"inherited\"><source>b</source><target>Zwei</target></trans-unit>\n"
        "<group translate=\"yes\"><trans-unit id=\"inner\"><source>c</source>"
        "<target>Drei</target></trans-unit></group>\n"
        "</group>\n"
        "<trans-unit id=\"no\" translate=\"no\"><source>d</source><target>Vier</target>"
        "</trans-unit>\n"
        "</body></file></xliff>\n");
    ExpectSegments(xliff12, {{"yes", 3, "Eins", "a"}, {"inner", 5, "Drei", "c"}});
    auto xliff20 = ParseBilingualFile(
        "a.xlf", "<xliff version=\"2.0\" trgLang=\"de\"><file id=\"f\" translate=\"no\">\n"
                 "<unit id=\"yes\" translate=\"yes\"><segment><source>a</source>"
                 "<target>Eins</target></segment></unit>\n"
                 "<unit id=\"inherited\"><segment><source>b</source><target>Zwei</target>"
                 "</segment></unit>\n"
                 "</file></xliff>\n");
    ExpectSegments(xliff20, {{"yes", 2, "Eins", "a"}});
}

TEST(FileReaderTest, XliffWithCarriageReturnsAloneKeepsItsLines) {
    auto file = ParseBilingualFile(
        "mac.xlf", "<xliff version=\"1.2\"><file target-language=\"de\"><body>\r"
                   "<trans-unit id=\"1\"><source>a</source>\r<target>Eins</target></trans-unit>\r"
                   "<trans-unit id=\"2\"><source>b</source><target>Zwei</target></trans-unit>\r"
                   "</body></file></xliff>\r");
    ExpectSegments(file, {{"1", 3, "Eins", "a"}, {"2", 4, "Zwei", "b"}});
}

TEST(FileReaderTest, TmxPicksTheGermanVariantAgainstTheSourceLanguage) {
    auto file = ReadBilingualFile(Data("memory.tmx"));
    EXPECT_EQ(file.Format, TFileFormat::Tmx);
    ExpectSegments(file,
                   {
                       {"t1", 7, "Das ist <bpt id=\"1\"/>fett<ept id=\"1\"/>.",
                        "This is <bpt id=\"1\"/>bold<ept id=\"1\"/>."},
                       {"t3", 16, "Summe <ph id=\"2\"/> <hi>gesamt</hi>", "Total <ph id=\"2\"/>"},
                   });
    EXPECT_EQ(file.Skipped, 1u);
    EXPECT_EQ(file.TargetLanguages, (std::vector<std::string>{"de-DE", "de"}));
}

// With German as the source language the German variant is the source, never the target too.
TEST(FileReaderTest, TmxWithAGermanSource) {
    for (const char* sourceLanguage : {"de-DE", "de"}) {
        SCOPED_TRACE(sourceLanguage);
        auto file = ParseBilingualFile(
            "a.tmx", std::string("<tmx version=\"1.4\"><header srclang=\"") + sourceLanguage +
                         "\"/><body>\n<tu tuid=\"t1\"><tuv xml:lang=\"en\"><seg>House</seg></tuv>"
                         "\n<tuv xml:lang=\"de-DE\"><seg>Haus</seg></tuv></tu></body></tmx>\n");
        ExpectSegments(file, {{"t1", 2, "House", "Haus"}});
        EXPECT_EQ(file.TargetLanguages, std::vector<std::string>{"en"});
    }
}

TEST(FileReaderTest, PoReadsContextsPluralsAndEscapes) {
    auto file = ReadBilingualFile(Data("catalog.po"));
    EXPECT_EQ(file.Format, TFileFormat::Po);
    EXPECT_EQ(file.TargetLanguages, std::vector<std::string>{"de_AT"});
    ExpectSegments(file, {
                             {"Open file", 11, "Datei öffnen", "Open file"},
                             {"menu|Open", 16, "Öffnen mit \"Tab\"\tund\\ Zeile\n", "Open"},
                             {"%d file[0]", 22, "%d Datei", "%d file"},
                             {"%d file[1]", 23, "%d Dateien", "%d files"},
                             {"Last", 32, "Letzte", "Last"},
                         });
    EXPECT_EQ(file.Skipped, 1u); // the header is no segment; the obsolete entry is gone
}

// The escapes at their boundaries: one to three octal digits, one or two hex digits; the
// smallest character that is no NUL.
TEST(FileReaderTest, PoEscapesAtTheirBoundaries) {
    struct TCase {
        std::string Escaped;
        std::string Text;
    };
    std::vector<TCase> cases = {
        {"\\101", "A"},    {"\\1014", "A4"}, {"\\60", "0"},    {"\\7", "\x07"},
        {"\\1", "\x01"},   {"\\x41", "A"},   {"\\x414", "A4"}, {"\\x4", "\x04"},
        {"\\x01", "\x01"}, {"\\8", "8"},     {"\\\"", "\""},   {"\\303\\244", "ä"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Escaped);
        auto file = ParseBilingualFile("a.po", "msgid \"x\"\nmsgstr \"" + c.Escaped + "\"\n");
        ExpectSegments(file, {{"x", 2, c.Text, "x"}});
    }
}

// Each segment keeps its entry's flags and whether it is unfinished; the forms of a plural entry
// share them, and entries after them have their own again.
TEST(FileReaderTest, FlagsAndUnfinishedTargetsBySegment) {
    auto po = ParseBilingualFile("a.po", "#, c-format\nmsgid \"%d\"\nmsgstr \"%d\"\n\n"
                                         "#, fuzzy, c-format\nmsgid \"a\"\nmsgid_plural \"b\"\n"
                                         "msgstr[0] \"x\"\nmsgstr[1] \"y\"\n\n"
                                         "msgid \"c\"\nmsgstr \"z\"\n\n"
                                         "#, c-format\nmsgid \"d\"\nmsgstr \"w\"\n");
    using TFlags = std::vector<std::string>;
    std::vector<std::pair<TFlags, bool>> expected = {
        {{"c-format"}, false}, {{"fuzzy", "c-format"}, true}, {{"fuzzy", "c-format"}, true},
        {{}, false},           {{"c-format"}, false},
    };
    ASSERT_EQ(po.Segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_EQ(po.Flags(po.Segments[i]), expected[i].first);
        EXPECT_EQ(po.Segments[i].Unfinished, expected[i].second);
    }
    EXPECT_EQ(po.Segments[0].FlagSet, po.Segments[4].FlagSet); // one set, kept once

    // Sets met again after many others are kept again, and still each segment's own.
    std::string many;
    for (int i = 0; i < 24; ++i) {
        many += "#, python-format, f" + std::to_string(i % 12) + "\nmsgid \"" + std::to_string(i) +
                "\"\nmsgstr \"x\"\n\n";
    }
    auto repeated = ParseBilingualFile("b.po", many);
    ASSERT_EQ(repeated.Segments.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(repeated.Flags(repeated.Segments[i]),
                  (TFlags{"python-format", "f" + std::to_string(i % 12)}))
            << i;
    }

    auto xliff = ParseBilingualFile(
        "a.xlf", "<xliff version=\"1.2\"><file><body>"
                 "<trans-unit id=\"a\"><source>A</source><target state=\"new\">B</target>"
                 "</trans-unit><trans-unit id=\"b\"><source>C</source><target>D</target>"
                 "</trans-unit></body></file></xliff>");
    ASSERT_EQ(xliff.Segments.size(), 2u);
    EXPECT_TRUE(xliff.Segments[0].Unfinished);
    EXPECT_FALSE(xliff.Segments[1].Unfinished);
    EXPECT_TRUE(xliff.Flags(xliff.Segments[0]).empty());
}

// The texts are kept as UTF-8 and made UTF-16 where they are needed: well-formed text exactly,
// malformed bytes with the same substitutes as every other conversion.
TEST(FileReaderTest, TextsMadeUtf16) {
    const std::string cases[] = {
        "",
        "Datei",
        "Größe €",
        "\xF0\x9F\x98\x80 und \xF4\x8F\xBF\xBF", // beyond the first plane, the last one
        std::string("a\0b", 3),                  // a NUL is a character
        "\xC0\xAF",                              // overlong
        "\xE0\x80\xAF",                          // overlong, three bytes
        "\xED\xA0\x80",                          // a surrogate
        "\xED\x9F\xBF",                          // the last before the surrogates
        "\xF4\x90\x80\x80",                      // beyond U+10FFFF
        "\xF0\x8F\xBF\xBF",                      // overlong, four bytes
        "ab\xC3",                                // cut short at the end
        "\xE2\x82 x",                            // cut short before a blank
        "\x80x",                                 // a continuation byte alone
        "\xF5\x80\x80\x80",                      // no lead byte
        "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80", // the first and last of each
                                                                    // length
    };
    std::u16string reused = u"left over";
    for (const auto& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        AssignUtf16(text, reused);
        EXPECT_EQ(reused, Lintor::Platform::Utf8ToUtf16(text));
        EXPECT_EQ(IsWellFormedUtf8(text),
                  Lintor::Platform::Utf8ToUtf16(text).find(u'\uFFFD') == std::u16string::npos);
    }
}

// The first malformed byte is found wherever it stands against the blocks of ASCII read at once.
TEST(FileReaderTest, FirstMalformedUtf8ByteAtEveryPlace) {
    EXPECT_EQ(FirstMalformedUtf8(""), std::string_view::npos);
    for (std::size_t length = 1; length <= 20; ++length) {
        EXPECT_EQ(FirstMalformedUtf8(std::string(length, 'a')), std::string_view::npos);
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(std::to_string(at) + " of " + std::to_string(length));
            std::string text(length, 'a');
            text[at] = '\xF6';
            EXPECT_EQ(FirstMalformedUtf8(text), at);
            // A well-formed sequence there, cut short when it is the last.
            text.replace(at, 1, "\xC3\xB6");
            EXPECT_EQ(FirstMalformedUtf8(text), std::string_view::npos);
            EXPECT_EQ(FirstMalformedUtf8(text.substr(0, at + 1)), at);
        }
    }
}

// A large text is read in parts that begin at line starts: the first malformed byte of the
// whole is found, be it the last byte of a part, the first of the next, or in a later part
// than another one.
TEST(FileReaderTest, FirstMalformedUtf8InALargeText) {
    const std::string line = "Die Größe der Datei ist unbekannt.\n";
    std::string text;
    while (text.size() < (std::size_t(13) << 20)) {
        text += line;
    }
    ASSERT_EQ(FirstMalformedUtf8(text), std::string_view::npos);
    // In parts of 4 MiB at least, this text is read in three: the second begins after the
    // first line break at or beyond a third.
    const std::size_t third = text.size() / 3;
    const std::size_t partStart = text.find('\n', third) + 1;
    struct TCase {
        const char* Name;
        std::vector<std::size_t> Bad; // places of a lone continuation byte
        std::size_t First;
    };
    const std::vector<TCase> cases = {
        {"the last byte", {text.size() - 1}, text.size() - 1},
        {"a part's first byte", {partStart}, partStart},
        {"the byte before a part", {partStart - 2}, partStart - 2},
        {"two parts, the earlier wins", {2 * third + 5, third / 2}, third / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bad = text;
        for (const std::size_t at : c.Bad) {
            bad[at] = '\x80';
        }
        EXPECT_EQ(FirstMalformedUtf8(bad), c.First);
    }
    // A sequence cut by a part's line break is malformed at its lead byte.
    std::string cut = text;
    cut[partStart - 2] = '\xC3';
    EXPECT_EQ(FirstMalformedUtf8(cut), partStart - 2);
}

TEST(FileReaderTest, PoHonoursTheHeaderCharset) {
    auto file = ReadBilingualFile(Data("latin1.po"));
    ExpectSegments(file, {{"Size", 5, "Größe", "Size"}});
}

TEST(FileReaderTest, TsvWithAndWithoutIdentifierColumn) {
    auto three = ReadBilingualFile(Data("three.tsv"));
    EXPECT_EQ(three.Format, TFileFormat::Tsv);
    ExpectSegments(three, {{"k1", 2, "Haus", "House"}, {"k3", 5, "Baum", "Tree"}});
    EXPECT_EQ(three.Skipped, 1u);

    auto two = ReadBilingualFile(Data("two.tsv"));
    ExpectSegments(two, {{"", 1, "Haus", "House"}, {"", 2, "Baum", "Tree"}});
}

// Quoted fields as spreadsheet programs write them; a segment's line is its row's first line.
TEST(FileReaderTest, TsvWithCarriageReturnsAloneEndsRowsThere) {
    auto file = ParseBilingualFile("a.tsv", "id\tsource\ttarget\rr1\ta\tb\rr2\tc\t\"d\re\"\r");
    ExpectSegments(file, {{"r1", 2, "b", "a"}, {"r2", 3, "d\ne", "c"}});
}

TEST(FileReaderTest, TsvQuotedFields) {
    struct TCase {
        std::string Content;
        std::vector<TExpected> Expected;
    };
    std::vector<TCase> cases = {
        {"k1\t\"a\tb\"\t\"Haus\tTür\"\n", {{"k1", 1, "Haus\tTür", "a\tb"}}},
        {"k1\tx\t\"Zeile eins\nZeile zwei\"\nk2\ty\tBaum\n",
         {{"k1", 1, "Zeile eins\nZeile zwei", "x"}, {"k2", 3, "Baum", "y"}}},
        {"\"Er sagt \"\"Hallo\"\"\"\t\"\"\"Hallo\"\", sagt sie\"\n",
         {{"", 1, "\"Hallo\", sagt sie", "Er sagt \"Hallo\""}}},
        // A quote inside an unquoted field is an ordinary character.
        {"5\" screen\tEin 5\"-Bildschirm \"\"x\n",
         {{"", 1, "Ein 5\"-Bildschirm \"\"x", "5\" screen"}}},
        // A quoted header, a quoted empty target (skipped), CRLF rows, a multi-line id.
        {"\"id\"\t\"source\"\t\"target\"\r\n\"a\r\nb\"\t\"x\"\t\"\"\r\nc\t\"y\"\t\"Dach\"\r\n",
         {{"c", 4, "Dach", "y"}}},
        // Text after the closing quote is kept.
        {"x\t\"Haus\" am See\n", {{"", 1, "Haus am See", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Content);
        ExpectSegments(ParseBilingualFile("quoted.tsv", c.Content), c.Expected);
    }
}

// A segment's sizes are kept in its record up to a bound each, and in front of its texts
// beyond: texts on both sides of each bound read back as they were given, beside small ones,
// whether added one by one or read from a TSV file in parts.
TEST(FileReaderTest, TextsOnBothSidesOfTheRecordsBoundsReadBackAsGiven) {
    struct TSizes {
        std::size_t Id, Source, Target;
    };
    const std::vector<TSizes> sizes = {
        {0, 0, 1},    {1022, 2047, 2047}, {1023, 1, 1}, {1, 2048, 1},
        {1, 1, 2048}, {1024, 0, 70000},   {2, 3, 4},
    };
    auto text = [](char letter, std::size_t size) { return std::string(size, letter); };
    TBilingualFile added;
    std::string tsv;
    for (const TSizes& s : sizes) {
        for (const TSizes& t : {s, TSizes{1, 1, 1}}) {
            added.AddSegment(text('i', t.Id), 1, text('s', t.Source), text('t', t.Target));
            tsv += text('i', t.Id) + "\t" + text('s', t.Source) + "\t" + text('t', t.Target) + "\n";
        }
    }
    for (const TBilingualFile& file :
         {added, ReadTsvFile("a.tsv", tsv, 1000), ReadTsvFile("a.tsv", tsv, tsv.size())}) {
        ASSERT_EQ(file.Segments.size(), 2 * sizes.size());
        for (std::size_t i = 0; i < file.Segments.size(); ++i) {
            const TSizes s = i % 2 == 0 ? sizes[i / 2] : TSizes{1, 1, 1};
            SCOPED_TRACE("segment " + std::to_string(i));
            EXPECT_EQ(file.UnitId(file.Segments[i]), text('i', s.Id));
            EXPECT_EQ(file.Source(file.Segments[i]), text('s', s.Source));
            EXPECT_EQ(file.Target(file.Segments[i]), text('t', s.Target));
        }
    }
}

// What a reading of a TSV file yields: its rows, or its mistake.
struct TTsvOutcome {
    std::vector<std::vector<std::string>> Rows; // id, line, source, target
    std::size_t Skipped = 0;
    std::string Texts; // the file's, which hold the rows' texts and nothing else
    std::string Error;
    bool operator==(const TTsvOutcome&) const = default;
};

TTsvOutcome ReadTsvOutcome(const std::string& content, std::size_t partBytes) {
    TTsvOutcome outcome;
    try {
        auto file = ReadTsvFile("a.tsv", content, partBytes);
        for (const auto& segment : file.Segments) {
            outcome.Rows.push_back({std::string(file.UnitId(segment)), std::to_string(segment.Line),
                                    std::string(file.Source(segment)),
                                    std::string(file.Target(segment))});
        }
        outcome.Skipped = file.Skipped;
        outcome.Texts = file.Texts;
    } catch (const TReadError& error) {
        outcome.Error = error.what();
    }
    return outcome;
}

// Read in parts side by side, a file is the one read in one: its rows, their lines, the rows
// skipped, its texts one after the other without room between them, and the first mistake in
// the file's order, wherever the parts begin (here at every line start: a row is the last of
// one part, then the first of the next), also where a quoted field runs over a part's start.
TEST(FileReaderTest, TsvReadInPartsIsTheFileReadInOne) {
    struct TCase {
        std::string Content;
        std::vector<std::vector<std::string>> Rows; // as read in one, when it holds no mistake
        std::string Error;
    };
    std::vector<TCase> cases = {
        {"id\tsource\ttarget\r\nk1\tHouse\tHaus\r\n\r\nk2\t\"two\nlines\"\t\"zwei\n\nZeilen\"\r\n"
         "k3\tx\t \nk4\t\"a\"\"b\"\tDach\nk5\ty\t\"Baum\"\n",
         {{"k1", "2", "House", "Haus"},
          {"k2", "4", "two\nlines", "zwei\n\nZeilen"},
          {"k4", "9", "a\"b", "Dach"},
          {"k5", "10", "y", "Baum"}},
         ""},
        {"a\tb\nc\t\"d\ne\"\nf\tg",
         {{"", "1", "a", "b"}, {"", "2", "c", "d\ne"}, {"", "4", "f", "g"}},
         ""},
        // Mistakes in several rows: the first is told.
        {"a\tb\nc\td\ne\nf\tg\th\n\"i\tj\n",
         {},
         "a.tsv:3: expected 2 tab-separated columns as in the first row, found 1"},
        {"a\tb\nc\t\"d\ne\"\tx\nf\tg\th\n",
         {},
         "a.tsv:2: expected 2 tab-separated columns as in the first row, found 3"},
        {"a\tb\nc\td\nd\t\"open\ne\tf\ng\n",
         {},
         "a.tsv:3: malformed TSV: quoted field without closing quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Content);
        const TTsvOutcome whole = ReadTsvOutcome(c.Content, c.Content.size());
        EXPECT_EQ(whole.Rows, c.Rows);
        EXPECT_EQ(whole.Error, c.Error);
        std::string texts;
        for (const auto& r : c.Rows) {
            texts += r[0] + r[2] + r[3];
        }
        EXPECT_EQ(whole.Texts, texts);
        for (std::size_t partBytes = 1; partBytes <= c.Content.size() / 2; ++partBytes) {
            SCOPED_TRACE("parts of " + std::to_string(partBytes) + " bytes");
            EXPECT_EQ(ReadTsvOutcome(c.Content, partBytes), whole);
        }
    }
    // A file large enough to be read in parts as it stands.
    std::string large = "id\tsource\ttarget\n";
    for (int i = 0; large.size() < (std::size_t(3) << 20); ++i) {
        large += "k" + std::to_string(i) + "\tThe house\t" +
                 (i % 7 == 0 ? "\"Das\nHaus\"" : "Das Haus " + std::to_string(i)) + "\n";
    }
    const TTsvOutcome inParts = ReadTsvOutcome(large, 0);
    EXPECT_EQ(inParts, ReadTsvOutcome(large, large.size()));
    EXPECT_TRUE(inParts.Error.empty());
}

TEST(FileReaderTest, FormatFollowsContentBeforeExtension) {
    // An XLIFF file under a neutral name, a PO catalog without its extension, a TSV file.
    std::string xliff = "<xliff version='1.2'><file target-language='de'><body><trans-unit "
                        "id='a'><source>x</source><target>y</target></trans-unit></body></file>"
                        "</xliff>";
    EXPECT_EQ(ParseBilingualFile("export.txt", xliff).Format, TFileFormat::Xliff12);
    EXPECT_EQ(ParseBilingualFile("catalog", "msgid \"a\"\nmsgstr \"b\"\n").Format, TFileFormat::Po);
    EXPECT_EQ(ParseBilingualFile("list.txt", "a\tb\n").Format, TFileFormat::Tsv);
}

// With a byte-order mark, or without one as the declaration's first characters tell.
TEST(FileReaderTest, Utf16And32XliffWithAndWithoutByteOrderMarkKeepItsLines) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<xliff version=\"1.2\">\n"
                       "<file target-language=\"de\"><body>\n<trans-unit id=\"a\">"
                       "<source>x</source>\n<target>Größe</target></trans-unit></body></file>"
                       "</xliff>";
    std::u16string units = Lintor::Platform::Utf8ToUtf16(text);
    auto encode = [&](std::string bytes, bool bigEndian, int width) {
        for (char16_t c : units) {
            std::string unit(width, '\0');
            unit[bigEndian ? width - 1 : 0] = static_cast<char>(c & 0xFF);
            unit[bigEndian ? width - 2 : 1] = static_cast<char>(c >> 8);
            bytes += unit;
        }
        return bytes;
    };
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    std::vector<TCase> cases = {
        {"UTF-16LE with a mark", encode("\xFF\xFE", false, 2)},
        {"UTF-16BE with a mark", encode("\xFE\xFF", true, 2)},
        {"UTF-16LE", encode("", false, 2)},
        {"UTF-16BE", encode("", true, 2)},
        {"UTF-32LE", encode("", false, 4)},
        {"UTF-32BE", encode("", true, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto file = ParseBilingualFile("utf16.xlf", c.Bytes);
        ExpectSegments(file, {{"a", 5, "Größe", "x"}});
    }
    // Without the declaration's "<?" the zero bytes tell nothing: no guess is made.
    EXPECT_THROW(ParseBilingualFile("utf16.xlf", std::string("<\0x\0", 4)), TReadError);
}

TEST(FileReaderTest, DeclaredEightBitEncodingIsConverted) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tmx version=\"1.4\"><header "
        "srclang=\"en\"/><body><tu><tuv xml:lang=\"en\"><seg>Size</seg></tuv><tuv "
        "xml:lang=\"de\"><seg>Gr\xf6\xdf"
        "e</seg></tuv></tu></body></tmx>";
    ExpectSegments(ParseBilingualFile("latin1.tmx", text), {{"", 1, "Größe", "Size"}});
}

// Each mistake a user can make gives one line with the file and, where it applies, the line.
TEST(FileReaderTest, ErrorsNameTheFileAndLine) {
    struct TCase {
        std::string Name;
        std::string Message;
    };
    std::vector<TCase> cases = {
        {"bad.xlf", "bad.xlf:5: malformed XML: "},
        {"bad.po", "bad.po:4: malformed PO: string without closing quote"},
        {"notes.txt", "notes.txt: unknown format"},
        {"missing.xlf", "missing.xlf: no such file"},
        {"", ": is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadBilingualFile(Data(c.Name));
            ADD_FAILURE() << "no error";
        } catch (const TReadError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(c.Message), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(FileReaderTest, MalformedContentGivesReadErrors) {
    struct TCase {
        const char* Path;
        std::string Content;
        const char* Message;
    };
    std::vector<TCase> cases = {
        {"a.po", "msgstr \"x\"\n", "a.po:1: malformed PO: msgstr in the wrong place"},
        {"a.po", "msgid \"x\"\n\nmsgid \"y\"\nmsgstr \"\"\n",
         "a.po:1: malformed PO: msgid without msgstr"},
        {"a.po", "msgid \"x\"\nmsgstr[0] \"y\"\n", "a.po:2: malformed PO: unexpected msgstr[0]"},
        {"a.po", "msgid \"x\" junk\nmsgstr \"y\"\n", "a.po:1: malformed PO: unexpected text"},
        {"a.po", "\"x\"\n", "a.po:1: malformed PO: a string continuation"},
        {"a.po", "msgid \"x\"\nmsgtxt \"y\"\n", "a.po:2: malformed PO: unknown keyword"},
        {"a.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-SET\\n\"\n",
         "unknown charset \"NO-SUCH-SET\""},
        {"a.tsv", "a\tb\tc\td\n", "a.tsv:1: expected 2 tab-separated columns"},
        {"a.tsv", "a\tb\n\nc\n", "a.tsv:3: expected 2 tab-separated columns as in the first row"},
        {"a.tsv", "a\t\"b\nc\"\nd\n",
         "a.tsv:3: expected 2 tab-separated columns as in the first row"},
        // An unclosed quote names the line where its field began, not the row's or the last.
        {"a.tsv", "a\tb\n\"x\ny\"\t\"open\nrest\n",
         "a.tsv:3: malformed TSV: quoted field without closing quote"},
        {"a.tsv", "a\t\"b\"\"\n", "a.tsv:1: malformed TSV: quoted field without closing quote"},
        // Bytes of another encoding, which would become substitutes: the line of the first.
        {"a.tsv",
         "a\tb\n\"c\nd\"\tGr\xF6\xDF"
         "e\n",
         "a.tsv:3: malformed TSV: not valid UTF-8 (save the file as UTF-8 or UTF-16)"},
        {"a.tsv",
         "a\tb\rc\tGr\xF6\xDF"
         "e\r",
         "a.tsv:2: malformed TSV: not valid UTF-8"},
        {"a.tsv", "a\tb\xC3", "a.tsv:1: malformed TSV: not valid UTF-8"},
        {"a.xlf", "<root/>", "a.xlf:1: unknown format: an XML file with the root element <root>"},
        {"a.xlf", "not xml", "a.xlf: malformed XML"},
        {"a.tsv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\t", 18),
         "a.tsv: unknown format: a binary file"},
        {"a.xlf", "<xliff><file>\n<body>", "a.xlf:2: malformed XML"},
        {"a.xlf",
         "<xliff>\n<file>Gr\xF6\xDF"
         "e</file></xliff>",
         "a.xlf:2: malformed XML: not valid UTF-8 (a file in another encoding names it in its "
         "XML declaration)"},
        {"a.xlf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff>\n\xC3</xliff>",
         "a.xlf:3: malformed XML: not valid UTF-8"},
        {"a.xml", "<?xml version=\"1.0\" encoding=\"NO-SUCH-SET\"?><xliff/>",
         "a.xml:1: unknown encoding"},
        {"a.xlf", std::string("<xliff>\n<file>\0</file></xliff>", 28),
         "a.xlf:2: malformed XML: a NUL byte"},
        // The target would end at a NUL, and the rest go unchecked.
        {"a.po", "msgid \"x\"\nmsgstr \"Ha\\0us\"\n",
         "a.po:2: malformed PO: an escape for the NUL character"},
        {"a.po", "msgid \"x\"\nmsgstr \"Ha\\x00us\"\n",
         "a.po:2: malformed PO: an escape for the NUL character"},
        {"a.po", "msgid \"x\"\nmsgstr \"Ha\\000us\"\n",
         "a.po:2: malformed PO: an escape for the NUL character"},
        // A charset that does not spell the keywords in ASCII, and bytes the charset lacks.
        {"a.po",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-16\\n\"\n\nmsgid \"a\"\n"
         "msgstr \"b\"\n",
         "a.po:2: the PO header declares charset UTF-16, but the file is not in it"},
        {"a.po",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"a\"\n"
         "msgstr \"Gr\xF6\xDF"
         "e\"\n",
         "a.po:5: malformed PO: the message is not valid UTF-8"},
        {"a.po",
         "msgid \"a\"\nmsgstr \"Gr\xF6\xDF"
         "e\"\n",
         "a.po:2: malformed PO: the message is not valid UTF-8 (the header names no charset)"},
        {"a.po",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Shift_JIS\\n\"\n\nmsgid "
         "\"a\"\nmsgstr \"\x82\"\n",
         "a.po:5: malformed PO: the message is not valid Shift_JIS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Content);
        try {
            ParseBilingualFile(c.Path, c.Content);
            ADD_FAILURE() << "no error";
        } catch (const TReadError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
        }
    }
}

// Only regular files and FIFOs are read, up to the size limit; every error names the file.
TEST(FileReaderTest, WhatIsReadFromTheFileSystem) {
    TTestTmpDir folder;
    ASSERT_FALSE(folder.Path.empty());
    namespace fs = std::filesystem;
    fs::path base = folder.Path;
    std::string tsv = "a\tDas Haus\n";
    std::ofstream(base / "ok.tsv") << tsv;
    fs::create_symlink(base / "loop1", base / "loop2");
    fs::create_symlink(base / "loop2", base / "loop1");
    fs::create_symlink(base / "nowhere", base / "dangling");
    struct TCase {
        std::string Path;
        std::size_t MaxSize;
        std::string Message; // empty: read
    };
    std::vector<TCase> cases = {
        {(base / "ok.tsv").string(), tsv.size(), ""},
        {(base / "ok.tsv").string(), tsv.size() - 1, "larger than the limit of 10 bytes"},
        {(base / "loop1").string(), DefaultMaxFileSize, "a loop of symbolic links"},
        {(base / "dangling").string(), DefaultMaxFileSize, "a symbolic link to no file"},
        {(base / "none.tsv").string(), DefaultMaxFileSize, "no such file"},
        {"/dev/zero", DefaultMaxFileSize, "not a regular file"},
        {"/dev/null", DefaultMaxFileSize, "not a regular file"},
        {folder.Path, DefaultMaxFileSize, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path + " " + std::to_string(c.MaxSize));
        try {
            auto file = ReadBilingualFile(c.Path, c.MaxSize);
            EXPECT_TRUE(c.Message.empty()) << "read, not refused";
            EXPECT_EQ(file.Segments.size(), 1u);
        } catch (const TReadError& error) {
            EXPECT_FALSE(c.Message.empty()) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(c.Path + ": ", 0), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
        }
    }

    // A stream has no size to look at first: it is cut off one byte past the limit.
    for (std::size_t limit : {tsv.size(), tsv.size() - 1}) {
        std::istringstream in(tsv);
        try {
            EXPECT_EQ(ReadBilingualStream("<stdin>", in, limit).Segments.size(), 1u);
            EXPECT_EQ(limit, tsv.size());
        } catch (const TReadError& error) {
            EXPECT_EQ(limit, tsv.size() - 1);
            EXPECT_EQ(std::string(error.what()).rfind("<stdin>: larger than the limit", 0), 0u)
                << error.what();
        }
    }
}

TEST(FileReaderTest, DeepInlineNestingIsAnErrorNotACrash) {
    std::string target;
    for (int i = 0; i < 100000; ++i) {
        target += "<g>";
    }
    target += "x";
    for (int i = 0; i < 100000; ++i) {
        target += "</g>";
    }
    std::string text = "<xliff version='1.2'><file><body><trans-unit id='a'><target>" + target +
                       "</target></trans-unit></body></file></xliff>";
    EXPECT_THROW(ParseBilingualFile("deep.xlf", text), TReadError);
}

TEST(FileReaderTest, GermanLanguageTags) {
    for (const char* tag : {"de", "DE", "de-DE", "de_AT", "de-CH-1996"}) {
        EXPECT_TRUE(IsGermanLanguage(tag)) << tag;
    }
    for (const char* tag : {"", "d", "dea", "en-DE", "fr", "des"}) {
        EXPECT_FALSE(IsGermanLanguage(tag)) << tag;
    }
}

TEST(FileReaderTest, LineIndex) {
    TLineIndex lines("a\nbc\n\nd");
    EXPECT_EQ(lines.LineOf(0), 1);
    EXPECT_EQ(lines.LineOf(1), 1);
    EXPECT_EQ(lines.LineOf(2), 2);
    EXPECT_EQ(lines.LineOf(5), 3);
    EXPECT_EQ(lines.LineOf(6), 4);
    // CR LF is one line end, CR alone another, as XML reads them.
    TLineIndex mixed("a\r\nb\rc\r");
    for (auto [offset, line] : {std::pair{0, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}}) {
        EXPECT_EQ(mixed.LineOf(static_cast<std::size_t>(offset)), line) << offset;
    }
}

} // namespace
