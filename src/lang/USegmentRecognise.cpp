/*
 * Decides what begins at the start of a text range: a number, IP address, section number, address,
 * wildcard, entity, extension or operator. Recognise takes the word bits of the range, and
 * RecogniseUncached tries numbers, then addresses, then operators; the result is the end of the
 * match, or first when nothing matches. The Read functions are built on RunEnd and a few similar
 * searches, which step through short ranges and use lookup tables for long ones. Both ways have to
 * give equal answers, because only the lengths of range and text choose between them. The tables,
 * the memo and the Contains answers are filled on first use inside const methods, without a lock.
 */
#include "lang/USegmentRecognise.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/CharClasses.h"

namespace Kelvo::Lang {

using Lintor::Platform::CharClasses;
namespace pf = Lintor::Platform;

namespace {
// Declared ahead of their definitions because the initialiser of CharInfoTable calls them for each
// code unit.
std::uint16_t ComputeWordBit(char16_t c);
bool IsWebHostStart(char16_t c);
bool IsWildcardStart(char16_t c);
bool IsEntityStart(char16_t c);
bool IsExtensionStart(char16_t c);
} // namespace

// Order matters where entries share a first character: ReadOperator takes the first entry that
// fits, so "<>" and "<=" stand before "<", and "==" before "=". With "<" first, "<=" would be read
// as "<" and leave the "=" behind. Different spellings may share a code, as "<>" and U+2260 share
// 2, but no code may be 0, which OperatorCode returns for no match.
const std::array<TMapping, 24> OperatorTable = {{
    {u"...", 16},    {u"<>", 2},     {u"<=", 4},      {u">=", 6},      {u"==", 1},
    {u"=", 1},       {u"<", 3},      {u">", 5},       {u"\u2260", 2},  {u"\u2264", 4},
    {u"\u2265", 6},  {u"\u2248", 7}, {u"\u2261", 8},  {u"/", 9},       {u"\u2215", 9},
    {u"\u00F7", 9},  {u"-", 10},     {u"\u2212", 10}, {u"\u2310", 11}, {u"\u00B1", 12},
    {u"\u221E", 13}, {u"x", 14},     {u"*", 14},      {u"+", 15},
}};

// One entry per UTF-16 code unit, so a lookup needs no bounds check. The word bit sits in the low
// 16 bits, where CharWordBit picks it out, and the ci flags are added to it. The initialiser reads
// OperatorTable, which therefore has to stay defined above it in this file.
const std::array<std::uint32_t, 0x10000> CharInfoTable = [] {
    std::array<std::uint32_t, 0x10000> table{};
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        std::uint32_t info = ComputeWordBit(c);
        const bool asciiHex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (asciiHex) {
            info |= ciHex;
        }
        if (pf::IsBreakChar(c)) {
            info |= ciBreak;
        }
        if (pf::IsWhiteSpace(c)) {
            info |= ciWhiteSpace;
        }
        if (pf::IsLetter(c)) {
            info |= ciLetter;
        }
        if (pf::IsLetterOrDigit(c)) {
            info |= ciLetterOrDigit;
        }
        if (pf::IsPunctuation(c)) {
            info |= ciPunctuation;
        }
        // Has to cover the first character of each address form that can occur without ':' or '@',
        // because RecogniseUncached otherwise skips the address tries for such a range.
        if (IsWebHostStart(c) || IsWildcardStart(c) || IsEntityStart(c) || IsExtensionStart(c)) {
            info |= ciAddressStart;
        }
        table[u] = info;
    }
    // An operator start holds the index of the first entry it begins, plus one.
    for (std::size_t i = OperatorTable.size(); i-- > 0;) {
        const char16_t c = OperatorTable[i].Text[0];
        // Running from the last entry down lets the lowest index win. '<' begins entries 6, 2 and
        // 1, so it ends up holding 2, which is index 1 plus one. The field is cleared before each
        // write, since or-ing two indexes would give a third. Zero is left to mean that no
        // operator starts here.
        table[c] = (table[c] & ~ciOperatorStart) | static_cast<std::uint32_t>(i + 1)
                                                       << kOperatorShift;
    }
    return table;
}();

namespace {

// For each entry of the operator table, the next entry with the same first character, or
// the table's size.
const std::array<std::uint8_t, OperatorTable.size()> OperatorNextSameStart = [] {
    // Links entries into chains that ReadOperator follows: for '<' the chain is 1, 2, 6, 24, where
    // 24 is the table size and ends the walk. The size has to fit in eight bits.
    std::array<std::uint8_t, OperatorTable.size()> next{};
    for (std::size_t i = 0; i < OperatorTable.size(); ++i) {
        std::size_t j = i + 1;
        while (j < OperatorTable.size() && OperatorTable[j].Text[0] != OperatorTable[i].Text[0]) {
            ++j;
        }
        next[i] = static_cast<std::uint8_t>(j);
    }
    return next;
}();

} // namespace

// Compares the whole text, so "<=5" gives 0 here although ReadOperator finds "<=" at its start.
// Order in the table plays no part in an exact comparison.
std::uint16_t OperatorCode(std::u16string_view text) {
    for (const TMapping& m : OperatorTable) {
        if (m.Text == text) {
            return static_cast<std::uint16_t>(m.Code);
        }
    }
    return 0;
}

