// The German speller over the real de_DE dictionary: which words of a segment take part,
// which are reported, under each exclusion option.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "EngineTestSupport.h"
#include "engine/UHunSpellLib.h"
#include "engine/USpellerSpanish.h"
#include "platform/DynamicLibrary.h"

using Lintor::TSegmentData;
using Lintor::TSpellerSpanish;
using Words = std::vector<std::u16string>;

namespace {

// Short names that keep the table below readable. The options are single bits and may be combined
// with |: the tests' 7 sets the first three of the six, 0x3F sets them all.
constexpr std::uint8_t Digits = Lintor::soSkipDigits;
constexpr std::uint8_t MixedCase = Lintor::soMixedCaseInSource;
constexpr std::uint8_t SameText = Lintor::soSkipTargetIsSource;
constexpr std::uint8_t Upper = Lintor::soUpperCase;
constexpr std::uint8_t UpperInSource = Lintor::soUpperCaseInSource;
constexpr std::uint8_t Abbreviations = Lintor::soAbbreviations;

// Both numbers start at -1, which no check can give, so a value that CheckSegment leaves unset
// shows up in the comparison.
struct TCheck {
    Words Reported;
    std::int32_t WordCount = -1;
    std::int32_t Result = -1;
};

// Runs one segment through the speller and gathers what it passes to the callback, in the order of
// the calls. Repeated words stay in the list, so the tests see each report and not just the set of
// words.
TCheck Check(TSpellerSpanish& speller, std::uint8_t options, std::u16string source,
             std::u16string target) {
    TCheck check;
    TSegmentData segment(1, std::move(source), std::move(target));
    check.Result =
        speller.CheckSegment(segment, options, check.WordCount,
                             [&](const std::u16string& w) { check.Reported.push_back(w); });
    return check;
}

// WordCount is the number of words that took part, not the number reported: "Das Haus2 brennt"
// counts 3, but 2 when words with digits are left out.
struct TCase {
    const char* Name;
    std::uint8_t Options;
    std::u16string Source;
    std::u16string Target;
    Words Reported;
    std::int32_t WordCount;
};

// Rows for the table tests, and raw material for the large run further down. A word found in the
// source is excused only under the matching option and only as a whole word in the same case. A
// capitalised word that starts both texts is still reported: Xylofonn is excused once it stands
// inside either text, or when a blank comes before it in the target. A word with an inner capital,
// such as iPhone, is excused even at the start of both.
const TCase Cases[] = {
    {"empty target", 0x3F, u"Haus", u"", {}, 0},
    {"known and unknown", 0, u"", u"Das Hauss ist grün.", {u"Hauss"}, 4},
    {"text order", 0, u"", u"Hauss und Strasse", {u"Hauss", u"Strasse"}, 3},
    {"capital of a lower-case word", 0, u"", u"Grün ist das Gras", {}, 4},
    {"umlaut lower-cased", 0, u"", u"ÄRGER", {}, 1},
    {"lower-case form never capitalised", 0, u"", u"das haus", {u"haus"}, 2},
    {"tags, numbers, punctuation not counted", 0, u"", u"<b>Haus</b>, 42 Häuser; (Tür)", {}, 3},
    {"lone middle dot is no word", 0, u"", u"Start · Ende", {}, 2},
    {"middle dot inside a word", 0, u"", u"Start·Endee", {u"Start·Endee"}, 1},

    // 1: words with digits
    {"digit word checked", 0, u"", u"Das Haus2 brennt", {u"Haus2"}, 3},
    {"digit word left out", Digits, u"", u"Das Haus2 brennt", {}, 2},

    // 2: mixed-case words found in the source
    {"mixed case off", 0, u"Buy the iPhone", u"Das iPhone", {u"iPhone"}, 2},
    {"inner upper found in source", MixedCase, u"Buy the iPhone", u"Das iPhone", {}, 2},
    {"inner upper at the start of both", MixedCase, u"iPhone sold", u"iPhone verkauft", {}, 2},
    {"inner upper not a whole word", MixedCase, u"iPhones sold", u"Das iPhone", {u"iPhone"}, 2},
    {"capitalised word starting both texts",
     MixedCase,
     u"Xylofonn and Xylofonn",
     u"Xylofonn spielt",
     {u"Xylofonn"},
     2},
    {"capitalised word inside the target",
     MixedCase,
     u"Xylofonn plays",
     u"Er spielt Xylofonn",
     {},
     3},
    {"capitalised word inside the source",
     MixedCase,
     u"He plays Xylofonn",
     u"Xylofonn spielt",
     {},
     2},
    {"target starting with a blank", MixedCase, u"Xylofonn plays", u" Xylofonn spielt", {}, 2},
    {"source case differs",
     MixedCase,
     u"He plays xylofonn",
     u"Er spielt Xylofonn",
     {u"Xylofonn"},
     3},
    {"source holds it inside a word",
     MixedCase,
     u"He plays Xylofonnen",
     u"Er spielt Xylofonn",
     {u"Xylofonn"},
     3},
    {"lower-case word is no mixed case",
     MixedCase,
     u"He plays xylofonn",
     u"Er spielt xylofonn",
     {u"xylofonn"},
     3},

    // 4: target matches source
    {"same text skipped", SameText, u"Hauss ist gut.", u"Hauss ist gut.  ", {}, 0},
    {"other punctuation skipped", SameText, u"Hauss ist gut.", u"Hauss ist gut!", {}, 0},
    {"other digit checked", SameText, u"Hauss hat 1", u"Hauss hat 2", {u"Hauss"}, 2},
    {"same text checked without the option",
     0,
     u"Hauss ist gut.",
     u"Hauss ist gut.",
     {u"Hauss"},
     3},

    // 8 and 16: UPPERCASE words
    {"uppercase checked", 0, u"", u"Das QXZW ist", {u"QXZW"}, 3},
    {"uppercase correct", Upper, u"", u"Das QXZW ist", {}, 3},
    {"uppercase correct whatever the source", Upper | UpperInSource, u"", u"Das QXZW ist", {}, 3},
    {"uppercase found in source", UpperInSource, u"The QXZW is", u"Das QXZW ist", {}, 3},
    {"uppercase not found in source",
     UpperInSource,
     u"The QXZWV is",
     u"Das QXZW ist",
     {u"QXZW"},
     3},
    {"uppercase in source in other case",
     UpperInSource,
     u"The Qxzw is",
     u"Das QXZW ist",
     {u"QXZW"},
     3},
    {"single uppercase letter checked", 0, u"", u"Wert Ω", {u"Ω"}, 2},
    {"single uppercase letter is uppercase", Upper, u"", u"Wert Ω", {}, 2},
    {"mixed case is not uppercase", Upper, u"", u"Das Xylofonn", {u"Xylofonn"}, 2},

    // 32: abbreviations
    {"known abbreviation", 0, u"", u"ca. zehn", {}, 2},
    {"rejected abbreviation keeps its full stop", 0, u"", u"qwz. und", {u"qwz."}, 2},
    {"abbreviations correct", Abbreviations, u"", u"qwz. und", {}, 2},
    {"word at the end with its full stop", 0, u"", u"Das ist qwz.", {u"qwz"}, 3},

    // U+2019 splits a word as U+0027 does
    {"curly apostrophe", 0, u"", u"Er geht’s an", {}, 4},
    {"straight apostrophe", 0, u"", u"Er geht's an", {}, 4},
};

class SpellerSpanish : public testing::Test {
protected:
    // The fixture is built anew for each test, so no answers carry over from one test to another,
    // while the rows within a test share one speller and what it remembers.
    TSpellerSpanish Speller;
};

TEST_F(SpellerSpanish, CheckSegmentUnderEachOption) {
    for (const TCase& test : Cases) {
        SCOPED_TRACE(test.Name);
        TCheck check = Check(Speller, test.Options, test.Source, test.Target);
        EXPECT_EQ(check.Reported, test.Reported);
        EXPECT_EQ(check.WordCount, test.WordCount);
        // The result must be the number of reported words, so a caller can rely on it without
        // counting callbacks.
        EXPECT_EQ(check.Result, static_cast<std::int32_t>(test.Reported.size()));
    }
}

TEST_F(SpellerSpanish, RememberedAnswersGiveTheSameResults) {
    // The second pass answers from what the first one asked, under other options too.
    for (int pass = 1; pass <= 2; ++pass) {
        // What is remembered has to be the engine's answer for a text, not the verdict on a word:
        // QXZW is reported under option 0 and accepted under Upper, in both passes.
        for (const TCase& test : Cases) {
            SCOPED_TRACE(std::string(test.Name) + ", pass " + std::to_string(pass));
            TCheck check = Check(Speller, test.Options, test.Source, test.Target);
            EXPECT_EQ(check.Reported, test.Reported);
            EXPECT_EQ(check.WordCount, test.WordCount);
        }
    }
}

TEST_F(SpellerSpanish, IsReadyAndSuggestsInUtf16) {
    EXPECT_TRUE(Speller.IsReady());
    // The stale entry shows that the list is replaced, not added to: the count returned must equal
    // the size of the list.
    Lintor::TStringArray suggestions{u"stale"};
    const std::int32_t count = Speller.GetSuggestions(u"Strasse", suggestions);
    EXPECT_EQ(count, static_cast<std::int32_t>(suggestions.size()));
    EXPECT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), u"Straße");
}

