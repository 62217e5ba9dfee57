// Fuzz target for lintor's file readers: any bytes under any of the supported file names give
// segments or a TReadError, never a crash. The first byte picks the name, and so the format
// when the content leaves it open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "BilingualFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char* const names[] = {"fuzz.xlf", "fuzz.tmx", "fuzz.po", "fuzz.tsv", "fuzz"};
    std::string path = names[data[0] % 5];
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        auto file = Lintor::Host::ParseBilingualFile(path, bytes);
        for (const auto& segment : file.Segments) {
            if (segment.Line < 1) {
                __builtin_trap(); // every segment must know where it stands
            }
        }
    } catch (const Lintor::Host::TReadError&) {
    }
    return 0;
}
