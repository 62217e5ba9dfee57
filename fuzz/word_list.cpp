// Fuzz target for the word-list decoder: any bytes give lines, never a crash; no line is empty
// or holds a line end or U+0000; the lines written again read back the same; and filing them
// into a word list, as the start of a run does, keeps every key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/ULTSpellerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::u16string> lines = Lintor::DecodeWordList(bytes);
    for (const std::u16string& line : lines)
        if (line.empty() ||
            line.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos)
            __builtin_trap();
    // A first line that starts with a byte-order mark of its own would lose it on the way back.
    if (lines.empty() || lines[0][0] != u'\uFEFF')
        if (Lintor::DecodeWordList(Lintor::EncodeWordList(lines)) != lines)
            __builtin_trap();
    Lintor::TUnknownWordList list;
    for (const std::u16string& line : lines)
        list.AddWord(line);
    if (list.Count() > static_cast<int>(lines.size()))
        __builtin_trap();
    int index = 0;
    for (const std::u16string& line : lines)
        if (!list.Find(Lintor::WordKey(line), index))
            __builtin_trap();
    return 0;
}
