#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <streambuf>

#include "CheckText.h"
#include "Report.h"
#include "platform/Charset.h"

using namespace Lintor::Host;

namespace {

// The words as the speller sees them: never inside a tag, a placeholder or an address.
TEST(ReportTest, WordPlacesAreTheTargetsWordsOnly) {
    struct TCase {
        std::u16string Text;
        std::vector<std::pair<std::size_t, std::size_t>> Expected;
    };
    std::vector<TCase> cases = {
        {u"Das Haus", {{0, 3}, {4, 4}}},
        {u"<li>li</li>", {{4, 2}}},
        {u"<g id=\"1\">Haus</g>", {{10, 4}}},
        {u"Haus {0}", {{0, 4}}},
        {u"Hausboot", {{0, 8}}},
        {u"ca. zehn", {{0, 3}, {4, 4}}},
        {u"http://haus.de Haus", {{15, 4}}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
        EXPECT_EQ(WordPlaces(c.Text), c.Expected);
    }
}

// Each row names its file and segment, over files of one, none and several segments.
TEST(ReportTest, SegmentTableRowsRunThroughTheFiles) {
    std::vector<TBilingualFile> files(4);
    files[0].AddSegment("a", 1, "s", "t");
    files[2].AddSegment("b", 1, "s", "t");
    files[2].AddSegment("c", 2, "s", "t");
    files[3].AddSegment("d", 1, "s", "t");
    TSegmentTable table = BuildSegmentTable(files);
    ASSERT_EQ(table.size(), 4u);
    const std::pair<std::size_t, std::size_t> expected[] = {{0, 0}, {2, 0}, {2, 1}, {3, 0}};
    for (std::size_t row = 0; row < table.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table[row].File, &files[expected[row].first]);
        EXPECT_EQ(table[row].Segment, &files[expected[row].first].Segments[expected[row].second]);
    }
    EXPECT_TRUE(BuildSegmentTable({}).empty());
}

struct TFixture {
    TBilingualFile File;
    TSegmentTable Table;
    TCheckResult Result;
    TRunSummary Summary;

    TFixture() {
        File.Path = "a,b.po";
        File.AddSegment("ctx|Say \"hi\"", 3, "Say \"hi\"", "Sag \"Halo\", bitte");
        File.AddSegment("", 7, "Line\nbreak", "Halo\nZeile");
        Table.Add(File);
        Result.Words.push_back({u"halo", {0, 1}, {}});
        Result.InstanceCount = 2;
        Summary = {1, 2, 1};
    }

