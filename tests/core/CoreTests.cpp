#include <gtest/gtest.h>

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
    EXPECT_EQ(fromA.Source, u"Haus");
    EXPECT_EQ(fromA.Target, u"");
    EXPECT_EQ(fromA.SegmentId, 4);
    TSegmentData both("Haus", "Baum", u"Maus", u"Raum", -1);
    EXPECT_EQ(both.Source, u"Maus");
    EXPECT_EQ(both.Target, u"Raum");
    TSegmentData none(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(none.Source, u"");
    EXPECT_EQ(none.Target, u"");
    TSegmentData umlaut("H\xC3\xA4user", nullptr, nullptr, nullptr, 0); // UTF-8 process charset
    EXPECT_EQ(umlaut.Source, u"Häuser");
    const char16_t lone[] = {u'a', 0xDC00, u'b', 0};
    TSegmentData surrogate(nullptr, nullptr, nullptr, lone, 0);
    EXPECT_EQ(surrogate.Target.size(), 3u); // kept as sent
}

} // namespace
