// Arbitrary UTF-16 text into the word list: the first byte chooses the options, every
// further pair of bytes is one code unit. The tokens must tile the text up to its first NUL,
// and on short texts the refinement must give exactly the tokens of the passes as written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TokenChecks.h"
#include "lang/USegment.h"
#include "lang/USegmentRecognise.h"

using namespace Kelvo::Lang;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const TKelWordOptions options = (data[0] & 1) ? woReplaceEscapes : 0;
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * 2);

    const TKelWordList list(text, options);
    if (!LangTest::CoverageFault(list, text).empty()) {
        std::abort();
    }
    for (const TKelWord& w : list) {
        // Every token's text lies inside the text.
        volatile std::size_t n = w.Text().size();
        (void)n;
    }
    if (text.size() <= 48) {
        const LangTest::TLiteralWordList literal(text, options);
        if (!LangTest::Difference(list, literal).empty()) {
            std::abort();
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
