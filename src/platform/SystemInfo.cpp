/*
 * Collects facts about the machine from /proc/cpuinfo, uname, sysinfo and $PATH. ProcessorInfo
 * only fetches the text and leaves the reading to ParseCpuInfo, which works on any string and
 * needs no system call. What cannot be found out comes back as zeros, empty strings or nullopt.
 */
#include "platform/SystemInfo.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Lintor::Platform {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Accepts the text only when it is a number from end to end: "158" gives 158, while "", "-1",
// "15x" and a value too large for unsigned give nullopt.
std::optional<unsigned> Number(std::string_view text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

TProcessorInfo ParseCpuInfo(std::string_view text) {
    std::optional<unsigned> family, model, stepping;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A blank line ends the first processor's block.
        if (Trim(line).empty()) {
            // Blank lines before the first number found are skipped, not taken as the end of a
            // block.
            if (family || model || stepping)
                break;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view key = Trim(line.substr(0, colon));
        std::string_view value = Trim(line.substr(colon + 1));
        // Keys are compared whole, so "model name" is not mistaken for "model". A value that is no
        // number leaves its field unset, and a later line may still fill it.
        if (key == "cpu family" && !family)
            family = Number(value);
        else if (key == "model" && !model)
            model = Number(value);
        else if (key == "stepping" && !stepping)
            stepping = Number(value);
    }
    TProcessorInfo info;
    info.Level = static_cast<std::uint16_t>(family.value_or(0));
    // Model 158 (0x9E) and stepping 10 (0x0A) give 0x9E0A. The masks keep a larger model or
    // stepping from spilling into the other byte or past 16 bits.
    info.Revision =
        static_cast<std::uint16_t>((model.value_or(0) & 0xFF) << 8 | (stepping.value_or(0) & 0xFF));
    return info;
}

TProcessorInfo ProcessorInfo() {
    // /proc files report no size, so they are read as a stream.
    std::string text;
    if (FILE* file = std::fopen("/proc/cpuinfo", "re")) {
        char buffer[4096];
        std::size_t got;
        // The size limit bounds the text on machines with many processors; the parser needs just
        // the first block.
        while (text.size() < (1u << 20) && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return ParseCpuInfo(text);
}

TKernelVersion KernelVersion() {
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return {names.sysname, names.release, names.version};
}

std::optional<TMemoryStatus> MemoryStatus() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return std::nullopt;
    // The counts are in blocks of mem_unit bytes; a unit of 0 is taken as single bytes.
    std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    TMemoryStatus status;
    status.TotalPhys = info.totalram * unit;
    status.AvailPhys = info.freeram * unit;
    status.TotalPageFile = info.totalswap * unit;
    status.AvailPageFile = info.freeswap * unit;
    return status;
}

std::string FindProgram(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos)
        return {};
    const char* path = std::getenv("PATH");
    std::string_view folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t end = folders.find(':');
        std::string folder(folders.substr(0, end));
        // An empty entry in $PATH, which a shell reads as the current folder, is skipped.
        if (!folder.empty()) {
            std::string candidate = folder + "/" + std::string(name);
            struct stat info {};
            // Folders usually carry the execute bit too, so access alone would accept one; stat
            // follows links, so a link to a program counts.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == std::string_view::npos)
            return {};
        folders.remove_prefix(end + 1);
    }
}

} // namespace Lintor::Platform
