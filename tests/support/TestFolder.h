/*
 * Gives a test a private temporary folder by pointing TMPDIR at it for the object's lifetime, then
 * restores the variable and deletes the folder. The environment belongs to the whole process, so
 * objects that overlap must be destroyed in reverse order of creation.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// A fresh folder that is TMPDIR while the object lives; Path is empty where none could be made.
class TTestTmpDir {
public:
    TTestTmpDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lintor-test-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer, so the pattern has to be a writable string.
        if (const char* made = mkdtemp(pattern.data()))
            Path = made;
        const char* old = std::getenv("TMPDIR");
        if (old)
            OldTmpDir = old, HadTmpDir = true;
        setenv("TMPDIR", Path.c_str(), 1);
    }
    ~TTestTmpDir() {
        if (HadTmpDir)
            setenv("TMPDIR", OldTmpDir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        // The error_code overloads keep the destructor from throwing. Owner rights come back
        // first, since a test may have taken them from the folder, which would stop the removal.
        std::error_code error;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(Path, error);
    }
    TTestTmpDir(const TTestTmpDir&) = delete;
    TTestTmpDir& operator=(const TTestTmpDir&) = delete;

    std::filesystem::path Lintor() const { return std::filesystem::path(Path) / "Lintor"; }
    std::filesystem::path ConfigFile() const { return Lintor() / "LintorQASpellerF1.cfg"; }
    std::filesystem::path WordListFile() const { return Lintor() / "LintorQASpellerF1.cfg.items"; }

    std::string Path;

private:
    std::string OldTmpDir;
    bool HadTmpDir = false;
};
