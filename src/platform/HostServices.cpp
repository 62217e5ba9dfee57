/*
 * Thin wrappers over POSIX calls; SetEnvironmentVariable replaces a value that is already set.
 */
#include "HostServices.h"

#include <stdlib.h>
#include <unistd.h>

namespace Lintor::Platform {

bool IsTerminal(int standardStream) {
    return isatty(standardStream) == 1;
}

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

} // namespace Lintor::Platform
