#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Splits one text into classified tokens: blanks, words, tags, numbers, operators,
// punctuation and special tokens. Positions and lengths count UTF-16 code units.
namespace Kelvo::Lang {

enum TKelWordKind : std::uint8_t {
    wkBlank = 1,
    wkWord = 2,
    wkTag = 3,
    wkNumber = 4,
    wkOperator = 5,
    wkPunctuation = 6,
    wkSpecial = 7,
};

// Flags of a wkBlank token: one bit per kind of white space in the run.
enum TKelBlankFlag : std::uint16_t {
    bfSpace = 0x01,
    bfTab = 0x02,
    bfLineBreak = 0x04,
    bfOtherBlank = 0x08,
};

// Flags of a wkWord token (a wkNumber keeps the ones it had when recognised).
enum TKelWordFlag : std::uint16_t {
    wfInitialUpper = 0x0001,
    wfInnerUpper = 0x0002,
    wfLower = 0x0004,
    wfDigit = 0x0008,
    wfHex = 0x0010,
    wfPunctuation = 0x0020,
    wfSeparator = 0x0040,
    wfSymbol = 0x0080,
    wfAllHex = 0x0100,
    wfAbbreviation = 0x0200,
    wfOther = 0x0800,
};

// Flags of a wkSpecial token: what was recognised.
enum TKelSpecialKind : std::uint16_t {
    skIPAddress = 1,
    skAddress = 2,
    skSectionNumber = 3,
    skWildcard = 4,
    skExtension = 5,
    skEntity = 6,
};

enum TKelWordOption : std::uint8_t {
    // Scans "\n", "\r" and "\t" escapes as blanks.
    woReplaceEscapes = 2,
};
using TKelWordOptions = std::uint8_t;

class TKelWordList;
class TRecogniser;
struct TSharedRefinement;

struct TKelWord {
    TKelWordList* List = nullptr;
    std::int32_t Start = 0;
    std::int32_t Length = 0;
    TKelWordKind Kind = wkWord;
    std::uint16_t Flags = 0;
    std::uint16_t SentenceBreaks = 0;

    std::int32_t End() const { return Start + Length; }
    // The token's text in the text of its list.
    std::u16string_view Text() const;
};

using TKelWordArray = std::vector<TKelWord>;

class TKelWordList {
public:
    explicit TKelWordList(TKelWordOptions options = 0);
    TKelWordList(std::u16string_view text, TKelWordOptions options);
    virtual ~TKelWordList();
    // Tokens point back at their list.
    TKelWordList(const TKelWordList&) = delete;
    TKelWordList& operator=(const TKelWordList&) = delete;

    TKelWordOptions Options = 0;
    TKelWordArray Words;

    // Empties the list and tokenises the text. The list keeps its own copy of the text, so
    // the token texts stay valid for the life of the list.
    void Parse(std::u16string_view text);
    // Classifies and inserts the token at index at (-1 appends), refines it, and returns
    // the index it was inserted at.
    std::int32_t AddWord(TKelWord token, std::int32_t at);
    // Removes the token at index; an index outside the list does nothing.
    void DeleteWord(std::int32_t index);
    // The steps run over the whole list after the scan.
    virtual void PostProcess(std::u16string_view text);
    // The position after the markup tag that starts at the '<' at pos, or pos.
    std::int32_t ReadTag(std::u16string_view text, std::int32_t pos) const;
    // Recomputes Flags, and for a word possibly Kind.
    void Classify(TKelWord& token, std::u16string_view text) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(Words.size()); }
    const TKelWord& operator[](std::int32_t index) const { return Words[index]; }
    TKelWordArray::const_iterator begin() const { return Words.begin(); }
    TKelWordArray::const_iterator end() const { return Words.end(); }

    // The text the list was parsed from.
    std::u16string_view Text() const { return FText; }
    std::u16string_view WordText(const TKelWord& word) const;
    std::u16string_view WordText(std::int32_t index) const { return WordText(Words[index]); }

protected:
    // Scans one character at a time and refines every added word by walking the list as the
    // passes are written, instead of the equivalent bulk reading and bookkeeping that keep
    // the scan fast and long words linear; the tests' reference list sets it to check the two
    // against each other.
    bool FLiteralRefinement = false;

private:
    friend class TKelWordScan;

    // Adds a word of the scan, whose word bits the scan has already read.
    void AddScannedWord(TKelWord token, std::uint16_t wordBits);
    // Inserts a classified token at index at and refines it; recognisedEnd is where the
    // recognised start of a word ends.
    std::int32_t InsertClassified(TKelWord token, std::int32_t at, std::int32_t recognisedEnd);
    void RefineLiteral(std::int32_t index);
    const TRecogniser& RecogniserFor(std::u16string_view text) const;
    // Within Parse: the shared refinement, taken when a word first needs it.
    TSharedRefinement* HeldRefinement();

    std::u16string FText;
    // While Parse runs: the tokens before this index are blanks, tags and plain words of the
    // scan, which PostProcess leaves as they are. Otherwise 0.
    std::int32_t FPostFrom = 0;
    mutable std::u16string FForeignText;
    mutable std::unique_ptr<TRecogniser> FRecogniser;
    // The recogniser of the text while Parse runs.
    const TRecogniser* FScanRecogniser = nullptr;
    // While Parse runs: the shared refinement taken (null when every one was busy), given back
    // when Parse ends.
    TSharedRefinement* FShared = nullptr;
    bool FSharedTaken = false;
};

inline std::u16string_view TKelWord::Text() const {
    return List ? List->WordText(*this) : std::u16string_view();
}

// "wkWord" and so on; "" for an unknown kind.
const char* KindName(std::uint8_t kind);

} // namespace Kelvo::Lang
