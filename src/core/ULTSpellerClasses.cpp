/*
 * Keeps a run's bilingual segments in compact form and files the words a speller reports in lists
 * ordered by collation key. A text passes through EncodingOf, which picks one byte or two per
 * unit, then TLayout, which places lengths, source and target in one piece of memory; Source and
 * Target work the same layout out again from the stored flags and lengths. TSegmentList supplies
 * that memory from large page blocks, while a lone TSegmentData allocates its own. The word lists
 * hold plain pointers to segments, so the segments must outlive them. New words wait unsorted
 * until something asks by index or key.
 */
#include "core/ULTSpellerClasses.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Locale.h"
#include "platform/System.h"

namespace Lintor {
namespace {

// A text as the host sent it: the UTF-16 text as it stands, without a copy, else the 8-bit
// text converted; only held while the segment copies it.
class TSentText {
public:
    // A non-null UTF-16 pointer wins even when its text is empty. With both pointers null, View
    // keeps its default, an empty text.
    TSentText(const char* textA, const char16_t* textW) {
        if (textW) {
            View = textW;
        } else if (textA) {
            Converted = Platform::AnsiToUtf16(textA);
            View = Converted;
        }
    }
    // A copied View could point into the Converted of another object, so copying is ruled out.
    TSentText(const TSentText&) = delete;
    TSentText& operator=(const TSentText&) = delete;