namespace {

// Texts longer than this get lookup tables; shorter ones are read directly.
constexpr std::int32_t kTableThreshold = 1024;
// Ranges at least this long read through the tables and have their recognition remembered.
constexpr std::int32_t kMemoThreshold = 64;

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsHex(char16_t c) {
    return CharInfo(c) & ciHex;
}
bool IsBreak(char16_t c) {
    return IsBreakUnit(c);
}
// The first characters of the web host prefixes.
bool IsWebHostStart(char16_t c) {
    // Must hold the first letter of each prefix in ReadWebHost. It feeds ciAddressStart and the
    // MayStart check as well, so a prefix with a new first letter would never be tried until it is
    // added here.
    return c == u'w' || c == u'f' || c == u's' || c == u'm';
}

// The single word bit a character sets (wfInitialUpper for any uppercase letter).
std::uint16_t ComputeWordBit(char16_t c) {
    // The first test that fits decides, so a character gets at most one bit. Only ASCII digits
    // count as wfDigit, which lets DigitValue subtract '0' from whatever a csDigit run holds.
    if (IsAsciiDigit(c)) {
        return wfDigit;
    }
    const std::uint16_t cls = CharClasses(c);
    if (cls & pf::ccLower) {
        return wfLower;
    }
    if (cls & pf::ccUpper) {
        return wfInitialUpper;
    }
    if (cls & pf::ccPunctuation) {
        // The middle dot gets no bit at all, so a word containing it is not taken for one with
        // punctuation. TTables counts it in none of the classes that stand for a word bit.
        return c == 0x00B7 ? 0 : wfPunctuation;
    }
    if (cls & pf::ccSeparator) {
        return wfSeparator;
    }
    if (cls & pf::ccSymbol) {
        return wfSymbol;
    }
    return wfOther;
}

// The cast keeps the low 16 bits and drops the ci flags. TTables compares the result with single
// word bits in a switch, so no ci flag may lie in that half.
std::uint16_t CharWordBit(char16_t c) {
    return static_cast<std::uint16_t>(CharInfo(c));
}

// The characters shared by csUser, csUserColon, csPath and csQuery. ':', '@', '/' and '?' are left
// out because InSet adds them set by set, and the URI readers rely on a run stopping at them.
bool IsUserChar(char16_t c) {
    if (IsAsciiLetter(c) || IsAsciiDigit(c)) {
        return true;
    }
    switch (c) {
    case u'-':
    case u'.':
    case u'_':
    case u'~':
    case u'!':
    case u'$':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u';':
    case u'=':
        return true;
    default:
        return false;
    }
}

// No set contains '%'. RunEnd depends on this: a '%' inside a run can only be the start of a
// percent unit, never a plain member. A value that is not listed matches nothing.
bool InSet(TRecogniser::TCharSet set, char16_t c) {
    switch (set) {
    case TRecogniser::csDigit:
        return IsAsciiDigit(c);
    case TRecogniser::csHex:
        return IsHex(c);
    case TRecogniser::csHexColon:
        return IsHex(c) || c == u':';
    case TRecogniser::csScheme:
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
    case TRecogniser::csUser:
        return IsUserChar(c);
    case TRecogniser::csUserColon:
        return IsUserChar(c) || c == u':';
    case TRecogniser::csPath:
        return IsUserChar(c) || c == u':' || c == u'@';
    case TRecogniser::csQuery:
        return IsUserChar(c) || c == u':' || c == u'@' || c == u'/' || c == u'?';
    case TRecogniser::csLetterOrDigit:
        return CharInfo(c) & ciLetterOrDigit;
    default:
        return false;
    }
}

// In these sets "%" and two hex digits count as one unit.
bool HasPercentUnits(TRecogniser::TCharSet set) {
    return set == TRecogniser::csUser || set == TRecogniser::csUserColon ||
           set == TRecogniser::csPath || set == TRecogniser::csQuery;
}

bool StartsWith(std::u16string_view text, std::int32_t p, std::int32_t last,
                std::u16string_view what) {
    const auto n = static_cast<std::int32_t>(what.size());
    // Measures against last, not the end of the text, so a match never reaches beyond the range
    // being read.
    return last - p >= n && text.substr(static_cast<std::size_t>(p), what.size()) == what;
}

// Adds the characters in order, because an uppercase letter counts as initial only in first place
// and as inner after that.
std::uint16_t WordBitsDirect(std::u16string_view text, std::int32_t first, std::int32_t last) {
    TWordBits bits;
    for (std::int32_t i = first; i < last; ++i) {
        bits.Add(text[static_cast<std::size_t>(i)]);
    }
    return bits.Flags();
}

// Counted classes of the prefix sums.
enum : int { kDigit, kLower, kUpper, kPunct, kSep, kSym, kOther, kNonHex, kNonDigit, kClasses };

// The three results of one Recognise call, kept so that a repeated question about the same long
// range costs one lookup.
struct TMemo {
    std::int32_t End;
    TKelWordKind Kind;
    std::uint16_t Flags;
};

} // namespace

std::uint16_t WordBits(std::u16string_view text) {
    return WordBitsDirect(text, 0, static_cast<std::int32_t>(text.size()));
}

// Answers questions about any range of the text in constant time after one pass to build it. Each
// table has an entry for the position after the last character, so a range may end at Size without
// a special case.
struct TRecogniser::TTables {
    std::int32_t Size = 0;
    // Counts[i * kClasses + k]: characters of class k before position i.
    std::vector<std::int32_t> Counts;
    // RunEnds[set][i]: end of the run of that set starting at i over the whole text.
    std::array<std::vector<std::int32_t>, csCount> RunEnds;
    // Each of these four holds, for position i, the nearest matching position at or after i, or
    // Size when there is none. They look over the whole text, so callers cut the answer to the end
    // of their range.
    std::vector<std::int32_t> NextAt;
    std::vector<std::int32_t> NextAtOrDot;
    std::vector<std::int32_t> NextBreak;
    std::vector<std::int32_t> NextNonBreak;
    std::unordered_map<std::uint64_t, TMemo> Memo;

