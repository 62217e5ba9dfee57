#pragma once

#include <iostream>
#include <string>
#include <vector>

// The lintor program as a function: its commands, options, messages and exit status.
namespace Lintor::Host {

// What a run of lintor reads from and writes to, and where it finds the plug-in by default.
struct TConsole {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    bool OutIsTerminal = false;
    std::string DefaultPlugin;
    bool ErrIsTerminal = false;
    // Set by a program that ends as soon as the command returns: the command may leave what it
    // holds to the end of the process instead of freeing it.
    bool ProcessEndsAfter = false;
};

// The arguments after the program name; returns the exit status (0, 1 or 2).
int RunLintor(std::vector<std::string> arguments, TConsole& console);

} // namespace Lintor::Host