    std::u16string_view View;

private:
    std::u16string Converted;
};

using TEncoding = TSegmentText::TEncoding;

// Starting from 0xFF makes the first unit exceed Latin-1 too, and the strict comparison rules out
// duplicates, which would leave a unit with two bytes.
constexpr bool MappedUnitsAreInOrderAboveLatin1() {
    char16_t before = 0xFF;
    for (const char16_t unit : TSegmentText::MappedUnits) {
        if (unit <= before)
            return false;
        before = unit;
    }
    return true;
}
static_assert(MappedUnitsAreInOrderAboveLatin1(), "a unit's byte is found by binary search");
// The 32 units take bytes 0x80 to 0x9F. One more would claim 0xA0, which has to go on standing for
// U+00A0.
static_assert(TSegmentText::FirstMappedByte + std::size(TSegmentText::MappedUnits) == 0xA0,
              "the mapped bytes are those of the C1 controls");

// The unit of each byte, for widening without a branch.
constexpr auto ByteUnits = [] {
    std::array<char16_t, 256> units{};
    for (std::size_t byte = 0; byte < units.size(); ++byte)
        units[byte] = TSegmentText::UnitOf(static_cast<unsigned char>(byte));
    return units;
}();

// The byte that stands for a unit above U+00FF, or 0 when none does.
unsigned char MappedByteOf(char16_t unit) {
    // U+2013 is at index 14 of the table, so its byte is 0x80 + 14 = 0x8E. The result 0 can't be
    // mistaken for a match, as mapped bytes start at 0x80.
    const char16_t* const first = std::begin(TSegmentText::MappedUnits);
    const char16_t* const last = std::end(TSegmentText::MappedUnits);
    const char16_t* const at = std::lower_bound(first, last, unit);
    return at != last && *at == unit
               ? static_cast<unsigned char>(TSegmentText::FirstMappedByte + (at - first))
               : 0;
}

bool IsC1Control(char16_t unit) {
    // Units below 0x80 wrap round to large values (0x7F gives 0xFFFF), so a single comparison
    // tests both ends of the range 0x80 to 0x9F.
    return static_cast<char16_t>(unit - 0x80) < 0x20;
}

// How a text is kept: one pass, which the compiler vectorises, answers the texts without a unit
// above U+00FF; the others look each such unit up.
TEncoding EncodingOf(std::u16string_view text) {
    char16_t all = 0;
    char16_t controls = 0;
    for (const char16_t c : text) {
        all |= c;
        controls |= static_cast<char16_t>(IsC1Control(c));
    }
    // A real C1 control can't be kept as a byte: 0x85 would be read back as U+0160. One of them
    // therefore makes the whole text UTF-16, and this must be tested before the Latin-1 answer,
    // which would accept it.
    if (controls)
        return TSegmentText::teUtf16;
    // The units ORed together stay within 0xFF exactly when each of them does. An empty text ends
    // here too, as Latin-1.
    if (all <= 0xFF)
        return TSegmentText::teLatin1;
    for (const char16_t c : text) {
        if (c > 0xFF && !MappedByteOf(c))
            return TSegmentText::teUtf16;
    }
    return TSegmentText::teMapped;
}

// Lengths 0 and 0, for segments whose texts are both empty.
alignas(std::uint64_t) constexpr unsigned char NoTexts[2 * sizeof(std::uint64_t)] = {};

} // namespace

// A UTF-16 text is returned as a view of the segment's own memory and leaves the buffer untouched;
// a compact one gives a view of the buffer, which the next widening into it overwrites.
std::u16string_view TSegmentText::Widen(std::u16string& buffer) const {
    if (Encoding == teUtf16)
        return {static_cast<const char16_t*>(Units), Size};
    // The buffer only grows, so that widening into it seldom writes a unit twice.
    if (buffer.size() < Size)
        buffer.resize(Size);
    const auto* units = static_cast<const unsigned char*>(Units);
    char16_t* wide = buffer.data();
    if (Encoding == teLatin1) {
        for (std::size_t i = 0; i < Size; ++i)
            wide[i] = units[i];
    } else {
        // A lookup a byte, in a table of 512 bytes: faster than finding the few mapped ones.
        for (std::size_t i = 0; i < Size; ++i)
            wide[i] = ByteUnits[units[i]];
    }
    // The buffer may be longer than this text and hold the rest of an earlier one, so the length
    // has to come from Size and not from the buffer.
    return {wide, Size};
}

std::u16string TSegmentText::ToString() const {
    if (Encoding == teUtf16)
        return {static_cast<const char16_t*>(Units), Size};
    // Widen sizes this new, empty string to exactly Size units, so the string can be returned
    // whole. UTF-16 texts are dealt with above because Widen would leave the string empty for
    // them.
    std::u16string text;
    Widen(text);
    return text;
}

// Compares in place, without widening. The length test comes first because the std::equal calls
// below read as many units of other as the text has.
bool operator==(const TSegmentText& text, std::u16string_view other) {
    if (text.Size != other.size())
        return false;
    if (text.Encoding == TSegmentText::teUtf16)
        return std::u16string_view(static_cast<const char16_t*>(text.Units), text.Size) == other;
    const auto* units = static_cast<const unsigned char*>(text.Units);
    if (text.Encoding == TSegmentText::teLatin1)
        return std::equal(units, units + text.Size, other.begin());
    return std::equal(units, units + text.Size, other.begin(),
                      [](unsigned char byte, char16_t unit) { return ByteUnits[byte] == unit; });
}

// Where a segment's lengths and texts lie, from its byte address on.
struct TSegmentData::TLayout {
    // Works out all offsets from the flags and the two lengths alone, so writer and readers agree
    // as long as they pass the same values. With a compact source of 3 units and a UTF-16 target
    // of 2, the header takes 8 bytes, the source ends at 11, the target starts at 12 and Bytes is
    // 16.
    TLayout(std::uint8_t flags, std::size_t sourceLength, std::size_t targetLength)
        : Header(flags & sfLongTexts ? 2 * sizeof(std::uint64_t) : 2 * sizeof(std::uint32_t)),
          TargetOffset(Header + sourceLength * UnitBytes(flags & sfSourceCompact)),
          Alignment(flags & sfLongTexts ? alignof(std::uint64_t) : alignof(std::uint32_t)) {
        // For an alignment of 2 the remainder is 0 or 1, and adding it gives the next even offset.
        // The source needs no such step, since it follows a header of 8 or 16 bytes.
        if (!(flags & sfTargetCompact))
            TargetOffset += TargetOffset % alignof(char16_t);
        Bytes = TargetOffset + targetLength * UnitBytes(flags & sfTargetCompact);
    }

    static std::size_t UnitBytes(bool compact) { return compact ? 1 : sizeof(char16_t); }

