// Placeholders, accelerators and the texts the speller is sent, with the places of its words
// in the texts as the files write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Accelerators.h"
#include "BilingualFile.h"
#include "CheckText.h"
#include "Placeholders.h"
#include "ProjectWords.h"
#include "SetAside.h"
#include "platform/Charset.h"

namespace {

using namespace Lintor::Host;
using Lintor::Platform::Utf16ToUtf8;
using Lintor::Platform::Utf8ToUtf16;

// The placeholders of a text, each as it stands there, joined by "|".
std::string Found(const std::string& text, TSyntaxes syntaxes) {
    std::u16string wide = Utf8ToUtf16(text);
    std::string joined;
    for (auto [start, length] : FindPlaceholders(wide, syntaxes)) {
        joined += (joined.empty() ? "" : "|") + Utf16ToUtf8(wide.substr(start, length));
    }
    return joined;
}

TEST(Placeholders, EachSyntaxFindsItsOwnAndLeavesGermanAlone) {
    const TSyntaxes c{psPrintf, true};
    const TSyntaxes defaults{DefaultPlaceholders, false};
    struct TCase {
        const char* Text;
        TSyntaxes Syntaxes;
        const char* Expected;
    } cases[] = {
        {"%sNummer von %lu Einträgen", c, "%s|%lu"},
        {"%1$s hat %2$-5.2f%% und %<PRIu64> Bytes", c, "%1$s|%2$-5.2f|%%|%<PRIu64>"},
        {"%zu Dateien, %hhd, %lld, %I64d", c, "%zu|%hhd|%lld|%I64d"},
        {"50 % der Nutzer", c, "% d"},         // a blank flag is a flag in a C format
        {"50 % der Nutzer", defaults, ""},     // but not in text whose format is unknown
        {"100 %ige Sicherheit", c, "%i"},      // a C format writes it %%ige
        {"100 %ige Sicherheit", defaults, ""}, // a lower-case letter follows: German
        {"%sNummer", defaults, "%s"},          // an upper-case one: a placeholder
        {"%", c, ""},
        {"%5", c, ""},
        {"%(count)d neue für %(user)s", {psPython, true}, "%(count)d|%(user)s"},
        {"Anzahl %(count)", {psPython, true}, ""}, // no conversion after the name
        {"%1 von %L2, %99 und %100", {psQt, true}, "%1|%L2|%99|%10"},
        {"%0 und %n Dateien", {psQt, true}, "%n"},
        {"%n Dateien", {psQt, false}, ""},
        {"{0} und {name} und {0:N2}, {1,-10} {name!r} {0,number,#.##}",
         {psBrace, false},
         "{0}|{name}|{0:N2}|{1,-10}|{name!r}|{0,number,#.##}"},
        {"{} und { } und {Datei Ordner}", {psBrace, false}, ""},
        {"{n, select, other {Dateien}}", {psBrace, false}, "{n, select,|other {|}|}"},
        {"{n, plural, offset:1 =0 {keine} one {# Datei} other {{n} Dateien}}",
         {psBrace, false},
         "{n, plural, offset:1|=0 {|}|one {|}|other {|{n}|}|}"},
        {"{n, select, other {offen}", {psBrace, false}, "{offen}"}, // unclosed: no ICU argument
        {"{{ limit }} und {{user.name|upper}} und {{ }}",
         {psDoubleBrace, false},
         "{{ limit }}|{{user.name|upper}}"},
        {"%minutes% Minuten, %a.b-c% und 5% bis 10%", {psPercentName, false}, "%minutes%|%a.b-c%"},
        {"$HOME und ${PATH} und $5 und ${}", {psShell, true}, "$HOME|${PATH}"},
        {"%{name} und %<count>d", {psRuby, true}, "%{name}|%<count>d"},
        {"%s und {0}", {0, false}, ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Found(test.Text, test.Syntaxes), test.Expected) << test.Text;
    }
}

TEST(Placeholders, NestedIcuArgumentsUpToEightLevels) {
    auto heads = [](int levels) {
        std::u16string text;
        for (int i = 0; i < levels; ++i) {
            text += u"{a, select, x {";
        }
        text += u"Wort";
        text += std::u16string(static_cast<std::size_t>(2 * levels), u'}');
        int count = 0;
        for (auto [start, length] : FindPlaceholders(text, {psBrace, false})) {
            count += text.substr(start, length) == u"{a, select,";
        }
        return count;
    };
    EXPECT_EQ(heads(8), 8);
    EXPECT_EQ(heads(9), 8);      // the innermost is left as text
    EXPECT_EQ(heads(100000), 8); // neither the stack nor the time runs out
}

TEST(Placeholders, TagsAreNeverEntered) {
    std::u16string text = u"<a href=\"%s\">%s</a>";
    auto found = FindPlaceholders(text, {psPrintf, true}, {{0, 13}, {15, 4}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::pair<std::size_t, std::size_t>{13, 2}));
}

TEST(Placeholders, FormatFlagsChooseTheSyntaxes) {
    const TPlaceholderChoice automatic;
    struct TCase {
        std::vector<std::string> Flags;
        std::uint32_t Bits;
        bool Strict;
    } cases[] = {
        {{}, DefaultPlaceholders, false},
        {{"fuzzy"}, DefaultPlaceholders, false},
        {{"c-format"}, psPrintf, true},
        {{"fuzzy", "python-format"}, psPython | psPrintf, true},
        {{"python-brace-format"}, psBrace, true},
        {{"qt-format", "c-format"}, psQt | psPrintf, true},
        {{"kde-format"}, psQt, true},
        {{"csharp-format"}, psBrace, true},
        {{"java-format"}, psBrace, true},
        {{"javascript-format"}, psPrintf, true},
        {{"sh-format"}, psShell, true},
        {{"no-c-format"}, DefaultPlaceholders & ~psPrintf, false},
        {{"lisp-format"}, DefaultPlaceholders, false}, // a format without a syntax here
    };
    for (const auto& test : cases) {
        auto syntaxes = SyntaxesFor(test.Flags, automatic);
        EXPECT_EQ(syntaxes.Bits, test.Bits) << ::testing::PrintToString(test.Flags);
        EXPECT_EQ(syntaxes.Strict, test.Strict) << ::testing::PrintToString(test.Flags);
    }
    auto none = ParsePlaceholderChoice("none");
    ASSERT_TRUE(none);
    EXPECT_EQ(SyntaxesFor({"c-format"}, *none).Bits, 0u);
    auto list = ParsePlaceholderChoice("qt,double-brace");
    ASSERT_TRUE(list);
    EXPECT_EQ(SyntaxesFor({"c-format"}, *list).Bits, std::uint32_t(psQt | psDoubleBrace));
    for (const char* wrong : {"", "c", "qt,", ",qt", "Qt", "printf qt"}) {
        EXPECT_FALSE(ParsePlaceholderChoice(wrong)) << wrong;
    }
}

TEST(Accelerators, MarkerOnlyWhereTheSourceHasOneAndTheTargetExactlyOne) {
    struct TCase {
        const char16_t* Source;
        const char16_t* Target;
        char16_t Marker;
        int Expected; // -1: none
    } cases[] = {
        {u"_File", u"_Dattei", u'_', 0},
        {u"_Open", u"Ö_fnen", u'_', 1},
        {u"&Paste", u"E&infügen", u'&', 1},
        {u"Paste", u"E&infügen", u'&', -1},             // the source has no marker
        {u"&Paste", u"Einfügen", u'&', -1},             // the target has none
        {u"_Save _as", u"_Speichern _unter", u'_', -1}, // two are no accelerator
        {u"&Save", u"Tom && Jerry &speichern", u'&', 13},
        {u"&Save", u"Tom &amp; &Jerry", u'&', 10},
        {u"&Save", u"Speichern &", u'&', -1},               // no letter follows
        {u"Set max_size", u"max_size festlegen", u'_', -1}, // copied from the source
        {u"AT&T", u"AT&T", u'&', -1},
    };
    for (const auto& test : cases) {
        auto found = FindAccelerator(test.Source, test.Target, test.Marker);
        EXPECT_EQ(found ? static_cast<int>(*found) : -1, test.Expected) << Utf16ToUtf8(test.Target);
    }
}

// A file of segments with these texts (and flags), each row of the table one of them.
struct TFileOf {
    TBilingualFile File;
    TSegmentTable Table;

