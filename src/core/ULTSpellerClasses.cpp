#include "core/ULTSpellerClasses.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Locale.h"

namespace Lintor {
namespace {

// A text as the host sent it: the UTF-16 text as it stands, without a copy, else the 8-bit
// text converted; only held while the segment copies it.
class TSentText {
public:
    TSentText(const char* textA, const char16_t* textW) {
        if (textW) {
            View = textW;
        } else if (textA) {
            Converted = Platform::AnsiToUtf16(textA);
            View = Converted;
        }
    }
    TSentText(const TSentText&) = delete;
    TSentText& operator=(const TSentText&) = delete;

    std::u16string_view View;

private:
    std::u16string Converted;
};

// Both texts in one block of their own, Source first.
const char16_t* JoinTexts(std::u16string_view source, std::u16string_view target) {
    auto* texts = new char16_t[source.size() + target.size()];
    std::copy(target.begin(), target.end(), std::copy(source.begin(), source.end(), texts));
    return texts;
}

} // namespace

static_assert(sizeof(TSegmentData) == 8 + 4 * sizeof(void*),
              "a segment is its identifier and its two views");

TSegmentData::TSegmentData(const char* sourceA, const char* targetA, const char16_t* sourceW,
                           const char16_t* targetW, std::int32_t segmentId)
    : TSegmentData(segmentId, TSentText(sourceA, sourceW).View, TSentText(targetA, targetW).View) {}

TSegmentData::TSegmentData(std::int32_t segmentId, std::u16string_view source,
                           std::u16string_view target)
    : TSegmentData(segmentId, true, source, target) {}

TSegmentData::TSegmentData(std::int32_t segmentId, bool ownsTexts, std::u16string_view source,
                           std::u16string_view target)
    : SegmentId(segmentId), FOwnsTexts(ownsTexts),
      Source(ownsTexts ? JoinTexts(source, target) : source.data(), source.size()),
      Target(ownsTexts ? Source.data() + source.size() : target.data(), target.size()) {}

TSegmentData::~TSegmentData() {
    if (FOwnsTexts)
        delete[] Source.data();
}

TSegmentList::TSegmentList(TSegmentList&& other) noexcept {
    *this = std::move(other);
}

TSegmentList& TSegmentList::operator=(TSegmentList&& other) noexcept {
    if (this != &other) {
        clear();
        Segments = std::move(other.Segments);
        TextBlocks = std::move(other.TextBlocks);
        FreeText = std::exchange(other.FreeText, nullptr);
        FreeUnits = std::exchange(other.FreeUnits, 0);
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

const TSegmentData& TSegmentList::Add(std::int32_t segmentId, std::u16string_view source,
                                      std::u16string_view target) {
    if (Segments.size() <= Count >> SegmentBlockShift) {
        std::unique_ptr<TSegmentData[], TSegmentBlockFree> block(
            static_cast<TSegmentData*>(::operator new(SegmentBlockSize * sizeof(TSegmentData))));
        Segments.push_back(std::move(block));
    }
    const std::u16string_view keptSource = Keep(source);
    const std::u16string_view keptTarget = Keep(target);
    TSegmentData* segment = new (Segments.back().get() + (Count & (SegmentBlockSize - 1)))
        TSegmentData(segmentId, false, keptSource, keptTarget);
    ++Count;
    return *segment;
}

std::u16string_view TSegmentList::Keep(std::u16string_view text) {
    if (text.empty())
        return {};
    char16_t* kept;
    if (text.size() > TextBlockUnits) {
        kept =
            TextBlocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(text.size())).get();
    } else {
        if (text.size() > FreeUnits) {
            FreeText =
                TextBlocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(TextBlockUnits))
                    .get();
            FreeUnits = TextBlockUnits;
        }
        kept = FreeText;
        FreeText += text.size();
        FreeUnits -= text.size();
    }
    std::copy(text.begin(), text.end(), kept);
    return {kept, text.size()};
}

void TSegmentList::TSegmentBlockFree::operator()(TSegmentData* block) const {
    ::operator delete(block);
}

void TSegmentList::clear() {
    for (std::size_t i = 0; i < Count; ++i)
        std::destroy_at(&(*this)[i]);
    Count = 0;
    Segments.clear();
    TextBlocks.clear();
    FreeText = nullptr;
    FreeUnits = 0;
}

std::u16string WordKey(std::u16string_view word) {
    if (std::any_of(word.begin(), word.end(), Platform::IsLowerLetter))
        return Platform::LowerCase(word);
    return std::u16string(word);
}

TUnknownWord::TUnknownWord(std::u16string text) : Text(std::move(text)) {}

const std::u16string& TUnknownWord::GetKey() {
    if (Key.empty())
        Key = WordKey(Text);
    return Key;
}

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
    const bool after = before(Items.back(), Pending.front());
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
    index = static_cast<int>(at - items.begin());
    return at != items.end() && at->CollationKey == collationKey;
}

TUnknownWord* TUnknownWordList::File(std::u16string key, std::string collationKey,
                                     std::unique_ptr<TUnknownWord> word) {
    TUnknownWord* filed = word.get();
    ByCollationKey.emplace(collationKey, filed);
    Pending.push_back(TEntry{std::move(key), std::move(collationKey), std::move(word)});
    return filed;
}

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
            created->GetKey();
            target = File(std::move(key), std::move(collationKey), std::move(created));
        }
        BySpelling.emplace(word, target);
    }
    if (target->Text != word)
        target->Text = target->GetKey();
    if (segment)
        target->Segments.push_back(segment);
    return target;
}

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
    Sorted();
    TEntry& entry = Items[index];
    ByCollationKey.erase(entry.CollationKey);
    ForgetSpellings();
    std::unique_ptr<TUnknownWord> word = std::move(entry.Word);
    Items.erase(Items.begin() + index);
    return word;
}

void TUnknownWordList::MoveWord(int index, TUnknownWordList& target) {
    if (index < 0 || index >= Count() || &target == this)
        return;
    Sorted();
    TEntry& entry = Items[index];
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
        target.Pending.push_back(std::move(entry));
    }
    Items.erase(Items.begin() + index);
}

void TUnknownWordList::ForgetSpellings() {
    // Clearing zeroes every bucket, even of an empty map: a run that takes its words out one
    // by one would do so once per word.
    if (!BySpelling.empty())
        BySpelling = {};
}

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
    checks.Clear();
    checks.Segments.reserve(segments.size());
    for (const TSegmentData& segment : segments) {
        TSegmentChecks::TCheck& check = checks.Segments.emplace_back();
        const std::size_t before = checks.Words.size();
        check.Result =
            CheckSegment(segment, options, check.WordCount,
                         [&](const std::u16string& word) { checks.Words.push_back(word); });
        check.Words = checks.Words.size() - before;
    }
}

} // namespace Lintor