TEST(SpellerSpanishQuery, CurlyApostropheIsQueriedAsStraightOne) {
    // A small fixture dictionary, with no probe words given; the queries below depend on how it
    // spells geht's.
    TSpellerSpanish speller(
        std::make_unique<Kelvo::Lang::THunSpell>("apostrophe", EngineTest::DataFolder()));
    EXPECT_TRUE(speller.Query(u"geht's"));
    EXPECT_TRUE(speller.Query(u"geht’s"));
    // The opening quotation mark U+2018 is not treated as an apostrophe: only U+2019 is.
    EXPECT_FALSE(speller.Query(u"geht‘s"));
    // Suggestions get the word as it is.
    Lintor::TStringArray suggestions;
    speller.GetSuggestions(u"gehts", suggestions);
    // The suggestion keeps the straight apostrophe of the dictionary; it is not turned into a
    // curly one on the way back.
    EXPECT_EQ(suggestions, Lintor::TStringArray{u"geht's"});
}

// Checks a run as the review does: batch after batch, in order, handing each batch's checks
// to onBatch, until stopAfter segments are checked; ends the checks even when one fails.
// Sets batch to the batch size before the first batch.
void CheckInBatches(TSpellerSpanish& speller, const Lintor::TSegmentList& segments,
                    std::uint8_t option, std::size_t& batch,
                    const std::function<void(const Lintor::TSegmentChecks&)>& onBatch,
                    std::size_t stopAfter = SIZE_MAX) {
    // Written straight to the caller's variable, so the size can still be read after a check has
    // thrown out of this function.
    batch = speller.BeginChecks(segments, option);
    // The destructor calls EndChecks on every way out, a thrown exception included. The object is
    // made after BeginChecks has returned, so checks that never began are not ended.
    struct TChecksEnd {
        TSpellerSpanish& Speller;
        ~TChecksEnd() { Speller.EndChecks(); }
    } checksEnd{speller};
    // stopAfter is looked at between batches only: with a value of 1, the whole first batch is
    // still checked and handed over.
    for (std::size_t first = 0; first < segments.size() && first < stopAfter; first += batch) {
        // New for every batch, so onBatch gets the results of its own batch and has to gather them
        // itself if it wants the whole run.
        Lintor::TSegmentChecks checks;
        // The last batch may be shorter: 10 segments in batches of 4 are taken as 4, 4 and 2. The
        // option must be the one given to BeginChecks.
        speller.CheckSegments(Lintor::ILTSpeller::TSegments(segments).subspan(
                                  first, std::min(batch, segments.size() - first)),
                              option, checks);
        onBatch(checks);
    }
}

