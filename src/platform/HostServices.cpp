#include "HostServices.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lintor::Platform {

bool IsTerminal(int standardStream) {
    return isatty(standardStream) == 1;
}

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::optional<std::string> FileIdentity(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}

} // namespace Lintor::Platform
