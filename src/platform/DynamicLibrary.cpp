#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace Lintor::Platform {
namespace {

std::string ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string FindModuleFileName() {
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(reinterpret_cast<const void*>(&FindModuleFileName), &info,
                 reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ||
        !map)
        return ExecutablePath();
    // The main program has no name in its link map (the loader would report argv[0]).
    if (!map->l_name || !*map->l_name)
        return ExecutablePath();
    std::filesystem::path path = map->l_name;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path.string() : absolute.lexically_normal().string();
}

// Taken while the module is being loaded, before anyone can change the current directory. A
// plain array, which is never destroyed: a speller's thread still opening its dictionary while
// the process exits asks for the name after the static objects are gone. Empty when too long.
char LoadTimeModuleFileName[4096] = {};
const bool LoadTimeModuleFileNameTaken = [] {
    const std::string name = FindModuleFileName();
    if (name.size() < sizeof LoadTimeModuleFileName)
        std::memcpy(LoadTimeModuleFileName, name.c_str(), name.size() + 1);
    return true;
}();

} // namespace

const char SharedLibraryPrefix[] = "lib";
const char SharedLibrarySuffix[] = ".so";

TLibraryHandle LoadDynamicLibrary(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    const int mode = RTLD_NOW | RTLD_LOCAL;
    TLibraryHandle library = dlopen(fileName.c_str(), mode);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's dlopen wrapper hides the calling module from the loader, and with it the
    // module's RUNPATH ($ORIGIN); look where that RUNPATH would have looked.
    if (!library && fileName.find('/') == std::string::npos) {
        std::filesystem::path module = ModuleFileName();
        if (!module.empty())
            library = dlopen((module.parent_path() / fileName).c_str(), mode);
    }
#endif
    return library;
}

TLibraryHandle LoadLibraryBesideModule(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    if (fileName.find('/') != std::string::npos)
        return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::filesystem::path module = ModuleFileName();
    if (module.empty())
        return nullptr;
    return dlopen((module.parent_path() / fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(TLibraryHandle library, const char* name) {
    if (!library || !name)
        return nullptr;
    return dlsym(library, name);
}

void FreeDynamicLibrary(TLibraryHandle library) {
    if (library)
        dlclose(library);
}

bool KeepLibraryResident(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return false;
    // Taken once more, never to be released; RTLD_NOLOAD: only a library already there.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

std::string ModuleFileName() {
    return *LoadTimeModuleFileName ? std::string(LoadTimeModuleFileName) : FindModuleFileName();
}

} // namespace Lintor::Platform