// A large run is checked ahead on several threads (where the machine has them) and gives, batch
// by batch, what one check after the other gives; so does a speller whose engine cannot open.
TEST(SpellerSpanishBatches, GiveTheResultsOfOneCheckAfterTheOther) {
    // Holds no de_DE files, so a speller pointed at it has an engine that cannot open.
    EngineTest::TTempFolder empty;
    const std::uint8_t options[] = {0, 7, 0x3F};
    Lintor::TSegmentList segments;
    for (std::int32_t i = 0; segments.size() < 40000; ++i) {
        // The rows are used in turn, so each kind of word and exclusion comes up all through the
        // run.
        const TCase& test = Cases[static_cast<std::size_t>(i) % std::size(Cases)];
        // Words of their own, so that the threads meet words no other thread asked for.
        std::u16string made;
        // Writes i in base 26 with the lowest digit first, as letters from a on: 27 gives "bb", so
        // the word is Zqbb. Different numbers give different letters; 0 gives none.
        for (std::int32_t n = i; n > 0; n /= 26)
            made += static_cast<char16_t>(u'a' + n % 26);
        segments.Add(i, test.Source, test.Target + u" Zq" + made + u".");
    }
    for (const bool withDictionary : {true, false}) {
        // Each call makes a speller with an engine and a memory of its own, so none of the three
        // below can answer from what another one asked.
        auto speller = [&] {
            return withDictionary ? TSpellerSpanish()
                                  : TSpellerSpanish(std::make_unique<Kelvo::Lang::THunSpell>(
                                        "de_DE", empty.Path().string()));
        };
        TSpellerSpanish serial = speller();
        // As the run does: prepared as the segments arrive, the further engines opened ahead.
        TSpellerSpanish prepared = speller();
        // Passes every size from 0 up to the full count, as if the segments came in one at a time.
        for (std::size_t n = 0; n <= segments.size(); ++n)
            prepared.Prepare(n);
        TSpellerSpanish unprepared = speller();
        // As the review does: batch after batch, in order.
        auto checkRun = [&](TSpellerSpanish& checker, std::uint8_t option, std::size_t stopAfter) {
            Lintor::TSegmentChecks all;
            std::size_t batch = 0;
            CheckInBatches(
                checker, segments, option, batch,
                [&](const Lintor::TSegmentChecks& checks) {
                    // The words of a batch lie in one flat list in segment order, so joining the
                    // batches in order keeps words and segments in step.
                    all.Segments.insert(all.Segments.end(), checks.Segments.begin(),
                                        checks.Segments.end());
                    all.Words.insert(all.Words.end(), checks.Words.begin(), checks.Words.end());
                },
                stopAfter);
            // A batch larger than one segment is the sign that threads are at work. Without a
            // dictionary, or where ThreadsFor allows a single thread, the segments must come one
            // by one.
            EXPECT_EQ(batch > 1,
                      withDictionary && TSpellerSpanish::ThreadsFor(segments.size()) > 1);
            return all;
        };
        for (const std::uint8_t option : options)
            for (TSpellerSpanish* run : {&prepared, &unprepared}) {
                TSpellerSpanish& batched = *run;
                SCOPED_TRACE(std::to_string(option) + (withDictionary ? "" : ", no dictionary") +
                             (run == &prepared ? ", prepared" : ""));
                // A run stopped after its first batch leaves nothing behind for the next one.
                checkRun(batched, option, 1);
                // Uses the speller that was stopped a moment ago: results left from that run would
                // appear here as extra or shifted entries.
                const Lintor::TSegmentChecks checks = checkRun(batched, option, segments.size());
                ASSERT_EQ(checks.Segments.size(), segments.size());
                // A check holds only how many words it reported, so this index walks the flat
                // list: counts of 2, 0 and 1 take words 0 and 1, then none, then word 2.
                std::size_t nextWord = 0;
                for (std::size_t i = 0; i < segments.size(); ++i) {
                    const Lintor::TSegmentChecks::TCheck& check = checks.Segments[i];
                    // The expected values come from the serial speller, one segment at a time, and
                    // not from the table, since each target has had a word added.
                    TCheck expected = Check(serial, option, segments[i].Source().ToString(),
                                            segments[i].Target().ToString());
                    // Stops at the first wrong count, because every later segment would then be
                    // compared with the wrong words.
                    ASSERT_EQ(check.Words, expected.Reported.size()) << i;
                    EXPECT_EQ(check.Result, expected.Result) << i;
                    EXPECT_EQ(check.WordCount, expected.WordCount) << i;
                    for (const std::u16string& word : expected.Reported)
                        EXPECT_EQ(checks.Words[nextWord++], word) << i;
                }
                // Words left over would belong to no segment.
                EXPECT_EQ(nextWord, checks.Words.size());
                // Released after every other run: the next run opens its helpers anew, the
                // others find them kept from the run before.
                if (option == options[1])
                    batched.ReleaseHelpers();
            }
    }
}

