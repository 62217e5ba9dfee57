/*
 * Reads the version information a module carries in an ELF section. TVersionResource::FromFile
 * fetches the section and Parse splits it into path and value entries, which Query searches;
 * ReadVersionStrings and ReadFixedVersion turn them into text fields and numbers. Both read the
 * file again on each call, while GetModuleVersionStrings keeps this module's own strings in a
 * static cache that ModuleTitle draws on.
 */
#include "common/UVersionInfo.h"

#include <cstdio>

#include "platform/Charset.h"
#include "platform/DynamicLibrary.h"
#include "platform/ElfSection.h"

namespace Kelvo::Common {
namespace {

namespace pf = Lintor::Platform;

// Read when no translation table says otherwise.
constexpr const char* FallbackStringPrefix = "\\StringFileInfo\\0C0A04E4\\";

// Assembles a little-endian word whatever the host's byte order: bytes 04 03 02 01 give
// 0x01020304. The caller must make sure that four bytes exist at the offset.
std::uint32_t Word32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Only the table's first four bytes count, as two little-endian 16-bit units: 09 04 E4 04 gives
// "\StringFileInfo\040904E4\". The zero padding matters because Query compares paths exactly.
std::string StringPrefix(const TVersionResource& resource) {
    std::optional<std::string_view> table = resource.Query("\\VarFileInfo\\Translation");
    if (!table || table->size() < 4)
        return FallbackStringPrefix;
    auto unit = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>((*table)[at]) |
                                     static_cast<unsigned char>((*table)[at + 1]) << 8);
    };
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%4.4X%4.4X\\", unit(0), unit(2));
    return prefix;
}

struct TModuleCache {
    TVersionStrings Strings;
    bool Filled = false;
};

TModuleCache& ModuleCache() {
    static TModuleCache cache;
    return cache;
}

} // namespace

std::u16string MajorMinorVersion(std::u16string_view fileVersion) {
    std::size_t first = fileVersion.find(u'.');
    std::size_t second =
        first == std::u16string_view::npos ? first : fileVersion.find(u'.', first + 1);
    return std::u16string(fileVersion.substr(0, second));
}