    explicit TTables(std::u16string_view text) {
        Size = static_cast<std::int32_t>(text.size());
        const auto n = static_cast<std::size_t>(Size);
        // Row 0 stays zero and row i + 1 adds character i to row i. For "ab1" the lower case
        // counts are 0, 1, 2, 2, so Count over positions 1 to 3 gives 2 - 1 = 1.
        Counts.assign((n + 1) * kClasses, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t c = text[i];
            std::int32_t* next = &Counts[(i + 1) * kClasses];
            const std::int32_t* cur = &Counts[i * kClasses];
            for (int k = 0; k < kClasses; ++k) {
                next[k] = cur[k];
            }
            switch (CharWordBit(c)) {
            case wfDigit:
                ++next[kDigit];
                break;
            case wfLower:
                ++next[kLower];
                break;
            case wfInitialUpper:
                ++next[kUpper];
                break;
            case wfPunctuation:
                ++next[kPunct];
                break;
            case wfSeparator:
                ++next[kSep];
                break;
            case wfSymbol:
                ++next[kSym];
                break;
            case wfOther:
                ++next[kOther];
                break;
            default:
                break;
            }
            // These two counts overlap the classes above: 'a' is counted as lower case and as a
            // non-digit, but not as non-hex.
            if (!IsHex(c)) {
                ++next[kNonHex];
            }
            if (!IsAsciiDigit(c)) {
                ++next[kNonDigit];
            }
        }
        for (int s = 0; s < csCount; ++s) {
            const auto set = static_cast<TCharSet>(s);
            const bool units = HasPercentUnits(set);
            std::vector<std::int32_t>& ends = RunEnds[static_cast<std::size_t>(s)];
            ends.assign(n + 1, Size);
            // Runs backwards because each end is taken from a position further right.
            for (std::size_t i = n; i-- > 0;) {
                const char16_t c = text[i];
                if (InSet(set, c)) {
                    ends[i] = ends[i + 1];
                } else if (units && c == u'%' && i + 2 < n && IsHex(text[i + 1]) &&
                           IsHex(text[i + 2])) {
                    // Jumps over the whole unit; i + 2 < n guarantees that i + 3 is still in the
                    // table. In "a%41b" the '%' at 1 takes the end stored for 4, which is 5. In
                    // "a%4" the unit is incomplete, so the run from 0 ends at 1.
                    ends[i] = ends[i + 3];
                } else {
                    ends[i] = static_cast<std::int32_t>(i);
                }
            }
        }
        NextAt.assign(n + 1, Size);
        NextAtOrDot.assign(n + 1, Size);
        NextBreak.assign(n + 1, Size);
        NextNonBreak.assign(n + 1, Size);
        for (std::size_t i = n; i-- > 0;) {
            const bool isBreak = IsBreak(text[i]);
            NextBreak[i] = isBreak ? static_cast<std::int32_t>(i) : NextBreak[i + 1];
            NextNonBreak[i] = isBreak ? NextNonBreak[i + 1] : static_cast<std::int32_t>(i);
            NextAt[i] = text[i] == u'@' ? static_cast<std::int32_t>(i) : NextAt[i + 1];
            NextAtOrDot[i] = (text[i] == u'@' || text[i] == u'.') ? static_cast<std::int32_t>(i)
                                                                  : NextAtOrDot[i + 1];
        }
    }

    std::int32_t Count(int k, std::int32_t first, std::int32_t last) const {
        return Counts[static_cast<std::size_t>(last) * kClasses + k] -
               Counts[static_cast<std::size_t>(first) * kClasses + k];
    }
};

// Nothing is scanned here; Contains and Tables do their work when first asked.
TRecogniser::TRecogniser(std::u16string_view text) : FText(text) {}

// Answers for the whole text, not for a range, so true only means that a reader is worth asking,
// while false rules it out. ':' and '@' are asked for again and again by the address tries, so one
// pass settles both and later calls just read the result.
bool TRecogniser::Contains(char16_t c) const {
    if (c != u':' && c != u'@') {
        return FText.find(c) != FText.npos;
    }
    if (!FContainsKnown) {
        bool colon = false;
        bool at = false;
        for (const char16_t d : FText) {
            colon |= d == u':';
            at |= d == u'@';
        }
        FHasColon = colon;
        FHasAt = at;
        FContainsKnown = true;
    }
    return c == u':' ? FHasColon : FHasAt;
}

TRecogniser::~TRecogniser() = default;

// Null means the caller has to read the characters itself. A range of 63 never uses the tables;
// one of 64 does once the text is longer than 1024. A non-null result also guarantees that the
// range is not empty and that FTables exists, which WordBits and Recognise rely on.
const TRecogniser::TTables* TRecogniser::Tables(std::int32_t first, std::int32_t last) const {
    // A short range is read directly at no more than its own length, so the tables are
    // built only for the long ranges that pathological texts bring.
    if (last - first < kMemoThreshold ||
        static_cast<std::int32_t>(FText.size()) <= kTableThreshold) {
        return nullptr;
    }
    if (!FTables) {
        FTables = std::make_unique<TTables>(FText);
    }
    return FTables.get();
}

