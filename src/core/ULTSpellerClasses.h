#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Core data of a check run: the segments as the host sent them, the unknown words with their
// instances, the sorted word lists, and the speller interface.
namespace Lintor {

// A segment's text as it is kept: one byte per code unit when every unit is one that a byte
// stands for, as most texts are, else UTF-16. A byte stands for the unit of its value, but
// bytes 0x80 to 0x9F, which would be C1 controls that text hardly ever holds, stand for the
// units of MappedUnits: hosts and German texts often hold a few of those (the word joiner
// around placeholders, typographic quotes and dashes), which would otherwise make the whole
// text UTF-16. Its length and its units cost nothing to read; a reader that needs the text as
// UTF-16 widens it into a buffer of its own, which it keeps for the next text, or takes a copy.
// Valid while its segment is.
class TSegmentText {
public:
    // How the units are kept.
    enum TEncoding : std::uint8_t {
        teLatin1, // a byte each, every byte the unit of its value (none of 0x80 to 0x9F)
        teMapped, // a byte each, some of them of 0x80 to 0x9F
        teUtf16,
    };

    // The units that bytes 0x80 to 0x9F stand for: the word joiner, which hosts put around
    // placeholders; the quotes, dashes, spaces and signs of German typography; and the letters,
    // mostly of names, that after those made the most texts of German translations UTF-16.
    // In code-unit order, so that a unit's byte is found by binary search.
    static constexpr char16_t MappedUnits[32] = {
        u'\u0101', u'\u010C', u'\u010D', u'\u0117', u'\u012B', u'\u0160', u'\u0161', u'\u016B',
        u'\u017E', u'\u1E9E', u'\u2009', u'\u200B', u'\u2010', u'\u2011', u'\u2013', u'\u2014',
        u'\u2018', u'\u2019', u'\u201A', u'\u201C', u'\u201D', u'\u201E', u'\u2020', u'\u2022',
        u'\u2026', u'\u202F', u'\u2039', u'\u203A', u'\u2060', u'\u20AC', u'\u2122', u'\u2212',
    };
    static constexpr unsigned char FirstMappedByte = 0x80;

    // The unit a byte of a compact text stands for.
    static constexpr char16_t UnitOf(unsigned char byte) {
        return static_cast<unsigned char>(byte - FirstMappedByte) < std::size(MappedUnits)
                   ? MappedUnits[byte - FirstMappedByte]
                   : byte;
    }

    TSegmentText() = default;
    TSegmentText(const void* units, std::size_t size, TEncoding encoding)
        : Units(units), Size(size), Encoding(encoding) {}

    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    // One byte per unit.
    bool IsCompact() const { return Encoding != teUtf16; }
    // Where the units are: bytes of a compact text (read through UnitOf), char16_t of another.
    const void* data() const { return Units; }
    char16_t operator[](std::size_t index) const {
        return Encoding == teUtf16 ? static_cast<const char16_t*>(Units)[index]
                                   : UnitOf(static_cast<const unsigned char*>(Units)[index]);
    }
    // The text as UTF-16: a UTF-16 text as it is kept, a compact one widened into the buffer
    // (valid until the buffer changes).
    std::u16string_view Widen(std::u16string& buffer) const;
    // A copy in UTF-16.
    std::u16string ToString() const;

    friend bool operator==(const TSegmentText& text, std::u16string_view other);

private:
    const void* Units = nullptr;
    std::size_t Size = 0;
    TEncoding Encoding = teLatin1;
};

// One bilingual segment. Immutable after construction.
class TSegmentData {
public:
    // From the five ProcessSegment values: the UTF-16 text wins when present, else the 8-bit
    // text is converted from the process charset; a null pair gives an empty text.
    TSegmentData(const char* sourceA, const char* targetA, const char16_t* sourceW,
                 const char16_t* targetW, std::int32_t segmentId);
    TSegmentData(std::int32_t segmentId, std::u16string_view source, std::u16string_view target);
    // The texts are the segment's own, or its list's.
    TSegmentData(const TSegmentData&) = delete;
    TSegmentData& operator=(const TSegmentData&) = delete;
    ~TSegmentData();

