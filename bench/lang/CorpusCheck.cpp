// Tokenises every source and target text of the corpus and checks that the tokens cover the
// text from its start to its first NUL in order (the final full stop that moves behind
// trailing blanks excepted), and that the fast refinement gives exactly the tokens of the
// passes walked as written.
#include <cstdio>
#include <string>

#include "CorpusTexts.h"
#include "TokenChecks.h"
#include "common/PoCatalog.h"
#include "lang/USegment.h"
#include "platform/Charset.h"

using namespace Kelvo::Lang;

namespace {

// The one exception to in-order coverage: a final character placed behind trailing blanks.
bool LastTokenMoved(const TKelWordList& list) {
    const std::int32_t n = list.Count();
    return n >= 2 && list[n - 1].Start < list[n - 2].Start;
}

std::string Utf8(std::u16string_view text) {
    return Lintor::Platform::Utf16ToUtf8(text);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = LintorBench::CorpusFolder(argc, argv);
    if (folder.empty()) {
        std::fprintf(stderr, "usage: lang_corpus_check CORPUS_FOLDER (or LINTOR_CORPUS)\n");
        return 2;
    }
    long texts = 0, tokens = 0, movedStops = 0, uncovered = 0, different = 0;
    LintorBench::ForEachCorpusText(
        folder, [&](const std::u16string& text, TKelWordOptions options) {
            const TKelWordList list(text, options);
            ++texts;
            tokens += list.Count();
            if (!LangTest::CoverageFault(list, text).empty() && ++uncovered <= 10) {
                std::printf("not covered: %s\n", Utf8(text).c_str());
            }
            movedStops += LastTokenMoved(list);
            const LangTest::TLiteralWordList literal(text, options);
            const bool same = LangTest::Difference(list, literal).empty();
            if (!same && ++different <= 10) {
                std::printf("refinement differs: %s\n", Utf8(text).c_str());
            }
        });
    std::printf("%ld texts (sources and targets, with and without escapes), %ld tokens\n", texts,
                tokens);
    std::printf("%ld with the final character moved behind trailing blanks\n", movedStops);
    std::printf("%ld not covered, %ld with a different refinement\n", uncovered, different);
    return (uncovered || different || texts == 0) ? 1 : 0;
}