    std::string Write(TReportFormat format, bool colour = false) {
        std::ostringstream out;
        WriteReport(out, Result, Table, Summary, {format, colour});
        return out.str();
    }
};

TEST(ReportTest, TextKeepsOneLinePerInstance) {
    TFixture fixture;
    EXPECT_EQ(fixture.Write(TReportFormat::Text),
              "Halo (2)\n"
              "  a,b.po:3 [ctx|Say \"hi\"]  Sag \"⟦Halo⟧\", bitte\n"
              "  a,b.po:7  ⟦Halo⟧\\nZeile\n"
              "1 word reported (2 instances) in 2 segments of 1 file; 1 without a target "
              "skipped\n");
    std::string coloured = fixture.Write(TReportFormat::Text, true);
    EXPECT_NE(coloured.find("\x1b[1;31mHalo\x1b[0m"), std::string::npos);
    EXPECT_EQ(coloured.find("⟦"), std::string::npos);
}

// Suggestions are asked for the spelling the report shows: the word as the speller saw it,
// without an accelerator marker, and the key only where no instance holds the word.
TEST(ReportTest, FirstSpellingsAreTheReportsSpellings) {
    struct TCase {
        std::u16string Source;
        std::u16string Target;
        std::u16string Key;
        std::u16string Expected;
    };
    std::vector<TCase> cases = {
        {u"&Paste", u"E&infgen", u"einfgen", u"Einfgen"}, {u"_Open", u"Ö_fnen", u"öfnen", u"Öfnen"},
        {u"_File", u"_Dattei", u"dattei", u"Dattei"},     {u"Open", u"Öfnen", u"öfnen", u"Öfnen"},
        {u"Open", u"Öfnen", u"dattei", u"dattei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Target.begin(), c.Target.end()));
        TBilingualFile file;
        file.Path = "menu.po";
        file.AddSegment("", 1, Lintor::Platform::Utf16ToUtf8(c.Source),
                        Lintor::Platform::Utf16ToUtf8(c.Target));
        TSegmentTable table;
        table.Add(file);
        TCheckResult result;
        result.Words.push_back({c.Key, {0}, {}});
        auto spellings = FirstSpellings(result.Words, table, {});
        ASSERT_EQ(spellings.size(), 1u);
        EXPECT_EQ(spellings[0], c.Expected);
        std::ostringstream report;
        WriteReport(report, result, table, {}, {TReportFormat::Text, false});
        auto shown = Lintor::Platform::Utf8ToUtf16(report.str());
        EXPECT_EQ(shown.substr(0, shown.find(u" (")), spellings[0]);
    }

    // A first row that does not hold the word leaves it to the next that does; rows shared by
    // several words give each its own.
    TBilingualFile file;
    file.Path = "menu.po";
    file.AddSegment("", 1, "", "Das Haus");
    file.AddSegment("", 2, "&Paste", "Öfnen E&infgen");
    TSegmentTable table;
    table.Add(file);
    std::vector<TReportedWord> words = {
        {u"einfgen", {0, 1}, {}}, {u"öfnen", {1}, {}}, {u"dattei", {0, 1}, {}}};
    EXPECT_EQ(FirstSpellings(words, table, {}),
              (std::vector<std::u16string>{u"Einfgen", u"Öfnen", u"dattei"}));
}

TEST(ReportTest, CsvQuotesFieldsThatNeedIt) {
    TFixture fixture;
    EXPECT_EQ(fixture.Write(TReportFormat::Csv),
              "word,count,file,id,line,source,target\r\n"
              "Halo,2,\"a,b.po\",\"ctx|Say \"\"hi\"\"\",3,\"Say \"\"hi\"\"\",\"Sag \"\"Halo\"\", "
              "bitte\"\r\n"
              "Halo,2,\"a,b.po\",,7,\"Line\nbreak\",\"Halo\nZeile\"\r\n");
}

TEST(ReportTest, JsonEscapesTextsAndGivesMarkPositions) {
    TFixture fixture;
    std::string json = fixture.Write(TReportFormat::Json);
    EXPECT_NE(json.find("\"id\": \"ctx|Say \\\"hi\\\"\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"target\": \"Halo\\nZeile\", \"marks\": [[0, 4]]"), std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"word\": \"Halo\", \"spellings\": [\"Halo\"], \"key\": \"halo\", "
                        "\"count\": 2, \"instances\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"summary\": {\"files\": 1, \"segments\": 2, \"skipped\": 1, \"failed\": "
                        "0, \"words\": 1, \"instances\": 2, \"only_remembered\": false}"),
              std::string::npos)
        << json;

    fixture.Result = {};
    EXPECT_EQ(fixture.Write(TReportFormat::Json),
              "{\n  \"words\": [],\n  \"summary\": {\"files\": 1, \"segments\": 2, \"skipped\": 1, "
              "\"failed\": 0, \"words\": 0, \"instances\": 0, \"only_remembered\": false}\n}\n");
}

// A target of n units: "Wort " repeated, with the unknown word at the given unit positions.
struct TLongFixture {
    TBilingualFile File;
    TSegmentTable Table;
    TCheckResult Result;

    TLongFixture(std::size_t length, std::vector<std::size_t> places,
                 std::size_t sourceLength = 4) {
        std::u16string target(length, u'x');
        for (std::size_t i = 4; i < length; i += 5) {
            target[i] = u' ';
        }
        for (std::size_t at : places) {
            target.replace(at, 4, u"Halo");
        }
        File.Path = "long.tsv";
        File.AddSegment("id", 2, std::string(sourceLength, 's'),
                        Lintor::Platform::Utf16ToUtf8(target));
        Table.Add(File);
        Result.Words.push_back({u"halo", std::vector<std::size_t>(places.size(), 0), {}});
        Result.InstanceCount = places.size();
    }

