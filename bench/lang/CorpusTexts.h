#pragma once
// Every text of the corpus as the tokeniser checks read it: source and target of each segment,
// each with and without escapes.
#include <string>

#include "common/PoCatalog.h"
#include "lang/USegment.h"
#include "platform/Charset.h"

namespace LintorBench {

template <typename F> void ForEachCorpusText(const std::string& folder, F&& visit) {
    for (const TPoSegment& segment : ReadPoSegments(folder)) {
        for (const std::string* utf8 : {&segment.Source, &segment.Target}) {
            const std::u16string text = Lintor::Platform::Utf8ToUtf16(*utf8);
            for (Kelvo::Lang::TKelWordOptions options :
                 {Kelvo::Lang::TKelWordOptions{Kelvo::Lang::woReplaceEscapes},
                  Kelvo::Lang::TKelWordOptions{0}}) {
                visit(text, options);
            }
        }
    }
}

} // namespace LintorBench