std::uint16_t TRecogniser::WordBits(std::int32_t first, std::int32_t last) const {
    const TTables* tables = Tables(first, last);
    if (!tables) {
        return WordBitsDirect(FText, first, last);
    }
    const TTables& t = *tables;
    std::uint16_t flags = 0;
    if (t.Count(kDigit, first, last)) {
        flags |= wfDigit;
    }
    if (t.Count(kLower, first, last)) {
        flags |= wfLower;
    }
    // Reading first + 1 is fine because the tables serve ranges of at least 64. Splitting the
    // count there separates an initial capital from inner ones, as the direct reading does.
    if (t.Count(kUpper, first, first + 1)) {
        flags |= wfInitialUpper;
    }
    if (t.Count(kUpper, first + 1, last)) {
        flags |= wfInnerUpper;
    }
    if (t.Count(kPunct, first, last)) {
        flags |= wfPunctuation;
    }
    if (t.Count(kSep, first, last)) {
        flags |= wfSeparator;
    }
    if (t.Count(kSym, first, last)) {
        flags |= wfSymbol;
    }
    if (t.Count(kOther, first, last)) {
        flags |= wfOther;
    }
    // Needs at least one hex letter: digits alone must stay plain wfDigit, since RecogniseUncached
    // compares the flags with exactly that value to spot a whole number.
    if (t.Count(kNonHex, first, last) == 0 && t.Count(kNonDigit, first, last) > 0) {
        flags |= wfAllHex | wfHex;
    }
    return flags;
}

// Returns p itself when no character fits or the range is empty, so callers detect an empty run by
// comparing the result with the position they passed.
std::int32_t TRecogniser::RunEnd(TCharSet set, std::int32_t p, std::int32_t last) const {
    if (p >= last) {
        return p;
    }
    if (const TTables* t = Tables(p, last)) {
        const std::int32_t end = t->RunEnds[set][static_cast<std::size_t>(p)];
        if (end <= last) {
            return end;
        }
        // The run goes on past the range: stop before a unit that does not fit in it.
        if (HasPercentUnits(set)) {
            // A unit cut by the end of the range does not count, just as the loop below demands p
            // + 2 < last. If the range ends after "%4" of "%41", the '%' is at last - 2 and the
            // run stops there; if it ends right after the '%', the run stops at last - 1.
            if (last - 1 >= p && FText[static_cast<std::size_t>(last - 1)] == u'%') {
                return last - 1;
            }
            if (last - 2 >= p && FText[static_cast<std::size_t>(last - 2)] == u'%') {
                return last - 2;
            }
        }
        return last;
    }
    const bool units = HasPercentUnits(set);
    while (p < last) {
        const char16_t c = FText[static_cast<std::size_t>(p)];
        if (InSet(set, c)) {
            ++p;
        } else if (units && c == u'%' && p + 2 < last &&
                   IsHex(FText[static_cast<std::size_t>(p + 1)]) &&
                   IsHex(FText[static_cast<std::size_t>(p + 2)])) {
            p += 3;
        } else {
            break;
        }
    }
    return p;
}

// Gives last when the character does not occur. Only '@' has a table; other characters are
// searched for one by one, whatever the length.
std::int32_t TRecogniser::FirstOf(char16_t c, std::int32_t p, std::int32_t last) const {
    if (const TTables* t = Tables(p, last); t && c == u'@') {
        return p >= last ? last : std::min(t->NextAt[static_cast<std::size_t>(p)], last);
    }
    while (p < last && FText[static_cast<std::size_t>(p)] != c) {
        ++p;
    }
    return p;
}

std::int32_t TRecogniser::FirstAtOrDot(std::int32_t p, std::int32_t last) const {
    if (const TTables* t = Tables(p, last)) {
        return p >= last ? last : std::min(t->NextAtOrDot[static_cast<std::size_t>(p)], last);
    }
    while (p < last && FText[static_cast<std::size_t>(p)] != u'@' &&
           FText[static_cast<std::size_t>(p)] != u'.') {
        ++p;
    }
    return p;
}

// The table may point past the range, so its answer is cut to last, which also stands for no break
// found. FirstNonBreak works the same way with the test reversed.
std::int32_t TRecogniser::FirstBreak(std::int32_t p, std::int32_t last) const {
    if (p >= last) {
        return last;
    }
    if (const TTables* t = Tables(p, last)) {
        return std::min(t->NextBreak[static_cast<std::size_t>(p)], last);
    }
    while (p < last && !IsBreak(FText[static_cast<std::size_t>(p)])) {
        ++p;
    }
    return p;
}

std::int32_t TRecogniser::FirstNonBreak(std::int32_t p, std::int32_t last) const {
    if (p >= last) {
        return last;
    }
    if (const TTables* t = Tables(p, last)) {
        return std::min(t->NextNonBreak[static_cast<std::size_t>(p)], last);
    }
    while (p < last && IsBreak(FText[static_cast<std::size_t>(p)])) {
        ++p;
    }
    return p;
}

namespace {

// Value of a run of ASCII digits, saturated well above any limit that is tested.
std::int32_t DigitValue(std::u16string_view text, std::int32_t first, std::int32_t last) {
    std::int32_t value = 0;
    for (std::int32_t i = first; i < last; ++i) {
        value = value * 10 + (text[static_cast<std::size_t>(i)] - u'0');
        // Stopping here keeps the sum from overflowing however long the run is: value is at most
        // 100000 before each step, so it never exceeds 1000009. Leading zeros do not matter, and
        // "010" counts as 10.
        if (value > 100000) {
            return 100000;
        }
    }
    return value;
}

} // namespace