// Against the stand-in engine, which knows the words that start with "ok" and counts its calls.
struct TFakeEngine {
    TFakeEngine() {
        // The binding is made once per process, and later names are accepted without effect. This
        // type therefore belongs inside RunIsolated: where the real engine is bound already, the
        // call would succeed and the counts would stay at 0.
        EXPECT_TRUE(Lintor::LoadEngineLibrary("libfakeengine.so"));
        // Gives the instance that is already loaded, so the counters are those of the bound
        // engine.
        auto library = Lintor::Platform::LoadDynamicLibrary("libfakeengine.so");
        Calls = reinterpret_cast<int (*)(const char*)>(
            Lintor::Platform::FindLibrarySymbol(library, "fake_calls"));
        SetInitFailures = reinterpret_cast<void (*)(int)>(
            Lintor::Platform::FindLibrarySymbol(library, "fake_set_init_failures"));
        SetInitThrows = reinterpret_cast<void (*)(int)>(
            Lintor::Platform::FindLibrarySymbol(library, "fake_set_init_throws"));
        // ASSERT macros cannot be used in a constructor, so a missing function is reported here
        // without ending the test.
        EXPECT_TRUE(Calls && SetInitFailures && SetInitThrows);
    }
    TSpellerSpanish Speller() const {
        return TSpellerSpanish(std::make_unique<Kelvo::Lang::THunSpell>(
            "utf8", EngineTest::DataFolder(), "libfakeengine.so"));
    }
    int (*Calls)(const char*) = nullptr;
    void (*SetInitFailures)(int) = nullptr;
    void (*SetInitThrows)(int) = nullptr;
};

TEST(SpellerSpanishMemo, AsksTheEngineOncePerDistinctQueryText) {
    EngineTest::RunIsolated([] {
        TFakeEngine fake;
        TSpellerSpanish speller = fake.Speller();
        // okay: one query; Nope: "Nope", "nope"; nope: none; Okay: "Okay", then okay remembered.
        TCheck first = Check(speller, 0, u"", u"okay Nope nope okay Nope Okay");
        // A remembered answer is still reported each time its word occurs: Nope is listed twice,
        // though the engine was not asked again.
        EXPECT_EQ(first.Reported, (Words{u"Nope", u"nope", u"Nope"}));
        EXPECT_EQ(fake.Calls("hunspell_spell"), 4);
        // A later segment and other options ask nothing new; a new word is asked.
        TCheck second = Check(speller, 0x3F, u"", u"Nope okay nope ok");
        // The source is empty, so the options that look for a word there excuse nothing, and both
        // words are reported although every option is set.
        EXPECT_EQ(second.Reported, (Words{u"Nope", u"nope"}));
        EXPECT_EQ(fake.Calls("hunspell_spell"), 5);
        // An abbreviation asks its lower-case form without the full stop.
        TCheck third = Check(speller, 0, u"", u"nop. und nop. und");
        EXPECT_EQ(third.Reported, (Words{u"nop.", u"und", u"nop.", u"und"}));
        // Three new texts, "nop.", "nop" and "und", take the count from 5 to 8; the second half of
        // the target adds none.
        EXPECT_EQ(fake.Calls("hunspell_spell"), 8);
        // A new speller, as for a new run, asks again.
        TSpellerSpanish next = fake.Speller();
        Check(next, 0, u"", u"okay");
        // What is remembered belongs to one speller: okay was answered long ago, but not for this
        // one.
        EXPECT_EQ(fake.Calls("hunspell_spell"), 9);
    });
}

