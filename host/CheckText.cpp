#include "CheckText.h"

#include <algorithm>
#include <optional>

#include "lang/USegment.h"
#include "platform/CharClasses.h"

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

// Invisible to a reader. The word joiner is a format character, which makes the run of letters
// it ends no word to the tokeniser; the soft hyphen is a word break.
constexpr char16_t WordJoiner = 0x2060;
constexpr char16_t SoftHyphen = 0x00AD;

bool IsBreak(char16_t c) {
    return Platform::IsBreakChar(c) || Platform::IsWhiteSpace(c);
}

// Units to insert into a text, each before the unit at its place, in order of places.
using TInsertions = std::vector<std::pair<std::size_t, char16_t>>;

// What keeps the placeholders out of the check while they read as they stand: a word joiner
// behind each run of letters in them ("%s" is sent as "%s\u2060"), and a soft hyphen where one
// would otherwise run into the text behind it ("%sNummer" checks "Nummer") or end a word that
// a full stop behind could make an abbreviation ("%s. dann"). "%1" and "{0}", which hold no
// letter, go as they stand.
TInsertions Protections(std::u16string_view text, const TRanges& spans) {
    TInsertions insertions;
    for (auto [start, length] : spans) {
        std::size_t end = start + length;
        bool letters = false;
        for (std::size_t i = start; i < end; ++i) {
            letters = letters || Platform::IsLetter(text[i]);
            if (letters && (i + 1 == end || IsBreak(text[i + 1]))) {
                insertions.emplace_back(i + 1, WordJoiner);
                letters = false;
            }
        }
        if (end < text.size() && !IsBreak(text[end - 1]) &&
            (!IsBreak(text[end]) || text[end] == u'.')) {
            insertions.emplace_back(end, SoftHyphen);
        }
    }
    return insertions;
}

// The text as the speller gets it: the units at the removed places left out, the insertions
// made; with the place in the text of each unit (an inserted one: of the unit before it) and
// of the end, and which units belong to a placeholder.
struct TRebuilt {
    std::u16string Text;
    std::vector<std::uint32_t> Places;
    std::vector<bool> Protected;
    bool Changed = false;
};

TRebuilt Rebuild(std::u16string_view text, const std::vector<std::size_t>& removed,
                 const TInsertions& insertions, const TRanges& spans) {
    TRebuilt out;
    out.Text.reserve(text.size() + insertions.size());
    out.Places.reserve(text.size() + insertions.size() + 1);
    out.Protected.reserve(text.size() + insertions.size());
    auto cut = removed.begin();
    auto insertion = insertions.begin();
    auto span = spans.begin();
    for (std::size_t i = 0; i <= text.size(); ++i) {
        for (; insertion != insertions.end() && insertion->first == i; ++insertion) {
            out.Text += insertion->second;
            out.Places.push_back(static_cast<std::uint32_t>(i > 0 ? i - 1 : 0));
            out.Protected.push_back(true);
        }
        if (i == text.size()) {
            break;
        }
        if (cut != removed.end() && *cut == i) {
            ++cut;
            continue;
        }
        while (span != spans.end() && span->first + span->second <= i) {
            ++span;
        }
        out.Text += text[i];
        out.Places.push_back(static_cast<std::uint32_t>(i));
        out.Protected.push_back(span != spans.end() && span->first <= i);
    }
    out.Places.push_back(static_cast<std::uint32_t>(text.size()));
    out.Changed = !removed.empty() || !insertions.empty();
    return out;
}

// Whether the speller would look up a unit that belongs to a placeholder.
bool ChecksProtected(const TRebuilt& rebuilt) {
    const Kelvo::Lang::TKelWordList list(rebuilt.Text, Kelvo::Lang::woReplaceEscapes);
    for (const auto& token : list) {
        if (IsCheckedWord(token) &&
            std::any_of(rebuilt.Protected.begin() + token.Start,
                        rebuilt.Protected.begin() + token.Start + token.Length,
                        [](bool unit) { return unit; })) {
            return true;
        }
    }
    return false;
}

// The texts for accelerator search: placeholders blanked, so that no marker is found in one.
std::u16string Blanked(std::u16string_view text, const TRanges& spans) {
    std::u16string blanked(text);
    for (auto [start, length] : spans) {
        std::fill_n(blanked.begin() + static_cast<std::ptrdiff_t>(start), length, u' ');
    }
    return blanked;
}

// One text of the segment as the speller gets it. Should the tokeniser still check a part of
// a placeholder, the placeholders go as blanks instead, which it never checks.
TRebuilt ForCheck(std::u16string_view text, const std::vector<std::size_t>& removed,
                  const TRanges& spans) {
    TRebuilt rebuilt = Rebuild(text, removed, Protections(text, spans), spans);
    if (!spans.empty() && ChecksProtected(rebuilt)) {
        std::u16string blanked = Blanked(text, spans);
        rebuilt = Rebuild(blanked, removed, {}, {});
        rebuilt.Changed = true;
    }
    return rebuilt;
}

