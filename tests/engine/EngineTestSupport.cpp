#include "EngineTestSupport.h"

#include <cstdlib>
#include <random>

namespace EngineTest {

void RunIsolated(const std::function<void()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TTempFolder::TTempFolder() {
    std::random_device random;
    FPath = std::filesystem::temp_directory_path() /
            ("lintor-engine-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(FPath);
    if (const char* previous = std::getenv("TMPDIR"))
        SavedTmpDir = previous;
    setenv("TMPDIR", FPath.c_str(), 1);
}

TTempFolder::~TTempFolder() {
    if (SavedTmpDir)
        setenv("TMPDIR", SavedTmpDir->c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
}

TCurrentDirectory::TCurrentDirectory(const std::filesystem::path& path)
    : Saved(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

TCurrentDirectory::~TCurrentDirectory() {
    std::filesystem::current_path(Saved);
}

std::string BinFolder() {
    return std::string(LINTOR_BIN_DIR) + "/";
}
std::string DataFolder() {
    return std::string(LINTOR_TEST_DATA) + "/";
}

} // namespace EngineTest
