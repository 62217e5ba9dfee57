// nuspell-list AFF_PATH < TEXT: prints every word of the text that the dictionary rejects, one
// per line, as `hunspell -l` does. A word is a run of letters; the rest separates words. Only
// for the side-by-side benchmark: scripts/bench --peers builds it when libnuspell-dev is there.
#include <iostream>
#include <string>

#include <nuspell/dictionary.hxx>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nuspell-list AFF_PATH < TEXT\n";
        return 2;
    }
    nuspell::Dictionary dictionary;
    try {
        dictionary.load_aff_dic(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "nuspell-list: " << error.what() << "\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string out;
    while (std::getline(std::cin, line)) {
        const auto* text = reinterpret_cast<const uint8_t*>(line.data());
        const auto length = static_cast<int32_t>(line.size());
        int32_t i = 0;
        int32_t wordStart = -1;
        while (i <= length) {
            const int32_t at = i;
            UChar32 c = 0;
            if (i < length) {
                U8_NEXT(text, i, length, c);
            } else {
                ++i;
            }
            const bool letter = at < length && c >= 0 && u_isalpha(c);
            if (letter && wordStart < 0) {
                wordStart = at;
            } else if (!letter && wordStart >= 0) {
                const std::string_view word(line.data() + wordStart,
                                            static_cast<std::size_t>(at - wordStart));
                if (!dictionary.spell(word)) {
                    out.append(word);
                    out += '\n';
                }
                wordStart = -1;
            }
        }
        if (out.size() > 1 << 16) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out;
    return 0;
}