    explicit TFileOf(std::initializer_list<std::pair<std::u16string, std::u16string>> texts,
                     const std::vector<std::string>& flags = {}) {
        for (const auto& [source, target] : texts) {
            File.SetFlags(File.AddSegment("", 1, Utf16ToUtf8(source), Utf16ToUtf8(target)), flags);
        }
        Table.Add(File);
    }
};

TSegmentTexts Prepared(const std::u16string& source, const std::u16string& target,
                       const std::vector<std::string>& flags = {},
                       const TCheckTextOptions& options = {}) {
    TFileOf file({{source, target}}, flags);
    TSegmentTexts texts;
    PrepareForCheck(file.File, file.File.Segments[0], options, texts);
    return texts;
}

// The text the speller is sent, with the word joiner shown as "^" and the soft hyphen as "~".
std::string Sent(const TSegmentTexts& segment) {
    std::string shown;
    for (char16_t c : CheckedTarget(segment)) {
        shown += c == 0x2060   ? std::string("^")
                 : c == 0x00AD ? std::string("~")
                               : Utf16ToUtf8(std::u16string(1, c));
    }
    return shown;
}

// What the speller is sent: every placeholder as it stands, with invisible units that keep
// its letters from being checked and part it from the words around it.
TEST(CheckText, PlaceholdersReachTheSpellerAsTheyReadButAreNeverChecked) {
    struct TCase {
        std::vector<std::string> Flags;
        const char16_t* Target;
        const char* Sent;
    } cases[] = {
        {{"c-format"}, u"Die Datei %s konnte", "Die Datei %s^ konnte"},
        {{"c-format"}, u"%sNummer", "%s^~Nummer"}, // still a word break
        {{"c-format"}, u"Nummer%s", "Nummer%s^"},
        {{"c-format"}, u"%s. dann", "%s^~. dann"},  // no abbreviation "s."
        {{"c-format"}, u"%s:Dattei", "%s^:Dattei"}, // no address "s:Dattei"
        {{"c-format"}, u"%lu von %1$s, %-10.2f%%", "%lu^ von %1$s^, %-10.2f^%%"},
        {{"c-format"}, u"%<PRIu64> Bytes", "%<PRIu64^> Bytes"},
        {{"qt-format"}, u"%1 von %L2", "%1 von %L2^"}, // %1: a number as it stands
        {{"qt-format"}, u"%1Datei", "%1~Datei"},
        {{}, u"{0} und {name} und {0:N2}", "{0} und {name^} und {0:N2^}"},
        {{}, u"{{ limit }}, %minutes%", "{{ limit^ }}, %minutes^%"},
        {{}, u"{{user.name|upper}}", "{{user^.name^|upper^}}"},
        {{}, u"{file_name}", "{file_name^}"},
        {{"python-brace-format"},
         u"{n, plural, one {# Datei} other {# Dateien}}",
         "{n^, plural^, one^ {# Datei} other^ {# Dateien}}"},
        {{"sh-format"}, u"$HOME und ${PATH}", "$HOME^ und ${PATH^}"},
    };
    for (const auto& test : cases) {
        TSegmentTexts segment = Prepared(u"x", test.Target, test.Flags);
        EXPECT_EQ(Sent(segment), test.Sent) << Utf16ToUtf8(test.Target);
        // Every unit the speller gets has its place in the target, in order.
        ASSERT_EQ(segment.TargetPlaces.size(), CheckedTarget(segment).size() + 1);
        EXPECT_TRUE(std::is_sorted(segment.TargetPlaces.begin(), segment.TargetPlaces.end()));
        EXPECT_EQ(segment.TargetPlaces.back(), segment.Target.size());
    }

    // Already never checked as they stand: nothing changes, nothing is copied.
    TSegmentTexts skipped = Prepared(u"%1 of {0}", u"%1 von {0}");
    EXPECT_EQ(&CheckedTarget(skipped), &skipped.Target);
    EXPECT_EQ(skipped.Target, u"%1 von {0}");
}

TEST(CheckText, SpellerGetsWordsWithoutMarkersAndPlacesMapBack) {
    TSegmentTexts segment =
        Prepared(u"%sNumber of _files", u"%sNummer der _Datteien", {"c-format"});
    EXPECT_EQ(Sent(segment), "%s^~Nummer der Datteien");
    EXPECT_EQ(CheckedSource(segment), u"%s\u2060\u00ADNumber of files");
    // "Nummer" at 4..10 of the checked text stands at 2..8 in the target, "Datteien" at
    // 15..23 at 14..22.
    EXPECT_EQ(TargetPlace(segment, 4), 2u);
    EXPECT_EQ(TargetPlace(segment, 10), 8u);
    EXPECT_EQ(TargetPlace(segment, 15), 14u);
    EXPECT_EQ(TargetPlace(segment, 23), 22u);

    TSegmentTexts plain = Prepared(u"File", u"Datei");
    EXPECT_EQ(&CheckedTarget(plain), &plain.Target); // nothing to change, nothing copied
    EXPECT_EQ(&CheckedSource(plain), &plain.Source);
    EXPECT_EQ(TargetPlace(plain, 3), 3u);

    TSegmentTexts none =
        Prepared(u"%sNumber of _files", u"%sNummer der _Datteien", {"c-format"}, {{false, 0}, u""});
    EXPECT_EQ(CheckedTarget(none), u"%sNummer der _Datteien");
    EXPECT_TRUE(none.TargetPlaces.empty());
}

// A caller that looks at one text only gets it as sending both would make it, and the place
// of every unit in the target.
TEST(CheckText, OnePartMadeAsBothWouldMakeIt) {
    struct TCase {
        const char16_t* Source;
        const char16_t* Target;
        std::vector<std::string> Flags;
    } cases[] = {
        {u"%sNumber of _files", u"%sNummer der _Datteien", {"c-format"}}, // both differ
        {u"Open %s", u"Öffnen", {"c-format"}},                            // only the source
        {u"Open", u"Öffnen %s", {"c-format"}},                            // only the target
        {u"_Open", u"Ö_ffnen", {}},                                       // markers alone
        {u"Open _x", u"Öffnen", {}},           // a marker the target lacks
        {u"{0} _Open", u"{0} Ö_ffnen", {}},    // placeholders, markers
        {u"{file_name} Open", u"Ö_ffnen", {}}, // the source's marker only in a placeholder
        {u"x", u"{{user.name|upper}}", {}},    // blanked for the check
        {u"%1 of {0}", u"%1 von {0}", {}},     // nothing changes
        {u"", u"Datei %s", {"c-format"}},      // no source
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.Target));
        TSegmentTexts both = Prepared(test.Source, test.Target, test.Flags);
        TFileOf file({{test.Source, test.Target}}, test.Flags);
        TSegmentTexts source, target;
        PrepareForCheck(file.File, file.File.Segments[0], {}, source, TCheckedPart::Source);
        PrepareForCheck(file.File, file.File.Segments[0], {}, target, TCheckedPart::Target);
        EXPECT_EQ(CheckedSource(source), CheckedSource(both));
        EXPECT_EQ(CheckedTarget(target), CheckedTarget(both));
        for (std::size_t at = 0; at <= CheckedTarget(both).size(); ++at) {
            EXPECT_EQ(TargetPlace(target, at), TargetPlace(both, at)) << at;
        }
    }
}

