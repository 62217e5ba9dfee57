#pragma once

#include <string>
#include <vector>

// What the plug-in needs beside its module: the engine library and the de_DE dictionary pair.
namespace Lintor::Host {

struct TInstallationFile {
    const char* Role; // "Engine" or "Dictionary"
    std::string Path;
    std::string Problem; // empty when the file is fine
};

struct TInstallation {
    std::vector<TInstallationFile> Files; // the engine library, de_DE.aff, de_DE.dic
    std::string Problem; // the first problem as one line naming its file; empty when whole
};

enum class TInspection {
    Files,    // each file is there, a regular file and not empty
    Contents, // and the dictionary files are whole: every affix group complete, the word count met
    Engine,   // and the engine library loads with all its entry points
};

// Cheap enough before every check: no dictionary is opened.
TInstallation InspectInstallation(const std::string& moduleFolder,
                                  TInspection depth = TInspection::Files);

// The same, then loads the engine library, opens the dictionary and looks up known words.
TInstallation CheckInstallation(const std::string& moduleFolder);

} // namespace Lintor::Host