// Enough distinct words for every shard's table to grow several times, long ones among them:
// each is still asked once, and answered as the engine answered it.
TEST(SpellerSpanishMemo, KeepsEveryAnswerAsItsTablesGrow) {
    EngineTest::RunIsolated([] {
        TFakeEngine fake;
        TSpellerSpanish speller = fake.Speller();
        constexpr int distinct = 20000;
        std::u16string target;
        Words unknown;
        for (int i = 0; i < distinct; ++i) {
            std::u16string word = i % 2 == 0 ? u"ok" : u"no";
            for (int n = i; n > 0; n /= 26)
                word += static_cast<char16_t>(u'a' + n % 26);
            // Makes words 0, 97, 194 and so on more than 300 characters long.
            if (i % 97 == 0)
                word += std::u16string(300, u'x');
            if (i % 2 != 0)
                unknown.push_back(word);
            // The blank separates the words: they all go into one target, checked as one segment.
            target += word + u' ';
        }
        EXPECT_EQ(Check(speller, 0, u"", target).Reported, unknown);
        EXPECT_EQ(fake.Calls("hunspell_spell"), distinct);
        // The same text again must give the same words with no further query; an answer lost or
        // mixed up as the tables grew would show in the list or in the count.
        EXPECT_EQ(Check(speller, 0, u"", target).Reported, unknown);
        EXPECT_EQ(fake.Calls("hunspell_spell"), distinct);
    });
}

TEST(SpellerSpanishMemo, RemembersNothingWhileTheEngineFailsToOpen) {
    EngineTest::RunIsolated([] {
        TFakeEngine fake;
        fake.SetInitFailures(1);
        TSpellerSpanish speller = fake.Speller();
        // The first query finds no engine; the next one opens it and is answered.
        EXPECT_EQ(Check(speller, 0, u"", u"okay").Reported, Words{u"okay"});
        // Had the failed query been remembered as an unknown word, okay would be reported here as
        // well.
        EXPECT_EQ(Check(speller, 0, u"", u"okay").Reported, Words{});
        EXPECT_EQ(fake.Calls("hunspell_initialize"), 2);
        // The check that found no engine made no spell call, so only the second one counts.
        EXPECT_EQ(fake.Calls("hunspell_spell"), 1);
    });
}

// The further threads' engines run out of memory as they open, ahead or at the check: the run
// goes on without them, with every result.
TEST(SpellerSpanishBatches, GoOnWithoutHelpersWhoseEnginesCannotOpen) {
    // Asks for a very large run, so a result below 2 comes from the machine and not from the
    // number of segments.
    if (TSpellerSpanish::ThreadsFor(std::size_t{1} << 20) < 2)
        GTEST_SKIP() << "one processor: no further threads";
    EngineTest::RunIsolated([] {
        TFakeEngine fake;
        Lintor::TSegmentList segments;
        // Adds segments just until ThreadsFor allows a second thread, which keeps the run as small
        // as it can be and still use one.
        for (std::int32_t i = 0; TSpellerSpanish::ThreadsFor(segments.size()) < 2; ++i)
            segments.Add(i, u"", u"okay Nope");
        for (const bool prepared : {false, true}) {
            SCOPED_TRACE(prepared ? "opened ahead" : "opened at the check");
            TSpellerSpanish speller = fake.Speller();
            // Opens the speller's own engine before any failure is planned, so that the failures
            // set next strike the further engines alone.
            ASSERT_TRUE(speller.IsReady());
            // Each opening uses up one of these, so the number has to exceed the openings of a
            // round for every one of them to fail.
            fake.SetInitThrows(1000);
            if (prepared)
                for (std::size_t n = 1; n <= segments.size(); ++n)
                    speller.Prepare(n);
            std::size_t batch = 0;
            std::size_t checked = 0;
            CheckInBatches(speller, segments, 0, batch, [&](const Lintor::TSegmentChecks& checks) {
                for (const Lintor::TSegmentChecks::TCheck& check : checks.Segments) {
                    // Each segment holds okay, which is known, and Nope, which is not: two words
                    // counted, one reported.
                    EXPECT_EQ(check.Result, 1);
                    EXPECT_EQ(check.WordCount, 2);
                }
                // One Nope per segment, so the flat list must be as long as the batch.
                EXPECT_EQ(checks.Words, Words(checks.Segments.size(), u"Nope"));
                checked += checks.Segments.size();
            });
            // Shows that no segment was dropped along with the threads that could not start.
            EXPECT_EQ(checked, segments.size());
            // Clears the failures not used up; otherwise the speller of the next round could not
            // open its own engine.
            fake.SetInitThrows(0);
        }
    });
}