// The texts reused for the next segment keep nothing of the last one.
TEST(CheckText, TextsReusedForAnotherSegment) {
    TFileOf file({{u"%sNumber of _files", u"%sNummer der _Datteien"}, {u"Größe", u"Maß"}},
                 {"c-format"});
    TSegmentTexts texts;
    PrepareForCheck(file.File, file.File.Segments[0], {}, texts);
    EXPECT_EQ(Sent(texts), "%s^~Nummer der Datteien");
    PrepareForCheck(file.File, file.File.Segments[1], {}, texts);
    EXPECT_EQ(texts.Source, u"Größe");
    EXPECT_EQ(CheckedTarget(texts), u"Maß");
    EXPECT_EQ(CheckedSource(texts), u"Größe");
    EXPECT_TRUE(texts.TargetPlaces.empty());
    EXPECT_EQ(TargetPlace(texts, 2), 2u);
}

TEST(SetAside, SourceWordsInAnyCaseAndProjectWords) {
    TFileOf file({{u"Run Git commit", u"git commit ausführen"}, {u"Save", u"git speichern"}});
    const auto& table = file.Table;
    auto result = [] {
        TCheckResult check;
        check.Words = {{u"git", {0, 1}, {}}, {u"commit", {0}, {}}, {u"lintor", {1}, {}}};
        check.InstanceCount = 4;
        return check;
    };

    auto withSource = result();
    auto counts = SetAside(withSource, table, {});
    EXPECT_EQ(counts.SourceWords, 2u);
    ASSERT_EQ(withSource.Words.size(), 2u);
    EXPECT_EQ(withSource.Words[0].Word, u"git");
    EXPECT_EQ(withSource.Words[0].Instances, std::vector<std::size_t>{1}); // not in "Save"
    EXPECT_EQ(withSource.InstanceCount, 2u);

    TProjectWords project;
    project.Add(u"lintor");
    auto withWords = result();
    TSetAsideOptions projectOnly;
    projectOnly.SourceWords = false;
    projectOnly.ProjectWords = &project;
    counts = SetAside(withWords, table, projectOnly);
    EXPECT_EQ(counts.ProjectWords, 1u);
    EXPECT_EQ(withWords.Words.size(), 2u);
    EXPECT_EQ(withWords.InstanceCount, 3u);

    auto untouched = result();
    TSetAsideOptions nothing;
    nothing.SourceWords = false;
    counts = SetAside(untouched, table, nothing);
    EXPECT_EQ(untouched.Words.size(), 3u);
    EXPECT_EQ(untouched.InstanceCount, 4u);
}

