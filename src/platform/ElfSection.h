#pragma once

#include <optional>
#include <string>

// Named sections of an ELF file (a shared library or a program), read without loading it.
namespace Lintor::Platform {

// The bytes of the first section with the given name (".kelvo.version", ...), or nullopt when
// the file cannot be read, is no ELF file, is malformed or has no such section. A section
// without file content (SHT_NOBITS) counts as missing.
std::optional<std::string> ReadElfSection(const std::string& fileName,
                                          const std::string& sectionName);

} // namespace Lintor::Platform