// Wants exactly four groups of digits, each from 0 to 255, and returns first on any failure.
std::int32_t TRecogniser::ReadIPAddress(std::int32_t first, std::int32_t last) const {
    std::int32_t p = first;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (p >= last || FText[static_cast<std::size_t>(p)] != u'.') {
                return first;
            }
            ++p;
        }
        const std::int32_t q = RunEnd(csDigit, p, last);
        if (q == p || DigitValue(FText, p, q) > 255) {
            return first;
        }
        p = q;
    }
    // A further dot means more than four parts, so "1.2.3.4.5" is refused here and can still be
    // read as a section number.
    if (p < last && FText[static_cast<std::size_t>(p)] == u'.') {
        return first;
    }
    if (p < last && FText[static_cast<std::size_t>(p)] == u'/') {
        const std::int32_t q = RunEnd(csDigit, p + 1, last);
        if (q > p + 1 && DigitValue(FText, p + 1, q) <= 32) {
            p = q;
        }
    }
    return p;
}

// Called once for each way of writing numbers, with the two marks exchanged. The first run may
// have any length, but each group after it needs exactly three digits: "1,234.5" ends at 7 with
// '.' as decimal, while "1,23" fails as a whole.
std::int32_t TRecogniser::ReadGroupedNumber(std::int32_t first, std::int32_t last, char16_t decimal,
                                            char16_t group) const {
    auto at = [&](std::int32_t i) { return FText[static_cast<std::size_t>(i)]; };
    std::int32_t p = RunEnd(csDigit, first, last);
    if (p > first) {
        while (p < last && at(p) == group) {
            const std::int32_t q = RunEnd(csDigit, p + 1, last);
            if (q - (p + 1) != 3) {
                return first;
            }
            p = q;
        }
    }
    if (p < last && at(p) == decimal) {
        p = RunEnd(csDigit, p + 1, last);
    }
    std::int32_t e = p;
    // The exponent is an optional extra: e already holds the end of the plain number and moves
    // only when something is read after the sign. "1.5e-3" ends at 6, "2e+" at 1.
    if (e > first && p < last && (at(p) == u'E' || at(p) == u'e')) {
        std::int32_t r = p + 1;
        if (r < last && (at(r) == u'+' || at(r) == u'-')) {
            ++r;
        }
        const std::int32_t afterSign = r;
        const std::int32_t digits = RunEnd(csDigit, r, last);
        if (digits > r) {
            r = digits;
            while (r < last && at(r) == group) {
                const std::int32_t q = RunEnd(csDigit, r + 1, last);
                if (q - (r + 1) != 3) {
                    // A wrong group in the exponent drops only the exponent, unlike one before the
                    // decimal mark: "1e5,12" gives 1.
                    return e;
                }
                r = q;
            }
        }
        if (r < last && at(r) == decimal) {
            r = RunEnd(csDigit, r + 1, last);
        }
        if (r > afterSign) {
            e = r;
        }
    }
    return e;
}

std::int32_t TRecogniser::ReadNumber(std::int32_t first, std::int32_t last,
                                     char16_t decimal) const {
    auto at = [&](std::int32_t i) { return FText[static_cast<std::size_t>(i)]; };
    // A hex prefix settles the matter: "0x1F" ends at 4, and "0x" without digits is refused
    // instead of being read as the number 0.
    if (last - first >= 2 && at(first) == u'0' &&
        (at(first + 1) == u'x' || at(first + 1) == u'X')) {
        const std::int32_t q = RunEnd(csHex, first + 2, last);
        return q > first + 2 ? q : first;
    }
    std::int32_t e = first;
    std::int32_t p = RunEnd(csDigit, first, last);
    if (p > first) {
        e = p;
    }
    if (p < last && at(p) == decimal) {
        const std::int32_t q = RunEnd(csDigit, p + 1, last);
        if (q > p + 1) {
            e = q;
        }
        // Moves past the mark even when no digits follow it, while e stays before it. So "12."
        // ends at 2, but "12.e5" goes on to the exponent and ends at 5.
        p = q;
    }
    if (p > first && p < last && (at(p) == u'E' || at(p) == u'e')) {
        std::int32_t r = p + 1;
        if (r < last && (at(r) == u'+' || at(r) == u'-')) {
            ++r;
        }
        const std::int32_t afterSign = r;
        r = RunEnd(csDigit, r, last);
        if (r < last && at(r) == decimal) {
            r = RunEnd(csDigit, r + 1, last);
        }
        if (r > afterSign) {
            e = r;
        }
    }
    return e;
}

// Needs at least two parts joined by a dot. A closing number in brackets is taken only when
// complete: "2.1.3(4)" ends at 8, while "2.1.3(4" ends at 5, before the bracket.
std::int32_t TRecogniser::ReadSectionNumber(std::int32_t first, std::int32_t last) const {
    auto at = [&](std::int32_t i) { return FText[static_cast<std::size_t>(i)]; };
    std::int32_t p = RunEnd(csDigit, first, last);
    if (p == first || p >= last || at(p) != u'.') {
        return first;
    }
    const std::int32_t q = RunEnd(csDigit, p + 1, last);
    if (q == p + 1) {
        return first;
    }
    const std::int32_t e = q;
    p = q;
    while (p < last && at(p) == u'.') {
        const std::int32_t r = RunEnd(csDigit, p + 1, last);
        if (r == p + 1) {
            return e;
        }
        p = r;
    }
    if (p < last && at(p) == u'(') {
        const std::int32_t r = RunEnd(csDigit, p + 1, last);
        if (r > p + 1 && r < last && at(r) == u')') {
            return r + 1;
        }
    }
    return p;
}

