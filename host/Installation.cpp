/*
 * Decides whether the engine library and the dictionary pair in a folder can be used, and words
 * the reason when they cannot. The checks run from cheap to costly: file status first, then the
 * text of both dictionary files, then loading the library, and last a trial run of the speller. A
 * later stage starts only when the earlier ones found nothing wrong. Each problem is stored twice,
 * bare on the file it concerns and with the path in front on the installation as a whole, and an
 * empty string means no problem.
 */
#include "Installation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/UHunSpellLib.h"
#include "engine/USpellerSpanish.h"

namespace Lintor::Host {

namespace {

namespace fs = std::filesystem;

const char* const EngineFileName = "libhunspelldll.so";
const char* const DictionaryName = "de_DE";

// Returns a phrase without the path, which the caller puts in front. The status follows links, so
// a link to nowhere looks like a missing file until the link itself is asked about.
std::string FileProblem(const fs::path& path, const char* what) {
    std::error_code error;
    auto status = fs::status(path, error);
    if (!fs::exists(status)) {
        auto link = fs::symlink_status(path, error);
        return fs::is_symlink(link) ? std::string("the ") + what + " is a broken link"
                                    : std::string("the ") + what + " is missing";
    }
    // Anything but a regular file could block or fail inside the engine: a FIFO never ends.
    if (fs::is_directory(status)) {
        return std::string("the ") + what + " is a folder, not a file";
    }
    if (fs::is_fifo(status)) {
        return std::string("the ") + what + " is a FIFO, not a file";
    }
    if (!fs::is_regular_file(status)) {
        return std::string("the ") + what + " is not a regular file";
    }
    // The size is asked first because that call sets the error; a size that cannot be read is
    // reported as empty too.
    if (fs::file_size(path, error) == 0 || error) {
        return std::string("the ") + what + " is empty";
    }
    return {};
}

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    if (!stream || stream.bad()) {
        return std::nullopt;
    }
    return content.str();
}

// The views point into the text, so its owner must outlive them. A newline at the very end adds no
// empty last line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = std::min(text.find('\n'), text.size());
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // The last line may lack a newline; then end equals the size, and removing end + 1
        // characters would be undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
        auto end = std::min(line.find_first_of(" \t", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// At most nine digits, so that the std::stoul calls on accepted text cannot overflow: 999999999
// still fits 32 bits.
bool IsNumber(std::string_view text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Each affix group ("SFX A Y 14") is followed by as many rules of its own kind and flag; a cut
// or foreign file breaks that.
std::string AffixFileProblem(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return "not an affix file (binary content)";
    }
    auto lines = SplitLines(text);
    std::size_t groups = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto fields = Fields(lines[i]);
        // Rule lines start with SFX or PFX as well; a group header is told by Y or N in the third
        // field and a count in the fourth. Other lines are passed over.
        if (fields.size() < 4 || (fields[0] != "SFX" && fields[0] != "PFX") ||
            (fields[2] != "Y" && fields[2] != "N") || !IsNumber(fields[3])) {
            continue;
        }
        ++groups;
        std::size_t rules = std::stoul(std::string(fields[3]));
        for (std::size_t k = 1; k <= rules; ++k) {
            auto rule =
                i + k < lines.size() ? Fields(lines[i + k]) : std::vector<std::string_view>{};
            if (rule.size() < 4 || rule[0] != fields[0] || rule[1] != fields[1]) {
                return "damaged or cut short: the affix group at line " + std::to_string(i + 1) +
                       " announces " + std::to_string(rules) + " rules, " + std::to_string(k - 1) +
                       " follow";
            }
        }
        // Lands on the group's last rule, and the loop's own step moves on, so no rule is read as
        // a header.
        i += rules;
    }
    return groups == 0 ? "not an affix file (no affix rules)" : "";
}

// The first line counts the words that follow.
std::string WordFileProblem(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return "not a word list (binary content)";
    }
    // A UTF-8 byte order mark would stick to the count and make it no number.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    auto lines = SplitLines(text);
    auto count = lines.empty() ? std::vector<std::string_view>{} : Fields(lines[0]);
    if (count.size() != 1 || !IsNumber(count[0])) {
        return "not a word list (the first line is no word count)";
    }
    // The tenth is an integer division: for 75 announced words it is 7, so 68 words pass and 67
    // fail. Below 10 announced words none may be lacking.
    std::size_t announced = std::stoul(std::string(count[0]));
    std::size_t words = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Adds one for a line that is not empty and starts with neither a tab nor '#'.
        words += !lines[i].empty() && lines[i][0] != '\t' && lines[i][0] != '#';
    }
    // The count is a hint to the engine; a file that lacks a tenth of it has been cut.
    if (words < announced - announced / 10) {
        return "damaged or cut short: " + std::to_string(announced) + " words announced, " +
               std::to_string(words) + " found";
    }
    return {};
}

} // namespace

