#include "InputFiles.h"

#include <fnmatch.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

namespace Lintor::Host {

namespace fs = std::filesystem;

const std::vector<std::string>& DefaultIncludes() {
    static const std::vector<std::string> includes = {"*.xlf", "*.xliff", "*.tmx", "*.po",
                                                      "*.pot", "*.tsv",   "*.tab"};
    return includes;
}

namespace {

bool Matches(const std::string& name, const std::vector<std::string>& includes) {
    return std::any_of(includes.begin(), includes.end(), [&](const std::string& glob) {
        return fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    });
}

// The matching files of a folder and of its folders (not of links to folders: they may
// loop). A folder that cannot be read is named, and the others are walked all the same.
void WalkFolder(const fs::path& folder, const std::vector<std::string>& includes,
                std::vector<std::string>& found, std::vector<std::string>& errors) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    std::vector<fs::path> folders;
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (it->is_directory(statError) && !it->is_symlink(statError)) {
            folders.push_back(it->path());
            continue;
        }
        // A link to a file is read. Only regular files: a FIFO or a device found on the way
        // could keep the run waiting.
        if (it->is_regular_file(statError) && Matches(it->path().filename().string(), includes)) {
            found.push_back(it->path().string());
        }
    }
    if (error) {
        errors.push_back(folder.string() + ": cannot read the folder: " + error.message());
    }
    for (const auto& inner : folders) {
        WalkFolder(inner, includes, found, errors);
    }
}

void Walk(const std::string& folder, const std::vector<std::string>& includes, TInputList& list) {
    std::vector<std::string> found;
    std::vector<std::string> errors;
    WalkFolder(folder, includes, found, errors);
    list.Errors.insert(list.Errors.end(), errors.begin(), errors.end());
    std::sort(found.begin(), found.end());
    if (found.empty() && errors.empty()) {
        list.Errors.push_back(folder + ": no file to check in the folder (looked for " + [&] {
            std::string names;
            for (const auto& glob : includes) {
                names += (names.empty() ? "" : " ") + glob;
            }
            return names;
        }() + ")");
    }
    list.Files.insert(list.Files.end(), found.begin(), found.end());
}

} // namespace

TInputList ExpandInputs(const std::vector<std::string>& operands,
                        const std::vector<std::string>& includes) {
    TInputList list;
    for (const auto& operand : operands) {
        std::error_code error;
        if (operand != "-" && fs::is_directory(operand, error)) {
            Walk(operand, includes.empty() ? DefaultIncludes() : includes, list);
        } else {
            list.Files.push_back(operand);
        }
    }
    return list;
}

void ForEachFile(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> errors(count);
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // The room first: a thread started and then lost with the vector would end the process.
    try {
        helpers.reserve(std::min(threads, count));
    } catch (const std::bad_alloc&) {
        threads = 1;
    }
    for (std::size_t t = 1; t < std::min(threads, count); ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break; // the threads there are take the files of the one that could not start
        }
    }
    run();
    for (auto& helper : helpers) {
        helper.join();
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

} // namespace Lintor::Host