    // Both texts laid out in the room allocate(bytes, alignment) gives, flagged with their
    // owner; no room at all when both are empty.
    template <class TAllocate>
    static TTexts Place(std::uint8_t owner, std::u16string_view source, std::u16string_view target,
                        TAllocate allocate) {
        // The null address tells the TSegmentData constructor to use NoTexts. The owner flag is
        // dropped with it, so the destructor won't try to delete that shared constant.
        if (source.empty() && target.empty())
            return {0, nullptr};
        const std::uint8_t flags = FlagsFor(source, target) | owner;
        const TLayout layout(flags, source.size(), target.size());
        unsigned char* bytes = allocate(layout.Bytes, layout.Alignment);
        layout.Write(bytes, flags, source, target);
        return {flags, bytes};
    }

    // The flags of a segment's texts, but for who owns them.
    static std::uint8_t FlagsFor(std::u16string_view source, std::u16string_view target) {
        auto flags = static_cast<std::uint8_t>(
            EncodingFlags(EncodingOf(source), sfSourceCompact, sfSourceMapped) |
            EncodingFlags(EncodingOf(target), sfTargetCompact, sfTargetMapped));
        // Where size_t has 32 bits no length can exceed the limit, so the test is compiled only
        // for wider ones. One long text is enough to give both lengths 64 bits.
        if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
            constexpr std::size_t longest = std::numeric_limits<std::uint32_t>::max();
            if (source.size() > longest || target.size() > longest)
                flags |= sfLongTexts;
        }
        return flags;
    }

    // EncodingIn is the inverse of this and has to change with it. The mapped bit is set only
    // together with the compact bit; neither bit means UTF-16.
    static std::uint8_t EncodingFlags(TEncoding encoding, std::uint8_t compact,
                                      std::uint8_t mapped) {
        switch (encoding) {
        case TSegmentText::teLatin1:
            return compact;
        case TSegmentText::teMapped:
            return static_cast<std::uint8_t>(compact | mapped);
        case TSegmentText::teUtf16:
            break;
        }
        return 0;
    }

    static TEncoding EncodingIn(std::uint8_t flags, std::uint8_t compact, std::uint8_t mapped) {
        if (!(flags & compact))
            return TSegmentText::teUtf16;
        return flags & mapped ? TSegmentText::teMapped : TSegmentText::teLatin1;
    }

    // Writes the lengths and the texts at bytes, which holds Bytes and is aligned.
    void Write(unsigned char* bytes, std::uint8_t flags, std::u16string_view source,
               std::u16string_view target) const {
        // The width chosen here must match the one Lengths reads back, and both follow
        // sfLongTexts.
        if (flags & sfLongTexts) {
            const std::uint64_t lengths[2] = {source.size(), target.size()};
            std::memcpy(bytes, lengths, sizeof lengths);
        } else {
            const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(source.size()),
                                              static_cast<std::uint32_t>(target.size())};
            std::memcpy(bytes, lengths, sizeof lengths);
        }
        WriteText(bytes + Header, EncodingIn(flags, sfSourceCompact, sfSourceMapped), source);
        WriteText(bytes + TargetOffset, EncodingIn(flags, sfTargetCompact, sfTargetMapped), target);
    }

    // Relies on the encoding being the one EncodingOf chose for this same text: the narrowing
    // casts then lose nothing, and MappedByteOf finds a byte for each unit above 0xFF.
    static void WriteText(unsigned char* at, TEncoding encoding, std::u16string_view text) {
        switch (encoding) {
        case TSegmentText::teLatin1:
            for (std::size_t i = 0; i < text.size(); ++i)
                at[i] = static_cast<unsigned char>(text[i]);
            break;
        case TSegmentText::teMapped:
            for (std::size_t i = 0; i < text.size(); ++i)
                at[i] =
                    text[i] <= 0xFF ? static_cast<unsigned char>(text[i]) : MappedByteOf(text[i]);
            break;
        case TSegmentText::teUtf16:
            std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(at));
            break;
        }
    }

    // Must stay declared before TargetOffset, whose initialiser reads it: members are initialised
    // in order of declaration.
    std::size_t Header;
    std::size_t TargetOffset;
    std::size_t Alignment;
    std::size_t Bytes = 0;
};

