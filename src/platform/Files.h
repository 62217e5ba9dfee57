#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Files in the user's temporary folder: a private folder of our own, reading without
// following links, and replacing a file so that readers see the old or the new content only.
namespace Lintor::Platform {

// The separator between a folder and a name in a path: '/' here, '\\' on Windows.
extern const char PathSeparator;

// $TMPDIR when set and not empty, else /tmp; always with a trailing separator. Empty when the
// system reports no temporary folder.
std::string TempFolder();

// Creates the folder (and missing parents) with mode 0700 when it is missing. True only when
// it then is a real directory, not a symlink, owned by this user and writable by no one else.
bool MakePrivateFolder(const std::string& path);

// True when the path names a regular file (a symlink is not followed).
bool FileExists(const std::string& path);
// True when anything at all stands at the path: a file, a folder, a link, a FIFO.
bool PathPresent(const std::string& path);

// The whole content of a regular file, opened without following a symlink. Nullopt when it
// cannot be opened or read, is no regular file, or is larger than maxSize bytes.
std::optional<std::string> ReadFileNoFollow(const std::string& path,
                                            std::size_t maxSize = std::size_t(64) << 20);

// Writes the bytes to a new file beside the path (mode 0600) and renames it over the path.
// On failure the old file stays as it was and no temporary file is left.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// Removes a file (a symlink itself, not its target). False when nothing was removed.
bool RemoveFile(const std::string& path);

// Creates a file of a fresh name, Prefix + six random characters + Suffix, in the folder (with
// a trailing '/'), mode 0600, never through an existing file or link, and writes the bytes to
// it. Returns its path, or empty on failure (then no file is left).
std::string CreateFreshFile(const std::string& folder, std::string_view prefix,
                            std::string_view suffix, std::string_view bytes);

// The two halves of ReplaceFile, for changing several files together: the new content is
// written and flushed first, and put in place only by Commit. A file never committed is
// removed with the object.
class TPendingFile {
public:
    struct TKeepCurrent {};

    TPendingFile(std::string path, std::string_view bytes);
    // The entry now at the path, kept under a temporary name by a second link (nothing is
    // copied), so that Commit can put it back after the path was replaced.
    TPendingFile(std::string path, TKeepCurrent);
    ~TPendingFile();
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    // True when the content is written and waits to be committed.
    bool Ready() const { return !TemporaryName.empty(); }
    // Renames the new content over the path; false when it is not ready or the rename fails.
    bool Commit();

private:
    std::string Path;
    std::string TemporaryName;
};

// Removes the temporary files that ReplaceFile or TPendingFile of this path left behind when
// the writing process died: regular files of this user, named after the path, untouched for
// at least minAge (younger ones may belong to a writer still at work).
void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds minAge);

} // namespace Lintor::Platform
