#include "platform/DynamicLibrary.h"

#include "WindowsApi.h"

#include "Win32Text.h"

namespace Lintor::Platform {
namespace {

HMODULE LoadQuietly(const std::wstring& fileName, DWORD flags) {
    // A missing library or one of its imports must not stop the host with a message box.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE library = LoadLibraryExW(fileName.c_str(), nullptr, flags);
    SetThreadErrorMode(previousMode, nullptr);
    return library;
}

std::wstring WideModuleFileName() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&WideModuleFileName), &module))
        return {};
    // The call truncates silently when the buffer is too small; grow it until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

std::wstring FullPathName(const std::wstring& fileName) {
    DWORD size = GetFullPathNameW(fileName.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring path(size, L'\0');
    DWORD length = GetFullPathNameW(fileName.c_str(), size, path.data(), nullptr);
    if (length == 0 || length >= size)
        return {};
    path.resize(length);
    return path;
}

} // namespace

const char SharedLibraryPrefix[] = "";
const char SharedLibrarySuffix[] = ".dll";

TLibraryHandle LoadDynamicLibrary(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    return LoadQuietly(Win32::AnsiToWide(fileName), 0);
}

TLibraryHandle LoadLibraryBesideModule(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    const std::wstring name = Win32::AnsiToWide(fileName);
    std::wstring path;
    if (name.find_first_of(L"\\/:") == std::wstring::npos) {
        const std::wstring module = WideModuleFileName();
        const std::size_t folderEnd = module.find_last_of(L"\\/");
        if (folderEnd == std::wstring::npos)
            return nullptr;
        path = module.substr(0, folderEnd + 1) + name;
    } else {
        // The altered search order needs a full path.
        path = FullPathName(name);
    }
    if (path.empty())
        return nullptr;
    // The library's own imports are looked for in its folder, not in the host's.
    return LoadQuietly(path, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* FindLibrarySymbol(TLibraryHandle library, const char* name) {
    if (!library || !name)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeDynamicLibrary(TLibraryHandle library) {
    if (library)
        FreeLibrary(static_cast<HMODULE>(library));
}

std::string ModuleFileName() {
    return Win32::WideToAnsi(WideModuleFileName());
}

} // namespace Lintor::Platform
