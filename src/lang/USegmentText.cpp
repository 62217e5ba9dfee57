/*
 * Decides whether two texts agree apart from their marks, and finds a word in a text as a whole
 * word. Trimming narrows the views without copying, and both jobs ask the platform's character
 * classes what counts as a letter.
 */
#include "lang/USegmentText.h"

#include "platform/CharClasses.h"

namespace Kelvo::Lang {
namespace {

namespace Platform = Lintor::Platform;

bool IsBlankOrControl(char16_t c) {
    return c <= u' ';
}

std::u16string_view TrimRight(std::u16string_view text) {
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view TrimLeft(std::u16string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace

bool TargetMatchesSource(std::u16string_view source, std::u16string_view target) {
    source = TrimRight(source);
    target = TrimRight(target);
    if (source == target)
        return true;
    source = TrimLeft(source);
    target = TrimLeft(target);
    if (source.size() != target.size())
        return false;
    // The sizes are equal here, so one index serves both. "a-b" matches "a b", but not "axb",
    // because x is a letter.
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i] != target[i] &&
            (Platform::IsLetterOrDigit(source[i]) || Platform::IsLetterOrDigit(target[i])))
            return false;
    return true;
}

bool IsWholeWordIn(std::u16string_view word, std::u16string_view text, std::int32_t& position) {
    position = 0;
    // An empty word would otherwise be found at once, at the start of the text.
    if (word.empty())
        return false;
    // The search resumes one unit on, so overlapping occurrences are tried too. Digits do not
    // bound a word: "cat" is found in "cat5" but not in "cats".
    for (size_t at = text.find(word); at != std::u16string_view::npos;
         at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool startsWord = at == 0 || !Platform::IsLetter(text[at - 1]);
        const bool endsWord = end == text.size() || !Platform::IsLetter(text[end]);
        if (startsWord && endsWord) {
            position = static_cast<std::int32_t>(at) + 1;
            return true;
        }
    }
    return false;
}

bool IsWholeWordIn(std::u16string_view word, std::u16string_view text) {
    std::int32_t position = 0;
    return IsWholeWordIn(word, text, position);
}

} // namespace Kelvo::Lang
