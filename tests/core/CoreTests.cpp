#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/ULTSpellerClasses.h"
#include "platform/Locale.h"

using namespace Lintor;

namespace {

class WordListTest : public testing::Test {
protected:
    void SetUp() override { Platform::SetLocaleOverride("de_DE"); }
    void TearDown() override { Platform::SetLocaleOverride(std::nullopt); }

    TSegmentData S1{1, u"", u"S1"};
    TSegmentData S2{2, u"", u"S2"};
    TUnknownWordList List;

    std::vector<std::u16string> Keys() const {
        std::vector<std::u16string> keys;
        for (int i = 0; i < List.Count(); ++i)
            keys.push_back(List.Keys(i));
        return keys;
    }
};

TEST(WordKeyTest, LowerCasedOnlyWhenALowerCaseLetterIsPresent) {
    Platform::SetLocaleOverride("de_DE");
    EXPECT_EQ(WordKey(u"Haus"), u"haus");
    EXPECT_EQ(WordKey(u"iPhone"), u"iphone");
    EXPECT_EQ(WordKey(u"HAUS"), u"HAUS");
    EXPECT_EQ(WordKey(u"ÄRGER"), u"ÄRGER");
    EXPECT_EQ(WordKey(u"Ärger"), u"ärger");
    EXPECT_EQ(WordKey(u"123"), u"123");
    EXPECT_EQ(WordKey(u"Nº"), u"nº"); // U+00BA counts as a lower-case letter
    Platform::SetLocaleOverride(std::nullopt);
}

TEST_F(WordListTest, SpellingsMergeUnderOneKeyAndTextFallsBackToTheKey) {
    List.AddWord(u"Haus", &S1);
    List.AddWord(u"haus", &S2);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Keys(0), u"haus");
    EXPECT_EQ(List.Words(0)->Text, u"haus");
    EXPECT_EQ(List.Words(0)->Segments, (std::vector<const TSegmentData*>{&S1, &S2}));

    List.AddWord(u"Haus", &S1); // a third spelling keeps the key as text
    EXPECT_EQ(List.Words(0)->Text, u"haus");
}

TEST_F(WordListTest, SameSpellingKeepsItsTextAndRepeatsInstances) {
    List.AddWord(u"Haus", &S1);
    List.AddWord(u"Haus", &S1);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Words(0)->Text, u"Haus");
    EXPECT_EQ(List.Words(0)->Segments, (std::vector<const TSegmentData*>{&S1, &S1}));
}

TEST_F(WordListTest, UpperCaseWordsAreSeparateEntriesInCollationOrder) {
    List.AddWord(u"HAUS", &S1);
    List.AddWord(u"haus", &S1);
    List.AddWord(u"iPhone", &S1);
    List.AddWord(u"IPHONE", &S1);
    List.AddWord(u"Zebra", &S1);
    List.AddWord(u"Äpfel", &S1);
    List.AddWord(u"Apfel", &S1);
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"apfel", u"äpfel", u"haus", u"HAUS", u"iphone",
                                                   u"IPHONE", u"zebra"}));
    int index = -1;
    EXPECT_TRUE(List.Find(u"HAUS", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(List.Find(u"maus", index));
    EXPECT_EQ(index, 6); // insertion point before "zebra"
}

TEST_F(WordListTest, WordWithoutSegmentGetsItsFirstInstanceLater) {
    List.AddWord(u"Haus");
    ASSERT_EQ(List.Count(), 1);
    EXPECT_TRUE(List.Words(0)->Segments.empty());
    List.AddWord(u"Haus", &S2);
    EXPECT_EQ(List.Words(0)->Segments, (std::vector<const TSegmentData*>{&S2}));
}

TEST_F(WordListTest, ExtractAndInsertMoveAWordWithItsInstances) {
    List.AddWord(u"Apfel", &S1);
    List.AddWord(u"Zebra", &S2);
    std::unique_ptr<TUnknownWord> word = List.Extract(0);
    ASSERT_TRUE(word);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(word->Text, u"Apfel");
    EXPECT_EQ(word->Segments, (std::vector<const TSegmentData*>{&S1}));
    EXPECT_EQ(List.Extract(5), nullptr);

    TUnknownWordList other;
    other.InsertWord(std::move(word));
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.Keys(0), u"apfel");
    EXPECT_EQ(other.Words(0)->Text, u"Apfel");

    // A second word under a taken key adds its instances to the entry instead of a duplicate.
    auto twin = std::make_unique<TUnknownWord>(u"APFEL");
    twin->Segments.push_back(&S2);
    auto lower = std::make_unique<TUnknownWord>(u"apfel");
    lower->Segments.push_back(&S2);
    other.InsertWord(std::move(twin));
    other.InsertWord(std::move(lower));
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(other.Words(0)->Segments, (std::vector<const TSegmentData*>{&S1, &S2}));
}

