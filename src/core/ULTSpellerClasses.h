#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Core data of a check run: the segments as the host sent them, the unknown words with their
// instances, the sorted word lists, and the speller interface.
namespace Lintor {

// One bilingual segment. Immutable after construction.
class TSegmentData {
public:
    // From the five ProcessSegment values: the UTF-16 text wins when present, else the 8-bit
    // text is converted from the process charset; a null pair gives an empty text.
    TSegmentData(const char* sourceA, const char* targetA, const char16_t* sourceW,
                 const char16_t* targetW, std::int32_t segmentId);
    TSegmentData(std::int32_t segmentId, std::u16string_view source, std::u16string_view target);
    // The texts point into the segment's own storage.
    TSegmentData(const TSegmentData&) = delete;
    TSegmentData& operator=(const TSegmentData&) = delete;

private:
    // Both texts in one block, each NUL-terminated: a segment costs its texts and little more.
    std::unique_ptr<char16_t[]> FTexts;

public:
    const std::int32_t SegmentId;
    const std::u16string_view Source;
    const std::u16string_view Target;

private:
    TSegmentData(std::int32_t segmentId, std::unique_ptr<char16_t[]> texts,
                 std::size_t sourceLength, std::size_t targetLength);
    static std::unique_ptr<char16_t[]> Join(std::u16string_view source, std::u16string_view target);
};

// The run's segments, owned, in arrival order.
using TSegmentList = std::vector<std::unique_ptr<TSegmentData>>;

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
    const std::vector<TEntry>& Sorted() const;

    mutable std::vector<TEntry> Items;                             // in collation order
    mutable std::vector<TEntry> Pending;                           // filed, not yet in order
    std::unordered_map<std::string, TUnknownWord*> ByCollationKey; // every entry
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
    using TSegments = std::span<const std::unique_ptr<TSegmentData>>;

    virtual ~ILTSpeller() = default;

    // Called when a run begins (0) and after each segment that arrives, with the number of
    // segments so far: a speller may start its slow preparations (dictionaries to read) here,
    // to have them done by the time it checks.
    virtual void Prepare(std::size_t /*segmentCount*/) {}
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
    // Replaces checks with the CheckSegment results of each segment, in segment order; a null
    // segment gives an empty result.
    virtual void CheckSegments(TSegments segments, std::uint8_t options, TSegmentChecks& checks);
    // Called once after a run's checks, whether it took every batch or stopped early.
    virtual void EndChecks() {}
};

using ILTSpellerRef = std::shared_ptr<ILTSpeller>;

} // namespace Lintor
