#include "lang/USegment.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "lang/USegmentRecognise.h"
#include "platform/CharClasses.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kelvo::Lang {

namespace pf = Lintor::Platform;

namespace {

bool IsRefinable(TKelWordKind kind, std::int32_t length, std::uint16_t flags) {
    return length > 1 && kind == wkWord &&
           (flags & (wfPunctuation | wfSeparator | wfSymbol | wfOther)) != 0;
}

bool IsRefinable(const TKelWord& word) {
    return IsRefinable(word.Kind, word.Length, word.Flags);
}

std::uint16_t BlankBits(std::u16string_view text, std::int32_t first, std::int32_t last) {
    std::uint16_t flags = 0;
    for (std::int32_t i = first; i < last; ++i) {
        switch (text[static_cast<std::size_t>(i)]) {
        case u' ':
            flags |= bfSpace;
            break;
        case u'\t':
            flags |= bfTab;
            break;
        case u'\n':
        case u'\r':
            flags |= bfLineBreak;
            break;
        default:
            flags |= bfOtherBlank;
            break;
        }
    }
    return flags;
}

struct TBracketPair {
    std::u16string_view Opener;
    std::u16string_view Closer;
};

constexpr TBracketPair kBracketPairs[] = {
    {u"(*", u"*)"}, {u"/*", u"*/"}, {u"(", u")"}, {u"[", u"]"},           {u"{", u"}"},
    {u"<", u">"},   {u"\"", u"\""}, {u"'", u"'"}, {u"\u00AB", u"\u00BB"},
};

// The text of a token, or "" for a span outside the text.
std::u16string_view TokenText(const TKelWord& w, std::u16string_view text) {
    if (w.Start < 0 || w.Length < 0 ||
        static_cast<std::size_t>(w.Start) + static_cast<std::size_t>(w.Length) > text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(w.Start), static_cast<std::size_t>(w.Length));
}

// A punctuation token of one character, which is one of chars.
bool IsPunctuationOf(const TKelWord& w, std::u16string_view text, std::u16string_view chars) {
    const std::u16string_view t = TokenText(w, text);
    return w.Kind == wkPunctuation && t.size() == 1 && chars.find(t[0]) != chars.npos;
}

bool IsFullStop(const TKelWord& w, std::u16string_view text) {
    return w.Kind == wkPunctuation && w.Length == 1 && w.Start >= 0 &&
           static_cast<std::size_t>(w.Start) < text.size() &&
           text[static_cast<std::size_t>(w.Start)] == u'.';
}

// Final punctuation goes into a token of its own, at the very end of the list. Returns the
// index of the token shortened, or the size of the list when none was.
std::int32_t SplitFinalPunctuation(TKelWordList& list, std::u16string_view text) {
    for (std::int32_t i = list.Count() - 1; i >= 1; --i) {
        TKelWord& w = list.Words[static_cast<std::size_t>(i)];
        if (w.Kind == wkBlank) {
            continue;
        }
        const std::u16string_view t = TokenText(w, text);
        if (w.Kind != wkOperator && w.Kind != wkSpecial && w.Length > 1 && !t.empty() &&
            (CharInfo(t.back()) & ciPunctuation)) {
            --w.Length;
            list.Classify(w, text);
            TKelWord last;
            last.List = &list;
            last.Start = w.End();
            last.Length = 1;
            last.Kind = wkWord;
            list.AddWord(last, -1);
            return i;
        }
        break;
    }
    return list.Count();
}

// Words of punctuation alone become punctuation, words of symbols alone operators; the tokens
// before from are none of them. Returns the index of the first full stop among the tokens
// then, or -1: without one the later steps find nothing.
std::int32_t MarkPunctuationAndSymbols(TKelWordList& list, std::u16string_view text,
                                       std::int32_t from) {
    std::int32_t fullStop = -1;
    // Classify changes no token but the one it is given.
    TKelWord* const words = list.Words.data();
    const std::int32_t count = list.Count();
    for (std::int32_t i = from; i < count; ++i) {
        TKelWord& w = words[i];
        if (w.Kind == wkWord) {
            if (w.Flags == wfPunctuation) {
                w.Kind = wkPunctuation;
                list.Classify(w, text);
            } else if (w.Flags == wfSymbol) {
                w.Kind = wkOperator;
                list.Classify(w, text);
            }
        }
        if (fullStop < 0 && w.Kind == wkPunctuation && IsFullStop(w, text)) {
            fullStop = i;
        }
    }
    return fullStop;
}

// The tokens as the abbreviation rule sees them while it walks down the list: full stops
// already taken into an abbreviation are only marked, and skipped.
class TAbbreviationWalk {
public:
    TAbbreviationWalk(const TKelWordArray& words, std::u16string_view text)
        : Words(words), Text(text), Count(static_cast<std::int32_t>(words.size())) {}

    // Whether the word at i takes in the full stop at i + 1.
    bool TakesFullStop(std::int32_t i) const {
        if (!IsCandidate(Word(i)) || !IsFullStop(Word(i + 1), Text)) {
            return false;
        }
        const std::int32_t x = SkipWhile(i + 2, [](const TKelWord& w) { return w.Kind == wkTag; });
        if (x >= Count) {
            return false;
        }
        const TKelWord& xw = Word(x);
        if (xw.Kind == wkBlank) {
            return FollowsBlank(SkipBlanksAndTags(x + 1));
        }
        if (IsPunctuationOf(xw, Text, u")]}")) {
            return SkipBlanksAndTags(x + 1) < Count;
        }
        return IsPunctuationOf(xw, Text, u",.:;");
    }
    void Delete(std::int32_t i) {
        if (Deleted.empty()) {
            Deleted.assign(static_cast<std::size_t>(Count), false);
        }
        Deleted[static_cast<std::size_t>(i)] = true;
    }
    bool IsDeleted(std::int32_t i) const {
        return !Deleted.empty() && Deleted[static_cast<std::size_t>(i)];
    }

private:
    static bool IsCandidate(const TKelWord& w) {
        return w.Kind == wkWord && w.Length <= 5 &&
               !(w.Flags & (wfDigit | wfPunctuation | wfSymbol | wfInnerUpper)) &&
               (w.Flags & (wfLower | wfInitialUpper));
    }
    // After the full stop and a blank: a word that is not capitalised, or an opening
    // bracket before a word with inner capitals that does not begin with one.
    bool FollowsBlank(std::int32_t y) const {
        if (y >= Count) {
            return false;
        }
        const TKelWord& yw = Word(y);
        if (yw.Kind == wkWord) {
            return !(yw.Flags & wfInitialUpper);
        }
        if (!IsPunctuationOf(yw, Text, u"([{")) {
            return false;
        }
        const std::int32_t z = Live(y + 1);
        return z < Count && Word(z).Kind == wkWord && (Word(z).Flags & wfInnerUpper) &&
               !(Word(z).Flags & wfInitialUpper);
    }
    const TKelWord& Word(std::int32_t i) const { return Words[static_cast<std::size_t>(i)]; }
    std::int32_t Live(std::int32_t i) const {
        while (i < Count && IsDeleted(i)) {
            ++i;
        }
        return i;
    }
    // The first live token at or after i that skip does not hold for.
    template <typename TSkip> std::int32_t SkipWhile(std::int32_t i, TSkip skip) const {
        i = Live(i);
        while (i < Count && skip(Word(i))) {
            i = Live(i + 1);
        }
        return i;
    }
    std::int32_t SkipBlanksAndTags(std::int32_t i) const {
        return SkipWhile(i, [](const TKelWord& w) { return w.Kind == wkBlank || w.Kind == wkTag; });
    }

    const TKelWordArray& Words;
    const std::u16string_view Text;
    const std::int32_t Count;
    std::vector<bool> Deleted;
};

// Short words take in the full stop behind them where what follows shows that the sentence
// goes on; the first full stop is at firstStop.
void JoinAbbreviations(TKelWordList& list, std::u16string_view text, std::int32_t firstStop) {
    TAbbreviationWalk walk(list.Words, text);
    const std::int32_t count = list.Count();
    bool any = false;
    for (std::int32_t i = count - 3; i >= std::max(0, firstStop - 1); --i) {
        if (walk.TakesFullStop(i)) {
            TKelWord& target = list.Words[static_cast<std::size_t>(i)];
            ++target.Length;
            list.Classify(target, text);
            target.Flags |= wfAbbreviation;
            walk.Delete(i + 1);
            any = true;
        }
    }
    if (any) {
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            if (!walk.IsDeleted(i)) {
                list.Words[static_cast<std::size_t>(kept++)] =
                    list.Words[static_cast<std::size_t>(i)];
            }
        }
        list.Words.resize(static_cast<std::size_t>(kept));
    }
}

