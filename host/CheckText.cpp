#include "CheckText.h"

#include <algorithm>

#include "lang/USegment.h"

namespace Lintor::Host {

namespace {

using TRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// The tags as the speller's tokeniser finds them: placeholders and markers inside them stay.
TRanges TagRanges(std::u16string_view text) {
    TRanges tags;
    if (text.find(u'<') == std::u16string_view::npos) {
        return tags;
    }
    const Kelvo::Lang::TKelWordList list(text, Kelvo::Lang::woReplaceEscapes);
    for (const auto& token : list) {
        if (token.Kind == Kelvo::Lang::wkTag) {
            tags.emplace_back(static_cast<std::size_t>(token.Start),
                              static_cast<std::size_t>(token.Length));
        }
    }
    return tags;
}

// Blanks do not join what they replace to the words around it, and keep every place.
bool BlankPlaceholders(std::u16string& text, TSyntaxes syntaxes, const TRanges& tags) {
    auto spans = FindPlaceholders(text, syntaxes, tags);
    for (auto [start, length] : spans) {
        std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(start), length, u' ');
    }
    return !spans.empty();
}

// Removes the characters at the places (in order), and returns where each remaining unit,
// and the end, stood.
std::vector<std::uint32_t> RemoveAt(std::u16string& text, const std::vector<std::size_t>& places) {
    std::vector<std::uint32_t> map;
    std::u16string kept;
    kept.reserve(text.size());
    map.reserve(text.size() + 1);
    auto next = places.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (next != places.end() && *next == i) {
            ++next;
            continue;
        }
        kept += text[i];
        map.push_back(static_cast<std::uint32_t>(i));
    }
    map.push_back(static_cast<std::uint32_t>(text.size()));
    text = std::move(kept);
    return map;
}

} // namespace

void PrepareForCheck(TBilingualSegment& segment, const TCheckTextOptions& options) {
    segment.CheckedSource.clear();
    segment.CheckedTarget.clear();
    segment.TargetPlaces.clear();
    TSyntaxes syntaxes = SyntaxesFor(segment.Flags, options.Placeholders);
    std::u16string source = segment.Source, target = segment.Target;
    auto sourceTags = TagRanges(source), targetTags = TagRanges(target);
    bool changed = false;
    if (syntaxes.Bits != 0) {
        changed = BlankPlaceholders(source, syntaxes, sourceTags) | changed;
        changed = BlankPlaceholders(target, syntaxes, targetTags) | changed;
    }
    std::vector<std::size_t> inTarget, inSource;
    for (char16_t marker : options.Accelerators) {
        auto at = FindAccelerator(source, target, marker, sourceTags, targetTags);
        if (!at) {
            continue;
        }
        inTarget.push_back(*at);
        // The source loses its marker too, so that its words compare with the target's.
        std::size_t count = 0, place = 0;
        for (std::size_t i = 0; i + 1 < source.size(); ++i) {
            if (source[i] == marker && source[i + 1] != marker) {
                ++count;
                place = i;
            } else if (source[i] == marker) {
                ++i;
            }
        }
        if (count == 1) {
            inSource.push_back(place);
        }
    }
    if (!inTarget.empty()) {
        std::sort(inTarget.begin(), inTarget.end());
        std::sort(inSource.begin(), inSource.end());
        segment.TargetPlaces = RemoveAt(target, inTarget);
        RemoveAt(source, inSource);
        changed = true;
    }
    if (changed) {
        segment.CheckedSource = std::move(source);
        segment.CheckedTarget = std::move(target);
    }
}

const std::u16string& CheckedSource(const TBilingualSegment& segment) {
    return segment.CheckedTarget.empty() ? segment.Source : segment.CheckedSource;
}

const std::u16string& CheckedTarget(const TBilingualSegment& segment) {
    return segment.CheckedTarget.empty() ? segment.Target : segment.CheckedTarget;
}

std::size_t TargetPlace(const TBilingualSegment& segment, std::size_t checkedPlace) {
    if (segment.TargetPlaces.empty()) {
        return checkedPlace;
    }
    return segment.TargetPlaces[std::min(checkedPlace, segment.TargetPlaces.size() - 1)];
}

} // namespace Lintor::Host
