#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BilingualFile.h"
#include "TextInput.h"
#include "platform/Charset.h"

using namespace Lintor::Host;

namespace {

std::string Data(const std::string& name) {
    return std::string(LINTOR_TEST_DATA) + "/" + name;
}

std::string Utf8(const std::u16string& text) {
    return Lintor::Platform::Utf16ToUtf8(text);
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
        EXPECT_EQ(file.Segments[i].UnitId, expected[i].Id);
        EXPECT_EQ(file.Segments[i].Line, expected[i].Line);
        EXPECT_EQ(Utf8(file.Segments[i].Target), expected[i].Target);
        if (!expected[i].Source.empty()) {
            EXPECT_EQ(Utf8(file.Segments[i].Source), expected[i].Source);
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

TEST(FileReaderTest, FormatFollowsContentBeforeExtension) {
    // An XLIFF file under a neutral name, a PO catalog without its extension, a TSV file.
    std::string xliff = "<xliff version='1.2'><file target-language='de'><body><trans-unit "
                        "id='a'><source>x</source><target>y</target></trans-unit></body></file>"
                        "</xliff>";
    EXPECT_EQ(ParseBilingualFile("export.txt", xliff).Format, TFileFormat::Xliff12);
    EXPECT_EQ(ParseBilingualFile("catalog", "msgid \"a\"\nmsgstr \"b\"\n").Format, TFileFormat::Po);
    EXPECT_EQ(ParseBilingualFile("list.txt", "a\tb\n").Format, TFileFormat::Tsv);
}

TEST(FileReaderTest, Utf16XliffWithByteOrderMarkKeepsItsLines) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<xliff version=\"1.2\">\n"
                       "<file target-language=\"de\"><body>\n<trans-unit id=\"a\">"
                       "<source>x</source>\n<target>Größe</target></trans-unit></body></file>"
                       "</xliff>";
    std::u16string units = Lintor::Platform::Utf8ToUtf16(text);
    std::string bytes = "\xFF\xFE";
    for (char16_t c : units) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    auto file = ParseBilingualFile("utf16.xlf", bytes);
    ExpectSegments(file, {{"a", 5, "Größe", "x"}});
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
        {"a.xlf", "<root/>", "a.xlf:1: unknown format: an XML file with the root element <root>"},
        {"a.xlf", "not xml", "a.xlf: malformed XML"},
        {"a.tsv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\t", 18),
         "a.tsv: unknown format: a binary file"},
        {"a.xlf", "<xliff><file>\n<body>", "a.xlf:2: malformed XML"},
        {"a.xml", "<?xml version=\"1.0\" encoding=\"NO-SUCH-SET\"?><xliff/>",
         "a.xml:1: unknown encoding"},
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
}

} // namespace