TInstallation InspectInstallation(const std::string& moduleFolder, TInspection depth) {
    TInstallation installation;
    fs::path folder = moduleFolder.empty() ? fs::path(".") : fs::path(moduleFolder);
    // The order matters: here and in CheckInstallation the entries are picked by index, 0 the
    // library, 1 the .aff file, 2 the .dic file.
    installation.Files = {
        {"Engine", (folder / EngineFileName).string(), {}},
        {"Dictionary", (folder / (std::string(DictionaryName) + ".aff")).string(), {}},
        {"Dictionary", (folder / (std::string(DictionaryName) + ".dic")).string(), {}},
    };
    for (auto& file : installation.Files) {
        file.Problem = FileProblem(file.Path, &file == &installation.Files[0] ? "engine library"
                                                                              : "dictionary file");
        // Every file gets its own problem, while the installation keeps the first one.
        if (!file.Problem.empty() && installation.Problem.empty()) {
            installation.Problem = file.Path + ": " + file.Problem;
        }
    }
    // Reading goes on only when all three are regular files that are not empty, so nothing below
    // opens a FIFO.
    if (!installation.Problem.empty() || depth == TInspection::Files) {
        return installation;
    }
    auto& aff = installation.Files[1];
    auto& dic = installation.Files[2];
    // The file must be an entry of this installation: both problems are set before the copy that
    // is returned is made.
    auto fail = [&](TInstallationFile& file, const std::string& problem) {
        file.Problem = problem;
        installation.Problem = file.Path + ": " + problem;
        return installation;
    };
    // Stops at the first damaged file, so an empty problem on the .dic file does not mean it was
    // read when the .aff file failed.
    for (auto* file : {&aff, &dic}) {
        auto text = ReadWhole(file->Path);
        if (!text) {
            return fail(*file, "the dictionary file cannot be read");
        }
        auto problem = file == &aff ? AffixFileProblem(*text) : WordFileProblem(*text);
        if (!problem.empty()) {
            return fail(*file, problem);
        }
    }
    if (depth == TInspection::Engine && !LoadEngineLibrary(installation.Files[0].Path)) {
        return fail(installation.Files[0], "not a usable engine library (it cannot be loaded or "
                                           "lacks an entry point)");
    }
    return installation;
}

// Returns early on any problem found by inspection, so the speller is tried only on files that
// passed every earlier stage.
TInstallation CheckInstallation(const std::string& moduleFolder) {
    TInstallation installation = InspectInstallation(moduleFolder, TInspection::Engine);
    if (!installation.Problem.empty()) {
        return installation;
    }
    // The engine opened and its known words looked up as the plug-in's own run does it.
    TSpellerInstallation speller =
        CheckSpellerInstallation(fs::path(installation.Files[0].Path).parent_path().string());
    if (speller.Ready) {
        return installation;
    }
    installation.Problem = speller.Problem;
    bool named = false;
    for (auto& file : installation.Files) {
        // A message that starts with a file's path goes to that file alone, with the path and the
        // two characters ": " cut off.
        if (speller.Problem.starts_with(file.Path + ": ")) {
            file.Problem = speller.Problem.substr(file.Path.size() + 2);
            named = true;
        }
    }
    // A problem of the pair as a whole belongs to both of its files.
    if (!named) {
        // Drops what stands before the first ": ", or keeps the whole message when there is none:
        // "A: no words" becomes "no words". The installation's own problem keeps the full text.
        auto colon = speller.Problem.find(": ");
        std::string problem =
            colon == std::string::npos ? speller.Problem : speller.Problem.substr(colon + 2);
        installation.Files[1].Problem = installation.Files[2].Problem = problem;
    }
    return installation;
}

} // namespace Lintor::Host
