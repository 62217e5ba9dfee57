#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/UVersionInfo.h"
#include "platform/SystemInfo.h"

// What the About box shows, without the window: product title, version and copyright lines,
// the processor, operating-system and memory lines, and the addresses its links open.
namespace Kelvo::Common {

// FileDescription, else the application's title; a leading maker word "Kelvo " is dropped
// (elsewhere in the title it stays).
std::u16string AboutProductTitle(std::u16string_view fileDescription,
                                 std::u16string_view applicationTitle);
// "Version 1.0 Build (0.16)" from the fixed block's product version; 1, 0, 0, 0 without one.
std::u16string AboutVersionCaption(const TFixedFileInfo* info);
// LegalCopyright when there is one, else the template with its %d filled with the year.
std::u16string AboutCopyrightCaption(std::u16string_view legalCopyright,
                                     std::u16string_view copyrightTemplate, int year);
// "INTEL Pentium Model 30 Stepping 5" for level 6, revision 0x1E05.
std::u16string AboutProcessorCaption(std::uint16_t level, std::uint16_t revision);

// The operating system as the version line names it.
struct TOsVersion {
    std::u16string Name;
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Build = 0;
    std::u16string ServicePack;
};

enum class TWindowsPlatform : std::uint8_t { Win9x, NT };
// The name of a Windows version ("Windows XP", "Windows 7", ...; "Windows" when unknown).
std::u16string WindowsVersionName(TWindowsPlatform platform, std::uint32_t major,
                                  std::uint32_t minor, bool workstation);
// The kernel in place of the Windows name: "Linux 6.1.0-18-amd64", build from the kernel
// version's "#N", the rest of the kernel version as the service-pack text.
TOsVersion KernelOsVersion(const Lintor::Platform::TKernelVersion& kernel);
// "%s Build %d  %s" for a named version, "%s %d.%d Build %d  %s" for "Windows NT" and
// "Windows".
std::u16string AboutOsVersionCaption(const TOsVersion& version);

// Bytes as whole kilobytes with the locale's thousands separators.
std::u16string AboutMemoryCaption(std::uint64_t bytes);

// The web map search for the two address lines: blanks become "+", put into the template's %s.
std::u16string AboutMapAddress(std::u16string_view mapTemplate, std::u16string_view line1,
                               std::u16string_view line2);

// Everything the About box fills in from a module file (empty: this program's own module),
// the machine and the clock.
struct TAboutTexts {
    std::u16string ProductName;
    std::u16string Version;
    std::u16string Copyright;
    std::u16string Processor;
    std::u16string WinVer;
    std::u16string PhysicalTotal;
    std::u16string PhysicalAvailable;
    std::u16string PagingTotal;
    std::u16string PagingAvailable;
    std::u16string Comments;
};
TAboutTexts ReadAboutTexts(const std::string& fileName, std::u16string_view applicationTitle);

// The desktop's system information program, or empty when there is none.
std::string SystemInfoProgram();

} // namespace Kelvo::Common
