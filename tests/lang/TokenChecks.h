#pragma once

#include <string>

#include "lang/USegment.h"

namespace LangTest {

// A list whose refinement walks the token list exactly as the passes are written: slow on
// long runs, and the reference the fast refinement is checked against.
class TLiteralWordList : public Kelvo::Lang::TKelWordList {
public:
    TLiteralWordList(std::u16string_view text, Kelvo::Lang::TKelWordOptions options)
        : TKelWordList(options) {
        FLiteralRefinement = true;
        if (!text.empty()) {
            Parse(text);
        }
    }
};

// Empty when the tokens cover the text from its start to its first NUL (or its end), in
// order, except that the last token may be a single character put behind trailing blanks;
// otherwise a description of the first fault.
std::string CoverageFault(const Kelvo::Lang::TKelWordList& list, std::u16string_view text);

// Empty when both lists hold the same tokens, else the first difference.
std::string Difference(const Kelvo::Lang::TKelWordList& a, const Kelvo::Lang::TKelWordList& b);

std::string Describe(const Kelvo::Lang::TKelWordList& list);

} // namespace LangTest