// A full stop counts a sentence break on the last of the blanks behind it, or on itself at
// the end of the list. No full stop stands before firstStop: the abbreviations only took
// full stops out.
void MarkSentenceBreaks(TKelWordList& list, std::u16string_view text, std::int32_t firstStop) {
    TKelWordArray& words = list.Words;
    const auto count = static_cast<std::int32_t>(words.size());
    for (std::int32_t i = count - 1; i >= firstStop; --i) {
        if (!IsFullStop(words[static_cast<std::size_t>(i)], text)) {
            continue;
        }
        if (i == count - 1) {
            ++words[static_cast<std::size_t>(i)].SentenceBreaks;
            continue;
        }
        std::int32_t last = -1;
        for (std::int32_t j = i + 1;
             j < count && words[static_cast<std::size_t>(j)].Kind == wkBlank; ++j) {
            last = j;
        }
        if (last >= 0) {
            ++words[static_cast<std::size_t>(last)].SentenceBreaks;
        }
    }
}

// Reads one markup tag. Each reader returns the position after what it read, or the
// position it was given when what it reads is not there.
class TTagReader {
public:
    explicit TTagReader(std::u16string_view text)
        : Text(text), N(static_cast<std::int32_t>(text.size())) {}

    // The position after the tag that starts at the '<' at pos, or pos.
    std::int32_t Read(std::int32_t pos) const {
        if (pos < 0 || pos >= N || At(pos) != u'<') {
            return pos;
        }
        const std::int32_t end =
            At(pos + 1) == u'/' && pos + 1 < N ? ReadEndTag(pos + 2) : ReadStartTag(pos + 1);
        return end < 0 ? pos : end;
    }

private:
    char16_t At(std::int32_t i) const {
        return i >= 0 && i < N ? Text[static_cast<std::size_t>(i)] : u'\0';
    }
    std::int32_t SkipWhite(std::int32_t p) const {
        while (p < N && IsWhiteUnit(At(p))) {
            ++p;
        }
        return p;
    }
    std::int32_t ReadName(std::int32_t p) const {
        const char16_t c = At(p);
        if (p >= N || !((CharInfo(c) & ciLetter) || c == u':' || c == u'_')) {
            return p;
        }
        ++p;
        while (p < N) {
            const char16_t d = At(p);
            if (!((CharInfo(d) & ciLetterOrDigit) || d == u'-' || d == u'.' || d == u':' ||
                  d == u'_')) {
                break;
            }
            ++p;
        }
        return p;
    }
    // A character reference at the ampersand at p.
    std::int32_t ReadReference(std::int32_t p) const {
        std::int32_t q = p + 1;
        if (At(q) == u'#') {
            ++q;
            const bool hex = At(q) == u'x';
            if (hex) {
                ++q;
            }
            const std::int32_t digits = q;
            while (q < N && (hex ? (CharInfo(At(q)) & ciHex) != 0 : pf::IsAsciiDigit(At(q)))) {
                ++q;
            }
            if (q == digits) {
                return p;
            }
        } else {
            const std::int32_t name = ReadName(q);
            if (name == q) {
                return p;
            }
            q = name;
        }
        return At(q) == u';' && q < N ? q + 1 : p;
    }
    // A value in double quotes or apostrophes.
    std::int32_t ReadQuoted(std::int32_t p) const {
        const char16_t quote = At(p);
        if (p >= N || (quote != u'"' && quote != u'\'')) {
            return p;
        }
        std::int32_t q = p + 1;
        while (q < N) {
            const char16_t c = At(q);
            if (c == quote) {
                return q + 1;
            }
            if (c == u'\0' || c == u'<') {
                return p;
            }
            if (c == u'&') {
                const std::int32_t r = ReadReference(q);
                if (r == q) {
                    return p;
                }
                q = r;
            } else {
                ++q;
            }
        }
        return p;
    }
    // Attributes from the white space at p on: each is white space, a name, '=' and a quoted
    // value. White space without a name is read by itself and ends them; any other failure
    // reads nothing and ends them.
    std::int32_t ReadAttributes(std::int32_t p) const {
        while (p < N && IsWhiteUnit(At(p))) {
            const std::int32_t white = SkipWhite(p);
            const std::int32_t name = ReadName(white);
            if (name == white) {
                return white;
            }
            const std::int32_t value = ReadValue(name);
            if (value < 0) {
                return p;
            }
            p = value;
        }
        return p;
    }
    // '=' and a quoted value after an attribute's name; -1 when they are not there.
    std::int32_t ReadValue(std::int32_t p) const {
        std::int32_t q = SkipWhite(p);
        if (q >= N || At(q) != u'=') {
            return -1;
        }
        q = SkipWhite(q + 1);
        const std::int32_t value = ReadQuoted(q);
        return value == q ? -1 : value;
    }
    // The rest of an end tag after "</"; -1 when it is none.
    std::int32_t ReadEndTag(std::int32_t p) const {
        const std::int32_t name = ReadName(p);
        if (name == p) {
            return -1;
        }
        p = SkipWhite(name);
        return p < N && At(p) == u'>' ? p + 1 : -1;
    }
    // The rest of a start tag after '<'; -1 when it is none.
    std::int32_t ReadStartTag(std::int32_t p) const {
        const std::int32_t name = ReadName(p);
        if (name == p) {
            return -1;
        }
        p = SkipWhite(ReadAttributes(name));
        if (p < N && At(p) == u'/') {
            ++p;
        }
        return p < N && At(p) == u'>' ? p + 1 : -1;
    }

    const std::u16string_view Text;
    const std::int32_t N;
};

// The refinement passes, in the order in which they run over a word.
enum TRefinePass : std::uint8_t {
    rpRecognisedStart,   // split behind a recognised start
    rpEnclosingBrackets, // opener, inside and closer of a bracketed word
    rpLeadingSpecial,    // split before a special token behind leading break characters
    rpLeadingBreak,      // split behind a leading break character
    rpInnerBreak,        // split before the first break character
    rpCount
};

TRefinePass NextPass(TRefinePass pass) {
    return static_cast<TRefinePass>(pass + 1);
}

// What one refinement pass does to a token.
struct TSplit {
    enum TAction { None, At, Brackets } Action = None;
    std::int32_t Pos = 0;          // At: where the rest begins
    std::int32_t OpenerLength = 0; // Brackets
    std::int32_t CloserLength = 0;
};

TSplit SplitAt(std::int32_t start, std::int32_t end, std::int32_t pos) {
    // A split always leaves two non-empty parts.
    if (pos <= start || pos >= end) {
        return {};
    }
    return {TSplit::At, pos, 0, 0};
}

TSplit LeadingBreakSplit(std::u16string_view text, std::int32_t start, std::int32_t end) {
    return IsBreakUnit(text[static_cast<std::size_t>(start)]) ? SplitAt(start, end, start + 1)
                                                              : TSplit{};
}

// The first character of a bracket pair's opener.
constexpr bool IsOpenerStart(char16_t c) {
    for (const TBracketPair& pair : kBracketPairs) {
        if (pair.Opener.front() == c) {
            return true;
        }
    }
    return false;
}

TSplit BracketSplit(std::u16string_view text, std::int32_t start, std::int32_t end) {
    if (end - start < 5) {
        return {};
    }
    if (!IsOpenerStart(text[static_cast<std::size_t>(start)])) {
        return {};
    }
    const std::u16string_view token =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    for (const TBracketPair& pair : kBracketPairs) {
        if (!token.starts_with(pair.Opener)) {
            continue;
        }
        if (token.ends_with(pair.Closer)) {
            return {TSplit::Brackets, 0, static_cast<std::int32_t>(pair.Opener.size()),
                    static_cast<std::int32_t>(pair.Closer.size())};
        }
        if (pair.Opener.size() == 1) {
            return {};
        }
    }
    return {};
}

bool Recognised(const TRecogniser& recogniser, std::int32_t first, std::int32_t last) {
    TKelWordKind kind = wkWord;
    std::uint16_t flags = 0;
    return recogniser.Recognise(first, last, kind, flags) > first;
}