static_assert(sizeof(TSegmentData) == 2 * sizeof(void*) + (sizeof(void*) == 4 ? 4 : 0),
              "a segment is its identifier, its flags and the address of its texts");

// The temporary TSentText objects live until the delegated constructor returns, so converted 8-bit
// texts are still there while OwnTexts copies them.
TSegmentData::TSegmentData(const char* sourceA, const char* targetA, const char16_t* sourceW,
                           const char16_t* targetW, std::int32_t segmentId)
    : TSegmentData(segmentId, TSentText(sourceA, sourceW).View, TSentText(targetA, targetW).View) {}

TSegmentData::TSegmentData(std::int32_t segmentId, std::u16string_view source,
                           std::u16string_view target)
    : TSegmentData(segmentId, OwnTexts(source, target)) {}

// Without texts the flags say compact, 32-bit lengths and not owned. Lengths then reads two zeros
// from NoTexts, and Source and Target come out as empty Latin-1 texts with no special case of
// their own.
TSegmentData::TSegmentData(std::int32_t segmentId, TTexts texts)
    : SegmentId(segmentId), FFlags(texts.second ? texts.first : sfSourceCompact | sfTargetCompact),
      FTexts(texts.second ? texts.second : NoTexts) {}

TSegmentData::TTexts TSegmentData::OwnTexts(std::u16string_view source,
                                            std::u16string_view target) {
    // The requested alignment can be ignored here, as new[] for unsigned char already returns
    // memory aligned for the integers and units placed in it.
    return TLayout::Place(sfOwnsTexts, source, target,
                          [](std::size_t bytes, std::size_t) { return new unsigned char[bytes]; });
}

// Texts without the owner flag lie in a list's text block or in NoTexts, and must not be deleted
// here.
TSegmentData::~TSegmentData() {
    if (FFlags & sfOwnsTexts)
        delete[] FTexts;
}

std::pair<std::size_t, std::size_t> TSegmentData::Lengths() const {
    if (FFlags & sfLongTexts) {
        std::uint64_t lengths[2];
        std::memcpy(lengths, FTexts, sizeof lengths);
        return {static_cast<std::size_t>(lengths[0]), static_cast<std::size_t>(lengths[1])};
    }
    std::uint32_t lengths[2];
    std::memcpy(lengths, FTexts, sizeof lengths);
    return {lengths[0], lengths[1]};
}

TSegmentText TSegmentData::Source() const {
    const auto [source, target] = Lengths();
    return {FTexts + TLayout(FFlags, source, target).Header, source,
            TLayout::EncodingIn(FFlags, sfSourceCompact, sfSourceMapped)};
}

// The target's offset isn't stored; it follows from the source's length, the flags and the padding
// rule in TLayout. Changing that rule moves both the writing and the reading.
TSegmentText TSegmentData::Target() const {
    const auto [source, target] = Lengths();
    return {FTexts + TLayout(FFlags, source, target).TargetOffset, target,
            TLayout::EncodingIn(FFlags, sfTargetCompact, sfTargetMapped)};
}

// The default member initialisers have already made this list empty, so the clear inside the
// assignment finds nothing to destroy.
TSegmentList::TSegmentList(TSegmentList&& other) noexcept {
    *this = std::move(other);
}

TSegmentList& TSegmentList::operator=(TSegmentList&& other) noexcept {
    if (this != &other) {
        // This list's own segments have to be destroyed while the blocks they lie in still exist,
        // hence before the vectors are replaced.
        clear();
        // Only the handles of the blocks change hands, not the pages, which is why pointers to
        // segments and views of their texts stay valid.
        Segments = std::move(other.Segments);
        TextBlocks = std::move(other.TextBlocks);
        FreeText = std::exchange(other.FreeText, nullptr);
        FreeBytes = std::exchange(other.FreeBytes, 0);
        Count = std::exchange(other.Count, 0);
        other.Segments.clear();
        other.TextBlocks.clear();
    }
    return *this;
}

