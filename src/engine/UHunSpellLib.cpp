#include "engine/UHunSpellLib.h"

#include "platform/DynamicLibrary.h"

namespace Lintor {
namespace {

Platform::TLibraryHandle EngineLibraryHandle = nullptr;
bool EngineLibraryIsLoaded = false;
TEngineEntryPoints Slots;

template <typename TFunction> bool Resolve(const char* name, TFunction& slot) {
    slot = reinterpret_cast<TFunction>(Platform::FindLibrarySymbol(EngineLibraryHandle, name));
    return slot != nullptr;
}

} // namespace

std::string DefaultEngineLibraryName() {
    return std::string(Platform::SharedLibraryPrefix) + "hunspelldll" +
           Platform::SharedLibrarySuffix;
}

bool LoadEngineLibrary(const std::string& libraryName) {
    if (EngineLibraryIsLoaded)
        return true;
    const std::string fileName = libraryName.empty() ? DefaultEngineLibraryName() : libraryName;
    // A refused library from an earlier attempt stays loaded: slots may still point into it.
    // Only the plug-in's own folder is looked in, so a file of the same name planted in the
    // host's folder, the working directory or a search path is never loaded.
    EngineLibraryHandle = Platform::LoadLibraryBesideModule(fileName);
    if (!EngineLibraryHandle)
        return false;
    if (!Resolve("hunspell_initialize", Slots.Initialize) ||
        !Resolve("hunspell_uninitialize", Slots.Uninitialize) ||
        !Resolve("hunspell_spell", Slots.Spell) || !Resolve("hunspell_suggest", Slots.Suggest) ||
        !Resolve("hunspell_suggest_auto", Slots.SuggestAuto) ||
        !Resolve("hunspell_suggest_free", Slots.SuggestFree) ||
        !Resolve("hunspell_get_dic_encoding", Slots.GetDicEncoding) ||
        !Resolve("hunspell_put_word", Slots.PutWord))
        return false;
    EngineLibraryIsLoaded = true;
    return true;
}

void UnloadEngineLibrary() {
    if (!EngineLibraryHandle)
        return;
    Platform::FreeDynamicLibrary(EngineLibraryHandle);
    EngineLibraryHandle = nullptr;
    // The slots pointed into the released library; a later load must resolve them again
    // rather than call into unmapped code.
    Slots = TEngineEntryPoints();
    EngineLibraryIsLoaded = false;
}

bool EngineLibraryLoaded() {
    return EngineLibraryIsLoaded;
}

const TEngineEntryPoints& EngineEntryPoints() {
    return Slots;
}

} // namespace Lintor
