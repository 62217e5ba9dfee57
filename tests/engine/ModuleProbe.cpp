// A module of its own, in a folder of its own: where does it look for its dictionary and its
// engine library?
#include <string>

#include "engine/UHunSpell.h"
#include "engine/UHunSpellLib.h"

#define PROBE_API extern "C" __attribute__((visibility("default")))

PROBE_API const char* probe_dictionary_folder() {
    static std::string folder;
    folder = Kelvo::Lang::THunSpell::DefaultDictionaryFolder();
    return folder.c_str();
}

PROBE_API int probe_load_engine() {
    return Lintor::LoadEngineLibrary("") ? 1 : 0;
}

PROBE_API void* probe_engine_spell() {
    return reinterpret_cast<void*>(Lintor::EngineEntryPoints().Spell);
}
