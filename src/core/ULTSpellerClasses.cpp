#include "core/ULTSpellerClasses.h"

#include <algorithm>

#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Locale.h"

namespace Lintor {
namespace {

std::u16string SegmentText(const char* textA, const char16_t* textW) {
    if (textW)
        return std::u16string(textW);
    if (textA)
        return Platform::AnsiToUtf16(textA);
    return {};
}

} // namespace

TSegmentData::TSegmentData(const char* sourceA, const char* targetA, const char16_t* sourceW,
                           const char16_t* targetW, std::int32_t segmentId)
    : SegmentId(segmentId), Source(SegmentText(sourceA, sourceW)),
      Target(SegmentText(targetA, targetW)) {}

TSegmentData::TSegmentData(std::int32_t segmentId, std::u16string source, std::u16string target)
    : SegmentId(segmentId), Source(std::move(source)), Target(std::move(target)) {}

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

bool TUnknownWordList::Find(std::u16string_view key, int& index) const {
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int order = Platform::CompareText(Items[middle].Key, key);
        if (order == 0) {
            index = middle;
            return true;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = low;
    return false;
}

TUnknownWord* TUnknownWordList::AddWord(std::u16string_view word, const TSegmentData* segment) {
    std::u16string key = WordKey(word);
    int index = 0;
    TUnknownWord* target;
    if (Find(key, index)) {
        target = Items[index].Word.get();
    } else {
        auto created = std::make_unique<TUnknownWord>(std::u16string(word));
        target = created.get();
        Items.insert(Items.begin() + index, TEntry{target->GetKey(), std::move(created)});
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
    int index = 0;
    if (Find(key, index)) {
        // Never two entries under one key: the instances join the entry already there.
        auto& segments = Items[index].Word->Segments;
        segments.insert(segments.end(), word->Segments.begin(), word->Segments.end());
        return;
    }
    Items.insert(Items.begin() + index, TEntry{std::move(key), std::move(word)});
}

std::unique_ptr<TUnknownWord> TUnknownWordList::Extract(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    std::unique_ptr<TUnknownWord> word = std::move(Items[index].Word);
    Items.erase(Items.begin() + index);
    return word;
}

void TUnknownWordList::Clear() { Items.clear(); }

} // namespace Lintor