TEST_F(WordListTest, MovedWordsKeepTheirInstancesAndArriveInOrder) {
    const std::vector<std::u16string> words{u"Zebra", u"apfel", u"HAUS", u"Äpfel",
                                            u"haus",  u"Ober",  u"öl",   u"Sohn"};
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Before; // the target's words before the move
        bool FromLast;                      // walked from the last index down, else from 0 up
    };
    const TCase cases[] = {
        {"into an empty list, from the last", {}, true},
        {"into an empty list, from the first", {}, false},
        {"before and after words already there", {u"Aal", u"zz"}, true},
        {"between words already there", {u"Kuh", u"Mond"}, false},
        {"onto a key already there", {u"HAUS", u"Sohn"}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TUnknownWordList source;
        TUnknownWordList target;
        for (const std::u16string& word : words)
            source.AddWord(word, &S1);
        for (const std::u16string& word : c.Before)
            target.AddWord(word, &S2);
        std::vector<std::u16string> expected;
        for (int i = 0; i < target.Count(); ++i)
            expected.push_back(target.Keys(i));
        for (int i = 0; i < source.Count(); ++i)
            if (std::find(expected.begin(), expected.end(), source.Keys(i)) == expected.end())
                expected.push_back(source.Keys(i));
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return Platform::CompareText(a, b) < 0; });

        const int count = source.Count();
        for (int n = 0; n < count; ++n)
            source.MoveWord(c.FromLast ? source.Count() - 1 : 0, target);
        EXPECT_EQ(source.Count(), 0);
        std::vector<std::u16string> keys;
        std::size_t instances = 0;
        for (int i = 0; i < target.Count(); ++i) {
            keys.push_back(target.Keys(i));
            instances += target.Words(i)->Segments.size();
        }
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(instances, words.size() + c.Before.size());
        // The moved entries are found by their keys and joined by later spellings.
        int index = -1;
        ASSERT_TRUE(target.Find(u"haus", index));
        const std::size_t before = target.Words(index)->Segments.size();
        EXPECT_EQ(target.AddWord(u"Haus", &S2), target.Words(index));
        EXPECT_EQ(target.Words(index)->Segments.size(), before + 1);
    }
}

TEST_F(WordListTest, MoveOutsideTheListOrOntoItselfDoesNothing) {
    List.AddWord(u"Apfel", &S1);
    List.AddWord(u"Zebra", &S2);
    TUnknownWordList other;
    for (int index : {-1, 2}) {
        List.MoveWord(index, other);
        EXPECT_EQ(List.Count(), 2) << index;
        EXPECT_EQ(other.Count(), 0) << index;
    }
    List.MoveWord(0, List);
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"apfel", u"zebra"}));
    List.MoveWord(1, other); // the last index is inside
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"apfel"}));
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.Words(0)->Segments, (std::vector<const TSegmentData*>{&S2}));
    // The spelling met before the move makes a new entry here, not one in the other list.
    EXPECT_NE(List.AddWord(u"Zebra", &S1), other.Words(0));
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(other.Words(0)->Segments.size(), 1u);
}

TEST_F(WordListTest, SpellingAddedAgainFindsTheEntryItsKeyHasNow) {
    List.AddWord(u"Haus", &S1);
    std::unique_ptr<TUnknownWord> word = List.Extract(0);
    List.AddWord(u"Haus", &S2); // a new entry; the word taken out keeps its instances
    ASSERT_EQ(List.Count(), 1);
    TUnknownWord* second = List.Words(0);
    EXPECT_NE(second, word.get());
    EXPECT_EQ(word->Segments, (std::vector<const TSegmentData*>{&S1}));
    EXPECT_EQ(second->Segments, (std::vector<const TSegmentData*>{&S2}));

    std::unique_ptr<TUnknownWord> taken = List.Extract(0);
    List.InsertWord(std::move(word));
    List.AddWord(u"Haus", &S2); // joins the word put back
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Words(0)->Segments, (std::vector<const TSegmentData*>{&S1, &S2}));
    List.AddWord(u"HAus", &S1); // another spelling still turns the text into the key
    EXPECT_EQ(List.Words(0)->Text, u"haus");

    List.Clear();
    EXPECT_EQ(List.AddWord(u"Haus", &S1)->Segments, (std::vector<const TSegmentData*>{&S1}));
    EXPECT_EQ(List.Count(), 1);
}