// The leading-special pass as written: the first position behind leading break characters
// at which a special token starts.
TSplit LeadingSpecialSplit(const TRecogniser& recogniser, std::int32_t start, std::int32_t end) {
    const std::u16string_view text = recogniser.Text();
    std::int32_t q = start;
    while (end - q >= 2 && IsBreakUnit(text[static_cast<std::size_t>(q)])) {
        ++q;
        if (Recognised(recogniser, q, end)) {
            return SplitAt(start, end, q);
        }
    }
    return {};
}

// What a pass does to the token [start, end) when it is walked as written.
TSplit LiteralSplit(const TRecogniser& recogniser, TRefinePass pass, std::int32_t start,
                    std::int32_t end) {
    const std::u16string_view text = recogniser.Text();
    switch (pass) {
    case rpRecognisedStart: {
        TKelWordKind kind = wkWord;
        std::uint16_t flags = 0;
        const std::int32_t r = recogniser.Recognise(start, end, kind, flags);
        return r != start && r != end ? SplitAt(start, end, r) : TSplit{};
    }
    case rpEnclosingBrackets:
        return BracketSplit(text, start, end);
    case rpLeadingSpecial:
        return LeadingSpecialSplit(recogniser, start, end);
    case rpLeadingBreak:
        return LeadingBreakSplit(text, start, end);
    case rpInnerBreak:
    case rpCount:
        break;
    }
    std::int32_t q = start;
    while (q < end && !IsBreakUnit(text[static_cast<std::size_t>(q)])) {
        ++q;
    }
    return SplitAt(start, end, q);
}

// Kind, flags and the end of the recognised start of one word span.
struct TClassified {
    TKelWordKind Kind;
    std::uint16_t Flags;
    std::int32_t RecognisedEnd;
};

// Letters alone, or ASCII digits alone (a number): no recogniser reads further into either,
// and neither is refinable.
bool IsPlainWord(std::uint16_t bits) {
    constexpr std::uint16_t letterBits = wfInitialUpper | wfInnerUpper | wfLower | wfHex | wfAllHex;
    return (bits & ~letterBits) == 0 || bits == wfDigit;
}

// The classification of a word span whose word bits are known.
TClassified ClassifyBits(const TRecogniser& recogniser, std::int32_t start, std::int32_t end,
                         std::uint16_t bits) {
    if (IsPlainWord(bits)) {
        return bits == wfDigit ? TClassified{wkNumber, bits, end}
                               : TClassified{wkWord, bits, start};
    }
    TKelWordKind kind = wkWord;
    std::uint16_t flags = 0;
    const std::int32_t e = recogniser.Recognise(start, end, kind, flags, bits);
    if (e == end) {
        return {kind, flags, e};
    }
    return {wkWord, bits, e};
}

TClassified ClassifyRange(const TRecogniser& recogniser, std::int32_t start, std::int32_t end) {
    return ClassifyBits(recogniser, start, end, recogniser.WordBits(start, end));
}

// Single characters, the most frequent pieces of refinement, are looked up. The recognisers
// read nothing outside their range, so a character's classification holds wherever it
// stands. The table covers Latin, the usual punctuation and the general punctuation block.
constexpr char16_t kCharTableEnd = 0x2100;

struct TCharClassified {
    TKelWordKind Kind;
    bool Recognised;
    std::uint16_t Flags;
};

TClassified ClassifyWord(const TRecogniser& recogniser, std::int32_t start, std::int32_t end) {
    if (end - start != 1 || recogniser.Text()[static_cast<std::size_t>(start)] >= kCharTableEnd) {
        return ClassifyRange(recogniser, start, end);
    }
    static const auto table = [] {
        std::array<TCharClassified, kCharTableEnd> t{};
        for (char16_t c = 0; c < kCharTableEnd; ++c) {
            const std::u16string text(1, c);
            const TClassified one = ClassifyRange(TRecogniser(text), 0, 1);
            t[c] = {one.Kind, one.RecognisedEnd == 1, one.Flags};
        }
        return t;
    }();
    const TCharClassified& c = table[recogniser.Text()[static_cast<std::size_t>(start)]];
    return {c.Kind, c.Flags, c.Recognised ? end : start};
}

// The usual refinable words are runs of letters and single break characters ("Datei,",
// "(Datei", "Service-Modul", "--fix-missing", "(none)"); AppendPlainPieces appends their
// pieces as the passes leave them, without the bookkeeping, or returns false, with nothing
// appended, for a word of any other shape. Longer words take the general way.
constexpr std::int32_t kPlainPiecesMaxLength = 64;

// [start, end) is a refinable word whose recognised start ends at recognisedEnd. A word that
// begins with letters is split behind them, at its first break character, by the first pass
// (when that is its recognised start) or by the inner-break pass. A word that begins with a
// break character is split behind it by the first pass, or, before a letter, by the third or
// fourth pass, unless the bracket pass finds it enclosed: then opener, inside and closer.
// Each piece is classified as the passes classify it, and a refinable rest goes on the same
// way; an enclosed word may enclose no further one.
bool AppendPlainPieces(const TRecogniser& recogniser, TKelWordList* list, std::int32_t start,
                       std::int32_t end, std::int32_t recognisedEnd, TKelWordArray& out,
                       bool enclosed = false) {
    const std::u16string_view text = recogniser.Text();
    auto at = [&](std::int32_t i) { return text[static_cast<std::size_t>(i)]; };
    auto isLetter = [&](std::int32_t i) {
        const std::uint32_t bit = CharInfo(at(i)) & ciWordBits;
        return bit == wfLower || bit == wfInitialUpper;
    };
    auto append = [&](std::int32_t first, std::int32_t last, const TClassified& c) {
        TKelWord& token = out.emplace_back();
        token.List = list;
        token.Start = first;
        token.Length = last - first;
        token.Kind = c.Kind;
        token.Flags = c.Flags;
    };
    auto appendClassified = [&](std::int32_t first, std::int32_t last) {
        append(first, last, ClassifyWord(recogniser, first, last));
    };
    const std::size_t from = out.size();
    auto fail = [&] {
        out.resize(from);
        return false;
    };
    std::int32_t pos = start;
    std::int32_t recognised = recognisedEnd;
    for (;;) {
        if (isLetter(pos)) {
            std::int32_t brk = pos + 1;
            while (brk < end && isLetter(brk)) {
                ++brk;
            }
            if (brk == end || !IsBreakUnit(at(brk)) || (recognised != pos && recognised != brk)) {
                return fail();
            }
            appendClassified(pos, brk);
            pos = brk;
        } else if (IsBreakUnit(at(pos))) {
            const TSplit brackets = recognised == pos ? BracketSplit(text, pos, end) : TSplit{};
            if (brackets.Action == TSplit::Brackets) {
                if (enclosed || brackets.OpenerLength != 1 || brackets.CloserLength != 1) {
                    return fail();
                }
                appendClassified(pos, pos + 1);
                const TClassified inside = ClassifyWord(recogniser, pos + 1, end - 1);
                if (!IsRefinable(inside.Kind, end - 1 - (pos + 1), inside.Flags)) {
                    append(pos + 1, end - 1, inside);
                } else if (!AppendPlainPieces(recogniser, list, pos + 1, end - 1,
                                              inside.RecognisedEnd, out, true)) {
                    return fail();
                }
                appendClassified(end - 1, end);
                return true;
            }
            if (recognised != pos + 1 && !(recognised == pos && isLetter(pos + 1))) {
                return fail();
            }
            appendClassified(pos, pos + 1);
            pos = pos + 1;
        } else {
            return fail();
        }
        const TClassified rest = ClassifyWord(recogniser, pos, end);
        if (!IsRefinable(rest.Kind, end - pos, rest.Flags)) {
            append(pos, end, rest);
            return true;
        }
        recognised = rest.RecognisedEnd;
    }
}

