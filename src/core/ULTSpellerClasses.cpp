#include "core/ULTSpellerClasses.h"

#include <algorithm>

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

} // namespace

TSegmentData::TSegmentData(const char* sourceA, const char* targetA, const char16_t* sourceW,
                           const char16_t* targetW, std::int32_t segmentId)
    : TSegmentData(segmentId, TSentText(sourceA, sourceW).View, TSentText(targetA, targetW).View) {}

TSegmentData::TSegmentData(std::int32_t segmentId, std::u16string_view source,
                           std::u16string_view target)
    : TSegmentData(segmentId, Join(source, target), source.size(), target.size()) {}

TSegmentData::TSegmentData(std::int32_t segmentId, std::unique_ptr<char16_t[]> texts,
                           std::size_t sourceLength, std::size_t targetLength)
    : FTexts(std::move(texts)), SegmentId(segmentId), Source(FTexts.get(), sourceLength),
      Target(FTexts.get() + sourceLength + 1, targetLength) {}

std::unique_ptr<char16_t[]> TSegmentData::Join(std::u16string_view source,
                                               std::u16string_view target) {
    auto texts = std::make_unique_for_overwrite<char16_t[]>(source.size() + target.size() + 2);
    char16_t* end = std::copy(source.begin(), source.end(), texts.get());
    *end++ = u'\0';
    end = std::copy(target.begin(), target.end(), end);
    *end = u'\0';
    return texts;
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

const std::vector<TUnknownWordList::TEntry>& TUnknownWordList::Sorted() const {
    if (Pending.empty())
        return Items;
    auto before = [](const TEntry& a, const TEntry& b) { return a.CollationKey < b.CollationKey; };
    std::sort(Pending.begin(), Pending.end(), before);
    auto middle = static_cast<std::ptrdiff_t>(Items.size());
    Items.insert(Items.end(), std::make_move_iterator(Pending.begin()),
                 std::make_move_iterator(Pending.end()));
    Pending.clear();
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
    std::u16string key = WordKey(word);
    std::string collationKey = Platform::CollationKey(key);
    TUnknownWord* target;
    if (auto found = ByCollationKey.find(collationKey); found != ByCollationKey.end()) {
        target = found->second;
    } else {
        auto created = std::make_unique<TUnknownWord>(std::u16string(word));
        created->GetKey();
        target = File(std::move(key), std::move(collationKey), std::move(created));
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
    std::unique_ptr<TUnknownWord> word = std::move(entry.Word);
    Items.erase(Items.begin() + index);
    return word;
}

void TUnknownWordList::Clear() {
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
    for (const std::unique_ptr<TSegmentData>& segment : segments) {
        TSegmentChecks::TCheck& check = checks.Segments.emplace_back();
        if (!segment)
            continue;
        const std::size_t before = checks.Words.size();
        check.Result =
            CheckSegment(*segment, options, check.WordCount,
                         [&](const std::u16string& word) { checks.Words.push_back(word); });
        check.Words = checks.Words.size() - before;
    }
}

} // namespace Lintor