TEST_F(WordListTest, OrderHoldsWhileAddsReadsAndExtractsInterleave) {
    // Random words over letters that differ in case, accents and base letter.
    const std::u16string letters = u"aAäÄbBoOöÖsßzZ";
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    std::vector<std::u16string> added;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 300; ++i) {
            std::u16string word;
            for (std::uint32_t n = 1 + next() % 4; n > 0; --n)
                word += letters[next() % letters.size()];
            List.AddWord(word, &S1);
            added.push_back(word);
        }
        // Reading in between puts the new words in order.
        for (int i = 1; i < List.Count(); ++i)
            ASSERT_LT(Platform::CompareText(List.Keys(i - 1), List.Keys(i)), 0) << i;
        int index = -1;
        ASSERT_TRUE(List.Find(WordKey(added.back()), index));
        EXPECT_EQ(List.Keys(index), WordKey(added.back()));
        std::unique_ptr<TUnknownWord> extracted = List.Extract(index);
        EXPECT_FALSE(List.Find(extracted->GetKey(), index));
        List.InsertWord(std::move(extracted));
        EXPECT_TRUE(List.Find(WordKey(added.back()), index));
    }
    // Every occurrence counted once, under the one entry of its key.
    size_t instances = 0;
    for (int i = 0; i < List.Count(); ++i)
        instances += List.Words(i)->Segments.size();
    EXPECT_EQ(instances, added.size());
}

TEST_F(WordListTest, KeyIsCachedWhenTextChanges) {
    TUnknownWord word(u"Haus");
    EXPECT_EQ(word.GetKey(), u"haus");
    word.Text = u"MAUS";
    EXPECT_EQ(word.GetKey(), u"haus");
}

TEST(SegmentDataTest, WideTextWinsOverEightBitText) {
    TSegmentData fromA("Haus", nullptr, nullptr, nullptr, 4);
    EXPECT_EQ(fromA.Source().ToString(), u"Haus");
    EXPECT_EQ(fromA.Target().ToString(), u"");
    EXPECT_EQ(fromA.SegmentId, 4);
    TSegmentData both("Haus", "Baum", u"Maus", u"Raum", -1);
    EXPECT_EQ(both.Source().ToString(), u"Maus");
    EXPECT_EQ(both.Target().ToString(), u"Raum");
    TSegmentData none(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(none.Source().ToString(), u"");
    EXPECT_EQ(none.Target().ToString(), u"");
    TSegmentData umlaut("H\xC3\xA4user", nullptr, nullptr, nullptr, 0); // UTF-8 process charset
    EXPECT_EQ(umlaut.Source().ToString(), u"Häuser");
    const char16_t lone[] = {u'a', 0xDC00, u'b', 0};
    TSegmentData surrogate(nullptr, nullptr, nullptr, lone, 0);
    EXPECT_EQ(surrogate.Target().size(), 3u); // kept as sent
}

TEST(SegmentListTest, KeepsEachTextAsSentByTheRulesOfASegment) {
    const char16_t lone[] = {u'a', 0xDC00, u'b', 0};
    struct TCase {
        const char* SourceA;
        const char* TargetA;
        const char16_t* SourceW;
        const char16_t* TargetW;
        std::u16string_view Source;
        std::u16string_view Target;
    };
    const TCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, u"", u""},
        {"Haus", nullptr, nullptr, u"", u"Haus", u""},
        {"Haus", "Baum", u"Maus", u"Raum", u"Maus", u"Raum"},
        {"H\xC3\xA4user", "B\xC3\xA4ume", nullptr, nullptr, u"Häuser", u"Bäume"},
        {nullptr, nullptr, lone, lone,
         u"a\xDC00"
         u"b",
         u"a\xDC00"
         u"b"},
    };
    TSegmentList list;
    std::int32_t id = -2;
    for (const TCase& c : cases)
        list.Add(c.SourceA, c.TargetA, c.SourceW, c.TargetW, id++);
    ASSERT_EQ(list.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(list[i].SegmentId, static_cast<std::int32_t>(i) - 2);
        EXPECT_EQ(list[i].Source().ToString(), cases[i].Source) << i;
        EXPECT_EQ(list[i].Target().ToString(), cases[i].Target) << i;
    }
}

