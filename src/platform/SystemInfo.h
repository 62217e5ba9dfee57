#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the About box tells about the machine: processor, kernel, memory, and where a program
// of the desktop lies.
namespace Lintor::Platform {

// Level is the processor family; Revision holds the model in its high byte and the stepping
// in its low byte. Both 0 when the system does not say.
struct TProcessorInfo {
    std::uint16_t Level = 0;
    std::uint16_t Revision = 0;
};
TProcessorInfo ProcessorInfo();
// The first processor's "cpu family", "model" and "stepping" of a /proc/cpuinfo text.
TProcessorInfo ParseCpuInfo(std::string_view text);

// The kernel's name ("Linux"), release ("6.1.0-18-amd64") and version ("#1 SMP ...").
struct TKernelVersion {
    std::string Name;
    std::string Release;
    std::string Version;
};
TKernelVersion KernelVersion();

// Physical memory and swap, in bytes.
struct TMemoryStatus {
    std::uint64_t TotalPhys = 0;
    std::uint64_t AvailPhys = 0;
    std::uint64_t TotalPageFile = 0;
    std::uint64_t AvailPageFile = 0;
};
std::optional<TMemoryStatus> MemoryStatus();

// The executable file that a program name without a folder starts through $PATH, or empty.
std::string FindProgram(std::string_view name);

} // namespace Lintor::Platform