    const std::int32_t SegmentId;

    TSegmentText Source() const;
    TSegmentText Target() const;

private:
    friend class TSegmentList;

    // Where the texts are: their lengths, then the source, then the target, each compact or
    // UTF-16 as the flags say, the target's units aligned to their size.
    enum : std::uint8_t {
        sfOwnsTexts = 1, // a block of the segment's own, else the list's
        sfSourceCompact = 2,
        sfTargetCompact = 4,
        sfLongTexts = 8,     // the lengths take 64 bits each, else 32
        sfSourceMapped = 16, // a compact source with mapped bytes
        sfTargetMapped = 32,
    };
    struct TLayout;
    using TTexts = std::pair<std::uint8_t, const unsigned char*>; // flags and where

    // The texts laid out by TLayout, or none at all when their address is null.
    TSegmentData(std::int32_t segmentId, TTexts texts);
    // The texts copied into a block of the segment's own.
    static TTexts OwnTexts(std::u16string_view source, std::u16string_view target);
    // The lengths of source and target.
    std::pair<std::size_t, std::size_t> Lengths() const;

    // Flags, identifier and address, so that a segment costs 16 bytes (12 on 32 bits) beside
    // its texts.
    const std::uint8_t FFlags;
    const unsigned char* const FTexts;
};

// The run's segments, owned, in arrival order.
//
// A segment stays where it is until the list is cleared, and so do its texts: words keep
// pointers to segments and views into their texts. Texts are copied into large blocks and
// segments made in blocks of their own, so a run of a million segments costs a few hundred
// allocations instead of two million. The blocks are pages of the list's own, which a cleared
// list hands back to the system at once: freed into the heap, most of them stayed resident
// while the host went on to its report.
class TSegmentList {
public:
    // Bytes of a text block; a segment whose texts take more gets a block of its own.
    static constexpr std::size_t TextBlockBytes = std::size_t{1} << 20;
    // Segments of a segment block.
    static constexpr std::size_t SegmentBlockShift = 12;
    static constexpr std::size_t SegmentBlockSize = std::size_t{1} << SegmentBlockShift;

    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TSegmentData;
        using difference_type = std::ptrdiff_t;
        using pointer = const TSegmentData*;
        using reference = const TSegmentData&;

        TIterator() = default;
        TIterator(const TSegmentList* list, std::size_t index) : List(list), Index(index) {}
        reference operator*() const { return (*List)[Index]; }
        pointer operator->() const { return &(*List)[Index]; }
        TIterator& operator++() {
            ++Index;
            return *this;
        }
        TIterator operator++(int) {
            TIterator before = *this;
            ++Index;
            return before;
        }
        TIterator operator+(std::size_t count) const { return {List, Index + count}; }
        bool operator==(const TIterator& other) const {
            return List == other.List && Index == other.Index;
        }

    private:
        const TSegmentList* List = nullptr;
        std::size_t Index = 0;
    };

    TSegmentList() = default;
    TSegmentList(const TSegmentList&) = delete;
    TSegmentList& operator=(const TSegmentList&) = delete;
    // The segments keep their addresses; the other list is left empty.
    TSegmentList(TSegmentList&& other) noexcept;
    TSegmentList& operator=(TSegmentList&& other) noexcept;
    ~TSegmentList() { clear(); }

    // Appends a segment built by the rules of TSegmentData's constructors.
    const TSegmentData& Add(const char* sourceA, const char* targetA, const char16_t* sourceW,
                            const char16_t* targetW, std::int32_t segmentId);
    const TSegmentData& Add(std::int32_t segmentId, std::u16string_view source,
                            std::u16string_view target);

