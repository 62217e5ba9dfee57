/*
 * Turns a word file into a list of UTF-16 words and keeps a set of word keys to test against. The
 * file is loaded whole, then cut into rows that are stripped, filtered and decoded one by one; the
 * first bad row ends the reading with an exception. Words enter the set through WordKey, while
 * lookups expect a key already made.
 */
#include "ProjectWords.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ULTSpellerClasses.h"
#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

// A word list is small: this is far beyond any, and keeps a wrong file from filling memory.
constexpr std::uintmax_t MaxWordFileSize = std::uintmax_t(64) << 20;

std::string ReadBytes(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw TReadError(path, 0, "no such file");
    }
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_fifo(status)) {
        throw TReadError(path, 0, "not a regular file");
    }
    if (std::filesystem::is_regular_file(status) &&
        std::filesystem::file_size(path, error) > MaxWordFileSize) {
        throw TReadError(path, 0, "larger than a word list can be (64 MiB)");
    }
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    // An empty file sets the fail bit on bytes, not on stream, so it passes and gives no words.
    // The size is tested again because a pipe has none to ask for beforehand.
    if (!stream || bytes.str().size() > MaxWordFileSize) {
        throw TReadError(path, 0, "cannot read the word list");
    }
    return bytes.str();
}

} // namespace

std::vector<std::u16string> ReadWordFile(const std::string& path) {
    std::string bytes = ReadBytes(path);
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::u16string> words;
    int line = 0;
    while (!text.empty()) {
        ++line;
        auto end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Cut before trimming, so that "Haus /x" ends as "Haus" without the blank.
        if (auto slash = row.find('/'); slash != std::string_view::npos) {
            row = row.substr(0, slash);
        }
        while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t')) {
            row.remove_suffix(1);
        }
        while (!row.empty() && (row.front() == ' ' || row.front() == '\t')) {
            row.remove_prefix(1);
        }
        if (row.empty() || row.front() == '#' || row.front() == '*') {
            continue;
        }
        std::u16string word = Platform::Utf8ToUtf16(row);
        // A U+FFFD that the row's own bytes do not spell out comes from decoding, so a row that
        // really contains that character is accepted.
        if (word.find(u'\uFFFD') != std::u16string::npos &&
            row.find("\xEF\xBF\xBD") == std::string_view::npos) {
            throw TReadError(path, line, "the word list is not UTF-8");
        }
        words.push_back(std::move(word));
    }
    return words;
}

void TProjectWords::Add(std::u16string_view word) {
    Keys.insert(WordKey(word));
}

bool TProjectWords::Contains(std::u16string_view key) const {
    // The set has no transparent hash, so the lookup needs a string of its own.
    return Keys.contains(std::u16string(key));
}

} // namespace Lintor::Host