// Positions of pending work for one pass: a bit set with a summary level, so that the
// next set bit is found without walking over long cleared stretches. A usual word fits in
// one 64-bit word, kept apart from the levels.
class TPendingSet {
public:
    void Reset(std::int32_t size) {
        Small = size < 64;
        Bits = 0;
        if (!Small) {
            Low.assign(static_cast<std::size_t>(size / 64 + 1), 0);
            High.assign(Low.size() / 64 + 1, 0);
        }
    }
    void Set(std::int32_t i) {
        if (Small) {
            Bits |= std::uint64_t{1} << i;
            return;
        }
        const auto w = static_cast<std::size_t>(i) / 64;
        Low[w] |= std::uint64_t{1} << (i % 64);
        High[w / 64] |= std::uint64_t{1} << (w % 64);
    }
    void Clear(std::int32_t i) {
        if (Small) {
            Bits &= ~(std::uint64_t{1} << i);
            return;
        }
        const auto w = static_cast<std::size_t>(i) / 64;
        Low[w] &= ~(std::uint64_t{1} << (i % 64));
        if (Low[w] == 0) {
            High[w / 64] &= ~(std::uint64_t{1} << (w % 64));
        }
    }
    // The first set position >= i, or -1.
    std::int32_t FindNext(std::int32_t i) const {
        if (Small) {
            const std::uint64_t bits = i < 64 ? Bits & (~std::uint64_t{0} << i) : 0;
            return bits ? std::countr_zero(bits) : -1;
        }
        auto w = static_cast<std::size_t>(i) / 64;
        if (w >= Low.size()) {
            return -1;
        }
        std::uint64_t bits = Low[w] & (~std::uint64_t{0} << (i % 64));
        if (bits) {
            return static_cast<std::int32_t>(w * 64 + std::countr_zero(bits));
        }
        ++w;
        auto h = w / 64;
        if (h >= High.size()) {
            return -1;
        }
        std::uint64_t summary = (w % 64 == 0) ? High[h] : High[h] & (~std::uint64_t{0} << (w % 64));
        while (!summary) {
            if (++h >= High.size()) {
                return -1;
            }
            summary = High[h];
        }
        const std::size_t word = h * 64 + static_cast<std::size_t>(std::countr_zero(summary));
        return static_cast<std::int32_t>(word * 64 + std::countr_zero(Low[word]));
    }

private:
    bool Small = true;
    std::uint64_t Bits = 0;
    std::vector<std::uint64_t> Low;
    std::vector<std::uint64_t> High;
};

// What Parse needs to know of a text before the scan, read in one pass.
struct TTextSurvey {
    std::size_t Nul; // the first NUL, or the text's length
    bool Backslash;  // before the first NUL
    bool Colon;      // anywhere
    bool At;         // anywhere
};

TTextSurvey SurveyText(std::u16string_view text) {
    const std::size_t n = text.size();
    TTextSurvey survey{n, false, false, false};
#if defined(__SSE2__)
    auto equal = [](__m128i units, char16_t c) {
        return _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c)));
    };
    auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
    // Eight units at a time, looking at one mask per block, up to the first block with a NUL
    // or a backslash.
    __m128i colons = _mm_setzero_si128();
    __m128i ats = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        if (mask(_mm_or_si128(equal(units, u'\0'), equal(units, u'\\'))) != 0) {
            break;
        }
        colons = _mm_or_si128(colons, equal(units, u':'));
        ats = _mm_or_si128(ats, equal(units, u'@'));
    }
    survey.Colon = mask(colons) != 0;
    survey.At = mask(ats) != 0;
    // From there on each block's four masks: the eight units at base, of which those in the
    // valid mask bits (two per unit) count.
    auto survey8 = [&](const char16_t* units8, std::size_t base, unsigned valid) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units8));
        auto where = [&](char16_t c) { return valid & mask(equal(units, c)); };
        survey.Colon = survey.Colon || where(u':') != 0;
        survey.At = survey.At || where(u'@') != 0;
        if (survey.Nul == n &&
            (valid & mask(_mm_or_si128(equal(units, u'\0'), equal(units, u'\\')))) != 0) {
            unsigned backslash = where(u'\\');
            if (const unsigned nul = where(u'\0')) {
                survey.Nul = base + static_cast<std::size_t>(std::countr_zero(nul)) / 2;
                backslash &= (1u << std::countr_zero(nul)) - 1;
            }
            survey.Backslash = survey.Backslash || backslash != 0;
        }
    };
    for (; i + 8 <= n; i += 8) {
        survey8(text.data() + i, i, 0xFFFF);
    }
    if (i < n) {
        // The rest in one step: the last eight units, or a short text padded.
        if (n >= 8) {
            survey8(text.data() + n - 8, n - 8, 0xFFFFu << (2 * (i + 8 - n)));
        } else {
            char16_t padded[8] = {};
            std::copy(text.begin(), text.end(), padded);
            survey8(padded, 0, (1u << (2 * n)) - 1);
        }
    }
#else
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        survey.Colon = survey.Colon || c == u':';
        survey.At = survey.At || c == u'@';
        if (survey.Nul == n) {
            if (c == u'\0') {
                survey.Nul = i;
            } else if (c == u'\\') {
                survey.Backslash = true;
            }
        }
    }
#endif
    return survey;
}

// The text the scan walks, up to its first NUL: with woReplaceEscapes a copy (in work) in
// which "\n", "\r" and "\t" escapes are blanks, so that positions stay those of the text.
std::u16string_view WorkingText(std::u16string_view source, const TTextSurvey& survey,
                                TKelWordOptions options, std::u16string& work) {
    std::u16string_view scan = source.substr(0, survey.Nul);
    if ((options & woReplaceEscapes) && survey.Backslash) {
        work.assign(scan);
        for (std::size_t i = 0; i < work.size(); ++i) {
            if (work[i] == u'\\' && i + 1 < work.size() &&
                (work[i + 1] == u'n' || work[i + 1] == u'r' || work[i + 1] == u't') &&
                !(i > 0 && work[i - 1] == u'\\')) {
                work[i] = u' ';
                work[i + 1] = u' ';
                ++i;
            }
        }
        scan = work;
    }
    return scan;
}

#if defined(__SSE2__)
constexpr std::int32_t kBulkUnits = 8;

// The ASCII letters that begin the eight units at s, added to the bits of the word they
// continue; returns their number. Most of a text is such runs, read here eight at a time.
std::int32_t AddAsciiLetterRun(const char16_t* s, TWordBits& bits) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i folded = _mm_or_si128(units, _mm_set1_epi16(0x20));
    // Two mask bits per unit that lies in [low, low + span].
    auto within = [](__m128i v, short low, short span) {
        const __m128i offset = _mm_sub_epi16(v, _mm_set1_epi16(low));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_subs_epu16(offset, _mm_set1_epi16(span)), _mm_setzero_si128())));
    };
    const unsigned letters = within(folded, 'a', 25);
    const int runBits = std::countr_zero(~letters);
    if (runBits == 0) {
        return 0;
    }
    const unsigned run = (1u << runBits) - 1;
    const unsigned lower = within(units, 'a', 25);
    const unsigned hex = within(folded, 'a', 5);
    const unsigned runLower = lower & run;
    bits.AddAsciiLetters(runLower != 0, runLower != run, runLower == run, runLower == 0,
                         (hex & run) == run);
    return runBits / 2;
}
#endif

} // namespace

// The scan of Parse: blanks, words, tags and protected spans, in text order. Blanks and
// plain words go straight into the list; every other word is added and refined.
class TKelWordScan {
public:
    TKelWordScan(TKelWordList& list, std::u16string_view source, std::u16string_view scan)
        : List(list), Source(source), Scan(scan), Length(static_cast<std::int32_t>(scan.size())),
          Bulk(!list.FLiteralRefinement) {}

    void Run() {
        std::int32_t p = 0;
        while (p < Length) {
            const char16_t c = At(p);
            if (IsWhiteUnit(c)) {
                p = ReadBlank(p);
            } else if (c == u'<' && StartsWith(p, u"<ut>")) {
                p = ReadSpan(p);
            } else if (const std::int32_t tagEnd = c == u'<' ? List.ReadTag(Scan, p) : p;
                       tagEnd > p) {
                Append(p, tagEnd, wkTag, 0);
                p = tagEnd;
            } else {
                p = ReadWord(p);
                // Mostly one space follows, then the next word.
                if (p + 1 < Length && Source[static_cast<std::size_t>(p)] == u' ' &&
                    !IsWhiteUnit(At(p + 1))) {
                    Append(p, p + 1, wkBlank, bfSpace);
                    ++p;
                }
            }
        }
    }

private:
    char16_t At(std::int32_t i) const { return Scan[static_cast<std::size_t>(i)]; }
    bool StartsWith(std::int32_t p, std::u16string_view what) const {
        return Length - p >= static_cast<std::int32_t>(what.size()) &&
               Scan.substr(static_cast<std::size_t>(p), what.size()) == what;
    }