    std::size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    const TSegmentData& operator[](std::size_t index) const {
        return Segments[index >> SegmentBlockShift].Segments()[index & (SegmentBlockSize - 1)];
    }
    TIterator begin() const { return {this, 0}; }
    TIterator end() const { return {this, Count}; }
    // Destroys every segment and frees the blocks.
    void clear();

private:
    // A block of pages, freed with it. A segment block's segments are constructed one by one
    // as they arrive and destroyed by clear.
    class TPages {
    public:
        explicit TPages(std::size_t bytes);
        TPages(TPages&& other) noexcept
            : Data(std::exchange(other.Data, nullptr)), Size(other.Size) {}
        TPages& operator=(TPages&&) = delete;
        ~TPages();

        unsigned char* Bytes() const { return static_cast<unsigned char*>(Data); }
        TSegmentData* Segments() const { return static_cast<TSegmentData*>(Data); }

    private:
        void* Data;
        std::size_t Size;
    };

    // Room for bytes bytes of texts, aligned to alignment.
    unsigned char* Reserve(std::size_t bytes, std::size_t alignment);

    std::vector<TPages> Segments;
    std::vector<TPages> TextBlocks;
    unsigned char* FreeText = nullptr; // the unused rest of the last shared text block
    std::size_t FreeBytes = 0;
    std::size_t Count = 0;
};

// Consecutive segments of a list, as a speller is handed them.
class TSegmentSpan {
public:
    TSegmentSpan() = default;
    TSegmentSpan(const TSegmentList& list) : List(&list), Size(list.size()) {}
    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    // Where the span begins, as std::span::data: two spans compare by it, and it moves on by
    // a count of segments.
    TSegmentList::TIterator data() const { return begin(); }
    const TSegmentData& operator[](std::size_t index) const { return (*List)[First + index]; }
    // The count segments from offset on, as std::span::subspan.
    TSegmentSpan subspan(std::size_t offset, std::size_t count) const {
        return TSegmentSpan(*List, First + offset, count);
    }
    TSegmentList::TIterator begin() const { return {List, First}; }
    TSegmentList::TIterator end() const { return {List, First + Size}; }

private:
    TSegmentSpan(const TSegmentList& list, std::size_t first, std::size_t size)
        : List(&list), First(first), Size(size) {}

    const TSegmentList* List = nullptr;
    std::size_t First = 0;
    std::size_t Size = 0;
};

// The lookup key of a word: lower-cased when it holds any lower-case letter, else unchanged.
std::u16string WordKey(std::u16string_view word);

// A word the engine did not know, with the segments it was found in (not owned).
class TUnknownWord {
public:
    explicit TUnknownWord(std::u16string text);

    // The key of the word as it was when first asked for; kept when Text changes later.
    const std::u16string& GetKey();

    std::u16string Text;
    std::vector<const TSegmentData*> Segments;

private:
    std::u16string Key;
};

// Words sorted by key under the locale's case-sensitive collation; owns its words.
//
// New words are first filed by collation key only and put in order on the next access by
// index, so that a run adding thousands of new words does not shift the list for each one.
class TUnknownWordList {
public:
    TUnknownWordList() = default;
    TUnknownWordList(const TUnknownWordList&) = delete;
    TUnknownWordList& operator=(const TUnknownWordList&) = delete;

    // One more occurrence of Word (with its segment, when given). Returns the entry's word.
    TUnknownWord* AddWord(std::u16string_view word, const TSegmentData* segment = nullptr);
    // Takes ownership of an existing word and files it under its key; should the key be taken
    // already, the word's instances join that entry.
    void InsertWord(std::unique_ptr<TUnknownWord> word);
    // Removes entry Index and hands its word to the caller.
    std::unique_ptr<TUnknownWord> Extract(int index);
    // Extract and InsertWord in one, without making the entry's keys again: the word at Index
    // moves to Target with its keys; should Target hold the key already, the instances join
    // that entry. Words moved from the last index down arrive in reverse order, which the target
    // puts in order without sorting.
    void MoveWord(int index, TUnknownWordList& target);

