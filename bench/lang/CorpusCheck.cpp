// Tokenises every source and target text of the corpus and checks that the tokens cover the
// text from its start to its first NUL in order (the final full stop that moves behind
// trailing blanks excepted), and that the fast refinement gives exactly the tokens of the
// passes walked as written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/PoCatalog.h"
#include "lang/USegment.h"
#include "platform/Charset.h"

using namespace Kelvo::Lang;

namespace {

bool Covers(const TKelWordList& list, std::u16string_view text, bool& moved) {
    const std::size_t nul = text.find(u'\0');
    const auto end = static_cast<std::int32_t>(nul == text.npos ? text.size() : nul);
    std::vector<TKelWord> words(list.begin(), list.end());
    moved = false;
    if (words.size() >= 2 && words.back().Start < words[words.size() - 2].Start) {
        // The one exception: a final character placed behind trailing blanks.
        const TKelWord last = words.back();
        words.pop_back();
        auto at = std::find_if(words.begin(), words.end(),
                               [&](const TKelWord& w) { return w.Start > last.Start; });
        for (auto it = at; it != words.end(); ++it) {
            if (it->Kind != wkBlank) {
                return false;
            }
        }
        if (last.Length != 1) {
            return false;
        }
        words.insert(at, last);
        moved = true;
    }
    std::int32_t pos = 0;
    for (const TKelWord& w : words) {
        if (w.Start != pos || w.Length <= 0) {
            return false;
        }
        pos = w.End();
    }
    return pos == end;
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
    for (const LintorBench::TPoSegment& segment : LintorBench::ReadPoSegments(folder)) {
        for (const std::string* utf8 : {&segment.Source, &segment.Target}) {
            const std::u16string text = Lintor::Platform::Utf8ToUtf16(*utf8);
            for (TKelWordOptions options :
                 {TKelWordOptions{woReplaceEscapes}, TKelWordOptions{0}}) {
                const TKelWordList list(text, options);
                ++texts;
                tokens += list.Count();
                bool moved = false;
                if (!Covers(list, text, moved)) {
                    if (++uncovered <= 10) {
                        std::printf("not covered: %s\n", Utf8(text).c_str());
                    }
                }
                movedStops += moved;
                const TLiteralWordList literal(text, options);
                bool same = literal.Count() == list.Count();
                for (std::int32_t i = 0; same && i < list.Count(); ++i) {
                    const TKelWord& a = list[i];
                    const TKelWord& b = literal[i];
                    same = a.Start == b.Start && a.Length == b.Length && a.Kind == b.Kind &&
                           a.Flags == b.Flags && a.SentenceBreaks == b.SentenceBreaks;
                }
                if (!same && ++different <= 10) {
                    std::printf("refinement differs: %s\n", Utf8(text).c_str());
                }
            }
        }
    }
    std::printf("%ld texts (sources and targets, with and without escapes), %ld tokens\n", texts,
                tokens);
    std::printf("%ld with the final character moved behind trailing blanks\n", movedStops);
    std::printf("%ld not covered, %ld with a different refinement\n", uncovered, different);
    return (uncovered || different || texts == 0) ? 1 : 0;
}
