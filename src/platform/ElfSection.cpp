/*
 * Finds a section by name in an ELF file, working from the bytes on disk. ReadElfSection checks
 * the header, follows it to the section table, loads the table of section names and then walks the
 * sections comparing names. TReader bounds each read by the file's size and TFields decodes
 * numbers in the file's byte order, so one path serves 32-bit and 64-bit files of either
 * endianness. A table entry that cannot be read ends the search with nullopt.
 */
#include "platform/ElfSection.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace Lintor::Platform {
namespace {

constexpr std::uint32_t SectionNoBits = 8;             // SHT_NOBITS
constexpr std::uint16_t SectionIndexExtended = 0xFFFF; // SHN_XINDEX
// Far more than any real module has; keeps a corrupt header from asking for gigabytes.
constexpr std::uint64_t MaxSections = 1 << 16;
constexpr std::uint64_t MaxSectionSize = std::uint64_t(64) << 20;

class TReader {
public:
    // The size is taken once, here. A file that does not open keeps size 0, and Read then returns
    // false.
    explicit TReader(const std::string& fileName) : File(fileName, std::ios::binary) {
        if (File) {
            File.seekg(0, std::ios::end);
            std::streamoff end = File.tellg();
            Size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        }
    }

    bool Read(std::uint64_t offset, std::uint64_t length, std::string& bytes) {
        // Written as a subtraction because offset + length could wrap around. With Size 100 and
        // offset 90, a length of 20 exceeds the 10 bytes left and is refused before anything is
        // allocated.
        if (!File || offset > Size || length > Size - offset)
            return false;
        bytes.resize(static_cast<std::size_t>(length));
        File.seekg(static_cast<std::streamoff>(offset));
        File.read(bytes.data(), static_cast<std::streamsize>(length));
        return static_cast<std::uint64_t>(File.gcount()) == length;
    }

private:
    std::ifstream File;
    std::uint64_t Size = 0;
};

// Unsigned integers of the file's byte order.
class TFields {
public:
    TFields(const std::string& bytes, bool bigEndian) : Bytes(bytes), BigEndian(bigEndian) {}

    // Takes the most significant byte first. The bytes 34 12 give 0x1234 in a little-endian file
    // and 0x3412 in a big-endian one. There is no bounds check, so the caller must have read at
    // least offset + width bytes.
    std::uint64_t Get(std::size_t offset, std::size_t width) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            std::size_t at = BigEndian ? offset + i : offset + width - 1 - i;
            value = value << 8 | static_cast<unsigned char>(Bytes[at]);
        }
        return value;
    }

private:
    // Only a reference: the string must outlive this object.
    const std::string& Bytes;
    bool BigEndian;
};

struct TSection {
    std::uint32_t Name = 0;
    std::uint32_t Type = 0;
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
    std::uint32_t Link = 0;
};

} // namespace

std::optional<std::string> ReadElfSection(const std::string& fileName,
                                          const std::string& sectionName) {
    TReader reader(fileName);
    std::string header;
    // A 64-bit header has 64 bytes, a 32-bit one 52. The second try admits a very small 32-bit
    // file; the size is compared with the class further down.
    if (!reader.Read(0, 64, header) && !reader.Read(0, 52, header))
        return std::nullopt;
    if (header.compare(0, 4,
                       "\x7F"
                       "ELF") != 0)
        return std::nullopt;
    const bool wide = header[4] == 2;
    if ((header[4] != 1 && !wide) || (header[5] != 1 && header[5] != 2) ||
        header.size() < (wide ? 64u : 52u))
        return std::nullopt;
    TFields fields(header, header[5] == 2);
    const std::uint64_t sectionTable = wide ? fields.Get(0x28, 8) : fields.Get(0x20, 4);
    const std::uint64_t entrySize = fields.Get(wide ? 0x3A : 0x2E, 2);
    std::uint64_t count = fields.Get(wide ? 0x3C : 0x30, 2);
    std::uint64_t namesIndex = fields.Get(wide ? 0x3E : 0x32, 2);
    // Entries may be longer than the known layout but not shorter, or the field offsets used in
    // readSection would run past the entry.
    if (sectionTable == 0 || entrySize < (wide ? 64u : 40u))
        return std::nullopt;

    auto readSection = [&](std::uint64_t index, TSection& section) {
        std::string entry;
        if (!reader.Read(sectionTable + index * entrySize, entrySize, entry))
            return false;
        TFields at(entry, header[5] == 2);
        section.Name = static_cast<std::uint32_t>(at.Get(0, 4));
        section.Type = static_cast<std::uint32_t>(at.Get(4, 4));
        section.Offset = wide ? at.Get(0x18, 8) : at.Get(0x10, 4);
        section.Size = wide ? at.Get(0x20, 8) : at.Get(0x14, 4);
        section.Link = static_cast<std::uint32_t>(wide ? at.Get(0x28, 4) : at.Get(0x18, 4));
        return true;
    };

    // Files with very many sections keep the real count and name index in section 0.
    if (count == 0 || namesIndex == SectionIndexExtended) {
        TSection first;
        if (!readSection(0, first))
            return std::nullopt;
        if (count == 0)
            count = first.Size;
        if (namesIndex == SectionIndexExtended)
            namesIndex = first.Link;
    }
    // The count may have come from a 64-bit field of section 0, so it is limited before it drives
    // the loop.
    if (count == 0 || count > MaxSections || namesIndex >= count)
        return std::nullopt;

    TSection namesSection;
    std::string names;
    if (!readSection(namesIndex, namesSection) || namesSection.Type == SectionNoBits ||
        namesSection.Size > MaxSectionSize ||
        !reader.Read(namesSection.Offset, namesSection.Size, names))
        return std::nullopt;

    for (std::uint64_t i = 0; i < count; ++i) {
        TSection section;
        if (!readSection(i, section))
            return std::nullopt;
        // Name is an offset into the name table: in "\0.text\0.data\0", 7 means ".data". An offset
        // outside the table skips this section only.
        if (section.Name >= names.size())
            continue;
        const char* name = names.c_str() + section.Name;
        // Bounded by the end of the table, as the last name may lack its terminator.
        std::size_t length = strnlen(name, names.size() - section.Name);
        if (std::string_view(name, length) != sectionName)
            continue;
        std::string bytes;
        // The first section of that name decides: if it has no usable content, later ones are not
        // tried.
        if (section.Type == SectionNoBits || section.Size > MaxSectionSize ||
            !reader.Read(section.Offset, section.Size, bytes))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

} // namespace Lintor::Platform
