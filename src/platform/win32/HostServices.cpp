#include "platform/HostServices.h"

#include <io.h>

#include "WindowsApi.h"

// windows.h names its own function so; ours is the one declared in HostServices.h.
#undef SetEnvironmentVariable

namespace Lintor::Platform {

bool IsTerminal(int standardStream) {
    return _isatty(standardStream) != 0;
}

// The process environment, where a host in this process reads it with GetEnvironmentVariable.
bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
    return SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}

} // namespace Lintor::Platform