const TSegmentData& TSegmentList::Add(const char* sourceA, const char* targetA,
                                      const char16_t* sourceW, const char16_t* targetW,
                                      std::int32_t segmentId) {
    return Add(segmentId, TSentText(sourceA, sourceW).View, TSentText(targetA, targetW).View);
}

// Count rises only once the segment is constructed. If an allocation throws before that, clear
// won't try to destroy a segment that was never made.
const TSegmentData& TSegmentList::Add(std::int32_t segmentId, std::u16string_view source,
                                      std::u16string_view target) {
    // Blocks hold 4096 segments. At Count 4095 the shift gives 0 and the first block still serves;
    // at 4096 it gives 1, so a second block is added.
    if (Segments.size() <= Count >> SegmentBlockShift)
        Segments.emplace_back(SegmentBlockSize * sizeof(TSegmentData));
    const TSegmentData::TTexts texts = TSegmentData::TLayout::Place(
        0, source, target,
        [this](std::size_t bytes, std::size_t alignment) { return Reserve(bytes, alignment); });
    // The low 12 bits of Count are the slot in the last block, the same split operator[] uses:
    // segment 4097 is slot 1 of block 1.
    TSegmentData* segment = new (Segments.back().Segments() + (Count & (SegmentBlockSize - 1)))
        TSegmentData(segmentId, texts);
    ++Count;
    return *segment;
}

unsigned char* TSegmentList::Reserve(std::size_t bytes, std::size_t alignment) {
    // An oversized text leaves FreeText alone, so later small ones go on filling the current
    // shared block.
    if (bytes > TextBlockBytes)
        return TextBlocks.emplace_back(bytes).Bytes();
    // The bytes to the next aligned address: at address 13 with alignment 4 this is (4 - 1) % 4 =
    // 3, leading to 16. The outer remainder turns a full 4 into 0 when the address is aligned
    // already.
    std::size_t skip =
        (alignment - reinterpret_cast<std::uintptr_t>(FreeText) % alignment) % alignment;
    // Two comparisons, because FreeBytes - skip would wrap round if skip were the larger. A new
    // list has FreeBytes 0 and gets its first block here; the unused rest of an earlier block
    // stays empty until clear.
    if (FreeBytes < skip || FreeBytes - skip < bytes) {
        FreeText = TextBlocks.emplace_back(TextBlockBytes).Bytes();
        FreeBytes = TextBlockBytes;
        skip = 0;
    }
    unsigned char* kept = FreeText + skip;
    FreeText = kept + bytes;
    FreeBytes -= skip + bytes;
    return kept;
}

TSegmentList::TPages::TPages(std::size_t bytes)
    : Data(Platform::AllocatePages(bytes)), Size(bytes) {}

// Also runs for a handle that was moved from, as when the vector of blocks grows; Data is then
// null while Size keeps its value.
TSegmentList::TPages::~TPages() {
    Platform::FreePages(Data, Size);
}

void TSegmentList::clear() {
    // The blocks are raw pages whose release runs no segment destructors, so this must come before
    // Segments.clear. Afterwards, pointers kept to segments and views of their texts are dangling.
    for (std::size_t i = 0; i < Count; ++i)
        std::destroy_at(&(*this)[i]);
    Count = 0;
    Segments.clear();
    TextBlocks.clear();
    FreeText = nullptr;
    FreeBytes = 0;
}

// "Haus" and "haus" share the key "haus", while "HAUS" has no lower-case letter and keeps a key of
// its own.
std::u16string WordKey(std::u16string_view word) {
    if (std::any_of(word.begin(), word.end(), Platform::IsLowerLetter))
        return Platform::LowerCase(word);
    return std::u16string(word);
}

TUnknownWord::TUnknownWord(std::u16string text) : Text(std::move(text)) {}

const std::u16string& TUnknownWord::GetKey() {
    // An empty Key means it hasn't been made yet. Whatever Text holds at the first call decides
    // the key for good, so ask for it before changing Text.
    if (Key.empty())
        Key = WordKey(Text);
    return Key;
}

