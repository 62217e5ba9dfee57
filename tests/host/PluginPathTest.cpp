// Where lintor looks for the module: beside itself in a build folder, in lib/lintor/ when
// installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PluginModule.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string ModuleFile = std::string(LINTOR_QA_MODULE_NAME) + ".so";

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

struct TLayoutCase {
    const char* Name;
    bool Beside;    // a module beside the program
    bool Installed; // a module in ../lib/lintor/
    bool Expected;  // true: the installed one is chosen
};

TEST(PluginPathTest, BesideTheProgramWinsThenTheInstalledFolder) {
    const TLayoutCase cases[] = {
        {"build folder", true, false, false},
        {"both: the build folder wins", true, true, false},
        {"installed", false, true, true},
        {"neither: named beside the program", false, false, false},
    };
    for (const auto& layout : cases) {
        SCOPED_TRACE(layout.Name);
        TTestTmpDir root;
        ASSERT_FALSE(root.Path.empty());
        const fs::path bin = fs::path(root.Path) / "bin";
        const fs::path beside = bin / ModuleFile;
        const fs::path installed = fs::path(root.Path) / "lib" / "lintor" / ModuleFile;
        fs::create_directories(bin);
        if (layout.Beside) {
            Touch(beside);
        }
        if (layout.Installed) {
            Touch(installed);
        }
        EXPECT_EQ(Lintor::Host::PluginPathFor(bin.string()),
                  (layout.Expected ? installed : beside).string());
    }
}

TEST(PluginPathTest, AFolderInTheModulesPlaceIsNoModule) {
    TTestTmpDir root;
    ASSERT_FALSE(root.Path.empty());
    const fs::path bin = fs::path(root.Path) / "bin";
    fs::create_directories(bin / ModuleFile);
    Touch(fs::path(root.Path) / "lib" / "lintor" / ModuleFile);
    // The module's loader names the folder as no file, rather than passing over it.
    EXPECT_EQ(Lintor::Host::PluginPathFor(bin.string()), (bin / ModuleFile).string());
}

} // namespace