// A check that fails on one of the threads fails the run on the caller's, wherever it lies, and
// ends the run's threads: the next run checks again.
TEST(SpellerSpanishBatches, HandAFailedCheckToTheCaller) {
    if (TSpellerSpanish::ThreadsFor(std::size_t{1} << 20) < 2)
        GTEST_SKIP() << "one processor: no further threads";
    EngineTest::RunIsolated([] {
        TFakeEngine fake;
        Lintor::TSegmentList segments;
        for (std::int32_t i = 0; TSpellerSpanish::ThreadsFor(segments.size()) < 3; ++i)
            segments.Add(i, u"", u"okay Nope");
        const std::size_t count = segments.size();
        TSpellerSpanish speller = fake.Speller();
        ASSERT_TRUE(speller.IsReady());
        // The first and the last segment, one in between, and the count itself. The last value
        // matches no index, so that run has no failure and shows that the speller still works
        // after three broken runs.
        for (const std::size_t failing : {std::size_t{0}, std::size_t{5000}, count - 1, count}) {
            SCOPED_TRACE(failing);
            Lintor::TSegmentList run;
            for (std::size_t i = 0; i < count; ++i)
                run.Add(static_cast<std::int32_t>(i), u"", i == failing ? u"oom" : u"okay Nope");
            std::size_t batch = 0;
            std::size_t checked = 0;
            bool failed = false;
            try {
                CheckInBatches(speller, run, 0, batch, [&](const Lintor::TSegmentChecks& checks) {
                    checked += checks.Segments.size();
                });
            } catch (const std::bad_alloc&) {
                // The exception keeps its type on its way from the thread to the caller. By now
                // the guard in CheckInBatches has ended the checks.
                failed = true;
            }
            // With batches of one segment no further threads would be at work, and the run would
            // show nothing about them.
            ASSERT_GT(batch, 1u);
            EXPECT_EQ(failed, failing < count);
            // The batch with the failing segment must not be handed over, so the segments counted
            // all lie before it: with the failure at 0, none are counted.
            if (failing < count)
                EXPECT_LE(checked, failing);
            else
                EXPECT_EQ(checked, count);
        }
    });
}

TEST(SpellerSpanishPrepare, OpensTheEngineAheadOnceAndRetriesAFailureWhenNeeded) {
    EngineTest::RunIsolated([] {
        TFakeEngine fake;
        {
            // Opened ahead: the check finds it open, a second Prepare opens nothing more.
            TSpellerSpanish speller = fake.Speller();
            speller.Prepare(0);
            speller.Prepare(0);
            EXPECT_EQ(Check(speller, 0, u"", u"okay Nope").Reported, Words{u"Nope"});
            // One opening for two calls of Prepare and a check: the check uses the engine opened
            // ahead and does not make another.
            EXPECT_EQ(fake.Calls("hunspell_initialize"), 1);
        }
        {
            // Gone before its opening ends: it waits for it.
            TSpellerSpanish speller = fake.Speller();
            // The block ends straight away, so the destructor meets an opening that may still be
            // under way.
            speller.Prepare(0);
        }
        // Read after the destructor has waited, so the second opening is sure to be counted.
        EXPECT_EQ(fake.Calls("hunspell_initialize"), 2);
        // An opening that fails ahead is tried again by the first check, as without Prepare.
        fake.SetInitFailures(1);
        TSpellerSpanish speller = fake.Speller();
        speller.Prepare(0);
        // The opening made ahead was the one set to fail, so the speller becomes ready only by
        // trying again.
        EXPECT_TRUE(speller.IsReady());
        EXPECT_EQ(Check(speller, 0, u"", u"okay").Reported, Words{});
        // Two openings from the blocks above, the one that failed ahead, and the one that
        // succeeded.
        EXPECT_EQ(fake.Calls("hunspell_initialize"), 4);
    });
}

TEST(SpellerSpanishWithoutDictionary, ReportsEveryWordAndSuggestsNothing) {
    EngineTest::TTempFolder empty;
    TSpellerSpanish speller(
        std::make_unique<Kelvo::Lang::THunSpell>("de_DE", empty.Path().string()));
    TCheck check = Check(speller, 7, u"", u"Das Haus, 42 Häuser.");
    // Without an engine no word is known, so correct words are reported too, while the number 42
    // is neither counted nor reported.
    EXPECT_EQ(check.Reported, (Words{u"Das", u"Haus", u"Häuser"}));
    EXPECT_EQ(check.WordCount, 3);
    Lintor::TStringArray suggestions{u"stale"};
    EXPECT_EQ(speller.GetSuggestions(u"Hauss", suggestions), 0);
    // The list is cleared even though there is no engine to ask.
    EXPECT_TRUE(suggestions.empty());
}

} // namespace

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    // Binary mode keeps every byte as it is. The empty braces below make the end iterator, so the
    // whole file is read; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writes by the string's length, so zero bytes inside it are kept. The stream is flushed and
    // closed as the function returns.
    out << bytes;
}

