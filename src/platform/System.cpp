/*
 * Wraps a handful of POSIX and C++ library calls behind plain functions that share no state. The
 * one pairing a caller must keep is that a block from AllocatePages goes back to FreePages with
 * the same byte count, because munmap works on a length and remembers none.
 */
#include "platform/System.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/Charset.h"

namespace Lintor::Platform {

std::u16string UserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, so a fixed size steps in.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when no entry matches and then leaves found null, so both are
    // tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return AnsiToUtf16(found->pw_name);
    const char* user = std::getenv("USER");
    return user ? AnsiToUtf16(user) : std::u16string();
}

std::uint32_t TickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SleepMilliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int CurrentYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 1970;
    return local.tm_year + 1900;
}

void* AllocatePages(std::size_t bytes) {
    // mmap refuses length 0, so an empty request maps one byte; FreePages makes the same
    // substitution.
    void* pages = mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return pages;
}

void FreePages(void* pages, std::size_t bytes) noexcept {
    if (pages)
        munmap(pages, bytes ? bytes : 1);
}

void ReleaseFreedMemory() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Lintor::Platform