// Where the source has the marker once (not doubled), it loses it too, so that its words
// compare with the target's.
std::optional<std::size_t> SourceMarker(std::u16string_view source, char16_t marker) {
    std::size_t count = 0, place = 0;
    for (std::size_t i = 0; i + 1 < source.size(); ++i) {
        if (source[i] == marker && source[i + 1] != marker) {
            ++count;
            place = i;
        } else if (source[i] == marker) {
            ++i;
        }
    }
    return count == 1 ? std::optional<std::size_t>(place) : std::nullopt;
}

} // namespace

void PrepareForCheck(const TBilingualFile& file, const TBilingualSegment& segment,
                     const TCheckTextOptions& options, TSegmentTexts& texts, TCheckedPart part) {
    const bool wantSource = part != TCheckedPart::Target, wantTarget = part != TCheckedPart::Source;
    AssignUtf16(file.Source(segment), texts.Source);
    AssignUtf16(file.Target(segment), texts.Target);
    texts.CheckedSource.clear();
    texts.CheckedTarget.clear();
    texts.TargetPlaces.clear();
    texts.OwnSource = texts.OwnTarget = false;
    // No marker in the source, no accelerator: the source has none to match the target's.
    const bool accelerators =
        texts.Source.find_first_of(options.Accelerators) != std::u16string::npos;
    // The source's placeholders count for its own text and for where its markers are.
    const bool sourceSide = wantSource || accelerators;
    TSyntaxes syntaxes = SyntaxesFor(file.Flags(segment), options.Placeholders);
    TRanges sourceTags, sourceSpans, targetSpans;
    if (sourceSide) {
        sourceTags = TagRanges(texts.Source);
    }
    auto targetTags = TagRanges(texts.Target);
    if (syntaxes.Bits != 0) {
        if (sourceSide) {
            sourceSpans = FindPlaceholders(texts.Source, syntaxes, sourceTags);
        }
        targetSpans = FindPlaceholders(texts.Target, syntaxes, targetTags);
    }
    std::vector<std::size_t> inTarget, inSource;
    if (accelerators) {
        std::u16string blankedSource, blankedTarget;
        std::u16string_view source = texts.Source, target = texts.Target;
        if (!sourceSpans.empty()) {
            blankedSource = Blanked(source, sourceSpans);
            source = blankedSource;
        }
        if (!targetSpans.empty()) {
            blankedTarget = Blanked(target, targetSpans);
            target = blankedTarget;
        }
        for (char16_t marker : options.Accelerators) {
            if (auto at = FindAccelerator(source, target, marker, sourceTags, targetTags)) {
                inTarget.push_back(*at);
                if (auto place = SourceMarker(source, marker)) {
                    inSource.push_back(*place);
                }
            }
        }
        std::sort(inTarget.begin(), inTarget.end());
        std::sort(inSource.begin(), inSource.end());
    }
    if (sourceSpans.empty() && targetSpans.empty() && inTarget.empty()) {
        return;
    }
    // Each text is sent as rebuilt when either differs; the one that does not differs in
    // nothing from its own text then.
    std::optional<TRebuilt> target, source;
    if (wantTarget) {
        target = ForCheck(texts.Target, inTarget, targetSpans);
    }
    if (wantSource) {
        source = ForCheck(texts.Source, inSource, sourceSpans);
    }
    const bool changed = (target && target->Changed) || (source && source->Changed);
    if (!changed) {
        return; // "%1", "{0}": never checked as they stand
    }
    if (target) {
        texts.CheckedTarget = std::move(target->Text);
        texts.TargetPlaces = std::move(target->Places);
        texts.OwnTarget = true;
    }
    if (source) {
        texts.CheckedSource = std::move(source->Text);
        texts.OwnSource = true;
    }
}

const std::u16string& CheckedSource(const TSegmentTexts& texts) {
    return texts.OwnSource ? texts.CheckedSource : texts.Source;
}

const std::u16string& CheckedTarget(const TSegmentTexts& texts) {
    return texts.OwnTarget ? texts.CheckedTarget : texts.Target;
}

std::size_t TargetPlace(const TSegmentTexts& texts, std::size_t checkedPlace) {
    const std::vector<std::uint32_t>& places = texts.TargetPlaces;
    if (places.empty()) {
        return checkedPlace;
    }
    return places[std::min(checkedPlace, places.size() - 1)];
}

} // namespace Lintor::Host
