// lintor: runs the German spell-check plug-in over translation files, as a QA host would.
#include <iostream>
#include <string>
#include <vector>

#include "LintorCommand.h"
#include "PluginModule.h"
#include "platform/HostServices.h"

int main(int argc, char** argv) {
    using namespace Lintor::Host;
    TConsole console{std::cin,
                     std::cout,
                     std::cerr,
                     Lintor::Platform::IsTerminal(1),
                     DefaultPluginPath(),
                     Lintor::Platform::IsTerminal(2)};
    return RunLintor(std::vector<std::string>(argv + 1, argv + argc), console);
}
