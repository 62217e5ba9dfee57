#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TokenChecks.h"
#include "lang/USegment.h"

using namespace Kelvo::Lang;

namespace {

// Characters that exercise the recognisers, brackets, tags, escapes and white space.
const std::u16string kAlphabet = u"aAxXeE0159.,:;/-+*=<>()[]{}\"'\u00AB\u00BB@&#%?!_~$\\ nt"
                                 u"\u00B7\u00A0\u2212\u20AC\u0301\u00E4";

std::u16string RandomText(std::mt19937& random, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::u16string text(length(random), u' ');
    for (char16_t& c : text) {
        c = kAlphabet[pick(random)];
    }
    return text;
}

TEST(Refine, BookkeepingMatchesTheWrittenPasses) {
    std::mt19937 random(20240601);
    for (int i = 0; i < 20000; ++i) {
        const std::u16string text = RandomText(random, i % 2 ? 12 : 40);
        const TKelWordList fast(text, woReplaceEscapes);
        const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
        ASSERT_EQ(LangTest::Difference(fast, literal), "") << LangTest::Describe(literal);
        ASSERT_EQ(LangTest::CoverageFault(fast, text), "");
    }
}

TEST(Refine, WordsMetAgainAmongManyOthersAreRefinedAsBefore) {
    // More distinct refinable words than the shared word cache keeps before it starts again:
    // each word is met twice in one text, and every text is tokenised again after all the
    // others, so that words are found after the cache has grown and after it has started again.
    const std::u16string shapes[] = {u"#,",  u"(#)", u"#-#", u"#.#", u"\u201E#\u201C",
                                     u"#1:", u"&#;", u"#_#?"};
    auto word = [&](int i) {
        std::u16string stem;
        for (int n = i; n > 0 || stem.empty(); n /= 26) {
            stem += static_cast<char16_t>(u'a' + n % 26);
        }
        std::u16string w;
        for (const char16_t c : shapes[i % std::size(shapes)]) {
            w += c == u'#' ? stem : std::u16string(1, c);
        }
        return w;
    };
    std::vector<std::u16string> texts;
    for (int i = 0; i < 40000; ++i) {
        texts.push_back(word(i) + u" " + word(i) + u" " + word(i / 3));
    }
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& text : texts) {
            const TKelWordList fast(text, woReplaceEscapes);
            const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
            ASSERT_EQ(LangTest::Difference(fast, literal), "") << LangTest::Describe(literal);
        }
    }
}

TEST(Refine, BulkScanMatchesTheScanOneByOne) {
    // Mostly ASCII letters, so that runs of them meet every other kind of unit at every place
    // of an eight-unit block, and at the end of the text.
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::u16string others = u" <>.,-'\\n\u00E4\u00DF\u0301\u00A00:@";
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> length(0, 70);
    std::uniform_int_distribution<std::size_t> pickLetter(0, letters.size() - 1);
    std::uniform_int_distribution<std::size_t> pickOther(0, others.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < 20000; ++i) {
        std::u16string text(length(random), u' ');
        const int otherShare = 1 + i % 20;
        for (char16_t& c : text) {
            c = percent(random) < otherShare ? others[pickOther(random)]
                                             : letters[pickLetter(random)];
        }
        if (i % 7 == 0 && text.size() > 9) {
            text.replace(text.size() / 2, 4, u"<ut>");
        }
        const TKelWordList fast(text, woReplaceEscapes);
        const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
        ASSERT_EQ(LangTest::Difference(fast, literal), "") << LangTest::Describe(literal);
        ASSERT_EQ(LangTest::CoverageFault(fast, text), "");
    }
}

TEST(Refine, LetterRunsAroundBreakCharactersMatchTheWrittenPasses) {
    // The most frequent refinable words, split without the bookkeeping: runs of letters and
    // single break characters, one of them perhaps in brackets. Each differs from that shape
    // in one way too: a recognised start, an opener, a doubled or final break character, a
    // piece recognised whole, nested brackets, a digit, a separator.
    const std::u16string words[] = {
        u"Datei,",
        u"Datei.",
        u"(Datei",
        u"\"Datei",
        u"-Datei",
        u"Datei)",
        u"x,",
        u"xy,",
        u"a,",
        u",a",
        u"Service-Modul",
        u"Nur-Herunterladen-Modus",
        u"Login-Skript,",
        u"E-Mail-Adresse.",
        u"trusted.gpg",
        u"make/remove",
        u"Couldn't",
        u"x-ray",
        u"a-x-b",
        u"a-(b)",
        u"a-\"b\"",
        u"a-'b'",
        u"a-\u00ABb\u00BB",
        u"a--b",
        u"a-b-",
        u"a-.docx",
        u"a.b.c",
        u"www.x-y",
        u"a-&amp;",
        u"A-1",
        u"\u00C4-\u00F6\u00DF",
        u"a-b\u00A0c",
        u"a_b-c",
        u"a-b*.txt",
        u"x@y.de-z",
        u"a:b-c",
        u"ab-cd/ef.gh:ij",
        u"a-\u2212b",
        u"Ab-\u00B7c",
        u"--fix-missing",
        u"(none)",
        u"[Installed]",
        u"'update'",
        u"\"cc\"",
        u"(Ctrl-D)",
        u"((abc))",
        u"(a(bc))",
        u"(ab)",
        u"-A,",
        u"ago).",
        u"(Inhalt,",
        u"[--reset]",
        u"'-x",
        u"\"a\"b",
        u"\u00ABText\u00BB",
        u"(*abc*)",
        u"(12)",
        u"(a1b)",
        u"(www.x.de)",
        u"x-(abc)",
        u"(x-ray)",
        u"(.docx)",
        u"(a_b)",
        u"-x-",
    };
    const std::u16string places[] = {u"", u"ab ", u" x: @ "};
    for (const std::u16string& word : words) {
        for (const std::u16string& place : places) {
            const std::u16string text = place + word + u" " + word;
            const TKelWordList fast(text, woReplaceEscapes);
            const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
            ASSERT_EQ(LangTest::Difference(fast, literal), "") << LangTest::Describe(literal);
        }
    }
}

