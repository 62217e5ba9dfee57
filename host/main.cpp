// lintor: runs the German spell-check plug-in over translation files, as a QA host would.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "LintorCommand.h"
#include "PluginModule.h"
#include "platform/HostServices.h"

int main(int argc, char** argv) {
    using namespace Lintor::Host;
#if defined(__GLIBC__)
    // Each of the speller's threads reads a dictionary of several megabytes into an allocator
    // arena of its own. Grown a page at a time, every step changes the page tables of all the
    // processors the process runs on; grown in large steps, a few times per thread.
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    TConsole console{std::cin,
                     std::cout,
                     std::cerr,
                     Lintor::Platform::IsTerminal(1),
                     DefaultPluginPath(),
                     Lintor::Platform::IsTerminal(2)};
    // A sanitizer build ends the ordinary way, so that its leak check sees everything freed.
#if !defined(__SANITIZE_ADDRESS__)
    console.ProcessEndsAfter = true;
#endif
    const int status = RunLintor(std::vector<std::string>(argv + 1, argv + argc), console);
    if (!console.ProcessEndsAfter)
        return status;
    // What the check left is the system's to take back; the outputs are written out first.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
