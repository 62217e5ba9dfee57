#include <gtest/gtest.h>

#include <sstream>

#include "Report.h"

using namespace Lintor::Host;

namespace {

TEST(ReportTest, FindWordMatchesWholeWordsIgnoringCase) {
    struct TCase {
        std::u16string Text;
        std::u16string Key;
        std::vector<std::pair<std::size_t, std::size_t>> Expected;
    };
    std::vector<TCase> cases = {
        {u"Das Haus und das haus", u"haus", {{4, 4}, {17, 4}}},
        {u"Hausboot am Haus.", u"haus", {{12, 4}}},        // not inside a longer word
        {u"<g id=\"1\">Haus</g>", u"haus", {{10, 4}}},     // next to tags
        {u"Die EU und die eu", u"EU", {{4, 2}, {15, 2}}},  // an UPPERCASE key stays as it is
        {u"Straße STRASSE", u"straße", {{0, 6}}},          // ß upper-cases to SS: no match there
        {u"İstanbul in istanbul", u"istanbul", {{12, 8}}}, // lower-casing grows the text
        {u"ca. zehn", u"ca.", {{0, 3}}},
        {u"kein Treffer", u"haus", {}},
        {u"", u"haus", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindWord(c.Text, c.Key), c.Expected);
    }
}

struct TFixture {
    TBilingualFile File;
    std::vector<TSegmentRef> Table;
    TCheckResult Result;
    TRunSummary Summary;

    TFixture() {
        File.Path = "a,b.po";
        File.Segments.push_back({"ctx|Say \"hi\"", 3, u"Say \"hi\"", u"Sag \"Halo\", bitte"});
        File.Segments.push_back({"", 7, u"Line\nbreak", u"Halo\nZeile"});
        Table = BuildSegmentTable({});
        Table.push_back({&File, &File.Segments[0]});
        Table.push_back({&File, &File.Segments[1]});
        Result.Words.push_back({u"halo", {0, 1}});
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
              "halo (2)\n"
              "  a,b.po:3 [ctx|Say \"hi\"]  Sag \"⟦Halo⟧\", bitte\n"
              "  a,b.po:7  ⟦Halo⟧\\nZeile\n"
              "1 word reported (2 instances) in 2 segments of 1 file; 1 without a target "
              "skipped\n");
    std::string coloured = fixture.Write(TReportFormat::Text, true);
    EXPECT_NE(coloured.find("\x1b[1;31mHalo\x1b[0m"), std::string::npos);
    EXPECT_EQ(coloured.find("⟦"), std::string::npos);
}

TEST(ReportTest, CsvQuotesFieldsThatNeedIt) {
    TFixture fixture;
    EXPECT_EQ(fixture.Write(TReportFormat::Csv),
              "word,count,file,id,line,source,target\r\n"
              "halo,2,\"a,b.po\",\"ctx|Say \"\"hi\"\"\",3,\"Say \"\"hi\"\"\",\"Sag \"\"Halo\"\", "
              "bitte\"\r\n"
              "halo,2,\"a,b.po\",,7,\"Line\nbreak\",\"Halo\nZeile\"\r\n");
}

TEST(ReportTest, JsonEscapesTextsAndGivesMarkPositions) {
    TFixture fixture;
    std::string json = fixture.Write(TReportFormat::Json);
    EXPECT_NE(json.find("\"id\": \"ctx|Say \\\"hi\\\"\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"target\": \"Halo\\nZeile\", \"marks\": [[0, 4]]"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"summary\": {\"files\": 1, \"segments\": 2, \"skipped\": 1, \"words\": "
                        "1, \"instances\": 2}"),
              std::string::npos)
        << json;

    fixture.Result = {};
    EXPECT_EQ(fixture.Write(TReportFormat::Json),
              "{\n  \"words\": [],\n  \"summary\": {\"files\": 1, \"segments\": 2, \"skipped\": 1, "
              "\"words\": 0, \"instances\": 0}\n}\n");
}

} // namespace