TEST(Refine, LongTextsMatchTheWrittenPasses) {
    // Texts over a thousand characters are read through lookup tables and remembered
    // answers; a padding of plain words puts every run below into such a text.
    std::u16string padding;
    while (padding.size() < 1100) {
        padding += u"Wort ";
    }
    const std::u16string units[] = {u"(", u"-",  u".",  u"((a))", u"[x@y.z", u"a-",   u"1.",
                                    u"'", u"(*", u"<=", u"%41",   u"a.1",    u"1,234"};
    for (const auto& unit : units) {
        std::u16string run;
        while (run.size() < 300) {
            run += unit;
        }
        for (const std::u16string& text : {run, padding + run, run + u" " + padding}) {
            const TKelWordList fast(text, woReplaceEscapes);
            const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
            EXPECT_EQ(LangTest::Difference(fast, literal), "");
            EXPECT_EQ(LangTest::CoverageFault(fast, text), "");
        }
    }
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        std::u16string text = RandomText(random, 600);
        std::erase(text, u' ');
        if (i % 2) {
            text = padding + text;
        }
        const TKelWordList fast(text, woReplaceEscapes);
        const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
        ASSERT_EQ(LangTest::Difference(fast, literal), "");
        ASSERT_EQ(LangTest::CoverageFault(fast, text), "");
    }
    for (int i = 0; i < 50; ++i) {
        std::u16string text;
        while (text.size() < 1500) {
            text += RandomText(random, 60);
        }
        const TKelWordList fast(text, woReplaceEscapes);
        const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
        ASSERT_EQ(LangTest::Difference(fast, literal), "");
        ASSERT_EQ(LangTest::CoverageFault(fast, text), "");
    }
}

TEST(Refine, WordsMetAgainMatchTheWrittenPasses) {
    // A word met again, at another place or in another list, takes the tokens of its first
    // refinement; words of up to 24 units are remembered, longer ones refined each time.
    std::u16string limit;
    for (int i = 0; i < 12; ++i) {
        limit += u"a-";
    }
    ASSERT_EQ(limit.size(), 24u);
    const std::u16string words[] = {
        u"(z.B.)", u"http://x.de/a?b", u"%s.",   u"x-y",   u"www.", u"1,5.",
        limit,     limit + u"b",       u"\"a\"", u"&amp;", u"«a»"};
    const std::u16string places[] = {u"", u"ab ", u"<b>x</b> ", u"\\n"};
    for (const std::u16string& word : words) {
        for (const std::u16string& place : places) {
            const std::u16string text = place + word + u" " + word + u" " + place + word;
            for (int round = 0; round < 2; ++round) {
                const TKelWordList fast(text, woReplaceEscapes);
                const LangTest::TLiteralWordList literal(text, woReplaceEscapes);
                ASSERT_EQ(LangTest::Difference(fast, literal), "") << LangTest::Describe(literal);
            }
        }
    }
}

TEST(Refine, PathologicalSegmentsStayWhole) {
    // Long runs are tokenised completely: every character in some token, in order.
    const std::u16string runs[] = {std::u16string(20000, u'-'), std::u16string(20000, u'('),
                                   std::u16string(10000, u'(') + std::u16string(10000, u')'),
                                   std::u16string(20000, u'.')};
    for (const auto& text : runs) {
        const TKelWordList list(text, woReplaceEscapes);
        EXPECT_EQ(LangTest::CoverageFault(list, text), "");
        EXPECT_GT(list.Count(), 1000);
    }
}

#if defined(__GLIBC__)
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(Refine, NothingOfAVeryLongWordIsKeptOnceItsListIsGone) {
    // The refiners kept from list to list must not keep buffers sized for the longest word
    // ever met. A first list fills the shared word cache, which is kept on purpose.
    { const TKelWordList warm(u"foo_bar a,b", woReplaceEscapes); }
    std::u16string word(1u << 20, u'a');
    for (std::size_t i = 1; i < word.size(); i += 2) {
        word[i] = u'_';
    }
    const std::size_t before = HeapInUse();
    {
        const TKelWordList list(word, woReplaceEscapes);
        ASSERT_EQ(list.Count(), 1);
    }
    EXPECT_LT(HeapInUse(), before + (1u << 20));
}
#endif

} // namespace

namespace {

TEST(Refine, ListsOnSeveralThreadsAtOnce) {
    // Lists on different threads may be built at the same time.
    std::mt19937 random(99);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(RandomText(random, 80));
    }
    std::vector<std::string> expected;
    for (const auto& text : texts) {
        expected.push_back(LangTest::Describe(TKelWordList(text, woReplaceEscapes)));
    }
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const TKelWordList list(texts[i], woReplaceEscapes);
                    if (LangTest::Describe(list) != expected[i]) {
                        ++faults;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(faults.load(), 0);
}

} // namespace