// A text whose units all have a byte is kept compact: those below U+0080, U+00A0 to U+00FF and
// the 32 mapped units above U+00FF. Any other unit, a C1 control too, keeps it UTF-16. Either
// reads the same, unit by unit, widened or copied, whatever the other text of the segment is.
TEST(SegmentListTest, TextsOfUnitsThatHaveAByteAreKeptCompactAndReadTheSame) {
    const std::u16string longLatin = std::u16string(TSegmentList::TextBlockBytes, u'\u00E4');
    const std::u16string longMapped =
        std::u16string(TSegmentList::TextBlockBytes / 2, u'\u2060') + u"\u00E4";
    const std::u16string longWide = std::u16string(TSegmentList::TextBlockBytes / 2, u'\u0100');
    const std::u16string allMapped(std::begin(TSegmentText::MappedUnits),
                                   std::end(TSegmentText::MappedUnits));
    struct TCase {
        std::u16string Text;
        bool Compact;
    };
    std::vector<TCase> cases = {
        {u"", true},
        {u"a", true},
        {u"\u007F", true},              // the last unit below the C1 controls
        {u"\u0080", false},             // the first C1 control
        {u"a\u009F", false},            // the last
        {u"\u00A0", true},              // the first unit above them
        {u"Stra\u00DFe \u00FF", true},  // the last unit of Latin-1
        {u"Stra\u00DFe \u0100", false}, // the first above it, which has no byte
        {u"\u0100b", false},
        {u"\u0102", false}, // between two mapped units
        {u"\u205F", false}, // beside the word joiner
        {u"\u2061", false},
        {u"\uFFFF", false},
        {std::u16string(u"a\0b", 3), true},
        {u"a\xDC00"
         u"b",
         false},
        {u"\U0001F600", false},
        // mapped units among Latin-1 ones, as a host sends them
        {u"\u201EGr\u00FC\u00DFe\u201C \u2013 5\u00A0\u20AC\u2026 %s\u2060 \u00FF", true},
        {u"\u2060\u0085", false}, // a mapped unit does not make a C1 control compact
        {u"\u201E\u0100\u201C", false},
        {allMapped, true},
        {longLatin, true}, // longer than a block
        {longMapped, true},
        {longWide, false},
    };
    for (const char16_t unit : TSegmentText::MappedUnits) // each alone, and between others
        cases.push_back({std::u16string(1, unit), true});
    for (const char16_t unit : TSegmentText::MappedUnits)
        cases.push_back({u"\u00FF" + std::u16string(1, unit) + u"a", true});
    std::u16string buffer = u"left over from before, and longer";
    auto expectText = [&](const TSegmentText& text, const TCase& c, const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(text.IsCompact(), c.Compact);
        ASSERT_EQ(text.size(), c.Text.size());
        EXPECT_EQ(text.empty(), c.Text.empty());
        std::u16string units;
        for (std::size_t i = 0; i < text.size(); ++i)
            units += text[i];
        EXPECT_EQ(units, c.Text);
        EXPECT_EQ(text.ToString(), c.Text);
        EXPECT_TRUE(text == c.Text);
        EXPECT_FALSE(text == std::u16string(c.Text) + u"x");
        if (!c.Text.empty()) {
            std::u16string other(c.Text);
            other.back() = other.back() == u'x' ? u'y' : u'x';
            EXPECT_FALSE(text == other);
        }
        const std::u16string_view widened = text.Widen(buffer);
        EXPECT_EQ(widened, c.Text);
        if (!c.Compact) { // a UTF-16 text is read where it is
            EXPECT_EQ(static_cast<const void*>(widened.data()), text.data());
        }
    };
    TSegmentList list;
    std::vector<std::unique_ptr<TSegmentData>> own;
    // The other text of the segment: none, an odd number of bytes before a UTF-16 target (of
    // Latin-1 units, and of a mapped one), and UTF-16.
    const std::u16string_view others[] = {u"", u"abc", u"\u2060", u"\u0100"};
    for (const std::u16string_view other : others) {
        for (const TCase& c : cases) {
            const TSegmentData& asSource = list.Add(1, c.Text, other);
            const TSegmentData& asTarget = list.Add(2, other, c.Text);
            own.push_back(std::make_unique<TSegmentData>(3, c.Text, other));
            own.push_back(std::make_unique<TSegmentData>(4, other, c.Text));
            const std::string trace = std::to_string(&c - cases.data()) + " beside \"" +
                                      std::string(other.begin(), other.end()) + "\"";
            expectText(asSource.Source(), c, trace + ", list source");
            expectText(asTarget.Target(), c, trace + ", list target");
            expectText(own[own.size() - 2]->Source(), c, trace + ", own source");
            expectText(own.back()->Target(), c, trace + ", own target");
            EXPECT_EQ(asSource.Target().ToString(), other);
            EXPECT_EQ(asTarget.Source().ToString(), other);
            EXPECT_EQ(asTarget.SegmentId, 2);
        }
    }
}

