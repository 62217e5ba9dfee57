#include "platform/DynamicLibrary.h"

#include "platform/win32/WindowsApi.h"

#include "platform/win32/Win32Text.h"

namespace Lintor::Platform {

const char SharedLibraryPrefix[] = "";
const char SharedLibrarySuffix[] = ".dll";

TLibraryHandle LoadDynamicLibrary(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    // A missing library or one of its imports must not stop the host with a message box.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE library = LoadLibraryW(Win32::AnsiToWide(fileName).c_str());
    SetThreadErrorMode(previousMode, nullptr);
    return library;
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
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModuleFileName), &module))
        return {};
    // The call truncates silently when the buffer is too small; grow it until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return Win32::WideToAnsi(name);
        }
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

} // namespace Lintor::Platform
