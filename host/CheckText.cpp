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

// A token the speller looks up: a word without the classes that keep it out of the check.
bool IsCheckedWord(const Kelvo::Lang::TKelWord& token) {
    constexpr std::uint16_t notAWord = Kelvo::Lang::wfPunctuation | Kelvo::Lang::wfSeparator |
                                       Kelvo::Lang::wfSymbol | Kelvo::Lang::wfOther;
    return token.Kind == Kelvo::Lang::wkWord && token.Length > 0 &&
           ((token.Flags & Kelvo::Lang::wfAbbreviation) != 0 || (token.Flags & notAWord) == 0);
}

// Ⓐ..Ⓩ and ⓐ..ⓩ: symbols to the tokeniser, so never checked and a word break, and one UTF-16
// unit each, so every place stays; a reader still sees the placeholder's own letters.
char16_t Circled(char16_t c) {
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(0x24B6 + (c - u'A'));
    }
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(0x24D0 + (c - u'a'));
    }
    return 0;
}

// A placeholder's ASCII letters become their circled form, so that none of it is checked nor
// read with its neighbours as an address ("%s:Dattei" still checks "Dattei"); digits and
// punctuation stay, the tokeniser never checks them ("%1", "{0}" reach the speller as they
// stand). What is still part of a checked word ("%1Datei") becomes a blank.
bool ProtectPlaceholders(std::u16string& text, TSyntaxes syntaxes, const TRanges& tags) {
    auto spans = FindPlaceholders(text, syntaxes, tags);
    if (spans.empty()) {
        return false;
    }
    bool any = false;
    std::vector<bool> inSpan(text.size());
    for (auto [start, length] : spans) {
        for (std::size_t i = start; i < start + length; ++i) {
            inSpan[i] = true;
            if (char16_t circled = Circled(text[i]); circled != 0) {
                text[i] = circled;
                any = true;
            }
        }
    }
    // Each round blanks what is still checked, until one finds nothing; the last resort blanks
    // the placeholders whole.
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        bool changed = false;
        const Kelvo::Lang::TKelWordList list(text, Kelvo::Lang::woReplaceEscapes);
        for (const auto& token : list) {
            if (!IsCheckedWord(token)) {
                continue;
            }
            auto first = static_cast<std::size_t>(token.Start);
            for (std::size_t i = first; i < first + static_cast<std::size_t>(token.Length); ++i) {
                if (inSpan[i]) {
                    text[i] = u' ';
                    changed = true;
                }
            }
        }
        any = any || changed;
        if (!changed) {
            return any;
        }
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inSpan[i] && text[i] != u' ') {
            text[i] = u' ';
            any = true;
        }
    }
    return any;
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
        changed = ProtectPlaceholders(source, syntaxes, sourceTags) | changed;
        changed = ProtectPlaceholders(target, syntaxes, targetTags) | changed;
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