// The segments of a list keep their lengths and texts in shared blocks, one after the other
// with their lengths (8 bytes) before them, aligned to 4 bytes. A segment fills a block up to its
// last byte; one byte more than the rest of a block starts the next one, and a segment longer
// than a whole block gets a block of its own, after which the shared block goes on being filled.
TEST(SegmentListTest, TextsFillTheirBlocksToTheEndAndLongerOnesGetTheirOwn) {
    constexpr std::size_t block = TSegmentList::TextBlockBytes;
    constexpr std::size_t lengths = 8;
    auto text = [](std::size_t length, char16_t c) { return std::u16string(length, c); };
    auto at = [](const TSegmentText& kept) { return static_cast<const char*>(kept.data()); };
    const std::u16string first = text(1000, u'a');
    const std::u16string rest = text(block - 1012 - lengths, u'b');
    const std::u16string exact = text(block - lengths, u'c');
    const std::u16string over = text(block - lengths + 1, u'd');
    TSegmentList list;
    const TSegmentData& s0 = list.Add(0, first, u"xyz"); // source and target side by side
    const TSegmentData& s1 = list.Add(1, u"", rest);     // exactly to the block's end
    const TSegmentData& s2 = list.Add(2, u"e", u"");     // the next block
    const TSegmentData& s3 = list.Add(3, over, u"");     // a block of its own
    const TSegmentData& s4 = list.Add(4, u"fg", u"");    // on where s2 was
    const TSegmentData& s5 = list.Add(5, exact, u"");    // a new block, filled
    const TSegmentData& s6 = list.Add(6, u"", u"h");     // yet another
    const TSegmentData& s7 = list.Add(7, u"", text(block, u'\u0100')); // wide, of its own
    const TSegmentData& s8 = list.Add(8, u"i", u"");

    const char* const start = at(s0.Source()) - lengths;
    EXPECT_EQ(at(s0.Target()), at(s0.Source()) + first.size());
    EXPECT_EQ(at(s1.Target()), at(s0.Target()) + 3 + 1 + lengths);
    EXPECT_EQ(at(s1.Target()) + rest.size(), start + block);
    EXPECT_TRUE(at(s2.Source()) < start || at(s2.Source()) >= start + block);
    EXPECT_EQ(at(s4.Source()), at(s2.Source()) + 4 + lengths);
    EXPECT_NE(at(s6.Target()), at(s4.Source()) + 4 + lengths);
    EXPECT_NE(at(s6.Target()), at(s5.Source()) + exact.size() + lengths);
    EXPECT_EQ(at(s8.Source()), at(s6.Target()) + 4 + lengths);

    EXPECT_EQ(s0.Source().ToString(), first);
    EXPECT_EQ(s0.Target().ToString(), u"xyz");
    EXPECT_EQ(s1.Target().ToString(), rest);
    EXPECT_EQ(s2.Source().ToString(), u"e");
    EXPECT_EQ(s3.Source().ToString(), over);
    EXPECT_EQ(s4.Source().ToString(), u"fg");
    EXPECT_EQ(s5.Source().ToString(), exact);
    EXPECT_EQ(s6.Target().ToString(), u"h");
    EXPECT_EQ(s7.Target().ToString(), text(block, u'\u0100'));
    EXPECT_EQ(s8.Source().ToString(), u"i");
}

