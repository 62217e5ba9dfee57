/*
 * Turns gettext PO text into entries, and the entries of a folder's catalogs into source and
 * target pairs. ReadPoSegments drives the whole path: PoFiles names the catalogs, ReadPoFile loads
 * each one, and ReadPoText goes through it line by line, with UnescapeC decoding every quoted
 * part. The parser keeps one entry in progress and a pointer to the string that continuation lines
 * extend. Files that can't be read and lines that can't be parsed are passed over without an
 * error.
 */
#include "common/PoCatalog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PoFormat.h"

namespace LintorBench {

namespace {

// The literal of a line such as  msgid "text" : the part between the outer quotes.
bool QuotedPart(std::string_view line, std::string_view& inside) {
    // Searching from both ends keeps escaped quotes inside the text. A line with a single quote
    // finds the same place twice and is refused, while "" gives an empty part and succeeds.
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open == std::string_view::npos || close == open) {
        return false;
    }
    inside = line.substr(open + 1, close - open - 1);
    return true;
}

} // namespace

std::string UnescapeC(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i >= text.size()) {
            out += c;
        } else if (!Lintor::Host::AppendCEscape(text, i, out)) {
            out += 'x'; // \x without hex digits
        }
    }
    return out;
}

std::vector<TPoEntry> ReadPoText(std::string_view text) {
    std::vector<TPoEntry> entries;
    TPoEntry current;
    bool open = false;
    std::string* target = nullptr;
    // Stores the entry in progress if it has an id, then resets everything. target must be cleared
    // too, since it points into the entry that was just moved away.
    auto finish = [&] {
        if (open && !current.Id.empty()) {
            entries.push_back(std::move(current));
        }
        current = TPoEntry();
        open = false;
        target = nullptr;
    };
    bool fuzzyNext = false;
    std::size_t pos = 0;
    // At pos == size, substr still gives a valid empty line. Text without a final line break sets
    // pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::string_view inside;
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            // The flag comment stands before its entry, so the flag waits in fuzzyNext until the
            // next msgctxt or msgid takes it.
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) {
                fuzzyNext = true;
            }
            continue;
        }
        if (line[0] == '"') {
            if (target && QuotedPart(line, inside)) {
                *target += UnescapeC(inside);
            }
            continue;
        }
        if (!QuotedPart(line, inside)) {
            continue;
        }
        if (line.starts_with("msgctxt")) {
            finish();
            open = true;
            current.Fuzzy = fuzzyNext;
            fuzzyNext = false;
            current.Context = UnescapeC(inside);
            // The longer keyword must be tested first, because a msgid_plural line also starts
            // with "msgid".
            target = &current.Context;
        } else if (line.starts_with("msgid_plural")) {
            current.IdPlural = UnescapeC(inside);
            target = &current.IdPlural;
        } else if (line.starts_with("msgid")) {
            // A msgid right after msgctxt belongs to the entry that msgctxt opened. In any other
            // case it starts a new one: after msgid "Open", a following msgid "Close" finds Id
            // filled and finishes the first entry.
            if (!(open && current.Id.empty() && current.Translations.empty())) {
                finish();
                open = true;
                current.Fuzzy = fuzzyNext;
                fuzzyNext = false;
            }
            current.Id = UnescapeC(inside);
            target = &current.Id;
        } else if (line.starts_with("msgstr")) {
            current.Translations.push_back(UnescapeC(inside));
            // Taken anew after each push_back, which may move the strings that are already in the
            // vector.
            target = &current.Translations.back();
        }
    }
    // No keyword follows the last entry, so it has to be stored here.
    finish();
    return entries;
}

std::vector<TPoEntry> ReadPoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ReadPoText(buffer.str());
}

std::vector<std::string> PoFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".po") {
            files.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting keeps the order of segments the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<TPoSegment> ReadPoSegments(const std::string& folder) {
    std::vector<TPoSegment> segments;
    for (const std::string& file : PoFiles(folder)) {
        for (const TPoEntry& entry : ReadPoFile(file)) {
            for (std::size_t i = 0; i < entry.Translations.size(); ++i) {
                if (entry.Translations[i].empty()) {
                    continue;
                }
                // With "%d file" and "%d files", form 0 is paired with the first and form 1 and
                // later with the second.
                const std::string& source =
                    (i == 0 || entry.IdPlural.empty()) ? entry.Id : entry.IdPlural;
                segments.push_back({source, entry.Translations[i]});
            }
        }
    }
    return segments;
}

std::string CorpusFolder(int argc, char** argv) {
    // An argument that starts with a dash is an option, not a folder, so the variable decides
    // then.
    if (argc > 1 && argv[1][0] != '-') {
        return argv[1];
    }
    const char* env = std::getenv("LINTOR_CORPUS");
    return env ? env : "";
}

} // namespace LintorBench