// Instances are judged row by row, yet each word keeps the rest of its instances in the
// plug-in's order, and no row's source words leak into the next row.
TEST(SetAside, EachRowByItsOwnSourceInAnyOrder) {
    TFileOf file({{u"Open the ÜBERSICHT of Git", u"x"},
                  {u"Close", u"x"},
                  {u"Git, git and GIT", u"x"},
                  {u"Übersicht", u"x"}});
    const auto& table = file.Table;
    TCheckResult check;
    check.Words = {{u"git", {3, 2, 1, 0}, {}}, {u"übersicht", {1, 3, 0}, {}}, {u"close", {0}, {}}};
    check.InstanceCount = 8;
    auto counts = SetAside(check, table, {});
    EXPECT_EQ(counts.SourceWords, 4u);
    ASSERT_EQ(check.Words.size(), 3u);
    EXPECT_EQ(check.Words[0].Instances, (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(check.Words[1].Instances, std::vector<std::size_t>{1});
    EXPECT_EQ(check.Words[2].Instances, std::vector<std::size_t>{0});
    EXPECT_EQ(check.InstanceCount, 4u);
}

// Many instances are judged in chunks side by side: a row whose instances run over the end of
// a chunk is judged once, by its own source, and the order of what is kept stays.
TEST(SetAside, LargeResultsJudgedInChunksAsOne) {
    TBilingualFile file;
    for (int row = 0; row < 3000; ++row) {
        file.AddSegment("", row + 1, row % 3 == 0 ? "Run git" : "Save", "x");
    }
    TSegmentTable table;
    table.Add(file);
    TCheckResult check;
    TReportedWord git{u"git", {}, {}};
    std::vector<std::size_t> kept;
    for (std::size_t row = 0; row < 3000; ++row) {
        // One, two or three instances a row, so that rows of several straddle the chunks.
        for (std::size_t n = 0; n <= row % 3 + row % 2; ++n) {
            git.Instances.push_back(row);
            if (row % 3 != 0) {
                kept.push_back(row);
            }
        }
    }
    check.InstanceCount = git.Instances.size();
    check.Words = {git};
    auto counts = SetAside(check, table, {});
    EXPECT_EQ(counts.SourceWords, git.Instances.size() - kept.size());
    ASSERT_EQ(check.Words.size(), 1u);
    EXPECT_EQ(check.Words[0].Instances, kept);
    EXPECT_EQ(check.InstanceCount, kept.size());
}

// Forms German gives an untranslated source word, each rule at its boundaries: the source word
// and the rest of a compound at least three units long, the rest a known or a source word.
TEST(SetAside, FormsAndCompoundsOfSourceWords) {
    struct TCase {
        const char16_t* Source;
        const char16_t* Word; // the reported word's key
        bool Forms, Compounds;
        bool SetAside;
    } cases[] = {
        {u"override date for commit", u"commits", true, false, true}, // des Commits
        {u"Branch copy failed", u"branches", true, false, true},
        {u"Git tag", u"tags", true, false, true}, // three letters and -s
        {u"Git ID", u"ids", true, false, false},  // two letters: no form of "id"
        {u"override date for commit", u"commitx", true, false, false},
        {u"override date for commit", u"commits", false, false, false},
        {u"Otomi, Temoaya", u"otomí", true, false, true}, // other marks
        {u"Aikanã", u"aikaná", true, false, true},
        {u"Otomi", u"otomo", true, false, false},
        {u"invalid port number", u"portnummer", false, true, true},
        {u"invalid port number", u"portnumer", false, true, false},       // the rest is misspelt
        {u"run in multi server mode", u"multiserver", false, true, true}, // two source words
        {u"set tab stop", u"tabnum", false, true, true},                  // the rest: 3 units
        {u"set tab stop", u"tabnu", false, true, false},                  // 2 units
        {u"an ID number", u"idnummer", false, true, false},               // the head: 2 units
        {u"invalid port number", u"portnummer", true, false, false},
        {u"invalid port number", u"nummerport", false, true, false}, // the source word leads
    };
    auto known = [](std::u16string_view word) { return word == u"nummer" || word == u"num"; };
    for (const auto& test : cases) {
        TFileOf file({{test.Source, u"x"}});
        const auto& table = file.Table;
        TCheckResult check;
        check.Words = {{test.Word, {0}, {}}};
        check.InstanceCount = 1;
        TSetAsideOptions options;
        options.SourceForms = test.Forms;
        options.SourceCompounds = test.Compounds;
        options.Known = known;
        auto counts = SetAside(check, table, options);
        EXPECT_EQ(counts.SourceForms, test.SetAside ? 1u : 0u) << Utf16ToUtf8(test.Word);
        EXPECT_EQ(check.Words.empty(), test.SetAside) << Utf16ToUtf8(test.Word);
        EXPECT_EQ(check.InstanceCount, test.SetAside ? 0u : 1u) << Utf16ToUtf8(test.Word);
    }
}

TEST(ProjectWords, WordFileInTheFormatOfPersonalDictionaries) {
    std::string path = ::testing::TempDir() + "/project-words.dic";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("\xEF\xBB\xBF# names\r\nFrobnizr\r\n\n  Kelvo/Lintor  \n*Verbotn\nMüller", file);
        std::fclose(file);
    }
    EXPECT_EQ(ReadWordFile(path), (std::vector<std::u16string>{u"Frobnizr", u"Kelvo", u"Müller"}));
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("gut\n\xFF\xFE\n", file);
        std::fclose(file);
    }
    try {
        ReadWordFile(path);
        ADD_FAILURE() << "no error for a file that is not UTF-8";
    } catch (const TReadError& error) {
        EXPECT_EQ(error.Line, 2);
    }
    EXPECT_THROW(ReadWordFile(path + ".missing"), TReadError);
}

} // namespace
