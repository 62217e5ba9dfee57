/*
 * Finds the one accelerator marker of a target text. Both texts go through the same scan for
 * marker places: the source needs at least one, the target exactly one. The word around the
 * target's place is then looked up in the source, and a whole-word match means copied text, so no
 * place is returned. Nothing is kept between calls.
 */
#include "Accelerators.h"

#include "platform/CharClasses.h"

namespace Lintor::Host {

namespace {

using TRanges = std::vector<std::pair<std::size_t, std::size_t>>;

bool InRanges(const TRanges& ranges, std::size_t at) {
    for (auto [start, length] : ranges) {
        if (at >= start && at < start + length) {
            return true;
        }
    }
    return false;
}

// "&amp;", "&#38;", "&#x26;": an entity, not a marker.
bool IsEntity(std::u16string_view text, std::size_t at) {
    std::size_t p = at + 1;
    if (p < text.size() && text[p] == u'#') {
        ++p;
    }
    std::size_t first = p;
    // The cap at 12 places past the marker keeps a long word from being scanned to its end. For
    // "&amp;" at 0 the loop stops at 4, on the ';'. "&;" fails because the name is empty.
    while (p < text.size() && p < at + 12 && Platform::IsLetterOrDigit(text[p])) {
        ++p;
    }
    return p > first && p < text.size() && text[p] == u';';
}

// The places of the marker before a letter, outside tags.
std::vector<std::size_t> Markers(std::u16string_view text, char16_t marker, const TRanges& tags) {
    std::vector<std::size_t> places;
    // A marker in the last place has no letter after it and is never looked at.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != marker) {
            continue;
        }
        if (text[i + 1] == marker) {
            // Pairs are taken from the left: in "&&&File" places 0 and 1 pair up, and the third
            // marker, at 2, is the one found.
            ++i; // doubled: the character itself
            continue;
        }
        if (!Platform::IsLetter(text[i + 1]) || InRanges(tags, i) ||
            (marker == u'&' && IsEntity(text, i))) {
            continue;
        }
        places.push_back(i);
    }
    return places;
}

// The run of letters, digits and markers around the place.
std::u16string_view WordAround(std::u16string_view text, std::size_t at, char16_t marker) {
    auto inWord = [&](char16_t c) { return c == marker || Platform::IsLetterOrDigit(c); };
    std::size_t start = at, end = at + 1;
    while (start > 0 && inWord(text[start - 1])) {
        --start;
    }
    while (end < text.size() && inWord(text[end])) {
        ++end;
    }
    return text.substr(start, end - start);
}

bool ContainsWholeWord(std::u16string_view text, std::u16string_view word, char16_t marker) {
    auto inWord = [&](char16_t c) { return c == marker || Platform::IsLetterOrDigit(c); };
    // One match inside a longer word does not settle it, so the search goes on one place further.
    for (auto at = text.find(word); at != std::u16string_view::npos; at = text.find(word, at + 1)) {
        bool before = at == 0 || !inWord(text[at - 1]);
        bool after = at + word.size() >= text.size() || !inWord(text[at + word.size()]);
        if (before && after) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::size_t> FindAccelerator(std::u16string_view source, std::u16string_view target,
                                           char16_t marker, const TRanges& sourceTags,
                                           const TRanges& targetTags) {
    if (Markers(source, marker, sourceTags).empty()) {
        return std::nullopt;
    }
    auto places = Markers(target, marker, targetTags);
    if (places.size() != 1) {
        return std::nullopt;
    }
    if (ContainsWholeWord(source, WordAround(target, places.front(), marker), marker)) {
        return std::nullopt;
    }
    return places.front();
}

} // namespace Lintor::Host
