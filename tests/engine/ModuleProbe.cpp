// A module of its own, in a folder of its own: where does it look for its dictionary?
#include <string>

#include "engine/UHunSpell.h"

extern "C" __attribute__((visibility("default"))) const char* probe_dictionary_folder() {
    static std::string folder;
    folder = Kelvo::Lang::THunSpell::DefaultDictionaryFolder();
    return folder.c_str();
}
