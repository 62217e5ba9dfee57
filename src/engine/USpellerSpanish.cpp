#include "engine/USpellerSpanish.h"

#include <utility>

#include "lang/USegment.h"
#include "lang/USegmentText.h"
#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Locale.h"

namespace Lintor {
namespace {

using namespace Kelvo::Lang;

constexpr std::uint16_t wfNotAWord = wfPunctuation | wfSeparator | wfSymbol | wfOther;

} // namespace

TSpellerSpanish::TSpellerSpanish() : Engine(std::make_unique<THunSpell>("de_DE")) {}

TSpellerSpanish::TSpellerSpanish(std::unique_ptr<THunSpell> engine) : Engine(std::move(engine)) {}

TSpellerSpanish::~TSpellerSpanish() = default;

bool TSpellerSpanish::IsReady() {
    return true;
}

bool TSpellerSpanish::Remembering() const {
    return Engine && Engine->IsOpen();
}

bool TSpellerSpanish::Query(std::u16string_view text) {
    if (const auto found = QueryAnswers.find(text); found != QueryAnswers.end())
        return found->second;
    std::u16string word(text);
    for (char16_t& c : word)
        if (c == u'\u2019')
            c = u'\'';
    const bool correct = Engine && Engine->Spell(Platform::Utf16ToUtf8(word));
    if (Remembering())
        QueryAnswers.emplace(text, correct);
    return correct;
}

bool TSpellerSpanish::Known(std::u16string_view word, const std::u16string& lowerWord) {
    bool correct = false;
    if (word != lowerWord)
        correct = Query(word);
    if (!correct)
        correct = Query(lowerWord);
    return correct;
}

std::int32_t TSpellerSpanish::CheckSegment(const TSegmentData& segment, std::uint8_t options,
                                           std::int32_t& wordCount, const TOnWord& onWord) {
    wordCount = 0;
    std::int32_t result = 0;
    const std::u16string& source = segment.Source;
    if ((options & soSkipTargetIsSource) && TargetMatchesSource(source, segment.Target))
        return 0;
    const TKelWordList list(segment.Target, woReplaceEscapes);
    std::uint16_t excluded = wfNotAWord;
    if (options & soSkipDigits)
        excluded |= wfDigit;
    for (const TKelWord& token : list) {
        if (token.Kind != wkWord)
            continue;
        const bool isAbbreviation = token.Flags & wfAbbreviation;
        if (!isAbbreviation && (token.Length <= 0 || (token.Flags & excluded)))
            continue;
        // A middle dot sets no character bit: a word of middle dots alone holds nothing to check.
        if (!isAbbreviation && !(token.Flags & (wfInitialUpper | wfInnerUpper | wfLower | wfDigit)))
            continue;
        ++wordCount;

        const std::u16string_view text = list.WordText(token);
        bool correct = false;
        if (const auto found = WordAnswers.find(text); found != WordAnswers.end()) {
            correct = found->second;
        } else {
            correct = Known(text, Platform::LowerCase(text));
            if (Remembering())
                WordAnswers.emplace(text, correct);
        }
        if (correct)
            continue;

        std::u16string word(text);
        if (isAbbreviation) {
            // Checked without its full stop; reported with it.
            std::u16string lowerWord = Platform::LowerCase(text);
            if (!word.empty())
                word.pop_back();
            if (!lowerWord.empty())
                lowerWord.pop_back();
            correct = (options & soAbbreviations) ? true : Query(lowerWord);
        }

        if (!correct && (token.Flags & wfLower) &&
            (token.Flags & (wfInitialUpper | wfInnerUpper)) && (options & soMixedCaseInSource)) {
            std::int32_t position = 0;
            correct = IsWholeWordIn(word, source, position);
            // A capitalised word that begins both texts is only the start of a sentence.
            if (correct && !(token.Flags & wfInnerUpper) && token.Start == 0 && position == 1)
                correct = false;
        }

        if (!correct && (token.Flags & wfInitialUpper) && !(token.Flags & wfLower)) {
            if (options & soUpperCase)
                correct = true;
            else if (options & soUpperCaseInSource)
                correct = IsWholeWordIn(word, source);
        }

        if (!correct) {
            if (isAbbreviation && (word.empty() || word.back() != u'.'))
                word += u'.';
            if (onWord)
                onWord(word);
            ++result;
        }
    }
    return result;
}

std::int32_t TSpellerSpanish::GetSuggestions(std::u16string_view word, TStringArray& suggestions) {
    if (!Engine) {
        suggestions.clear();
        return 0;
    }
    return Engine->Suggest(Platform::Utf16ToUtf8(word), suggestions);
}

} // namespace Lintor
