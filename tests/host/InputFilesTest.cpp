#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "InputFiles.h"

namespace {

using Lintor::Host::ForEachFile;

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
