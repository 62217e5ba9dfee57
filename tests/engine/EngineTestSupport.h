#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace EngineTest {

// Runs Body in a child process, so that the process-wide engine binding starts empty.
void RunIsolated(const std::function<void()>& body);

// A fresh folder, made the TMPDIR of the test; removed by the destructor.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
    std::optional<std::string> SavedTmpDir;
};

// Changes the current directory for the life of the object.
class TCurrentDirectory {
public:
    explicit TCurrentDirectory(const std::filesystem::path& path);
    ~TCurrentDirectory();

private:
    std::filesystem::path Saved;
};

std::string BinFolder();  // with a trailing separator
std::string DataFolder(); // with a trailing separator

} // namespace EngineTest