// Needs a non-empty Pending, which Sorted checks. It rearranges mutable members behind a const
// access, so even lookups on one list must not run on two threads at once without a lock.
const std::vector<TUnknownWordList::TEntry>& TUnknownWordList::FileInOrder() const {
    auto before = [](const TEntry& a, const TEntry& b) { return a.CollationKey < b.CollationKey; };
    // Words handed over from another list, walked from its end, come in reverse order; those of
    // a list walked from its start in order. Either is put in order in linear time.
    if (!std::is_sorted(Pending.begin(), Pending.end(), before)) {
        if (std::is_sorted(Pending.rbegin(), Pending.rend(), before))
            std::reverse(Pending.begin(), Pending.end());
        else
            std::sort(Pending.begin(), Pending.end(), before);
    }
    if (Items.empty()) {
        Items.swap(Pending);
        return Items;
    }
    // Has to be worked out before the insertion, which moves the entries out of Pending. When the
    // last old key sorts before the first new one, appending is enough and the merge is skipped.
    const bool after = before(Items.back(), Pending.front());
    // An index instead of an iterator, since the insertion may reallocate Items.
    auto middle = static_cast<std::ptrdiff_t>(Items.size());
    Items.insert(Items.end(), std::make_move_iterator(Pending.begin()),
                 std::make_move_iterator(Pending.end()));
    Pending.clear();
    if (!after)
        std::inplace_merge(Items.begin(), Items.begin() + middle, Items.end(), before);
    return Items;
}

bool TUnknownWordList::Find(std::u16string_view key, int& index) const {
    const std::vector<TEntry>& items = Sorted();
    std::string collationKey = Platform::CollationKey(key);
    auto at = std::lower_bound(
        items.begin(), items.end(), collationKey,
        [](const TEntry& entry, const std::string& value) { return entry.CollationKey < value; });
    // When each key in the list sorts lower, this is Count(), the position after the last entry.
    index = static_cast<int>(at - items.begin());
    return at != items.end() && at->CollationKey == collationKey;
}

// The caller must have checked that the collation key is free: a second entry under it would be
// missing from the map. The map's plain pointer stays good while entries are sorted and shifted,
// because only the unique_ptr moves, not the word.
TUnknownWord* TUnknownWordList::File(std::u16string key, std::string collationKey,
                                     std::unique_ptr<TUnknownWord> word) {
    TUnknownWord* filed = word.get();
    ByCollationKey.emplace(collationKey, filed);
    Pending.push_back(TEntry{std::move(key), std::move(collationKey), std::move(word)});
    return filed;
}

// Tries the exact spelling first, then the collation key, and creates an entry only when both
// fail. The spelling is recorded afterwards, so its next occurrence costs one hash lookup.
TUnknownWord* TUnknownWordList::AddWord(std::u16string_view word, const TSegmentData* segment) {
    TUnknownWord* target;
    if (auto known = BySpelling.find(word); known != BySpelling.end()) {
        target = known->second;
    } else {
        std::u16string key = WordKey(word);
        std::string collationKey = Platform::CollationKey(key);
        if (auto found = ByCollationKey.find(collationKey); found != ByCollationKey.end()) {
            target = found->second;
        } else {
            auto created = std::make_unique<TUnknownWord>(std::u16string(word));
            // Fixes the key while Text is still the first spelling; the reset of Text below
            // depends on it.
            created->GetKey();
            target = File(std::move(key), std::move(collationKey), std::move(created));
        }
        BySpelling.emplace(word, target);
    }
    // An entry met in one spelling keeps it; a second spelling turns Text into the key. After
    // "Haus" alone Text is "Haus", and once "haus" follows it is "haus" and stays so when "Haus"
    // comes again.
    if (target->Text != word)
        target->Text = target->GetKey();
    if (segment)
        target->Segments.push_back(segment);
    return target;
}

