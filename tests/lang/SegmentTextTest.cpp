// The text comparisons behind the source-text exclusions and the review's word categories.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "lang/USegmentText.h"

namespace {

// Letters and digits must agree exactly, including case, but one punctuation mark may stand for
// another, and a hyphen or no-break space for a space. The mark must still have a partner: "Haus."
// matches "Haus!" but not "Haus". White space around either text is ignored.
TEST(SegmentText, TargetMatchesSource) {
    struct TRow {
        std::u16string Source, Target;
        bool Matches;
    };
    const TRow rows[] = {
        {u"", u"", true},
        {u"Haus", u"Haus", true},
        {u"Haus", u"Haus \t\r\n", true},
        {u"Haus\x01", u"Haus", true},
        {u"  Haus", u"Haus", true},
        {u"Haus", u"\tHaus  ", true},
        {u"Haus.", u"Haus!", true},
        {u"(Haus)", u"[Haus]", true},
        {u"Haus 1", u"Haus 2", false},
        {u"Haus", u"Maus", false},
        {u"Haus", u"haus", false},
        {u"Haus.", u"Haus", false},
        {u"Haus", u"Haus.", false},
        {u"A-B", u"A B", true},
        {u"A\u00A0B", u"A B", true},
        {u"Hausé", u"Haus.", false},
    };
    for (const TRow& row : rows) {
        // Each unit is cut down to a char, so accented letters may be garbled in the label. The
        // comparison itself gets the full strings.
        SCOPED_TRACE(std::string(row.Source.begin(), row.Source.end()) + " | " +
                     std::string(row.Target.begin(), row.Target.end()));
        EXPECT_EQ(Kelvo::Lang::TargetMatchesSource(row.Source, row.Target), row.Matches);
    }
}

// Positions count from 1. In "Hausboot Haus" the first hit is refused because a letter follows,
// and the second starts after nine units, at 10. A digit next to the word doesn't prevent a match,
// but an accented letter does.
TEST(SegmentText, IsWholeWordIn) {
    struct TRow {
        std::u16string Word, Text;
        std::int32_t Position; // 0: not found
    };
    const TRow rows[] = {
        {u"Haus", u"Haus", 1},
        {u"Haus", u"Das Haus.", 5},
        {u"Haus", u"Hausboot Haus", 10},
        {u"Haus", u"Rathaus", 0},
        {u"Haus", u"haus", 0},
        {u"Haus", u"Haus2", 1},
        {u"Haus", u"(Haus)", 2},
        {u"Haus", u"Häuser Haus", 8},
        {u"Haus", u"Hausé", 0},
        {u"aa", u"aaa aa", 5},
        {u"", u"Haus", 0},
        {u"Haus", u"", 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.Word.begin(), row.Word.end()) + " in " +
                     std::string(row.Text.begin(), row.Text.end()));
        // Starting at -1 shows that a failed search also writes the position, since those rows
        // expect 0.
        std::int32_t position = -1;
        EXPECT_EQ(Kelvo::Lang::IsWholeWordIn(row.Word, row.Text, position), row.Position != 0);
        EXPECT_EQ(position, row.Position);
    }
}

} // namespace