    int Count() const { return static_cast<int>(Items.size() + Pending.size()); }
    const std::u16string& Keys(int index) const { return Sorted()[index].Key; }
    TUnknownWord* Words(int index) const { return Sorted()[index].Word.get(); }

    // Binary search; Index is the entry's index, or the insertion point when not found.
    bool Find(std::u16string_view key, int& index) const;
    void Clear();

private:
    struct TEntry {
        std::u16string Key;
        std::string CollationKey;
        std::unique_ptr<TUnknownWord> Word;
    };

    TUnknownWord* File(std::u16string key, std::string collationKey,
                       std::unique_ptr<TUnknownWord> word);
    // The entries in order; the words filed since the last access are put in order first.
    const std::vector<TEntry>& Sorted() const { return Pending.empty() ? Items : FileInOrder(); }
    const std::vector<TEntry>& FileInOrder() const;

    struct TSpellingHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };

    mutable std::vector<TEntry> Items;                             // in collation order
    mutable std::vector<TEntry> Pending;                           // filed, not yet in order
    std::unordered_map<std::string, TUnknownWord*> ByCollationKey; // every entry
    // The entry of each spelling added so far: a run meets most words many times, and a
    // spelling met again needs neither its key nor its collation key. Emptied when an entry
    // leaves.
    std::unordered_map<std::u16string, TUnknownWord*, TSpellingHash, std::equal_to<>> BySpelling;
    void ForgetSpellings();
};

// The engine's suggestions for a word.
using TStringArray = std::vector<std::u16string>;

// What CheckSegment gave for each segment of a batch: its values, and its reported words in
// the order of the calls, all segments' words in one list.
struct TSegmentChecks {
    struct TCheck {
        std::int32_t WordCount = 0;
        std::int32_t Result = 0;
        std::size_t Words = 0; // how many of Words are this segment's
    };
    std::vector<TCheck> Segments;
    std::vector<std::u16string> Words;

    void Clear() {
        Segments.clear();
        Words.clear();
    }
};

// Checks text in one language. Held by a counted reference (ILTSpellerRef).
class ILTSpeller {
public:
    using TOnWord = std::function<void(const std::u16string& word)>;
    using TSegments = TSegmentSpan;

    virtual ~ILTSpeller() = default;

    // Called when a run begins (0) and after each segment that arrives, with the number of
    // segments so far: a speller may start its slow preparations (dictionaries to read) here,
    // to have them done by the time it checks.
    virtual void Prepare(std::size_t /*segmentCount*/) {}
    // Waits for the preparations Prepare started on threads of its own: called when the run
    // ends, so that no thread is left running for a module's unload (on Windows the unload
    // holds the loader's lock, which a thread needs to end).
    virtual void WaitPrepared() {}
    virtual bool IsReady() = 0;
    // Checks the segment's target text; calls OnWord for every reported word in text order,
    // sets WordCount to the words that took part, returns the number reported.
    virtual std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t options,
                                      std::int32_t& wordCount, const TOnWord& onWord) = 0;
    virtual std::int32_t GetSuggestions(std::u16string_view word, TStringArray& suggestions) = 0;

    // Called once before a run checks its segments, with all of them and the options: how many
    // the run then hands to CheckSegments at once, batch after batch in order; 1 when the
    // speller gains nothing from batches, so that each check is followed by its report. A
    // speller may check the batches ahead, on threads of its own, until EndChecks.
    virtual std::size_t BeginChecks(TSegments segments, std::uint8_t options);
    // Replaces checks with the CheckSegment results of each segment, in segment order.
    virtual void CheckSegments(TSegments segments, std::uint8_t options, TSegmentChecks& checks);
    // Called once after a run's checks, whether it took every batch or stopped early.
    virtual void EndChecks() {}
    // Frees what the speller keeps for checking its run again (the further threads' engines),
    // side by side on threads of their own; a speller let go without it frees them one after
    // the other, on the thread that lets it go.
    virtual void ReleaseHelpers() {}
};

using ILTSpellerRef = std::shared_ptr<ILTSpeller>;

} // namespace Lintor