// A null word is ignored. When the key is taken, only the segments are copied over: the entry
// keeps its own Text, and the word passed in is destroyed on return, so pointers to it must not be
// kept.
void TUnknownWordList::InsertWord(std::unique_ptr<TUnknownWord> word) {
    if (!word)
        return;
    std::u16string key = word->GetKey();
    std::string collationKey = Platform::CollationKey(key);
    if (auto found = ByCollationKey.find(collationKey); found != ByCollationKey.end()) {
        // Never two entries under one key: the instances join the entry already there.
        auto& segments = found->second->Segments;
        segments.insert(segments.end(), word->Segments.begin(), word->Segments.end());
        return;
    }
    File(std::move(key), std::move(collationKey), std::move(word));
}

std::unique_ptr<TUnknownWord> TUnknownWordList::Extract(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    // Count includes words still pending, so the index refers to Items only after these have been
    // put in order.
    Sorted();
    TEntry& entry = Items[index];
    ByCollationKey.erase(entry.CollationKey);
    // Recorded spellings may point to the leaving word, and a later AddWord would write to it
    // although it no longer belongs to this list.
    ForgetSpellings();
    std::unique_ptr<TUnknownWord> word = std::move(entry.Word);
    Items.erase(Items.begin() + index);
    return word;
}

// Does nothing for an index out of range or when the target is this list. Later entries shift down
// by one, so a caller emptying the list should walk from the last index down, which also leaves
// nothing to shift.
void TUnknownWordList::MoveWord(int index, TUnknownWordList& target) {
    if (index < 0 || index >= Count() || &target == this)
        return;
    Sorted();
    TEntry& entry = Items[index];
    // Takes the map node out whole, key and pointer together. If the target already has the key,
    // the node is simply dropped at the end of this method.
    auto filed = ByCollationKey.extract(entry.CollationKey);
    ForgetSpellings();
    if (auto found = target.ByCollationKey.find(entry.CollationKey);
        found != target.ByCollationKey.end()) {
        // Never two entries under one key: the instances join the entry already there.
        auto& segments = found->second->Segments;
        segments.insert(segments.end(), entry.Word->Segments.begin(), entry.Word->Segments.end());
    } else {
        // The entry's node of the key map goes along, so that nothing is made again.
        target.ByCollationKey.insert(std::move(filed));
        // The word keeps its address, so the pointer in the transferred node is still right. The
        // target sorts the entry in at its next ordered access.
        target.Pending.push_back(std::move(entry));
    }
    // Needed on both paths: it removes a moved-from entry, or destroys the word whose segments
    // were just joined to the target's.
    Items.erase(Items.begin() + index);
}

// Every spelling is dropped, not just those of the leaving word: several can lead to one entry,
// and nothing records which.
void TUnknownWordList::ForgetSpellings() {
    // Clearing zeroes every bucket, even of an empty map: a run that takes its words out one
    // by one would do so once per word.
    if (!BySpelling.empty())
        BySpelling = {};
}

// The maps hold only plain pointers and go first; clearing the two vectors then destroys the
// words, and with them the validity of pointers AddWord returned.
void TUnknownWordList::Clear() {
    ForgetSpellings();
    ByCollationKey.clear();
    Pending.clear();
    Items.clear();
}

std::size_t ILTSpeller::BeginChecks(TSegments, std::uint8_t) {
    return 1;
}

void ILTSpeller::CheckSegments(TSegments segments, std::uint8_t options, TSegmentChecks& checks) {
    // Emptying the vectors keeps their capacity, so a caller that passes the same object for batch
    // after batch saves allocations.
    checks.Clear();
    checks.Segments.reserve(segments.size());
    for (const TSegmentData& segment : segments) {
        TSegmentChecks::TCheck& check = checks.Segments.emplace_back();
        const std::size_t before = checks.Words.size();
        check.Result =
            CheckSegment(segment, options, check.WordCount,
                         [&](const std::u16string& word) { checks.Words.push_back(word); });
        // Counted from the growth of the shared list, not taken from Result. A reader splits Words
        // by adding these counts up: with 2, 0 and 3, the third segment's words are at 2 to 4.
        check.Words = checks.Words.size() - before;
    }
}

} // namespace Lintor
