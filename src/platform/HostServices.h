#pragma once

#include <string>

// The few process and file services the stand-in host needs beyond the standard library.
namespace Lintor::Platform {

// True when the standard stream (1 = output, 2 = error) is a terminal.
bool IsTerminal(int standardStream);

// Sets an environment variable for this process and what it loads from now on.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

} // namespace Lintor::Platform
