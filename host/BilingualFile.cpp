#include "BilingualFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "PoFormat.h"
#include "TextInput.h"
#include "TsvFormat.h"
#include "XmlFormats.h"

namespace Lintor::Host {

namespace {

std::string Located(const std::string& path, int line, const std::string& message) {
    return line > 0 ? path + ":" + std::to_string(line) + ": " + message : path + ": " + message;
}

std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (auto& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// True when some line, after leading blanks, begins with the word.
bool HasLineStartingWith(std::string_view text, std::string_view word) {
    std::size_t position = 0;
    while (position < text.size()) {
        auto start = text.find_first_not_of(" \t", position);
        if (start == std::string_view::npos) {
            return false;
        }
        if (text.substr(start, word.size()) == word) {
            return true;
        }
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            return false;
        }
        position = end + 1;
    }
    return false;
}

} // namespace

TReadError::TReadError(const std::string& path, int line, const std::string& message)
    : std::runtime_error(Located(path, line, message)), Line(line) {}

const char* FormatName(TFileFormat format) {
    switch (format) {
    case TFileFormat::Xliff12:
        return "XLIFF 1.2";
    case TFileFormat::Xliff20:
        return "XLIFF 2.0";
    case TFileFormat::Tmx:
        return "TMX";
    case TFileFormat::Po:
        return "PO";
    case TFileFormat::Tsv:
        return "TSV";
    }
    return "";
}

bool IsGermanLanguage(std::string_view language) {
    if (language.size() < 2 || std::tolower(static_cast<unsigned char>(language[0])) != 'd' ||
        std::tolower(static_cast<unsigned char>(language[1])) != 'e') {
        return false;
    }
    return language.size() == 2 || language[2] == '-' || language[2] == '_';
}

namespace {

TBilingualFile ParseDecoded(const std::string& path, std::string_view text) {
    std::string extension = LowerExtension(path);
    auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '<') {
        return ReadXmlFile(path, text);
    }
    if (extension == ".xlf" || extension == ".xliff" || extension == ".tmx" ||
        extension == ".xml") {
        throw TReadError(path, 0, "malformed XML: the file does not begin with an element");
    }
    if (text.find('\0') != std::string::npos) {
        throw TReadError(path, 0, "unknown format: a binary file, not XLIFF, TMX, PO or TSV");
    }
    if (extension == ".po" || extension == ".pot") {
        return ReadPoFile(path, text);
    }
    if (extension == ".tsv" || extension == ".tab") {
        return ReadTsvFile(path, text);
    }
    if (HasLineStartingWith(text, "msgid ")) {
        return ReadPoFile(path, text);
    }
    if (text.find('\t') != std::string::npos) {
        return ReadTsvFile(path, text);
    }
    throw TReadError(path, 0, "unknown format: expected XLIFF, TMX, PO or TSV (source TAB target)");
}

} // namespace

TBilingualFile ParseBilingualFile(const std::string& path, std::string_view bytes) {
    TBilingualFile file = ParseDecoded(path, DecodeToUtf8(bytes));
    // Kept to the end of the run: no room for segments that never come.
    file.Segments.shrink_to_fit();
    return file;
}

namespace {

std::string SizeText(std::size_t bytes) {
    if (bytes % (std::size_t(1) << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void TooLarge(const std::string& path, std::size_t maxSize) {
    throw TReadError(path, 0,
                     "larger than the limit of " + SizeText(maxSize) + " (--max-size raises it)");
}

// At most maxSize bytes; one more is an error.
std::string ReadLimited(const std::string& path, std::istream& in, std::size_t maxSize,
                        std::size_t expected = 0) {
    std::string content;
    content.reserve(std::min(expected, maxSize));
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        auto got = static_cast<std::size_t>(in.gcount());
        if (got > maxSize - content.size()) {
            TooLarge(path, maxSize);
        }
        content.append(buffer, got);
    }
    if (in.bad()) {
        throw TReadError(path, 0, "cannot read the file");
    }
    return content;
}

// Reading and parsing with every failure as a TReadError naming the file, running out of
// memory included.
template <typename TRead> TBilingualFile Guarded(const std::string& path, TRead read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw TReadError(path, 0, "out of memory while reading the file");
    } catch (const std::length_error&) {
        throw TReadError(path, 0, "out of memory while reading the file");
    }
}

} // namespace

TBilingualFile ReadBilingualFile(const std::string& path, std::size_t maxSize) {
    namespace fs = std::filesystem;
    std::error_code error;
    auto status = fs::status(path, error);
    if (error == std::errc::too_many_symbolic_link_levels) {
        throw TReadError(path, 0, "a loop of symbolic links");
    }
    if (error == std::errc::permission_denied) {
        throw TReadError(path, 0, "cannot open: permission denied");
    }
    if (!fs::exists(status)) {
        throw TReadError(path, 0,
                         fs::is_symlink(fs::symlink_status(path, error))
                             ? "a symbolic link to no file"
                             : "no such file");
    }
    if (error) {
        throw TReadError(path, 0, "cannot open: " + error.message());
    }
    if (fs::is_directory(status)) {
        throw TReadError(path, 0, "is a folder, not a file");
    }
    // A device or socket may never end (/dev/zero); a FIFO ends when its writer is done.
    if (!fs::is_regular_file(status) && !fs::is_fifo(status)) {
        throw TReadError(path, 0,
                         "not a regular file (a device or a socket); only files and "
                         "FIFOs are read");
    }
    std::size_t size = fs::is_regular_file(status) ? fs::file_size(path, error) : 0;
    if (error) {
        size = 0;
    }
    if (size > maxSize) {
        TooLarge(path, maxSize);
    }
    return Guarded(path, [&] {
        std::ifstream stream(path, std::ios::binary);
        if (!stream) {
            throw TReadError(path, 0, std::string("cannot open: ") + std::strerror(errno));
        }
        std::string content = ReadLimited(path, stream, maxSize, size);
        return ParseBilingualFile(path, content);
    });
}

TBilingualFile ReadBilingualStream(const std::string& name, std::istream& in, std::size_t maxSize) {
    return Guarded(name, [&] { return ParseBilingualFile(name, ReadLimited(name, in, maxSize)); });
}

} // namespace Lintor::Host