    std::string Write(TReportFormat format) {
        std::ostringstream out;
        WriteReport(out, Result, Table, {1, 1, 0}, {format, false});
        return out.str();
    }
};

std::vector<std::string> InstanceLines(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream stream(report);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("  long.tsv:2", 0) == 0) {
            lines.push_back(line.substr(line.find("]  ") + 3));
        }
    }
    return lines;
}

TEST(ReportTest, ShortTargetsArePrintedWholeLongOnesAroundEachInstance) {
    // The last length printed whole, and the first one that is not.
    auto whole =
        InstanceLines(TLongFixture(ReportWholeTarget, {0, 200}).Write(TReportFormat::Text));
    ASSERT_EQ(whole.size(), 2u);
    // Each instance marks its own place, and only that.
    EXPECT_EQ(whole[0].find("⟦Halo⟧"), 0u) << whole[0];
    EXPECT_EQ(whole[1].find("⟦Halo⟧"), 200u) << whole[1];
    EXPECT_EQ(whole[0].find("…"), std::string::npos);
    EXPECT_EQ(whole[0].size(), ReportWholeTarget + std::string("⟦⟧").size());

    auto cut =
        InstanceLines(TLongFixture(ReportWholeTarget + 1, {0, 200}).Write(TReportFormat::Text));
    ASSERT_EQ(cut.size(), 2u);
    // The first instance stands at the start, the second in the middle: each its own window.
    EXPECT_EQ(cut[0].rfind("⟦Halo⟧", 0), 0u) << cut[0];
    EXPECT_TRUE(cut[0].ends_with("…")) << cut[0];
    EXPECT_EQ(cut[1].find("⟦Halo⟧"), std::string("…").size() + ReportContextUnits) << cut[1];
    EXPECT_TRUE(cut[1].ends_with("…")) << cut[1];
}

TEST(ReportTest, EveryFormatBoundsItsContext) {
    // 100,000 units with 2,000 instances: each instance costs its window, not the whole target.
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 100000; at += 50) {
        places.push_back(at);
    }
    TLongFixture fixture(100000, places, 5000);
    // The quadratic report would be 200 MB; a bounded one is its windows and the cut source.
    std::size_t perInstance = ReportWholeTarget + 2 * ReportContextUnits + 300;
    for (auto format : {TReportFormat::Text, TReportFormat::Json, TReportFormat::Csv}) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_LT(fixture.Write(format).size(), places.size() * perInstance + 1000);
    }

    // JSON says where the window stands; its marks stay positions in the whole target.
    std::string json = fixture.Write(TReportFormat::Json);
    EXPECT_NE(json.find("\"source_length\": 5000"), std::string::npos);
    EXPECT_NE(json.find(", \"target_start\": " + std::to_string(1000 - ReportContextUnits) +
                        ", \"target_length\": 100000, \"marks\": [[1000, 4]]}"),
              std::string::npos)
        << json.substr(0, 3000);

    std::string csv = fixture.Write(TReportFormat::Csv);
    EXPECT_NE(csv.find(",long.tsv,id,2," + std::string(ReportWholeTarget, 's') + "…,…"),
              std::string::npos)
        << csv.substr(0, 2000);
}

// A word longer than a workbook cell holds is cut, not a failed report.
TEST(ReportTest, XlsxCutsAWordLongerThanACell) {
    for (std::size_t length : {std::size_t(100), std::size_t(40000)}) {
        SCOPED_TRACE(length);
        std::u16string word(length, u'a');
        TBilingualFile file;
        file.Path = "giant.tsv";
        file.AddSegment("id", 2, "x", "Das " + Lintor::Platform::Utf16ToUtf8(word));
        TSegmentTable table;
        table.Add(file);
        TCheckResult result;
        result.Words.push_back({word, {0}, {}});
        result.InstanceCount = 1;
        std::string path = testing::TempDir() + "giant.xlsx";
        EXPECT_EQ(WriteXlsxReport(path, result, table, {TReportFormat::Xlsx, false, false}), "");
        std::remove(path.c_str());
    }
}

