#include "BilingualFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

TBilingualFile ParseBilingualFile(const std::string& path, std::string_view bytes) {
    std::string text = DecodeToUtf8(bytes);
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

TBilingualFile ReadBilingualFile(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        throw TReadError(path, 0, "no such file");
    }
    if (std::filesystem::is_directory(status)) {
        throw TReadError(path, 0, "is a folder, not a file");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw TReadError(path, 0, std::string("cannot open: ") + std::strerror(errno));
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) {
        throw TReadError(path, 0, "cannot read the file");
    }
    return ParseBilingualFile(path, content.str());
}

} // namespace Lintor::Host
