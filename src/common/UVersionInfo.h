#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Version information of a module file. The build stores it in the module's ELF section
// VersionSectionName as a small table of paths and values:
//
//   "KVI1", then per entry: u16 path length, path, u32 value length, value (little-endian)
//
// with the paths of a version resource: "\" holds the 52-byte fixed block,
// "\VarFileInfo\Translation" pairs of 16-bit language and code page, and
// "\StringFileInfo\LLLLCCCC\Key" the strings in UTF-8.
namespace Kelvo::Common {

inline constexpr const char* VersionSectionName = ".kelvo.version";
inline constexpr std::string_view VersionMagic = "KVI1";
inline constexpr std::size_t FixedFileInfoSize = 52;

struct TVersionStrings {
    std::u16string CompanyName;
    std::u16string FileDescription;
    std::u16string FileVersion;
    std::u16string MajorMinorVersion;
    std::u16string InternalName;
    std::u16string LegalCopyright;
    std::u16string OriginalFileName;
    std::u16string ProductName;
    std::u16string ProductVersion;
    std::u16string Comments;
};

// The fixed block. The product version is ProductVersionMS (major, minor) and
// ProductVersionLS (release, build), the first number in each high half.
struct TFixedFileInfo {
    std::uint32_t Signature = 0;
    std::uint32_t StrucVersion = 0;
    std::uint32_t FileVersionMS = 0;
    std::uint32_t FileVersionLS = 0;
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint32_t FileSubtype = 0;
    std::uint32_t FileDateMS = 0;
    std::uint32_t FileDateLS = 0;
};

// FileVersion up to, not including, its second full stop ("1.0.0.16" gives "1.0").
std::u16string MajorMinorVersion(std::u16string_view fileVersion);

// Fills Strings (cleared first); true when the file has version information.
bool ReadVersionStrings(const std::string& fileName, TVersionStrings& strings);
// True only when the file has a fixed block of exactly 52 bytes.
bool ReadFixedVersion(const std::string& fileName, TFixedFileInfo& info);
// The strings of this program's own module, read once; null when it has none (the next call
// tries again).
const TVersionStrings* GetModuleVersionStrings();
// FileDescription of the own module when it has version information, else DesignedTitle.
std::u16string ModuleTitle(std::u16string_view designedTitle);

// The version information as stored: entries looked up by path.
class TVersionResource {
public:
    static std::optional<TVersionResource> Parse(std::string_view bytes);
    // Reads the module's version section; nullopt when it has none or it is malformed.
    static std::optional<TVersionResource> FromFile(const std::string& fileName);
    // The value stored under Path; nullopt when there is none.
    std::optional<std::string_view> Query(std::string_view path) const;

private:
    std::vector<std::pair<std::string, std::string>> Entries;
};

// Building the section's content; constexpr, so that the build lays it out at compile time.
struct TVersionEntry {
    std::string_view Path;
    std::string_view Value;
};

constexpr std::size_t EncodedVersionSize(std::span<const TVersionEntry> entries) {
    std::size_t size = VersionMagic.size();
    for (const TVersionEntry& entry : entries)
        size += 2 + entry.Path.size() + 4 + entry.Value.size();
    return size;
}

// Writes EncodedVersionSize(entries) bytes to Out.
constexpr void EncodeVersionResource(std::span<const TVersionEntry> entries, char* out) {
    auto put = [&out](std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            *out++ = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    for (char c : VersionMagic)
        *out++ = c;
    for (const TVersionEntry& entry : entries) {
        put(entry.Path.size(), 2);
        for (char c : entry.Path)
            *out++ = c;
        put(entry.Value.size(), 4);
        for (char c : entry.Value)
            *out++ = c;
    }
}

std::string EncodeVersionResource(std::span<const TVersionEntry> entries);

// The fixed block for a four-part version (file and product version alike).
constexpr std::array<char, FixedFileInfoSize> FixedFileInfoBytes(std::uint16_t major,
                                                                 std::uint16_t minor,
                                                                 std::uint16_t release,
                                                                 std::uint16_t build) {
    const std::uint32_t ms = std::uint32_t(major) << 16 | minor;
    const std::uint32_t ls = std::uint32_t(release) << 16 | build;
    const std::uint32_t words[13] = {0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F,
                                     0,          0,          2,  0,  0,  0};
    std::array<char, FixedFileInfoSize> bytes{};
    for (int i = 0; i < 13; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<char>(words[i] >> (8 * b) & 0xFF);
    return bytes;
}

// The translation entry for one language and code page.
constexpr std::array<char, 4> TranslationBytes(std::uint16_t language, std::uint16_t codePage) {
    return {static_cast<char>(language & 0xFF), static_cast<char>(language >> 8),
            static_cast<char>(codePage & 0xFF), static_cast<char>(codePage >> 8)};
}

} // namespace Kelvo::Common