// A row keeps the places of the words reported there: each of two reported words of a row marks
// its own place, and an accelerator marker is still left out of the spelling.
TEST(ReportTest, EachReportedWordOfARowMarksItsOwnPlace) {
    TBilingualFile file;
    file.Path = "two.po";
    file.AddSegment("", 1, "_Open the file", "Ö_fnen Sie die Dattei Dattei");
    TSegmentTable table;
    table.Add(file);
    TCheckResult result;
    result.Words.push_back({u"dattei", {0, 0}, {}});
    result.Words.push_back({u"öfnen", {0}, {}});
    result.InstanceCount = 3;
    std::ostringstream out;
    WriteReport(out, result, table, {}, {TReportFormat::Text, false});
    EXPECT_EQ(out.str(), "Dattei (2)\n"
                         "  two.po:1  Ö_fnen Sie die ⟦Dattei⟧ Dattei\n"
                         "  two.po:1  Ö_fnen Sie die Dattei ⟦Dattei⟧\n"
                         "Öfnen (1)\n"
                         "  two.po:1  ⟦Ö_fnen⟧ Sie die Dattei Dattei\n"
                         "2 words reported (3 instances) in 0 segments of 0 files\n");
}

// The nth instance of a word in a row marks the nth place there, also when the rows of the word
// come back to a row after a later one.
TEST(ReportTest, AnInstanceInARowMetAgainMarksTheNextPlace) {
    TBilingualFile file;
    file.Path = "back.po";
    file.AddSegment("", 1, "", "Die Dattei");
    file.AddSegment("", 2, "", "Dattei und Dattei");
    TSegmentTable table;
    table.Add(file);
    TCheckResult result;
    result.Words.push_back({u"dattei", {1, 0, 1}, {}});
    result.InstanceCount = 3;
    std::ostringstream out;
    WriteReport(out, result, table, {}, {TReportFormat::Text, false});
    EXPECT_EQ(out.str(), "Dattei (3)\n"
                         "  back.po:2  ⟦Dattei⟧ und Dattei\n"
                         "  back.po:1  Die ⟦Dattei⟧\n"
                         "  back.po:2  Dattei und ⟦Dattei⟧\n"
                         "1 word reported (3 instances) in 0 segments of 0 files\n");
}

// A name of letters only for each number, as many as wanted.
std::string WordName(std::size_t i) {
    std::string name = "X";
    for (std::size_t n = i; n > 0 || name.size() == 1; n /= 26) {
        name += static_cast<char>('a' + n % 26);
    }
    return name;
}

// Words of one instance each, one row each: more than are worked out side by side.
struct TManyWordsFixture {
    static constexpr std::size_t Words = 30000;
    TBilingualFile File;
    TSegmentTable Table;
    TCheckResult Result;
    std::vector<std::string> Names;

    TManyWordsFixture() {
        File.Path = "many.po";
        for (std::size_t i = 0; i < Words; ++i) {
            Names.push_back(WordName(i));
            File.AddSegment("", static_cast<int>(i + 1), "", "Das " + Names[i]);
        }
        Table.Add(File);
        for (std::size_t i = 0; i < Words; ++i) {
            std::string key = Names[i];
            key[0] = 'x';
            Result.Words.push_back({Lintor::Platform::Utf8ToUtf16(key), {i}, {}});
        }
        Result.InstanceCount = Words;
    }
};

// A report of more words than are worked out side by side comes out whole and in the words'
// order, whichever part is done first.
TEST(ReportTest, ALargeReportKeepsTheWordsOrder) {
    TManyWordsFixture fixture;
    std::string expected;
    for (std::size_t i = 0; i < fixture.Words; ++i) {
        const auto& name = fixture.Names[i];
        expected += name + " (1)\n  many.po:" + std::to_string(i + 1) + "  Das ⟦" + name + "⟧\n";
    }
    expected += "30000 words reported (30000 instances) in 0 segments of 0 files\n";
    for (int round = 0; round < 3; ++round) {
        std::ostringstream out;
        WriteReport(out, fixture.Result, fixture.Table, {}, {TReportFormat::Text, false});
        ASSERT_EQ(out.str(), expected);
    }

    // The page's table of words and its sections are made apart: both keep the order.
    std::ostringstream page;
    WriteReport(page, fixture.Result, fixture.Table, {}, {TReportFormat::Html, false});
    std::string html = page.str();
    std::size_t inTable = 0, inSections = 0;
    for (std::size_t i = 0; i < fixture.Words; ++i) {
        const auto& name = fixture.Names[i];
        std::string number = std::to_string(i + 1);
        inTable = html.find("<a href=\"#w" + number + "\">" + name + "</a>", inTable);
        inSections =
            html.find("<section id=\"w" + number + "\">\n<h2>" + name + " (1)</h2>", inSections);
        ASSERT_NE(inTable, std::string::npos) << name;
        ASSERT_NE(inSections, std::string::npos) << name;
    }
}

