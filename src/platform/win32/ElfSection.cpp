// The named sections of the Windows build's modules: the same reader over the PE file format,
// so that the version section that the build links into the DLL is read as in the other builds.
#include "platform/ElfSection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"

namespace Lintor::Platform {
namespace {

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

std::optional<std::string> ReadElfSection(const std::string& fileName,
                                          const std::string& sectionName) {
    std::optional<std::string> file = ReadFileNoFollow(fileName);
    if (!file || file->size() < 0x40 || file->compare(0, 2, "MZ") != 0)
        return std::nullopt;
    const std::string& bytes = *file;
    const std::size_t pe = Read32(bytes, 0x3C);
    if (pe > bytes.size() || bytes.size() - pe < 24 ||
        bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return std::nullopt;
    const std::size_t coff = pe + 4;
    const std::uint16_t sectionCount = Read16(bytes, coff + 2);
    const std::uint32_t symbolTable = Read32(bytes, coff + 8);
    const std::uint32_t symbolCount = Read32(bytes, coff + 12);
    const std::size_t table = coff + 20 + Read16(bytes, coff + 16);
    // Names longer than eight characters are "/offset" into the string table behind the
    // symbols.
    const std::size_t strings = static_cast<std::size_t>(symbolTable) + symbolCount * 18ull;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t header = table + i * 40;
        if (header > bytes.size() || bytes.size() - header < 40)
            return std::nullopt;
        std::string name(bytes.data() + header, strnlen(bytes.data() + header, 8));
        if (name.size() > 1 && name[0] == '/' && symbolTable != 0) {
            std::size_t offset = std::strtoul(name.c_str() + 1, nullptr, 10);
            if (strings > bytes.size() || bytes.size() - strings <= offset)
                continue;
            const char* at = bytes.data() + strings + offset;
            name.assign(at, strnlen(at, bytes.size() - strings - offset));
        }
        if (name != sectionName)
            continue;
        const std::uint32_t virtualSize = Read32(bytes, header + 8);
        const std::uint32_t rawSize = Read32(bytes, header + 16);
        const std::uint32_t rawOffset = Read32(bytes, header + 20);
        if (rawSize == 0 || rawOffset > bytes.size() || bytes.size() - rawOffset < rawSize)
            return std::nullopt;
        // The raw data is padded to the file alignment; the virtual size is the content's.
        const std::uint32_t size =
            virtualSize != 0 && virtualSize < rawSize ? virtualSize : rawSize;
        return bytes.substr(rawOffset, size);
    }
    return std::nullopt;
}

} // namespace Lintor::Platform
