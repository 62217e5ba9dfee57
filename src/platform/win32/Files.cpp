/*
 * Does the file work of the Windows build on narrow paths, which are widened for the system calls.
 * A file is replaced in two steps: WriteTemporaryBeside fills, flushes and closes a new file next
 * to the target, and RenameOver then moves it into place. RemoveStaleTemporaries later recognises
 * leftovers by the name pattern that CreateTemporaryBeside builds, so the two must change
 * together. Failures are reported as false, nullopt or an empty name.
 */
#include "platform/Files.h"
#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "WindowsApi.h"

#include "Win32Text.h"

namespace Lintor::Platform {
namespace {

using Win32::AnsiToWide;

constexpr DWORD NoAttributes = INVALID_FILE_ATTRIBUTES;

// An empty path counts as absent without asking the system. The attributes are those of a link
// itself, not of its target, which is what lets the callers below detect links.
DWORD Attributes(const std::string& path) {
    return path.empty() ? NoAttributes : GetFileAttributesW(AnsiToWide(path).c_str());
}

// A folder of our own: a real folder, not a link or junction to somewhere else.
bool IsRealFolder(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != NoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Owns one file handle and closes it at the end of the scope. Copying is forbidden because two
// owners would close the same handle twice.
class THandle {
public:
    explicit THandle(HANDLE handle) : Handle(handle) {}
    ~THandle() {
        if (IsOpen())
            CloseHandle(Handle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool IsOpen() const { return Handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return Handle; }
    // Closes early and reports the result, which the destructor cannot do. The member is reset
    // first so that the destructor does not close the handle again; call it on an open handle.
    bool Close() {
        HANDLE handle = Handle;
        Handle = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE Handle;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // Pieces of at most 1 MiB fit the DWORD count whatever the total: 2.5 MiB goes out as 1, 1
        // and 0.5 MiB if each write is complete.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        // A write that succeeds with no bytes counts as failure, otherwise the loop would never
        // end.
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A fresh name beside the path that no file holds yet; the file is created exclusively, so
// nobody else reads or writes it while it is filled.
HANDLE CreateTemporaryBeside(const std::string& path, std::wstring& temporaryName) {
    // Moves on with each attempt, so a retry within the same clock tick still tries another name.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned tag = GetCurrentProcessId() * 7919u + GetTickCount() + ++counter;
        // The path "a.ini" with tag 4711 gives "a.ini.4711.tmp". Being in the target's folder also
        // keeps the temporary on the same volume, where a rename or hard link can work.
        temporaryName = AnsiToWide(path) + L"." + std::to_wstring(tag) + L".tmp";
        HANDLE file = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr);
        // Only a name already taken is worth another attempt; other errors, such as a missing
        // folder, would repeat and are handed back at once.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

const char PathSeparator = '\\';

std::string TempFolder() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0)
        return {};
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, terminator included. A result above the buffer size therefore asks for a second
    // call.
    if (length > folder.size()) {
        folder.assign(length, L'\0');
        length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0 || length > folder.size())
            return {};
    }
    folder.resize(length);
    // Callers can append a file name directly.
    if (folder.back() != L'\\')
        folder += L'\\';
    return Win32::WideToAnsi(folder);
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty())
        return false;
    // Missing parents first; an existing one is left as it is.
    std::string folder = path;
    // Trailing separators go first, so that the last name is created by the final call and not as
    // a parent.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    // The search starts at index 3 to pass over a drive root such as "C:\". For "C:\a\b" the first
    // separator found is at 4, which creates "C:\a"; the folder itself follows after the loop.
    for (size_t separator = folder.find_first_of("\\/", 3); separator != std::string::npos;
         separator = folder.find_first_of("\\/", separator + 1))
        CreateDirectoryW(AnsiToWide(folder.substr(0, separator)).c_str(), nullptr);
    CreateDirectoryW(AnsiToWide(folder).c_str(), nullptr);
    // The results of CreateDirectoryW are ignored because it also fails for a folder that exists;
    // what stands at the path in the end decides.
    return IsRealFolder(folder);
}

// True for files, folders and links alike, unlike FileExists, which accepts neither folders nor
// links.
bool PathPresent(const std::string& path) {
    return Attributes(path) != NoAttributes;
}

bool FileExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != NoAttributes &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

std::optional<std::string> ReadFileNoFollow(const std::string& path, std::size_t maxSize) {
    if (path.empty())
        return std::nullopt;
    // Others may read meanwhile, not write; a link is opened as itself, not followed.
    THandle file(CreateFileW(AnsiToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsOpen())
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    // Checked on the open handle, not the path, so the answer concerns the very file that is read.
    // Pipes and devices are refused as well as folders and links.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return std::nullopt;
    unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxSize)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file.Get(), bytes.data() + done, chunk, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break; // the file shrank meanwhile
        done += got;
    }
    // Drops the unread tail when the file turned out shorter than its reported size.
    bytes.resize(done);
    return bytes;
}

std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes) {
    std::wstring temporaryName;
    THandle file(CreateTemporaryBeside(path, temporaryName));
    if (!file.IsOpen())
        return {};
    // The flush brings the content to disk before a rename can put it in the place of the old
    // file.
    bool ok = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    // Close stands first so that it runs even after a failed write.
    ok = file.Close() && ok;
    if (ok)
        return Win32::WideToAnsi(temporaryName);
    // Works only after the close, since the file was opened without sharing and an open handle
    // would block the deletion.
    DeleteFileW(temporaryName.c_str());
    return {};
}

std::string LinkTemporaryBeside(const std::string& path) {
    std::wstring temporaryName;
    // A fresh name, freed at once for the second link to the current file.
    THandle file(CreateTemporaryBeside(path, temporaryName));
    if (!file.IsOpen())
        return {};
    // The placeholder has to be closed to be deleted, and deleted because CreateHardLinkW refuses
    // a name that exists. If the link then fails, nothing is left behind.
    file.Close();
    DeleteFileW(temporaryName.c_str());
    if (CreateHardLinkW(temporaryName.c_str(), AnsiToWide(path).c_str(), nullptr))
        return Win32::WideToAnsi(temporaryName);
    return {};
}

bool RenameOver(const std::string& from, const std::string& to) {
    // The new content takes the old name in one step; a reader holding the old file open
    // (sharing reads only) makes this fail, and the old file stays.
    return MoveFileExW(AnsiToWide(from).c_str(), AnsiToWide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds minAge) {
    if (path.empty())
        return;
    const std::wstring base = AnsiToWide(path);
    const std::size_t separator = base.find_last_of(L"\\/");
    // The search returns bare names, so the folder is kept with its separator to rebuild full
    // paths for deletion.
    const std::wstring folder =
        separator == std::wstring::npos ? L"" : base.substr(0, separator + 1);
    const std::wstring name = base.substr(folder.size());
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((base + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // File times count units of 100 nanoseconds, ten million to the second: 60 seconds become
    // 600,000,000.
    const unsigned long long age = static_cast<unsigned long long>(minAge.count()) * 10000000ull;
    do {
        // CreateTemporaryBeside's names only: name + "." + digits + ".tmp".
        std::wstring entry = found.cFileName;
        // The 5 stands for the dot and ".tmp"; an entry must be longer than that to leave room for
        // at least one digit.
        if (entry.size() <= name.size() + 5 || entry.compare(0, name.size(), name) != 0 ||
            entry[name.size()] != L'.' || entry.compare(entry.size() - 4, 4, L".tmp") != 0)
            continue;
        // For the name "a.ini" and the entry "a.ini.4711.tmp" this takes 14 - 5 - 5 = 4 characters
        // from index 6: "4711".
        std::wstring tag = entry.substr(name.size() + 1, entry.size() - name.size() - 5);
        if (tag.empty() || tag.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (ticks(now) - ticks(found.ftLastWriteTime) >= age)
            DeleteFileW((folder + entry).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool RemoveFile(const std::string& path) {
    return !path.empty() && DeleteFileW(AnsiToWide(path).c_str()) != 0;
}

std::string CreateFreshFile(const std::string& folder, std::string_view prefix,
                            std::string_view suffix, std::string_view bytes) {
    if (folder.empty())
        return {};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Kept between calls, so successive files continue the sequence rather than restart it.
    static unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + std::string(prefix);
        for (int i = 0; i < 6; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Uses the higher bits because the low bits of such a generator repeat quickly. The
            // subtraction leaves out the string's terminator, so the index runs from 0 to 35.
            name += letters[(seed >> 16) % (sizeof letters - 1)];
        }
        name += suffix;
        // CREATE_NEW: an existing file or link of that name is never opened.
        THandle file(CreateFileW(AnsiToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) {
            // A taken name leads to six new letters; another error ends the search.
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return {};
        }
        bool ok = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
        ok = file.Close() && ok;
        // A partly written file is removed, so a returned name stands for complete content.
        if (!ok) {
            DeleteFileW(AnsiToWide(name).c_str());
            return {};
        }
        return name;
    }
    return {};
}

} // namespace Lintor::Platform