// A record is a 2-byte path length, the path, a 4-byte value length and the value, with both
// lengths little-endian. A truncated record rejects the whole section, so no partly read resource
// gets out.
std::optional<TVersionResource> TVersionResource::Parse(std::string_view bytes) {
    if (bytes.substr(0, VersionMagic.size()) != VersionMagic)
        return std::nullopt;
    TVersionResource resource;
    std::size_t at = VersionMagic.size();
    auto take = [&](std::size_t width, std::uint64_t& value) {
        // The position never exceeds the size, so this subtraction cannot wrap; each advance is
        // checked first to keep that true.
        if (bytes.size() - at < width)
            return false;
        value = 0;
        for (std::size_t i = width; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        at += width;
        return true;
    };
    while (at < bytes.size()) {
        std::uint64_t pathLength = 0, valueLength = 0;
        if (!take(2, pathLength))
            return std::nullopt;
        // The linker may pad the section with zeros.
        if (pathLength == 0)
            break;
        if (bytes.size() - at < pathLength)
            return std::nullopt;
        std::string path(bytes.substr(at, pathLength));
        at += pathLength;
        if (!take(4, valueLength) || bytes.size() - at < valueLength)
            return std::nullopt;
        resource.Entries.emplace_back(std::move(path), std::string(bytes.substr(at, valueLength)));
        at += valueLength;
    }
    return resource;
}

std::optional<TVersionResource> TVersionResource::FromFile(const std::string& fileName) {
    if (fileName.empty())
        return std::nullopt;
    std::optional<std::string> section = pf::ReadElfSection(fileName, VersionSectionName);
    if (!section)
        return std::nullopt;
    return Parse(*section);
}

// The view points into this object's entries and must not outlive it. With duplicate paths the
// first entry wins.
std::optional<std::string_view> TVersionResource::Query(std::string_view path) const {
    for (const auto& [entryPath, value] : Entries)
        if (entryPath == path)
            return std::string_view(value);
    return std::nullopt;
}

std::string EncodeVersionResource(std::span<const TVersionEntry> entries) {
    // The other overload receives a pointer without a length, so the buffer must have its full
    // size beforehand.
    std::string bytes(EncodedVersionSize(entries), '\0');
    EncodeVersionResource(entries, bytes.data());
    return bytes;
}

bool ReadVersionStrings(const std::string& fileName, TVersionStrings& strings) {
    // Cleared first, so a failed read leaves no values from an earlier call.
    strings = TVersionStrings();
    std::optional<TVersionResource> resource = TVersionResource::FromFile(fileName);
    if (!resource)
        return false;
    const std::string prefix = StringPrefix(*resource);
    const std::pair<const char*, std::u16string TVersionStrings::*> keys[] = {
        {"CompanyName", &TVersionStrings::CompanyName},
        {"FileDescription", &TVersionStrings::FileDescription},
        {"FileVersion", &TVersionStrings::FileVersion},
        {"InternalName", &TVersionStrings::InternalName},
        {"LegalCopyright", &TVersionStrings::LegalCopyright},
        {"OriginalFileName", &TVersionStrings::OriginalFileName},
        {"ProductName", &TVersionStrings::ProductName},
        {"ProductVersion", &TVersionStrings::ProductVersion},
        {"Comments", &TVersionStrings::Comments},
    };
    for (const auto& [key, field] : keys) {
        std::optional<std::string_view> value = resource->Query(prefix + key);
        // Missing and empty values are treated alike: the field stays empty.
        if (value && !value->empty())
            strings.*field = pf::Utf8ToUtf16(*value);
    }
    // Must follow the loop, which fills FileVersion.
    strings.MajorMinorVersion = MajorMinorVersion(strings.FileVersion);
    return true;
}

bool ReadFixedVersion(const std::string& fileName, TFixedFileInfo& info) {
    std::optional<TVersionResource> resource = TVersionResource::FromFile(fileName);
    if (!resource)
        return false;
    std::optional<std::string_view> block = resource->Query("\\");
    // The size must match exactly before Word32, which checks no bounds, reads from the block.
    if (!block || block->size() != FixedFileInfoSize)
        return false;
    std::uint32_t TFixedFileInfo::*const fields[] = {
        &TFixedFileInfo::Signature,        &TFixedFileInfo::StrucVersion,
        &TFixedFileInfo::FileVersionMS,    &TFixedFileInfo::FileVersionLS,
        &TFixedFileInfo::ProductVersionMS, &TFixedFileInfo::ProductVersionLS,
        &TFixedFileInfo::FileFlagsMask,    &TFixedFileInfo::FileFlags,
        &TFixedFileInfo::FileOS,           &TFixedFileInfo::FileType,
        &TFixedFileInfo::FileSubtype,      &TFixedFileInfo::FileDateMS,
        &TFixedFileInfo::FileDateLS};
    // The array's order is the block's layout: ProductVersionMS, at index 4, is read from byte 16.
    // Reordering the array would put numbers into the wrong fields.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        info.*fields[i] = Word32(*block, 4 * i);
    return true;
}

const TVersionStrings* GetModuleVersionStrings() {
    TModuleCache& cache = ModuleCache();
    // Only success is remembered; after a failure the next call tries again. Once filled, the
    // strings are not rewritten here, so the returned pointer stays usable.
    if (!cache.Filled) {
        cache.Strings = TVersionStrings();
        cache.Filled = ReadVersionStrings(pf::ModuleFileName(), cache.Strings);
    }
    return cache.Filled ? &cache.Strings : nullptr;
}

// The designed title serves only when the module's strings cannot be read; otherwise
// FileDescription is returned, even if empty.
std::u16string ModuleTitle(std::u16string_view designedTitle) {
    const TVersionStrings* strings = GetModuleVersionStrings();
    return strings ? strings->FileDescription : std::u16string(designedTitle);
}

} // namespace Kelvo::Common
