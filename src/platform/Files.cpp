/*
 * Checks, reads, creates and replaces files without following a symlink in the last part of a
 * path. Writers create their file under a random name, flush it before closing and delete it when
 * a step fails. WriteTemporaryBeside and LinkTemporaryBeside produce such a name in the target's
 * own folder, and RenameOver can then move it over the target in one step. RemoveStaleTemporaries
 * recognises the same name pattern to clean up what was left behind.
 */
#include "platform/Files.h"
#include "platform/TemporaryFiles.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lintor::Platform {

namespace {

// Looks at the entry itself: a directory, owned by the effective user, without write permission
// for group or others. Mode 0755 passes, 0775 does not. The path is taken by value because it is
// trimmed.
bool IsPrivateDirectory(std::string path) {
    // With a trailing slash lstat would follow a symlink to a directory.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A single write may take only part of the bytes, so the rest is offered again until nothing is
// left. An interrupted call is repeated. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Treated as a failure, since repeating a write that makes no progress could loop forever.
        if (written == 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Flushed before it is closed, so that a rename after it cannot expose a file not yet written.
bool WriteAndClose(int fd, std::string_view bytes) {
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    // The close stands first so that it runs even when writing failed; the other way round the
    // descriptor would leak.
    return close(fd) == 0 && ok;
}

// mkostemp replaces these six characters with letters and digits.
constexpr std::string_view TemporarySuffix = ".XXXXXX";

// A new, empty file of a fresh name beside the path: its descriptor and name, or -1.
int CreateTemporaryBeside(const std::string& path, std::string& temporaryName) {
    std::string pattern = path + std::string(TemporarySuffix);
    // mkostemp changes the name in place, so it needs a writable, terminated copy. For "a.txt" the
    // pattern is "a.txt.XXXXXX".
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        temporaryName = name.data();
    return fd;
}

// Matches the base, a dot and six letters or digits: for "a.txt", "a.txt.Ab3dE9" matches and
// "a.txt.old" fails on its length. The length is tested first, which keeps the index of the dot in
// range.
bool IsTemporaryNameOf(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + TemporarySuffix.size() ||
        name.substr(0, base.size()) != base || name[base.size()] != '.')
        return false;
    for (char c : name.substr(base.size() + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

const char PathSeparator = '/';

std::string TempFolder() {
    const char* tmpDir = std::getenv("TMPDIR");
    std::string folder = tmpDir && *tmpDir ? tmpDir : "/tmp";
    // The folder is never empty here, so back() is valid. "/tmp" becomes "/tmp/", and "/var/tmp/"
    // stays as it is.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty())
        return false;
    // Missing parents first, each private as well; an existing one is left as it is.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // The search starts behind the first character, so a root slash gives no empty parent.
        // "/tmp/a/b" yields "/tmp" and then "/tmp/a"; the full path follows after the loop.
        std::string parent = path.substr(0, slash);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also reported for a file or a link, and mkdir leaves the mode of an existing
    // folder alone, so the answer depends on what stands there now.
    return IsPrivateDirectory(path);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A symlink counts even when its target is missing.
bool PathPresent(const std::string& path) {
    struct stat info {};
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::optional<std::string> ReadFileNoFollow(const std::string& path, std::size_t maxSize) {
    if (path.empty())
        return std::nullopt;
    // Non-blocking, so that a FIFO in the file's place cannot stall the open.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> result;
    struct stat info {};
    // Asked of the open descriptor, so type and size belong to the very file that is read, even if
    // the path is replaced meanwhile. The size limit is applied before the buffer is allocated.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= maxSize) {
        std::string bytes;
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        bool failed = false;
        while (done < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0)
                break; // the file shrank meanwhile
            done += static_cast<std::size_t>(got);
        }
        if (!failed) {
            // A file that shrank gives the shorter content; bytes appended after fstat are not
            // read.
            bytes.resize(done);
            result = std::move(bytes);
        }
    }
    close(fd);
    return result;
}

// The caller owns the file of the returned name and must rename or remove it. An empty result
// means failure.
std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes) {
    std::string name;
    int fd = CreateTemporaryBeside(path, name);
    if (fd < 0)
        return {};
    if (WriteAndClose(fd, bytes))
        return name;
    unlink(name.c_str());
    return {};
}

// Finds a free name by creating an empty file, then gives that name to a second link, because
// linkat does not replace an existing entry. Both names then lead to the same file, so its content
// stays reachable after the path is renamed over.
std::string LinkTemporaryBeside(const std::string& path) {
    std::string name;
    int fd = CreateTemporaryBeside(path, name);
    if (fd < 0)
        return {};
    close(fd);
    // The name is ours alone in a private folder; it is freed for the link at once.
    unlink(name.c_str());
    // Without AT_SYMLINK_FOLLOW a symlink at the path is linked itself, not its target.
    if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), 0) == 0)
        return name;
    return {};
}

// Both names must lie on one filesystem, which holds for a temporary created beside its target.
bool RenameOver(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds minAge) {
    const std::size_t slash = path.rfind('/');
    // A path without a folder part, or one that ends in a slash, is left alone.
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size())
        return;
    const std::string folder = path.substr(0, slash + 1);
    const std::string base = path.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryNameOf(entry->d_name, base))
            continue;
        struct stat info {};
        // Working through the open directory keeps to that folder even if its path changes
        // meanwhile. With a minAge of 60 and now at 1000, a file modified at 940 is removed and
        // one modified at 941 stays.
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            now - info.st_mtime >= static_cast<std::time_t>(minAge.count()))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

bool RemoveFile(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

std::string CreateFreshFile(const std::string& folder, std::string_view prefix,
                            std::string_view suffix, std::string_view bytes) {
    if (folder.empty())
        return {};
    // The folder is joined as it is, hence its trailing slash. The suffix length passed to
    // mkostemps tells it where the six X characters end: 4 for ".txt".
    std::string pattern = folder + std::string(prefix) + "XXXXXX" + std::string(suffix);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // O_EXCL under the hood: an existing file or link of that name is never opened.
    int fd = mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return {};
    if (!WriteAndClose(fd, bytes)) {
        unlink(name.data());
        return {};
    }
    return name.data();
}

} // namespace Lintor::Platform
