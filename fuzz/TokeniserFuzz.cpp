// Arbitrary UTF-16 text into the word list: the first byte chooses the options, every
// further pair of bytes is one code unit. The tokens must tile the text up to its first NUL,
// and on short texts the refinement must give exactly the tokens of the passes as written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lang/USegment.h"
#include "lang/USegmentRecognise.h"

using namespace Kelvo::Lang;

namespace {

void CheckCoverage(const TKelWordList& list, std::u16string_view text) {
    const std::size_t nul = text.find(u'\0');
    const auto end = static_cast<std::int32_t>(nul == text.npos ? text.size() : nul);
    std::vector<TKelWord> words(list.begin(), list.end());
    if (words.size() >= 2 && words.back().Start < words[words.size() - 2].Start) {
        const TKelWord last = words.back();
        words.pop_back();
        if (last.Length != 1) {
            std::abort();
        }
        std::size_t at = 0;
        while (at < words.size() && words[at].Start < last.Start) {
            ++at;
        }
        for (std::size_t i = at; i < words.size(); ++i) {
            if (words[i].Kind != wkBlank) {
                std::abort();
            }
        }
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), last);
    }
    std::int32_t pos = 0;
    for (const TKelWord& w : words) {
        if (w.Start != pos || w.Length <= 0 || w.List != &list) {
            std::abort();
        }
        pos = w.End();
    }
    if (pos != end) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const TKelWordOptions options = (data[0] & 1) ? woReplaceEscapes : 0;
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * 2);

    const TKelWordList list(text, options);
    CheckCoverage(list, text);
    for (const TKelWord& w : list) {
        // Every token's text lies inside the text.
        volatile std::size_t n = w.Text().size();
        (void)n;
    }
    if (text.size() <= 48) {
        const TLiteralWordList literal(text, options);
        if (literal.Count() != list.Count()) {
            std::abort();
        }
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const TKelWord& a = list[i];
            const TKelWord& b = literal[i];
            if (a.Start != b.Start || a.Length != b.Length || a.Kind != b.Kind ||
                a.Flags != b.Flags || a.SentenceBreaks != b.SentenceBreaks) {
                std::abort();
            }
        }
    }
    // Sub-ranges straight into the recognisers, bounds included.
    const TRecogniser recogniser(text);
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t first = 0; first < n && first < 8; ++first) {
        TKelWordKind kind = wkWord;
        std::uint16_t flags = 0;
        const std::int32_t e = recogniser.Recognise(first, n, kind, flags);
        if (e < first || e > n) {
            std::abort();
        }
    }
    return 0;
}
