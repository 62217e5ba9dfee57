/*
 * Builds an ELF image in memory, so a test can get 32-bit or 64-bit files of either byte order
 * without a toolchain. The image grows front to back: a zeroed header, the section contents, the
 * name table, then the section header table. The header is filled in last, because it needs the
 * offset and entry count of that table.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TElfLayout {
    bool Wide = true;
    bool BigEndian = false;
};

// A minimal ELF file: the null section, the named sections and the section-name table.
inline std::string ElfImage(const std::vector<std::pair<std::string, std::string>>& sections,
                            TElfLayout layout = {}) {
    const std::size_t headerSize = layout.Wide ? 64 : 52;
    const std::size_t entrySize = layout.Wide ? 64 : 40;
    std::string image(headerSize, '\0');
    // Overwrites width bytes in the target's byte order; the range must already exist. The value
    // 0x0102 at width 2 becomes 01 02 when big-endian and 02 01 otherwise.
    auto put = [&](std::string& bytes, std::size_t at, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            int shift = 8 * (layout.BigEndian ? width - 1 - i : i);
            bytes[at + i] = static_cast<char>(value >> shift & 0xFF);
        }
    };
    // Offset 0 holds the empty name, so the first section's name starts at 1; after ".text" the
    // next starts at 7.
    std::string names(1, '\0');
    std::vector<std::pair<std::size_t, std::size_t>> placed; // offset, size
    std::vector<std::size_t> nameOffsets;
    for (const auto& [name, content] : sections) {
        nameOffsets.push_back(names.size());
        names += name + '\0';
        placed.emplace_back(image.size(), content.size());
        image += content;
    }
    nameOffsets.push_back(names.size());
    // The table's own name goes in before its size is taken, so the recorded size covers it.
    names += std::string(".shstrtab") + '\0';
    placed.emplace_back(image.size(), names.size());
    image += names;

    const std::size_t table = image.size();
    const std::size_t count = sections.size() + 2;
    image.append(count * entrySize, '\0');
    // Entry 0 stays all zeros as the null section, hence the i - 1 into both lists.
    for (std::size_t i = 1; i < count; ++i) {
        std::string entry(entrySize, '\0');
        const bool isNames = i == count - 1;
        put(entry, 0, nameOffsets[i - 1], 4);
        // Type 3 is a string table, 1 is program data.
        put(entry, 4, isNames ? 3 : 1, 4);
        put(entry, layout.Wide ? 0x18 : 0x10, placed[i - 1].first, layout.Wide ? 8 : 4);
        put(entry, layout.Wide ? 0x20 : 0x14, placed[i - 1].second, layout.Wide ? 8 : 4);
        image.replace(table + i * entrySize, entrySize, entry);
    }

    image.replace(0, 4,
                  "\x7F"
                  "ELF");
    image[4] = layout.Wide ? 2 : 1;
    image[5] = layout.BigEndian ? 2 : 1;
    image[6] = 1;
    put(image, 0x10, 3, 2); // a shared object
    put(image, 0x14, 1, 4);
    put(image, layout.Wide ? 0x28 : 0x20, table, layout.Wide ? 8 : 4);
    put(image, layout.Wide ? 0x34 : 0x28, headerSize, 2);
    put(image, layout.Wide ? 0x3A : 0x2E, entrySize, 2);
    put(image, layout.Wide ? 0x3C : 0x30, count, 2);
    // Index of the name table, which is the last entry.
    put(image, layout.Wide ? 0x3E : 0x32, count - 1, 2);
    return image;
}
