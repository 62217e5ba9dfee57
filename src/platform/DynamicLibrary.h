#pragma once

#include <string>

// Shared libraries loaded at run time, and the file of the module that holds this code.
namespace Lintor::Platform {

using TLibraryHandle = void*;

// The file name the library search looks for, around a library's base name: "lib" and ".so"
// here, nothing and ".dll" on Windows.
extern const char SharedLibraryPrefix[];
extern const char SharedLibrarySuffix[];

// Loads a library by file name. A name without a folder goes through the ordinary library
// search (LD_LIBRARY_PATH, the caller's RUNPATH, the system folders). Null on failure.
TLibraryHandle LoadDynamicLibrary(const std::string& fileName);
// Loads a library from the folder of the module that holds this code, by its full path, so that
// no search path (LD_LIBRARY_PATH, the host's folder, the current directory, PATH) decides
// which file of that name is loaded. A name with a folder is loaded from there. Null on failure,
// also when the module's own file cannot be learnt.
TLibraryHandle LoadLibraryBesideModule(const std::string& fileName);
// The address of an exported symbol, or null.
void* FindLibrarySymbol(TLibraryHandle library, const char* name);
// A null handle does nothing.
void FreeDynamicLibrary(TLibraryHandle library);
// Keeps the loaded library that holds the address in the process for good, even when every
// module that needed it is released. False when the address lies in no library.
bool KeepLibraryResident(const void* address);

// The absolute path of the executable or shared library this code was linked into, as it was
// when that module was loaded (a later change of the current directory does not affect it).
// Empty when it cannot be learnt.
std::string ModuleFileName();

} // namespace Lintor::Platform