    std::int32_t ReadBlank(std::int32_t begin) {
        std::int32_t p = begin + 1;
        while (p < Length && IsWhiteUnit(At(p))) {
            ++p;
        }
        // Mostly a single space.
        const std::uint16_t flags =
            p - begin == 1 && Source[static_cast<std::size_t>(begin)] == u' '
                ? std::uint16_t{bfSpace}
                : BlankBits(Source, begin, p);
        Append(begin, p, wkBlank, flags);
        return p;
    }
    // From "<ut>" to the end of "</ut>", or to the end of the text when it is not closed.
    std::int32_t ReadSpan(std::int32_t begin) {
        std::int32_t p = begin + 4;
        while (p < Length && !(At(p) == u'<' && StartsWith(p, u"</ut>"))) {
            ++p;
        }
        const std::int32_t end = p < Length ? p + 5 : Length;
        Append(begin, end, wkTag, 0);
        return end;
    }
    // Up to white space, a protected span or a tag; a '<' that begins neither is part of the
    // word. Word characters are those of the text: the escapes only ever become blanks.
    std::int32_t ReadWord(std::int32_t begin) {
        TWordBits bits;
        bits.Add(At(begin));
        std::int32_t p = begin + 1;
        while (p < Length) {
#if defined(__SSE2__)
            if (Bulk && Length - p >= kBulkUnits) {
                const std::int32_t n =
                    AddAsciiLetterRun(Scan.data() + static_cast<std::size_t>(p), bits);
                p += n;
                if (n == kBulkUnits) {
                    continue;
                }
            }
#endif
            const char16_t c = At(p);
            if (IsWhiteUnit(c) ||
                (c == u'<' && (StartsWith(p, u"<ut>") || List.ReadTag(Scan, p) > p))) {
                break;
            }
            bits.Add(c);
            ++p;
        }
        AddWord(begin, p, bits.Flags());
        return p;
    }

    void Append(std::int32_t begin, std::int32_t end, TKelWordKind kind, std::uint16_t flags) {
        TKelWord& token = List.Words.emplace_back();
        token.List = &List;
        token.Start = begin;
        token.Length = end - begin;
        token.Kind = kind;
        token.Flags = flags;
    }
    void AddWord(std::int32_t begin, std::int32_t end, std::uint16_t bits) {
        if (IsPlainWord(bits)) {
            Append(begin, end, bits == wfDigit ? wkNumber : wkWord, bits);
        } else {
            TKelWord token;
            token.List = &List;
            token.Start = begin;
            token.Length = end - begin;
            List.AddScannedWord(token, bits);
        }
    }

    TKelWordList& List;
    const std::u16string_view Source;
    const std::u16string_view Scan;
    const std::int32_t Length;
    // Runs of ASCII letters are read in bulk; the reference list reads them one by one.
    const bool Bulk;
};

// Refinements of short words, remembered by their text: a word's refinement depends on its
// characters alone (the recognisers read nothing outside their range), and the words of one
// project repeat. Each word is kept once, packed into one block of units in the order met,
// and found through a table of small slots; both grow with the words met, so that a place
// that sees few words stays small. When the block or the table is full, everything is
// forgotten and the cache starts again.
class TRefinementCache {
public:
    static constexpr std::int32_t kMaxLength = 24;

    // Appends the remembered tokens of the word [start, start + text's length) to out.
    bool Find(std::u16string_view text, std::int32_t start, TKelWordList* list,
              TKelWordArray& out) const {
        if (Slots.empty()) {
            return false;
        }
        const std::uint64_t hash = Hash(text);
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = Slots[i];
            if (slot == 0) {
                return false;
            }
            if ((slot >> kOffsetBits) != Tag(hash)) {
                continue;
            }
            const char16_t* entry = Units.data() + (slot & kOffsetMask) - 1;
            if ((entry[0] & 0xFF) != text.size() || !SameUnits(text, entry + 1)) {
                continue;
            }
            const std::size_t count = entry[0] >> 8;
            const char16_t* piece = entry + 1 + text.size();
            std::int32_t pos = start;
            for (std::size_t p = 0; p < count; ++p, piece += 2) {
                TKelWord& token = out.emplace_back();
                token.List = list;
                token.Start = pos;
                token.Length = piece[0] & 0xFF;
                token.Kind = static_cast<TKelWordKind>(piece[0] >> 8);
                token.Flags = piece[1];
                pos += token.Length;
            }
            return true;
        }
    }
    // Remembers the tokens of out from index from on, the refinement of the word at start,
    // which Find does not know. They tile the word; one of more than a few pieces is not
    // remembered.
    void Store(std::u16string_view text, std::int32_t start, const TKelWordArray& out,
               std::size_t from) {
        const std::size_t count = out.size() - from;
        if (count > kMaxPieces || text.empty() || text.size() > kMaxLength) {
            return;
        }
        std::int32_t pos = start;
        for (std::size_t i = from; i < out.size(); ++i) {
            if (out[i].Start != pos) {
                return;
            }
            pos += out[i].Length;
        }
        const std::size_t size = 1 + text.size() + 2 * count;
        if (Units.size() + size > kMaxUnits || Count >= kMaxWords) {
            Forget();
        }
        if (4 * (Count + 1) > 3 * Slots.size()) {
            Grow();
        }
        if (Units.size() + size > Units.capacity()) {
            // Grown by hand, so that the block never holds more than its limit.
            Units.reserve(std::min(kMaxUnits, std::max<std::size_t>(2 * Units.capacity(), 4096)));
        }
        const std::size_t offset = Units.size();
        Units.push_back(static_cast<char16_t>(text.size() | count << 8));
        Units.insert(Units.end(), text.begin(), text.end());
        for (std::size_t i = from; i < out.size(); ++i) {
            Units.push_back(static_cast<char16_t>(out[i].Length | out[i].Kind << 8));
            Units.push_back(static_cast<char16_t>(out[i].Flags));
        }
        Place(Hash(text), static_cast<std::uint32_t>(offset + 1));
        ++Count;
    }

private:
    static constexpr std::size_t kMaxPieces = 7;
    // Slots hold an offset into the units (plus one; 0 is a free slot) below a tag of the
    // word's hash, which spares reading the units of most other words.
    static constexpr int kOffsetBits = 20;
    static constexpr std::uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
    static constexpr std::size_t kMaxUnits = std::size_t{1} << 19;
    static constexpr std::size_t kMaxWords = 32768;
    static constexpr std::size_t kFirstSlots = 1024;

    static std::uint64_t Hash(std::u16string_view text) {
        // Four units at a time: short words, hashed inline.
        std::uint64_t h = text.size() * 0x9E3779B97F4A7C15u;
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            std::uint64_t v;
            std::memcpy(&v, text.data() + i, sizeof v);
            h = (h ^ v) * 0xFF51AFD7ED558CCDu;
            h ^= h >> 32;
        }
        // The last four units, read again where they overlap the ones read.
        std::uint64_t v = 0;
        if (text.size() >= 4) {
            std::memcpy(&v, text.data() + text.size() - 4, sizeof v);
        } else {
            for (const char16_t c : text) {
                v = v << 16 | c;
            }
        }
        h = (h ^ v) * 0xC4CEB9FE1A85EC53u;
        return h ^ (h >> 29);
    }
    // Whether the units at other are those of text: four at a time, inline.
    static bool SameUnits(std::u16string_view text, const char16_t* other) {
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, text.data() + i, sizeof a);
            std::memcpy(&b, other + i, sizeof b);
            if (a != b) {
                return false;
            }
        }
        for (; i < text.size(); ++i) {
            if (text[i] != other[i]) {
                return false;
            }
        }
        return true;
    }
    static std::uint32_t Tag(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> (64 - (32 - kOffsetBits)));
    }
    void Place(std::uint64_t hash, std::uint32_t offset) {
        const std::size_t mask = Slots.size() - 1;
        std::size_t i = hash & mask;
        while (Slots[i] != 0) {
            i = (i + 1) & mask;
        }
        Slots[i] = Tag(hash) << kOffsetBits | offset;
    }
    // Twice the slots (at most three in four of them taken keeps the probes short), the
    // words placed again.
    void Grow() {
        const std::vector<std::uint32_t> old = std::move(Slots);
        Slots.assign(old.empty() ? kFirstSlots : 2 * old.size(), 0);
        for (const std::uint32_t slot : old) {
            if (slot != 0) {
                const char16_t* entry = Units.data() + (slot & kOffsetMask) - 1;
                Place(Hash(std::u16string_view(entry + 1, entry[0] & 0xFF)), slot & kOffsetMask);
            }
        }
    }
    void Forget() {
        Units.clear();
        std::fill(Slots.begin(), Slots.end(), 0);
        Count = 0;
    }

    std::vector<char16_t> Units;
    std::vector<std::uint32_t> Slots;
    std::size_t Count = 0;
};