std::int32_t TRecogniser::ReadUri(std::int32_t first, std::int32_t last, bool requireScheme) const {
    if (first >= last) {
        return first;
    }
    std::int32_t p = first;
    bool authority = !requireScheme;
    if (requireScheme) {
        p = ReadScheme(first, last);
        if (p < 0) {
            return first;
        }
        if (last - p >= 2 && At(p) == u'/' && At(p + 1) == u'/') {
            authority = true;
            p += 2;
        }
    }
    p = authority ? ReadAuthority(p, last) : ReadPathOnly(p, last);
    return p < 0 ? first : ReadQueryAndFragment(p, last);
}

// Reads the character at p unchecked, so the range must not be empty; ReadUri makes sure of that.
// The result lies after the ':'.
std::int32_t TRecogniser::ReadScheme(std::int32_t p, std::int32_t last) const {
    if (!IsAsciiLetter(At(p))) {
        return -1;
    }
    const std::int32_t q = RunEnd(csScheme, p + 1, last);
    return q < last && At(q) == u':' ? q + 1 : -1;
}

std::int32_t TRecogniser::ReadAuthority(std::int32_t p, std::int32_t last) const {
    if (p >= last || At(p) != u'[') {
        // Looks ahead for a user part. Only a run that stops at '@' is one; otherwise p stays put
        // and the same characters are read again as the host. In "user:pw@host:80" the run stops
        // at 7, the host is 8 to 12, and the port ends at 15.
        const std::int32_t q = RunEnd(csUserColon, p, last);
        if (q < last && At(q) == u'@') {
            p = q + 1;
        }
    }
    if (p < last && At(p) == u'[') {
        // Inside brackets only the characters are checked, not the form of the address: at least
        // one hex digit or colon, then ']'.
        const std::int32_t q = RunEnd(csHexColon, p + 1, last);
        if (q >= last || At(q) != u']' || q == p + 1) {
            return -1;
        }
        p = q + 1;
    } else {
        // csUser leaves out ':', so the host stops in front of the port. An empty host fails.
        const std::int32_t q = RunEnd(csUser, p, last);
        if (q == p) {
            return -1;
        }
        p = q;
    }
    if (p < last && At(p) == u':') {
        // A colon after the host must be followed by a digit, or the whole address fails. The size
        // of the port number is not checked.
        if (p + 1 >= last || !IsAsciiDigit(At(p + 1))) {
            return -1;
        }
        p = RunEnd(csDigit, p + 1, last);
    }
    return ReadAuthorityPath(p, last);
}

std::int32_t TRecogniser::ReadAuthorityPath(std::int32_t p, std::int32_t last) const {
    if (p >= last) {
        return p;
    }
    // Handled first because the next test reads the character after p, which a single remaining
    // character does not have.
    if (last - p == 1) {
        return At(p) == u'/' ? last : -1;
    }
    if (At(p) != u'/' || At(p + 1) == u'/') {
        return -1;
    }
    while (p < last && At(p) == u'/') {
        const std::int32_t q = RunEnd(csPath, p + 1, last);
        // An empty segment is allowed only at the end of the range: "/a/" ends at 3, but "/a//b"
        // fails.
        if (q == p + 1 && q < last) {
            return -1;
        }
        p = q;
    }
    return p;
}

std::int32_t TRecogniser::ReadPathOnly(std::int32_t p, std::int32_t last) const {
    const std::int32_t pathStart = p;
    // The loop runs at least once so that the first segment may lack a slash, as in "mailto:name".
    // Each later round starts on a slash and so moves forward. Empty segments pass here, unlike in
    // ReadAuthorityPath.
    do {
        if (p < last && At(p) == u'/') {
            ++p;
        }
        p = RunEnd(csPath, p, last);
    } while (p < last && At(p) == u'/');
    return p == pathStart ? -1 : p;
}

// Cannot fail: both parts are optional, and a lone '?' or '#' is taken too. A query stops at '#'
// because csQuery does not contain it.
std::int32_t TRecogniser::ReadQueryAndFragment(std::int32_t p, std::int32_t last) const {
    std::int32_t e = p;
    if (p < last && At(p) == u'?') {
        p = RunEnd(csQuery, p + 1, last);
        e = p;
    }
    if (p < last && At(p) == u'#') {
        p = RunEnd(csQuery, p + 1, last);
        e = p;
    }
    return e;
}

std::int32_t TRecogniser::ReadEmail(std::int32_t first, std::int32_t last) const {
    if (last - first < 2) {
        return first;
    }
    // A quick check before the full reading: something before the '@', something after it, and
    // then a '.' before any second '@'. "me@host" is refused here for want of a dot. ReadUri alone
    // decides where the address ends.
    const std::int32_t atSign = FirstOf(u'@', first + 1, last);
    if (atSign >= last) {
        return first;
    }
    const std::int32_t runEnd = FirstAtOrDot(atSign + 1, last);
    if (runEnd == atSign + 1 || runEnd >= last || FText[static_cast<std::size_t>(runEnd)] != u'.') {
        return first;
    }
    return ReadUri(first, last, false);
}

std::int32_t TRecogniser::ReadWebHost(std::int32_t first, std::int32_t last) const {
    static constexpr std::u16string_view prefixes[] = {u"www.", u"ftp.", u"smtp.", u"mail.",
                                                       u"webmail."};
    if (first >= last || !IsWebHostStart(FText[static_cast<std::size_t>(first)])) {
        return first;
    }
    for (std::u16string_view prefix : prefixes) {
        if (StartsWith(FText, first, last, prefix)) {
            return ReadUri(first, last, false);
        }
    }
    return first;
}

// "*.txt" ends at 5; "*.*" is refused, since at least one letter or digit must follow the dot.
std::int32_t TRecogniser::ReadWildcard(std::int32_t first, std::int32_t last) const {
    if (last - first < 3 || FText[static_cast<std::size_t>(first)] != u'*' ||
        FText[static_cast<std::size_t>(first + 1)] != u'.') {
        return first;
    }
    const std::int32_t q = RunEnd(csLetterOrDigit, first + 2, last);
    return q > first + 2 ? q : first;
}