// A mapped unit takes one byte in the list's block, as a Latin-1 one does; a unit without a
// byte makes its text take two.
TEST(SegmentListTest, MappedUnitsTakeAByteEach) {
    auto at = [](const TSegmentText& kept) { return static_cast<const char*>(kept.data()); };
    TSegmentList list;
    const TSegmentData& s0 = list.Add(0, u"\u201EHaus\u201C", u"\u2060");
    const TSegmentData& s1 = list.Add(1, u"\u2026", u"\u0100");
    const TSegmentData& s2 = list.Add(2, u"a", u"");
    EXPECT_EQ(at(s0.Target()), at(s0.Source()) + 6);
    // then the lengths of the next segment, 4-aligned
    EXPECT_EQ(at(s1.Source()), at(s0.Target()) + 1 + 1 + 8);
    EXPECT_EQ(at(s1.Target()), at(s1.Source()) + 2); // 2-aligned
    EXPECT_EQ(at(s2.Source()), at(s1.Target()) + 2 + 8);
    EXPECT_EQ(s0.Source().ToString(), u"\u201EHaus\u201C");
    EXPECT_EQ(s1.Target().ToString(), u"\u0100");
}

TEST(SegmentListTest, SegmentsAndTextsStayPutAsManyMoreArrive) {
    TSegmentList list;
    auto textOf = [](std::size_t i) {
        return std::u16string(i % 700, static_cast<char16_t>(u'a' + i % 26)) +
               (i % 3 == 0 ? u"\u0100" : u"ü");
    };
    std::vector<const TSegmentData*> kept;
    std::vector<const void*> targets;
    // Several segment blocks, and texts over several text blocks.
    const std::size_t count = 3 * TSegmentList::SegmentBlockSize + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const TSegmentData& segment =
            list.Add(static_cast<std::int32_t>(i), textOf(i), textOf(i + 1));
        kept.push_back(&segment);
        targets.push_back(segment.Target().data());
    }
    ASSERT_EQ(list.size(), count);
    std::size_t i = 0;
    for (const TSegmentData& segment : list) {
        ASSERT_EQ(&segment, kept[i]) << i;
        ASSERT_EQ(&list[i], kept[i]) << i;
        ASSERT_EQ(segment.SegmentId, static_cast<std::int32_t>(i));
        ASSERT_EQ(segment.Source().ToString(), textOf(i)) << i;
        ASSERT_EQ(segment.Target().data(), targets[i]) << i;
        ASSERT_EQ(segment.Target().ToString(), textOf(i + 1)) << i;
        ++i;
    }
    EXPECT_EQ(i, count);

    // A part of the list, as a speller is handed it.
    const TSegmentSpan part = TSegmentSpan(list).subspan(TSegmentList::SegmentBlockSize - 1, 3);
    ASSERT_EQ(part.size(), 3u);
    EXPECT_EQ(&part[0], kept[TSegmentList::SegmentBlockSize - 1]);
    EXPECT_EQ(&*std::next(part.begin(), 2), kept[TSegmentList::SegmentBlockSize + 1]);
    EXPECT_EQ(std::distance(part.begin(), part.end()), 3);
    EXPECT_TRUE(part.data() == TSegmentSpan(list).data() + (TSegmentList::SegmentBlockSize - 1));
    EXPECT_FALSE(part.subspan(1, 2).data() == part.data());
    EXPECT_TRUE(TSegmentSpan().empty());

    // A list moved elsewhere keeps its segments where they are.
    TSegmentList moved = std::move(list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(moved.size(), count);
    EXPECT_EQ(&moved[count - 1], kept.back());
    EXPECT_EQ(moved[count - 1].Target().ToString(), textOf(count));
}

TEST(SegmentListTest, ClearedListServesTheNextRun) {
    TSegmentList list;
    for (std::int32_t i = 0; i < 5000; ++i)
        list.Add(i, u"Quelle", u"Ziel");
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.Add(7, u"zweiter", u"Lauf");
    list.Add(nullptr, "B\xC3\xA4ume", nullptr, nullptr, 9);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].SegmentId, 7);
    EXPECT_EQ(list[0].Source().ToString(), u"zweiter");
    EXPECT_EQ(list[0].Target().ToString(), u"Lauf");
    EXPECT_EQ(list[1].SegmentId, 9);
    EXPECT_EQ(list[1].Source().ToString(), u"");
    EXPECT_EQ(list[1].Target().ToString(), u"Bäume");
}

} // namespace