// The refinement of one appended word. It does exactly what the passes do when they walk
// the list again and again, but it remembers which pass has already looked at which token
// without effect: a pass decides on the token's span alone, so it would decide the same
// again. Each pass keeps a set of tokens still to look at; a walk jumps from one to the next.
// Tokens are keyed by their start (they tile the word), and the nested AddWord calls are
// frames on an explicit stack, so long words cost neither quadratic time nor deep recursion.
class TKelWordRefiner {
public:
    // Appends the tokens of the word to out; a cache, if given, is asked first and then told.
    void Run(const TRecogniser& recogniser, const TKelWord& word, std::int32_t recognisedEnd,
             TKelWordArray& out, TRefinementCache* cache);

private:
    struct TFrame {
        std::int32_t Own;
        TRefinePass Pass;
        std::int32_t Cursor;
    };
    // Leading-special answers for one end of range: the first accepting position in
    // [From, To].
    struct TLeadingMemo {
        std::uint32_t Run = 0;
        std::int32_t Last = -1;
        std::int32_t From = 0;
        std::int32_t To = -1;
        std::int32_t Found = -1;
    };

    // Takes the word as the one token of a fresh walk.
    void Start(const TRecogniser& recogniser, const TKelWord& word, std::int32_t recognisedEnd);
    // Runs the passes over the frames until every token is final.
    void Walk();
    // Carries out a pass's decision on the token at start for the frame at index f.
    void Apply(std::size_t f, std::int32_t start, const TSplit& split);
    std::int32_t Ix(std::int32_t pos) const { return pos - Base; }
    // Sets the token [start, end); returns whether it is refinable.
    bool SetToken(std::int32_t start, std::int32_t end);
    TSplit Decide(TRefinePass pass, std::int32_t start);
    TSplit LeadingSpecial(std::int32_t start, std::int32_t end);

    const TRecogniser* Recogniser = nullptr;
    std::int32_t Base = 0;
    std::vector<std::int32_t> Ends;
    std::vector<TKelWordKind> Kinds;
    std::vector<std::uint16_t> Flags;
    std::vector<std::int32_t> RecognisedEnds;
    TPendingSet Pending[rpCount];
    std::vector<TFrame> Frames;
    std::vector<TLeadingMemo> LeadingMemos;
    std::uint32_t RunNumber = 0;
};

bool TKelWordRefiner::SetToken(std::int32_t start, std::int32_t end) {
    const TClassified c = ClassifyWord(*Recogniser, start, end);
    const auto i = static_cast<std::size_t>(Ix(start));
    Ends[i] = end;
    Kinds[i] = c.Kind;
    Flags[i] = c.Flags;
    RecognisedEnds[i] = c.RecognisedEnd;
    const bool refinable = IsRefinable(c.Kind, end - start, c.Flags);
    for (TPendingSet& pending : Pending) {
        if (refinable) {
            pending.Set(Ix(start));
        } else {
            pending.Clear(Ix(start));
        }
    }
    return refinable;
}

TSplit TKelWordRefiner::LeadingSpecial(std::int32_t start, std::int32_t end) {
    // Candidates are the positions start + 1 .. min(first non-break, end - 1).
    const std::int32_t from = start + 1;
    const std::int32_t to = std::min(Recogniser->FirstNonBreak(start, end), end - 1);
    if (from > to) {
        return {};
    }
    TLeadingMemo& memo = LeadingMemos[static_cast<std::size_t>(Ix(end))];
    if (memo.Run == RunNumber && memo.Last == end && memo.From <= from && to <= memo.To) {
        if (memo.Found < 0 || memo.Found > to) {
            return {};
        }
        if (memo.Found >= from) {
            return SplitAt(start, end, memo.Found);
        }
    }
    std::int32_t found = -1;
    for (std::int32_t q = from; q <= to; ++q) {
        if (Recognised(*Recogniser, q, end)) {
            found = q;
            break;
        }
    }
    memo = {RunNumber, end, from, to, found};
    return found < 0 ? TSplit{} : SplitAt(start, end, found);
}

TSplit TKelWordRefiner::Decide(TRefinePass pass, std::int32_t start) {
    const auto i = static_cast<std::size_t>(Ix(start));
    const std::int32_t end = Ends[i];
    switch (pass) {
    case rpRecognisedStart: {
        const std::int32_t r = RecognisedEnds[i];
        return r != start && r != end ? SplitAt(start, end, r) : TSplit{};
    }
    case rpEnclosingBrackets:
        return BracketSplit(Recogniser->Text(), start, end);
    case rpLeadingSpecial:
        return LeadingSpecial(start, end);
    case rpLeadingBreak:
        return LeadingBreakSplit(Recogniser->Text(), start, end);
    case rpInnerBreak:
    case rpCount:
        break;
    }
    return SplitAt(start, end, Recogniser->FirstBreak(start, end));
}

void TKelWordRefiner::Run(const TRecogniser& recogniser, const TKelWord& word,
                          std::int32_t recognisedEnd, TKelWordArray& out, TRefinementCache* cache) {
    const std::u16string_view text = recogniser.Text().substr(
        static_cast<std::size_t>(word.Start), static_cast<std::size_t>(word.Length));
    if (cache && word.Length > TRefinementCache::kMaxLength) {
        cache = nullptr;
    }
    if (cache && cache->Find(text, word.Start, word.List, out)) {
        return;
    }
    const std::size_t from = out.size();
    if (word.Length <= kPlainPiecesMaxLength &&
        AppendPlainPieces(recogniser, word.List, word.Start, word.End(), recognisedEnd, out)) {
        if (cache) {
            cache->Store(text, word.Start, out, from);
        }
        return;
    }
    Start(recogniser, word, recognisedEnd);
    Walk();
    for (std::int32_t pos = word.Start; pos < word.End();) {
        const auto i = static_cast<std::size_t>(Ix(pos));
        TKelWord token;
        token.List = word.List;
        token.Start = pos;
        token.Length = Ends[i] - pos;
        token.Kind = Kinds[i];
        token.Flags = Flags[i];
        out.push_back(token);
        pos = Ends[i];
    }
    if (cache) {
        cache->Store(text, word.Start, out, from);
    }
}

void TKelWordRefiner::Start(const TRecogniser& recogniser, const TKelWord& word,
                            std::int32_t recognisedEnd) {
    Recogniser = &recogniser;
    Base = word.Start;
    const std::int32_t size = word.Length;
    const auto n = static_cast<std::size_t>(size) + 1;
    // Only the entries of token starts are read, and each is written first; the memos of
    // earlier runs are told apart by their run number.
    if (Ends.size() < n) {
        Ends.resize(n);
        Kinds.resize(n);
        Flags.resize(n);
        RecognisedEnds.resize(n);
        LeadingMemos.resize(n);
    }
    if (++RunNumber == 0) {
        std::fill(LeadingMemos.begin(), LeadingMemos.end(), TLeadingMemo{});
        RunNumber = 1;
    }
    for (TPendingSet& pending : Pending) {
        pending.Reset(size);
        pending.Set(0);
    }
    Ends[0] = word.End();
    Kinds[0] = word.Kind;
    Flags[0] = word.Flags;
    RecognisedEnds[0] = recognisedEnd;
    Frames.clear();
    Frames.push_back({word.Start, rpRecognisedStart, word.Start});
}

void TKelWordRefiner::Walk() {
    while (!Frames.empty()) {
        const std::size_t f = Frames.size() - 1;
        const TRefinePass pass = Frames[f].Pass;
        TPendingSet& pending = Pending[pass];
        const std::int32_t next = pending.FindNext(Ix(Frames[f].Cursor));
        if (next < 0) {
            if (NextPass(pass) == rpCount) {
                Frames.pop_back();
            } else {
                Frames[f].Pass = NextPass(pass);
                Frames[f].Cursor = Frames[f].Own;
            }
            continue;
        }
        const std::int32_t start = Base + next;
        pending.Clear(next);
        Apply(f, start, Decide(pass, start));
    }
}