std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same bytes in every
        // run. The byte is taken from bit 16 upwards because the lowest bits of such a generator
        // repeat after very few steps.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// One way to break an installation of the engine library and the de_DE pair in a folder.
struct TDamage {
    const char* Name;
    std::function<void(const fs::path& folder)> Apply;
    // Looked for as a part of the message, so the message may say more; an empty text means that
    // the installation must be ready.
    const char* Problem; // what the check of the installation names, "" when it is whole
};

// Relative names, so that joining them to a folder with / stays inside it; an absolute path would
// replace the folder.
const fs::path Aff = "de_DE.aff";
const fs::path Dic = "de_DE.dic";

// The first row does no damage and serves as the control: it shows that the copy itself is
// accepted, so that each later refusal comes from the damage done.
const TDamage Damages[] = {
    {"whole", [](const fs::path&) {}, ""},
    {"affix file missing", [](const fs::path& f) { fs::remove(f / Aff); }, "de_DE.aff: missing"},
    {"dictionary missing", [](const fs::path& f) { fs::remove(f / Dic); }, "de_DE.dic: missing"},
    {"dictionary empty", [](const fs::path& f) { WriteAll(f / Dic, ""); }, "de_DE.dic: empty"},
    {"affix file empty", [](const fs::path& f) { WriteAll(f / Aff, ""); }, "de_DE.aff: empty"},
    {"dictionary a folder",
     [](const fs::path& f) {
         // The copied file has to go first, because a folder cannot be made under a name that is
         // taken.
         fs::remove(f / Dic);
         fs::create_directory(f / Dic);
     },
     "de_DE.dic: not a regular file"},
    {"dictionary a FIFO",
     [](const fs::path& f) {
         fs::remove(f / Dic);
         // Opening a FIFO for reading waits until someone opens it for writing, which nobody does
         // here. The kind of file must therefore be known before it is opened in the ordinary way.
         mkfifo((f / Dic).c_str(), 0600);
     },
     "de_DE.dic: not a regular file"},
    {"dictionary garbage", [](const fs::path& f) { WriteAll(f / Dic, Garbage(4096)); }, "damaged"},
    {"affix file garbage", [](const fs::path& f) { WriteAll(f / Aff, Garbage(4096)); }, "damaged"},
    {"dictionary cut in half",
     [](const fs::path& f) {
         // Read in full before WriteAll empties the same file. The kept half begins just as the
         // whole file did, so the damage does not show at its start.
         const std::string dic = ReadAll(f / Dic);
         WriteAll(f / Dic, dic.substr(0, dic.size() / 2));
     },
     "damaged"},
    {"affix file cut short",
     [](const fs::path& f) {
         const std::string aff = ReadAll(f / Aff);
         WriteAll(f / Aff, aff.substr(0, 2000));
     },
     "damaged"},
};

// A copy of the built installation: the engine library and the dictionary pair.
void CopyInstallation(const fs::path& folder) {
    // copy_file throws when the target exists, so the folder must be a new one.
    for (const char* name : {"libhunspelldll.so", "de_DE.aff", "de_DE.dic"})
        fs::copy_file(EngineTest::BinFolder() + name, folder / name);
}

} // namespace

TEST(SpellerSpanishReady, OnlyAWholeDictionaryPairIsReady) {
    for (const TDamage& damage : Damages) {
        SCOPED_TRACE(damage.Name);
        // A folder for each row, so the damage of one row never reaches the next.
        EngineTest::TTempFolder folder;
        CopyInstallation(folder.Path());
        damage.Apply(folder.Path());
        TSpellerSpanish speller(
            std::make_unique<Kelvo::Lang::THunSpell>("de_DE", folder.Path().string()),
            TSpellerSpanish::GermanProbeWords());
        // With probe words given, IsReady asks for more than a pair that opens, which is how a
        // dictionary cut in half is told from a whole one.
        EXPECT_EQ(speller.IsReady(), std::string(damage.Problem).empty());
    }
    // Without probe words, a pair the engine opens is enough.
    TSpellerSpanish fixture(
        std::make_unique<Kelvo::Lang::THunSpell>("utf8", EngineTest::DataFolder()));
    EXPECT_TRUE(fixture.IsReady());
    TSpellerSpanish missing(
        std::make_unique<Kelvo::Lang::THunSpell>("onlydic", EngineTest::DataFolder()));
    // Lacks its .aff file, so there is no pair to open, with or without probe words.
    EXPECT_FALSE(missing.IsReady());
}

