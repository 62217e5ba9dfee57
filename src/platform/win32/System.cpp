#include "platform/System.h"

#include <new>

#include "WindowsApi.h"

namespace Lintor::Platform {

// What "%username%" expands to in a buffer of 200 characters; the text stays as it is when
// the variable is not set.
std::u16string UserName() {
    wchar_t buffer[200];
    DWORD length = ExpandEnvironmentStringsW(L"%username%", buffer, 200);
    if (length == 0 || length > 200)
        return {};
    // The reported length counts the terminating NUL.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length - 1);
}

std::uint32_t TickCount() {
    return GetTickCount();
}

void SleepMilliseconds(unsigned milliseconds) {
    Sleep(milliseconds);
}

int CurrentYear() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wYear;
}

void* AllocatePages(std::size_t bytes) {
    void* pages =
        VirtualAlloc(nullptr, bytes ? bytes : 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages)
        throw std::bad_alloc();
    return pages;
}

void FreePages(void* pages, std::size_t /*bytes*/) noexcept {
    if (pages)
        VirtualFree(pages, 0, MEM_RELEASE);
}

void ReleaseFreedMemory() noexcept {}

} // namespace Lintor::Platform