void TKelWordRefiner::Apply(std::size_t f, std::int32_t start, const TSplit& split) {
    const std::int32_t end = Ends[static_cast<std::size_t>(Ix(start))];
    if (split.Action == TSplit::None) {
        Frames[f].Cursor = end;
    } else if (split.Action == TSplit::At) {
        SetToken(start, split.Pos);
        Frames[f].Cursor = split.Pos;
        if (SetToken(split.Pos, end)) {
            Frames.push_back({split.Pos, rpRecognisedStart, split.Pos});
        }
    } else {
        const std::int32_t inside = start + split.OpenerLength;
        const std::int32_t closer = end - split.CloserLength;
        SetToken(start, inside);
        Frames[f].Cursor = inside;
        const bool insideRefinable = SetToken(inside, closer);
        const bool closerRefinable = SetToken(closer, end);
        // The closer is added and refined first, then the inside.
        if (insideRefinable) {
            Frames.push_back({inside, rpRecognisedStart, inside});
        }
        if (closerRefinable) {
            Frames.push_back({closer, rpRecognisedStart, closer});
        }
    }
}

namespace {

// A few places each hold one thing the lists share, and a list takes one that is free: the
// threads checking a run side by side each find one, most often the one they used last. Not a
// thread_local object: one with a destructor keeps the module loaded past dlclose, and its
// unload at exit crashes; the thread's preferred place is a plain number.
template <typename T> class TSharedPlaces {
public:
    static constexpr std::size_t kPlaces = 8;

    // The place taken, or null when every place is busy.
    T* Take() {
        // Constant-initialised, so that reading it needs no check of its own.
        thread_local std::size_t preferred = kPlaces;
        if (preferred == kPlaces) {
            preferred = NextPreferred.fetch_add(1) % kPlaces;
        }
        for (std::size_t i = 0; i < kPlaces; ++i) {
            const std::size_t place = (preferred + i) % kPlaces;
            if (!Places[place].Busy.test_and_set(std::memory_order_acquire)) {
                preferred = place;
                return &Places[place].Held;
            }
        }
        return nullptr;
    }
    void Give(T* held) {
        for (TPlace& place : Places) {
            if (&place.Held == held) {
                place.Busy.clear(std::memory_order_release);
                return;
            }
        }
    }

private:
    struct TPlace {
        T Held;
        std::atomic_flag Busy = ATOMIC_FLAG_INIT;
    };
    TPlace Places[kPlaces];
    std::atomic<std::size_t> NextPreferred{0};
};

// Words up to this length are refined by a shared refiner.
constexpr std::int32_t kSharedRefinerMaxLength = 4096;

} // namespace

// One refiner with its cache keeps its buffers from list to list; a list that finds every
// one busy uses a refiner of its own.
struct TSharedRefinement {
    TKelWordRefiner Refiner;
    TRefinementCache Cache;
};

namespace {

// At namespace scope, as are the spare buffers' places below, so that reaching them needs no
// check of a guard; constant-initialised, so that no list can meet them before they are made.
constinit TSharedPlaces<TSharedRefinement> SharedRefinementPlaces;

// A shared refinement for the life of the lock, if one was free.
class TSharedLock {
public:
    explicit TSharedLock(bool wanted = true) : Held(wanted ? Take() : nullptr) {}
    ~TSharedLock() { Give(Held); }
    TSharedLock(const TSharedLock&) = delete;
    TSharedLock& operator=(const TSharedLock&) = delete;
    TSharedRefinement* Get() const { return Held; }

    static TSharedRefinement* Take() { return Places().Take(); }
    static void Give(TSharedRefinement* held) {
        if (held) {
            Places().Give(held);
        }
    }

private:
    static TSharedPlaces<TSharedRefinement>& Places() { return SharedRefinementPlaces; }
    TSharedRefinement* const Held;
};

// The text copy and the token array of a list freed, taken over by a later list, so that
// lists made one after another (one per segment) allocate nothing. A list that finds them all
// busy allocates its own; buffers of pathological size are not kept.
struct TSpareBuffers {
    static constexpr std::size_t kMaxText = 32768;
    static constexpr std::size_t kMaxWords = 8192;

    std::u16string Text;
    TKelWordArray Words;

    static TSharedPlaces<TSpareBuffers>& Places();
};

// Not constinit: clang (the fuzz build, clang-tidy) does not take the strings' constructors
// for constant, and GCC makes these places in the module's initialiser as well.
TSharedPlaces<TSpareBuffers> SpareBufferPlaces;

TSharedPlaces<TSpareBuffers>& TSpareBuffers::Places() {
    return SpareBufferPlaces;
}

} // namespace

TKelWordList::TKelWordList(TKelWordOptions options) : Options(options) {}

TKelWordList::TKelWordList(std::u16string_view text, TKelWordOptions options) : Options(options) {
    if (!text.empty()) {
        Parse(text);
    }
}

TKelWordList::~TKelWordList() {
    TSpareBuffers* place = TSpareBuffers::Places().Take();
    if (!place) {
        return;
    }
    TSpareBuffers& spare = *place;
    if (Words.capacity() > spare.Words.capacity() && Words.capacity() <= TSpareBuffers::kMaxWords) {
        Words.clear();
        spare.Words = std::move(Words);
    }
    if (FText.capacity() > spare.Text.capacity() && FText.capacity() <= TSpareBuffers::kMaxText) {
        spare.Text = std::move(FText);
    }
    TSpareBuffers::Places().Give(place);
}

std::u16string_view TKelWordList::WordText(const TKelWord& word) const {
    if (word.Start < 0 || word.Length < 0 ||
        static_cast<std::size_t>(word.Start) + static_cast<std::size_t>(word.Length) >
            FText.size()) {
        return {};
    }
    return std::u16string_view(FText).substr(static_cast<std::size_t>(word.Start),
                                             static_cast<std::size_t>(word.Length));
}

const TRecogniser& TKelWordList::RecogniserFor(std::u16string_view text) const {
    if (FScanRecogniser && text.data() == FText.data() && text.size() == FText.size()) {
        return *FScanRecogniser;
    }
    if (!FRecogniser || FRecogniser->Text().data() != text.data() ||
        FRecogniser->Text().size() != text.size()) {
        if (text.data() == FText.data() && text.size() == FText.size()) {
            FRecogniser = std::make_unique<TRecogniser>(FText);
        } else {
            FForeignText.assign(text);
            FRecogniser = std::make_unique<TRecogniser>(FForeignText);
        }
    }
    return *FRecogniser;
}

void TKelWordList::Parse(std::u16string_view text) {
    Words.clear();
    FRecogniser.reset();
    const bool ownText = std::less_equal<>{}(FText.data(), text.data()) &&
                         std::less<>{}(text.data(), FText.data() + FText.size());
    if (Words.capacity() == 0 || FText.capacity() < text.size()) {
        if (TSpareBuffers* spare = TSpareBuffers::Places().Take()) {
            if (spare->Words.capacity() > Words.capacity()) {
                Words.swap(spare->Words);
            }
            // The list's own text stays where it is: given away with the spare place, another
            // thread could take it before it is read.
            if (!ownText && spare->Text.capacity() > FText.capacity()) {
                FText.swap(spare->Text);
            }
            TSpareBuffers::Places().Give(spare);
        }
    }
    if (ownText) {
        // The list's own text: assign copes with the overlap.
        FText.assign(text);
    } else {
        FText.clear();
        FText.append(text);
    }
    const TTextSurvey survey = SurveyText(FText);
    std::u16string work;
    const std::u16string_view scan = WorkingText(FText, survey, Options, work);
    if (scan.empty()) {
        return;
    }
    Words.reserve(scan.size() / 4 + 4);
    // The scan's recogniser lives on the stack: one list, one text, no allocation.
    TRecogniser recogniser(FText);
    recogniser.KnowContents(survey.Colon, survey.At);
    // The shared refinement, if taken, is held for the rest of Parse: one taking per list, not
    // one per word. However Parse ends, it leaves neither the recogniser nor the refinement.
    struct TParseEnd {
        TKelWordList& List;
        ~TParseEnd() {
            List.FScanRecogniser = nullptr;
            TSharedLock::Give(List.FShared);
            List.FShared = nullptr;
            List.FSharedTaken = false;
        }
    } parseEnd{*this};
    FScanRecogniser = &recogniser;
    // The scan's blanks, tags and plain words need no second look; the reference list looks
    // at every token.
    FPostFrom = FLiteralRefinement ? 0 : std::numeric_limits<std::int32_t>::max();
    TKelWordScan(*this, FText, scan).Run();
    PostProcess(FText);
    FPostFrom = 0;
}

std::int32_t TKelWordList::ReadTag(std::u16string_view text, std::int32_t pos) const {
    return TTagReader(text).Read(pos);
}