// Checks only the form, not whether the name is a known one: "&amp;", "&#65;" and "&#x41;" all
// pass. The 'x' has to be lower case, and without the closing ';' nothing is recognised.
std::int32_t TRecogniser::ReadEntity(std::int32_t first, std::int32_t last) const {
    auto at = [&](std::int32_t i) { return FText[static_cast<std::size_t>(i)]; };
    if (last - first < 3 || at(first) != u'&') {
        return first;
    }
    std::int32_t p = first + 1;
    std::int32_t q;
    if (at(p) == u'#') {
        if (p + 1 < last && at(p + 1) == u'x') {
            q = RunEnd(csHex, p + 2, last);
            if (q == p + 2) {
                return first;
            }
        } else {
            q = RunEnd(csDigit, p + 1, last);
            if (q == p + 1) {
                return first;
            }
        }
    } else {
        q = RunEnd(csLetterOrDigit, p, last);
        if (q == p) {
            return first;
        }
    }
    if (q >= last || at(q) != u';') {
        return first;
    }
    return q + 1;
}

std::int32_t TRecogniser::ReadExtension(std::int32_t first, std::int32_t last) const {
    if (last - first < 2 || FText[static_cast<std::size_t>(first)] != u'.') {
        return first;
    }
    const std::int32_t q = RunEnd(csLetterOrDigit, first + 1, last);
    return q > first + 1 ? q : first;
}

// Writes code only when an entry fits. For "<=5" the stored start is 2, so the walk begins at
// entry 1, "<>", which does not fit, and goes on to entry 2, "<=": code 4, end first + 2.
std::int32_t TRecogniser::ReadOperator(std::int32_t first, std::int32_t last,
                                       std::uint16_t& code) const {
    if (first >= last) {
        return first;
    }
    // Most characters begin no operator.
    const char16_t c = FText[static_cast<std::size_t>(first)];
    const std::uint32_t start = (CharInfo(c) & ciOperatorStart) >> kOperatorShift;
    if (start == 0) {
        return first;
    }
    for (std::size_t i = start - 1; i < OperatorTable.size(); i = OperatorNextSameStart[i]) {
        const TMapping& m = OperatorTable[i];
        if (StartsWith(FText, first, last, m.Text)) {
            code = static_cast<std::uint16_t>(m.Code);
            return first + static_cast<std::int32_t>(m.Text.size());
        }
    }
    return first;
}

std::int32_t TRecogniser::Recognise(std::int32_t first, std::int32_t last, TKelWordKind& kind,
                                    std::uint16_t& flags) const {
    return Recognise(first, last, kind, flags, WordBits(first, last));
}

// wordBits has to be what WordBits gives for the same range, because the memo is keyed by the
// range alone. kind goes in as well as out: it keeps the caller's value when nothing is
// recognised.
std::int32_t TRecogniser::Recognise(std::int32_t first, std::int32_t last, TKelWordKind& kind,
                                    std::uint16_t& flags, std::uint16_t wordBits) const {
    if (!Tables(first, last)) {
        return RecogniseUncached(first, last, kind, flags, wordBits);
    }
    // Packs both positions into one number, first in the upper half. The casts through 32 unsigned
    // bits keep a sign from spreading into the other half.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
        static_cast<std::uint32_t>(last);
    auto& memo = FTables->Memo;
    if (auto it = memo.find(key); it != memo.end()) {
        kind = it->second.Kind;
        flags = it->second.Flags;
        return it->second.End;
    }
    // Saved before the call because kind may be overwritten, and the answer is remembered only if
    // the caller came with wkWord.
    const TKelWordKind kindIn = kind;
    const std::int32_t end = RecogniseUncached(first, last, kind, flags, wordBits);
    // Only the answer to the usual question is kept.
    if (kindIn == wkWord) {
        memo.emplace(key, TMemo{end, kind, flags});
    }
    return end;
}

namespace {

// When the end of a try is accepted: at the end of the range or before a break character
// (but for some tries not before every one), or wherever the try ends.
enum TAccept : std::uint8_t { acAtBreak, acAtBreakNoDotComma, acAtBreakNoDot, acAnywhere };

// One row of the try lists: a reader together with cheap tests that spare the call. Those tests
// may only rule out ranges in which the reader would fail anyway, or they would change the result.
struct TTry {
    std::int32_t (*Read)(const TRecogniser&, std::int32_t, std::int32_t);
    TKelWordKind Kind;
    // A wkSpecial's sub-kind; a number keeps its word bits.
    TKelSpecialKind Sub;
    TAccept Accept;
    // The reader finds nothing in a shorter range, or in a text without this character
    // (when it is not 0), so it is not asked.
    std::int32_t MinLength;
    char16_t Needs = 0;
    // The reader finds nothing in a range whose first character fails this (when it is set).
    bool (*MayStart)(char16_t) = nullptr;
};

bool IsWildcardStart(char16_t c) {
    return c == u'*';
}
bool IsEntityStart(char16_t c) {
    return c == u'&';
}
bool IsExtensionStart(char16_t c) {
    return c == u'.';
}

// The order settles ambiguous texts. "1,234" goes to the grouped reading with '.' as decimal;
// "1.234,5" stops there at the comma, is refused, and fits the next row. Section numbers come
// last, so "1.2" is a number, while "1.2.3" is left over for them.
constexpr TTry kNumberTries[] = {
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadIPAddress(f, l); },
     wkSpecial, skIPAddress, acAtBreak, 7, 0, IsAsciiDigit},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) {
         return r.ReadGroupedNumber(f, l, u'.', u',');
     },
     wkNumber, TKelSpecialKind{}, acAtBreakNoDotComma, 1},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) {
         return r.ReadGroupedNumber(f, l, u',', u'.');
     },
     wkNumber, TKelSpecialKind{}, acAtBreakNoDotComma, 1},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadNumber(f, l, u'.'); },
     wkNumber, TKelSpecialKind{}, acAtBreakNoDot, 1},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadNumber(f, l, u','); },
     wkNumber, TKelSpecialKind{}, acAtBreakNoDot, 1},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadSectionNumber(f, l); },
     wkSpecial, skSectionNumber, acAtBreak, 3, 0, IsAsciiDigit},
};

