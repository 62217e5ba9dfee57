#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "InputFiles.h"

namespace {

using Lintor::Host::ExpandInputs;
using Lintor::Host::ForEachFile;
namespace fs = std::filesystem;

// Root reads every folder whatever its permissions: the walk is done as nobody then.
struct TUnprivileged {
    bool Dropped = geteuid() == 0 && seteuid(65534) == 0;
    TUnprivileged() = default;
    TUnprivileged(const TUnprivileged&) = delete;
    TUnprivileged& operator=(const TUnprivileged&) = delete;
    ~TUnprivileged() {
        if (Dropped) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
};

// A folder that cannot be read is named by its own path; the files beside it, before and after
// it in the walk, are checked all the same.
TEST(ExpandInputs, UnreadableFolderIsNamedAndTheOthersAreWalked) {
    std::random_device random;
    // The walk is done as nobody, who must reach the folder: a private TMPDIR, as CI makes,
    // is closed to them, /tmp is open to all.
    const fs::path base = geteuid() == 0 ? fs::path("/tmp") : fs::temp_directory_path();
    fs::path root = base / ("lintor-walk-" + std::to_string(random()));
    for (const char* folder : {"a", "locked", "z/deeper"}) {
        fs::create_directories(root / folder);
    }
    for (const char* file : {"a/1.po", "locked/2.po", "z/3.po", "z/deeper/4.po"}) {
        std::ofstream(root / file) << "msgid \"a\"\nmsgstr \"b\"\n";
    }
    fs::permissions(root / "locked", fs::perms::none);
    Lintor::Host::TInputList inputs;
    {
        TUnprivileged unprivileged;
        inputs = ExpandInputs({root.string()}, {});
    }
    fs::permissions(root / "locked", fs::perms::owner_all);
    fs::remove_all(root);
    EXPECT_EQ(inputs.Files,
              (std::vector<std::string>{(root / "a/1.po").string(), (root / "z/3.po").string(),
                                        (root / "z/deeper/4.po").string()}));
    EXPECT_EQ(inputs.Errors,
              (std::vector<std::string>{(root / "locked").string() +
                                        ": cannot read the folder: Permission denied"}));
}

TEST(ForEachFile, EveryFileOnceWhateverTheThreads) {
    struct TCase {
        std::size_t Count;
        std::size_t Threads;
    };
    for (TCase test : {TCase{0, 4}, TCase{1, 4}, TCase{7, 1}, TCase{7, 4}, TCase{3, 16}}) {
        SCOPED_TRACE(std::to_string(test.Count) + " files, " + std::to_string(test.Threads));
        std::vector<std::atomic<int>> calls(test.Count);
        ForEachFile(test.Count, test.Threads, [&](std::size_t i) { ++calls[i]; });
        for (const auto& count : calls) {
            EXPECT_EQ(count.load(), 1);
        }
    }
}

TEST(ForEachFile, TheFirstFilesErrorComesAfterAllAreDone) {
    std::vector<std::atomic<int>> calls(9);
    try {
        ForEachFile(calls.size(), 4, [&](std::size_t i) {
            ++calls[i];
            if (i == 2 || i == 6) {
                throw std::runtime_error("file " + std::to_string(i));
            }
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "file 2");
    }
    for (const auto& count : calls) {
        EXPECT_EQ(count.load(), 1);
    }
}

} // namespace