void TKelWordList::Classify(TKelWord& token, std::u16string_view text) const {
    token.Flags = 0;
    if (token.Start < 0 || token.Length < 0 ||
        static_cast<std::size_t>(token.Start) + static_cast<std::size_t>(token.Length) >
            text.size()) {
        return;
    }
    switch (token.Kind) {
    case wkBlank:
        token.Flags = BlankBits(text, token.Start, token.End());
        break;
    case wkWord: {
        const TClassified c = ClassifyWord(RecogniserFor(text), token.Start, token.End());
        token.Kind = c.Kind;
        token.Flags = c.Flags;
        break;
    }
    case wkOperator:
        token.Flags = OperatorCode(text.substr(static_cast<std::size_t>(token.Start),
                                               static_cast<std::size_t>(token.Length)));
        break;
    default:
        break;
    }
}

std::int32_t TKelWordList::AddWord(TKelWord token, std::int32_t at) {
    const std::u16string_view text = FText;
    const bool inText =
        token.Start >= 0 && token.Length >= 0 &&
        static_cast<std::size_t>(token.Start) + static_cast<std::size_t>(token.Length) <=
            text.size();
    if (at < 0 || at > Count()) {
        at = Count();
    }
    FPostFrom = std::min(FPostFrom, at);
    if (!inText) {
        // A span outside the text has nothing to classify or refine.
        token.Flags = 0;
        Words.insert(Words.begin() + at, token);
        return at;
    }
    std::int32_t recognisedEnd = token.Start;
    if (token.Kind == wkWord) {
        const TClassified c = ClassifyWord(RecogniserFor(text), token.Start, token.End());
        token.Kind = c.Kind;
        token.Flags = c.Flags;
        recognisedEnd = c.RecognisedEnd;
    } else {
        Classify(token, text);
    }
    return InsertClassified(token, at, recognisedEnd);
}

TSharedRefinement* TKelWordList::HeldRefinement() {
    if (!FSharedTaken) {
        FShared = TSharedLock::Take();
        FSharedTaken = true;
    }
    return FShared;
}

void TKelWordList::AddScannedWord(TKelWord token, std::uint16_t wordBits) {
    FPostFrom = std::min(FPostFrom, Count());
    if (!FLiteralRefinement && token.Length <= TRefinementCache::kMaxLength) {
        if (TSharedRefinement* shared = HeldRefinement()) {
            // A word met before is neither classified nor refined again.
            const std::u16string_view text = WordText(token);
            if (shared->Cache.Find(text, token.Start, this, Words)) {
                return;
            }
            const std::size_t from = Words.size();
            const TClassified c =
                ClassifyBits(RecogniserFor(FText), token.Start, token.End(), wordBits);
            token.Kind = c.Kind;
            token.Flags = c.Flags;
            if (IsRefinable(token)) {
                shared->Refiner.Run(RecogniserFor(FText), token, c.RecognisedEnd, Words, nullptr);
            } else {
                Words.push_back(token);
            }
            shared->Cache.Store(text, token.Start, Words, from);
            return;
        }
    }
    const TClassified c = ClassifyBits(RecogniserFor(FText), token.Start, token.End(), wordBits);
    token.Kind = c.Kind;
    token.Flags = c.Flags;
    InsertClassified(token, Count(), c.RecognisedEnd);
}

std::int32_t TKelWordList::InsertClassified(TKelWord token, std::int32_t at,
                                            std::int32_t recognisedEnd) {
    if (!IsRefinable(token)) {
        Words.insert(Words.begin() + at, token);
        return at;
    }
    if (at == Count() && !FLiteralRefinement) {
        // The shared refiners keep their buffers, sized by the word, from list to list: a
        // longer word gets a refiner of its own, freed with it (the cache holds only short
        // words anyway).
        const bool shareable = token.Length <= kSharedRefinerMaxLength;
        const bool parsing = FScanRecogniser != nullptr;
        const TSharedLock lock(shareable && !parsing);
        if (TSharedRefinement* shared = !shareable ? nullptr
                                        : parsing  ? HeldRefinement()
                                                   : lock.Get()) {
            shared->Refiner.Run(RecogniserFor(FText), token, recognisedEnd, Words, &shared->Cache);
        } else {
            TKelWordRefiner own;
            own.Run(RecogniserFor(FText), token, recognisedEnd, Words, nullptr);
        }
        return at;
    }
    Words.insert(Words.begin() + at, token);
    RefineLiteral(at);
    return at;
}

// The passes exactly as they walk the list, for a token inserted among others.
void TKelWordList::RefineLiteral(std::int32_t index) {
    const TRecogniser& rec = RecogniserFor(FText);
    struct TFrame {
        std::int32_t Own;
        TRefinePass Pass;
        std::int32_t Next;
        // A bracket split adds the inside once the closer is refined.
        std::int32_t InsideStart;
        std::int32_t InsideEnd;
    };
    auto insertWord = [&](std::int32_t at, std::int32_t start, std::int32_t end) {
        TKelWord token;
        token.List = this;
        token.Start = start;
        token.Length = end - start;
        Classify(token, FText);
        Words.insert(Words.begin() + at, token);
        return IsRefinable(token);
    };
    auto shorten = [&](std::int32_t j, std::int32_t end) {
        Words[static_cast<std::size_t>(j)].Length = end - Words[static_cast<std::size_t>(j)].Start;
        Classify(Words[static_cast<std::size_t>(j)], FText);
    };
    std::vector<TFrame> frames{{index, rpRecognisedStart, index, -1, -1}};
    while (!frames.empty()) {
        const std::size_t f = frames.size() - 1;
        if (frames[f].InsideStart >= 0) {
            const std::int32_t at = frames[f].Next;
            const bool refinable = insertWord(at, frames[f].InsideStart, frames[f].InsideEnd);
            frames[f].InsideStart = frames[f].InsideEnd = -1;
            if (refinable) {
                frames.push_back({at, rpRecognisedStart, at, -1, -1});
            }
            continue;
        }
        const std::int32_t j = frames[f].Next;
        if (j >= Count()) {
            if (NextPass(frames[f].Pass) == rpCount) {
                frames.pop_back();
            } else {
                frames[f].Pass = NextPass(frames[f].Pass);
                frames[f].Next = frames[f].Own;
            }
            continue;
        }
        const TKelWord word = Words[static_cast<std::size_t>(j)];
        frames[f].Next = j + 1;
        if (!IsRefinable(word)) {
            continue;
        }
        const std::int32_t start = word.Start;
        const std::int32_t end = word.End();
        const TSplit split = LiteralSplit(rec, frames[f].Pass, start, end);
        if (split.Action == TSplit::At) {
            shorten(j, split.Pos);
            if (insertWord(j + 1, split.Pos, end)) {
                frames.push_back({j + 1, rpRecognisedStart, j + 1, -1, -1});
            }
        } else if (split.Action == TSplit::Brackets) {
            const std::int32_t inside = start + split.OpenerLength;
            const std::int32_t closer = end - split.CloserLength;
            shorten(j, inside);
            frames[f].InsideStart = inside;
            frames[f].InsideEnd = closer;
            if (insertWord(j + 1, closer, end)) {
                frames.push_back({j + 1, rpRecognisedStart, j + 1, -1, -1});
            }
        }
    }
}

void TKelWordList::DeleteWord(std::int32_t index) {
    if (index >= 0 && index < Count()) {
        FPostFrom = std::min(FPostFrom, index);
        Words.erase(Words.begin() + index);
    }
}

void TKelWordList::PostProcess(std::u16string_view text) {
    if (Words.empty()) {
        return;
    }
    const std::int32_t shortened = SplitFinalPunctuation(*this, text);
    const std::int32_t firstStop =
        MarkPunctuationAndSymbols(*this, text, std::min(FPostFrom, shortened));
    if (firstStop >= 0) {
        JoinAbbreviations(*this, text, firstStop);
        MarkSentenceBreaks(*this, text, firstStop);
    }
}

const char* KindName(std::uint8_t kind) {
    switch (kind) {
    case wkBlank:
        return "wkBlank";
    case wkWord:
        return "wkWord";
    case wkTag:
        return "wkTag";
    case wkNumber:
        return "wkNumber";
    case wkOperator:
        return "wkOperator";
    case wkPunctuation:
        return "wkPunctuation";
    case wkSpecial:
        return "wkSpecial";
    default:
        return "";
    }
}

} // namespace Kelvo::Lang
