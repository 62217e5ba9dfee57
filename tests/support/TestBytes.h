#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

// Files and records byte for byte, as the module reads and writes them.

inline std::string Utf16Le(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

inline std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// The 16 leading bytes of a settings record followed by zeros up to the given size.
inline std::string Record(std::initializer_list<int> head, std::size_t size = 256) {
    std::string bytes = Bytes(head);
    bytes.resize(size, '\0');
    return bytes;
}

// The settings record: mode at offset 4, six options from offset 8, the option bits at 12.
inline std::string SettingsRecord(int workingMode, int options) {
    return Record({0xA5, 0x5A, 0, 0, workingMode, 0, 0, 0, 6, 0, 0, 0, options});
}

// Writes the file whole; a missing folder is made, and the folder is left private.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
