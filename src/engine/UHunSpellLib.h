#pragma once

#include <string>

// The engine library's own interface, found beside this header: no include path reaches it.
#include "hunspelldll/hunspelldll.h"

// The engine library, bound at run time for the whole process: loaded on first need, its eight
// entry points resolved by name, released when the plug-in is unloaded.
namespace Lintor {

// The file name used when LoadEngineLibrary is given an empty name: the platform's name for the
// library "hunspelldll" ("libhunspelldll.so", "hunspelldll.dll").
std::string DefaultEngineLibraryName();

// One slot per entry point; null until resolved.
struct TEngineEntryPoints {
    decltype(&hunspell_initialize) Initialize = nullptr;
    decltype(&hunspell_uninitialize) Uninitialize = nullptr;
    decltype(&hunspell_spell) Spell = nullptr;
    decltype(&hunspell_suggest) Suggest = nullptr;
    decltype(&hunspell_suggest_auto) SuggestAuto = nullptr;
    decltype(&hunspell_suggest_free) SuggestFree = nullptr;
    decltype(&hunspell_get_dic_encoding) GetDicEncoding = nullptr;
    decltype(&hunspell_put_word) PutWord = nullptr;
};

// True when the library is loaded and exports all eight entry points. Once that has
// succeeded, later calls return true at once whatever name they pass. The name is handed to
// the platform's loader as a path; a name without a folder (empty means
// DefaultEngineLibraryName) is taken from the folder of the module that holds this code.
bool LoadEngineLibrary(const std::string& libraryName);
// Releases the library, if one is loaded. Every engine handle must be closed before.
void UnloadEngineLibrary();

bool EngineLibraryLoaded();
const TEngineEntryPoints& EngineEntryPoints();

} // namespace Lintor
