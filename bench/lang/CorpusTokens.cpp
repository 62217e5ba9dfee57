// Writes every token of every text of the corpus (sources and targets, with and without
// escapes), one line per text, so that two builds of the tokeniser can be compared byte for
// byte: lang_corpus_tokens CORPUS_FOLDER > tokens.txt
#include <cstdio>
#include <string>

#include "CorpusTexts.h"
#include "common/PoCatalog.h"
#include "lang/USegment.h"

using namespace Kelvo::Lang;

int main(int argc, char** argv) {
    const std::string folder = LintorBench::CorpusFolder(argc, argv);
    if (folder.empty()) {
        std::fprintf(stderr, "usage: lang_corpus_tokens CORPUS_FOLDER (or LINTOR_CORPUS)\n");
        return 2;
    }
    std::string line;
    LintorBench::ForEachCorpusText(
        folder, [&line](const std::u16string& text, TKelWordOptions options) {
            const TKelWordList list(text, options);
            line.clear();
            for (const TKelWord& w : list) {
                line += std::to_string(w.Start) + ',' + std::to_string(w.Length) + ',' +
                        std::to_string(w.Kind) + ',' + std::to_string(w.Flags) + ',' +
                        std::to_string(w.SentenceBreaks) + ' ';
            }
            line += '\n';
            std::fputs(line.c_str(), stdout);
        });
    return 0;
}