TEST(SpellerSpanishReady, DictionaryFileProblems) {
    EngineTest::TTempFolder folder;
    const fs::path f = folder.Path();
    WriteAll(f / "file", "x");
    WriteAll(f / "empty", "");
    fs::create_directory(f / "folder");
    mkfifo((f / "fifo").c_str(), 0600);
    // A link is judged by what it leads to: this one reaches a regular file with content and
    // passes, while the next leads to nothing and counts as missing.
    fs::create_symlink(f / "file", f / "link");
    fs::create_symlink(f / "nowhere", f / "dangling");
    const std::pair<const char*, const char*> cases[] = {
        {"file", ""},
        {"link", ""}, // an installation may link its dictionary
        {"empty", "empty"},
        {"folder", "not a regular file"},
        {"fifo", "not a regular file"},
        {"dangling", "missing"},
        {"absent", "missing"},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(Kelvo::Lang::THunSpell::DictionaryFileProblem((f / name).string()), problem)
            << name;
    // An empty path, such as a wrapper without a name has, is answered like a file that is not
    // there.
    EXPECT_EQ(Kelvo::Lang::THunSpell::DictionaryFileProblem(""), "missing");
}

TEST(SpellerSpanishReady, EngineLibraryRefusesAFifoWithoutBlocking) {
    EngineTest::RunIsolated([] {
        EngineTest::TTempFolder folder;
        const fs::path f = folder.Path();
        // No writer ever opens this FIFO, so an engine that simply opened it for reading would
        // hang the child process instead of failing.
        mkfifo((f / "de_DE.dic").c_str(), 0600);
        fs::copy_file(EngineTest::BinFolder() + "de_DE.aff", f / "de_DE.aff");
        ASSERT_TRUE(Lintor::LoadEngineLibrary(EngineTest::BinFolder() + "libhunspelldll.so"));
        const auto& engine = Lintor::EngineEntryPoints();
        // Calls the entry point directly, past the wrapper's own look at the files, so the refusal
        // must come from the library.
        EXPECT_EQ(engine.Initialize((f / "de_DE.aff").c_str(), (f / "de_DE.dic").c_str()), nullptr);
        // A folder in place of the dictionary is refused in the same way.
        EXPECT_EQ(engine.Initialize((f / "de_DE.aff").c_str(), f.c_str()), nullptr);
    });
}

TEST(SpellerSpanishReady, InstallationCheckNamesTheFileAtFault) {
    for (const TDamage& damage : Damages) {
        SCOPED_TRACE(damage.Name);
        // A child process for each row, because a library loaded from one folder would stay bound
        // and answer for the folders that follow.
        EngineTest::RunIsolated([&damage] {
            EngineTest::TTempFolder folder;
            CopyInstallation(folder.Path());
            damage.Apply(folder.Path());
            Lintor::TSpellerInstallation check =
                Lintor::CheckSpellerInstallation(folder.Path().string());
            const std::string expected = damage.Problem;
            EXPECT_EQ(check.Ready, expected.empty());
            if (expected.empty()) {
                EXPECT_EQ(check.Problem, "");
            } else {
                // Looks for a part of the message only: some rows expect a file name with its
                // fault, others just the word damaged.
                EXPECT_NE(check.Problem.find(expected), std::string::npos) << check.Problem;
                // The message must stay on a single line.
                EXPECT_EQ(check.Problem.find('\n'), std::string::npos);
            }
        });
    }
    // Three faults but two messages: a library that lacks an entry point is reported just like one
    // that is no library at all.
    const std::pair<const char*, std::function<void(const fs::path&)>> libraries[] = {
        {"libhunspelldll.so: missing",
         [](const fs::path& f) { fs::remove(f / "libhunspelldll.so"); }},
        {"libhunspelldll.so: cannot be loaded",
         [](const fs::path& f) { WriteAll(f / "libhunspelldll.so", Garbage(20000)); }},
        {"libhunspelldll.so: cannot be loaded",
         [](const fs::path& f) {
             fs::remove(f / "libhunspelldll.so");
             // This library can be loaded but has no hunspell_put_word, so it is the binding that
             // refuses it.
             fs::copy_file(EngineTest::BinFolder() + "libfakeengine_noputword.so",
                           f / "libhunspelldll.so");
         }},
    };
    for (const auto& [problem, apply] : libraries) {
        SCOPED_TRACE(problem);
        EngineTest::RunIsolated([&] {
            EngineTest::TTempFolder folder;
            CopyInstallation(folder.Path());
            apply(folder.Path());
            Lintor::TSpellerInstallation check =
                Lintor::CheckSpellerInstallation(folder.Path().string());
            // The dictionary pair was copied whole, so the library is the only thing that can keep
            // the installation from being ready.
            EXPECT_FALSE(check.Ready);
            EXPECT_NE(check.Problem.find(problem), std::string::npos) << check.Problem;
        });
    }
}
