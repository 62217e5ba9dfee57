/*
 * Answers questions about the machine: processor, kernel version, memory and the location of a
 * program. Each function queries Windows afresh and keeps no state. Failure shows in the result as
 * empty strings or an empty optional, not as an exception of its own.
 */
#include "platform/SystemInfo.h"

#include "Win32Text.h"
#include "WindowsApi.h"

namespace Lintor::Platform {

TProcessorInfo ProcessorInfo() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return {info.wProcessorLevel, info.wProcessorRevision};
}

// The version the system reports of itself: GetVersionEx is bound to the version the module
// declares it was made for, the kernel's own call is not.
TKernelVersion KernelVersion() {
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    // The call uses this size to recognize the structure version, so it must be set beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    auto rtlGetVersion = reinterpret_cast<TRtlGetVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    // The kernel call reports success as 0, unlike most Win32 functions.
    if (!rtlGetVersion || rtlGetVersion(&info) != 0)
        return {"Windows", "", ""};
    // Version 10.0 with build 19045 gives Release "10.0" and Version "#19045 "; the service pack
    // name follows the space, which stays when there is none.
    TKernelVersion version{"Windows", std::to_string(info.dwMajorVersion), "#"};
    version.Release += '.';
    version.Release += std::to_string(info.dwMinorVersion);
    version.Version += std::to_string(info.dwBuildNumber);
    version.Version += ' ';
    version.Version += Win32::WideToAnsi(info.szCSDVersion);
    return version;
}

std::optional<TMemoryStatus> MemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return TMemoryStatus{status.ullTotalPhys, status.ullAvailPhys, status.ullTotalPageFile,
                         status.ullAvailPageFile};
}

std::string FindProgram(std::string_view name) {
    if (name.empty())
        return {};
    std::wstring wide = Win32::AnsiToWide(name);
    wchar_t found[MAX_PATH] = {};
    DWORD length = SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH, found, nullptr);
    // When the buffer is too small the length is the size needed, so a path that does not fit
    // counts as not found.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return Win32::WideToAnsi(std::wstring_view(found, length));
}

} // namespace Lintor::Platform