// A new row whose text can lack both ':' and '@' also needs its first characters in
// ciAddressStart. The entity is accepted anywhere because its ';' already closes it: "&amp;b"
// yields the first five characters.
constexpr TTry kAddressTries[] = {
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadUri(f, l, true); },
     wkSpecial, skAddress, acAtBreak, 2, u':', IsAsciiLetter},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadEmail(f, l); },
     wkSpecial, skAddress, acAtBreak, 2, u'@'},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadWebHost(f, l); },
     wkSpecial, skAddress, acAtBreak, 4, 0, IsWebHostStart},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadWildcard(f, l); },
     wkSpecial, skWildcard, acAtBreak, 3, 0, IsWildcardStart},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadEntity(f, l); },
     wkSpecial, skEntity, acAnywhere, 3, 0, IsEntityStart},
    {[](const TRecogniser& r, std::int32_t f, std::int32_t l) { return r.ReadExtension(f, l); },
     wkSpecial, skExtension, acAtBreak, 2, 0, IsExtensionStart},
};

bool Accepted(TAccept accept, std::u16string_view text, std::int32_t first, std::int32_t last,
              std::int32_t e) {
    if (accept == acAnywhere) {
        return e > first;
    }
    // Tested before e <= first, which is sound because each row asks for a range of at least one
    // character. Past this point e is inside the range, so the character at e can be read.
    if (e == last) {
        return true;
    }
    if (e <= first) {
        return false;
    }
    const char16_t c = text[static_cast<std::size_t>(e)];
    if (!IsBreak(c)) {
        return false;
    }
    // A dot or comma may be the middle of a longer form, so some number tries must not stop in
    // front of one. For "3.4.5" the reading "3.4" is refused here, which leaves the text to the
    // section number.
    return !((accept == acAtBreakNoDotComma && (c == u'.' || c == u',')) ||
             (accept == acAtBreakNoDot && c == u'.'));
}

// The first accepted try, with its kind and flags; first when none is accepted.
template <std::size_t N>
std::int32_t FirstAccepted(const TTry (&tries)[N], const TRecogniser& recogniser,
                           std::int32_t first, std::int32_t last, TKelWordKind& kind,
                           std::uint16_t& flags) {
    for (const TTry& t : tries) {
        // The length test comes first because the MayStart test reads the character at first.
        if (last - first < t.MinLength || (t.Needs && !recogniser.Contains(t.Needs)) ||
            (t.MayStart && !t.MayStart(recogniser.Text()[static_cast<std::size_t>(first)]))) {
            continue;
        }
        const std::int32_t e = t.Read(recogniser, first, last);
        if (Accepted(t.Accept, recogniser.Text(), first, last, e)) {
            kind = t.Kind;
            // Only a special token replaces the flags; a number keeps the word bits the caller has
            // put there.
            if (t.Kind == wkSpecial) {
                flags = t.Sub;
            }
            return e;
        }
    }
    return first;
}

} // namespace

std::int32_t TRecogniser::RecogniseUncached(std::int32_t first, std::int32_t last,
                                            TKelWordKind& kind, std::uint16_t& flags,
                                            std::uint16_t wordBits) const {
    flags = wordBits;
    if (first >= last) {
        return first;
    }
    // Digits and nothing else need no reader; this answers the common case at once and at any
    // length.
    if (flags == wfDigit) {
        kind = wkNumber;
        return last;
    }
    const bool punctuation = flags & wfPunctuation;
    // A number may start with its decimal mark, as in ".5", so a range with both digits and
    // punctuation is tried even if its first character is no digit.
    if (IsAsciiDigit(FText[static_cast<std::size_t>(first)]) ||
        ((flags & wfDigit) && punctuation)) {
        if (const std::int32_t e = FirstAccepted(kNumberTries, *this, first, last, kind, flags);
            e > first) {
            return e;
        }
    }
    // Without ':' or '@' an address needs one of a few first characters.
    if (punctuation && ((CharInfo(FText[static_cast<std::size_t>(first)]) & ciAddressStart) ||
                        Contains(u':') || Contains(u'@'))) {
        if (const std::int32_t e = FirstAccepted(kAddressTries, *this, first, last, kind, flags);
            e > first) {
            return e;
        }
    }
    // The bits describe the whole range, not its first character. A lone "x" has neither bit and
    // stays a word although the operator table lists it, while in "x+1" the '+' lets the test pass
    // and the "x" is returned as an operator with code 14.
    if (flags & (wfPunctuation | wfSymbol)) {
        std::uint16_t code = 0;
        if (const std::int32_t e = ReadOperator(first, last, code); e > first) {
            kind = wkOperator;
            flags = code;
            return e;
        }
    }
    // Nothing was recognised: kind is as the caller set it, and flags holds the word bits.
    return first;
}

} // namespace Kelvo::Lang