// A stream that takes so many bytes and then fails.
class TFailingBuffer : public std::streambuf {
public:
    explicit TFailingBuffer(std::size_t bytes) : Left(bytes) {}

protected:
    int_type overflow(int_type c) override {
        if (Left == 0) {
            return traits_type::eof();
        }
        --Left;
        return c;
    }

private:
    std::size_t Left;
};

// A stream that fails while the words are written ends the report with its failure, whether it
// says so by its state or by an exception; no part of the report waits for it for ever.
TEST(ReportTest, AStreamThatFailsMidwayEndsTheReport) {
    TManyWordsFixture fixture;
    for (auto format :
         {TReportFormat::Text, TReportFormat::Json, TReportFormat::Csv, TReportFormat::Html}) {
        SCOPED_TRACE(static_cast<int>(format));
        std::ostringstream whole;
        WriteReport(whole, fixture.Result, fixture.Table, {}, {format, false});
        const std::size_t midway = whole.str().size() * 3 / 4;

        TFailingBuffer quiet(midway);
        std::ostream quietOut(&quiet);
        WriteReport(quietOut, fixture.Result, fixture.Table, {}, {format, false});
        EXPECT_TRUE(quietOut.bad());

        TFailingBuffer throwing(midway);
        std::ostream throwingOut(&throwing);
        throwingOut.exceptions(std::ios::badbit);
        EXPECT_THROW(WriteReport(throwingOut, fixture.Result, fixture.Table, {}, {format, false}),
                     std::ios_base::failure);
    }
}

// A long target that holds instances of many words, each also in a short row of its own: every
// instance in it still marks its word, wherever the report works its words out.
TEST(ReportTest, ALongTargetOfManyWordsMarksEachOfThem) {
    constexpr std::size_t words = 1100;
    std::vector<std::string> names;
    std::string longTarget;
    for (std::size_t i = 0; i < words; ++i) {
        names.push_back(WordName(i));
        longTarget += names.back() + " ";
    }
    TBilingualFile file;
    file.Path = "long.po";
    file.AddSegment("", 1, "", longTarget);
    for (std::size_t i = 0; i < words; ++i) {
        file.AddSegment("", static_cast<int>(i + 2), "", "Das " + names[i]);
    }
    TSegmentTable table;
    table.Add(file);
    TCheckResult result;
    for (std::size_t i = 0; i < words; ++i) {
        std::string key = names[i];
        key[0] = 'x';
        result.Words.push_back({Lintor::Platform::Utf8ToUtf16(key), {0, i + 1}, {}});
    }
    result.InstanceCount = 2 * words;
    std::ostringstream out;
    WriteReport(out, result, table, {}, {TReportFormat::Text, false});
    std::istringstream lines(out.str());
    for (std::size_t i = 0; i < words; ++i) {
        SCOPED_TRACE(names[i]);
        std::string heading, inLong, inShort;
        std::getline(lines, heading);
        std::getline(lines, inLong);
        std::getline(lines, inShort);
        EXPECT_EQ(heading, names[i] + " (2)");
        EXPECT_EQ(inLong.rfind("  long.po:1  ", 0), 0u) << inLong;
        EXPECT_NE(inLong.find("⟦" + names[i] + "⟧"), std::string::npos) << inLong;
        EXPECT_EQ(inShort, "  long.po:" + std::to_string(i + 2) + "  Das ⟦" + names[i] + "⟧");
    }
}

} // namespace
