#include "common/UBaseAboutBoxTexts.h"

#include <charconv>
#include <cstdio>

#include "common/UBuildSettings.h"
#include "platform/Charset.h"
#include "platform/DynamicLibrary.h"
#include "platform/Locale.h"
#include "platform/System.h"
#include "platform/SystemInfo.h"

namespace Kelvo::Common {
namespace {

namespace pf = Lintor::Platform;

// The template with its first Placeholder replaced; the rest of the template is taken as
// text, so a stray "%" in a setting cannot reach a formatting function.
std::u16string Fill(std::u16string_view format, std::u16string_view placeholder,
                    std::u16string_view value) {
    std::u16string text(format);
    // Only the first match is replaced and the inserted value is not searched again, so a value
    // that itself holds "%s" stays as it is. A template without the placeholder comes back
    // unchanged.
    std::size_t at = text.find(placeholder);
    if (at != std::u16string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// Programs that show the machine's hardware and system, in the order they are looked for.
constexpr const char* SystemInfoPrograms[] = {"kinfocenter", "hardinfo", "gnome-system-monitor",
                                              "mate-system-monitor", "xfce4-taskmanager"};

} // namespace

// An empty description counts as missing. The leading word is matched together with its blank, so
// a title made of that word alone is kept.
std::u16string AboutProductTitle(std::u16string_view fileDescription,
                                 std::u16string_view applicationTitle) {
    std::u16string title(fileDescription.empty() ? applicationTitle : fileDescription);
    // Only a leading maker word: cutting six characters off a title that merely holds it
    // somewhere would maim the title.
    if (title.starts_with(u"Kelvo "))
        title.erase(0, 6);
    return title;
}

// Each 32-bit half packs two 16-bit numbers, upper one first: MS 0x00020005 and LS 0x0003000C give
// "Version 2.5 Build (3.12)".
std::u16string AboutVersionCaption(const TFixedFileInfo* info) {
    std::uint32_t major = 1, minor = 0, release = 0, build = 0;
    if (info) {
        major = info->ProductVersionMS >> 16;
        minor = info->ProductVersionMS & 0xFFFF;
        release = info->ProductVersionLS >> 16;
        build = info->ProductVersionLS & 0xFFFF;
    }
    return u"Version " + pf::FormatDecimal(major) + u"." + pf::FormatDecimal(minor) + u" Build (" +
           pf::FormatDecimal(release) + u"." + pf::FormatDecimal(build) + u")";
}

std::u16string AboutCopyrightCaption(std::u16string_view legalCopyright,
                                     std::u16string_view copyrightTemplate, int year) {
    if (!legalCopyright.empty())
        return std::u16string(legalCopyright);
    // The year must not be negative: the cast would turn it into a huge number.
    return Fill(copyrightTemplate, u"%d", pf::FormatDecimal(static_cast<std::uint64_t>(year)));
}

// The revision's high byte is the model, its low byte the stepping. Below level 5 the model
// becomes a letter counted from A: level 4 with revision 0x0103 ends in "80486 B3".
std::u16string AboutProcessorCaption(std::uint16_t level, std::uint16_t revision) {
    std::u16string name = u"INTEL ";
    name += level == 3 ? u"80386" : level == 4 ? u"80486" : u"Pentium";
    const unsigned high = revision >> 8, low = revision & 0xFF;
    if (level >= 5)
        return name + u" Model " + pf::FormatDecimal(high) + u" Stepping " + pf::FormatDecimal(low);
    return name + u" " + std::u16string(1, static_cast<char16_t>(u'A' + high)) +
           pf::FormatDecimal(low);
}

// The workstation flag matters only for major 6, where it separates desktop from server names.
std::u16string WindowsVersionName(TWindowsPlatform platform, std::uint32_t major,
                                  std::uint32_t minor, bool workstation) {
    if (platform == TWindowsPlatform::Win9x)
        return u"Windows 95";
    if (major < 5)
        return u"Windows NT";
    if (major == 5)
        return minor == 0 ? u"Windows 2000" : minor == 2 ? u"Windows 2003" : u"Windows XP";
    if (major == 6) {
        if (workstation)
            return minor != 0 ? u"Windows 7" : u"Windows Vista";
        return minor != 0 ? u"Windows 2008 R2" : u"Windows 2008";
    }
    return u"Windows";
}

TOsVersion KernelOsVersion(const pf::TKernelVersion& kernel) {
    TOsVersion version;
    std::string name = kernel.Name.empty() ? "Linux" : kernel.Name;
    if (!kernel.Release.empty())
        name += " " + kernel.Release;
    version.Name = pf::Utf8ToUtf16(name);
    // The release's leading numbers ("6.1.0-18-amd64": 6 and 1).
    const char* at = kernel.Release.data();
    const char* end = at + kernel.Release.size();
    // from_chars leaves its target untouched when it finds no digits, so an empty or non-numeric
    // release keeps 0 for both numbers. Minor is tried only when a dot directly follows major.
    auto [afterMajor, majorError] = std::from_chars(at, end, version.Major);
    if (majorError == std::errc() && afterMajor < end && *afterMajor == '.')
        std::from_chars(afterMajor + 1, end, version.Minor);
    // "#1 SMP PREEMPT_DYNAMIC ...": the build count, then what the kernel says of itself.
    std::string_view rest = kernel.Version;
    // For "#12 SMP x" Build becomes 12 and the text left is "SMP x". Without digits after the "#",
    // Build stays 0 and the "#" remains in the text.
    if (!rest.empty() && rest.front() == '#') {
        auto [afterBuild, buildError] =
            std::from_chars(rest.data() + 1, rest.data() + rest.size(), version.Build);
        if (buildError == std::errc())
            rest.remove_prefix(static_cast<std::size_t>(afterBuild - rest.data()));
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
    }
    version.ServicePack = pf::Utf8ToUtf16(rest);
    return version;
}

std::u16string AboutOsVersionCaption(const TOsVersion& version) {
    // A name such as "Linux 6.1.0-18-amd64" already holds its release, so adding major and minor
    // would show them twice.
    if (version.Name != u"Windows NT" && version.Name != u"Windows")
        return version.Name + u" Build " + pf::FormatDecimal(version.Build) + u"  " +
               version.ServicePack;
    return version.Name + u" " + pf::FormatDecimal(version.Major) + u"." +
           pf::FormatDecimal(version.Minor) + u" Build " + pf::FormatDecimal(version.Build) +
           u"  " + version.ServicePack;
}

// Dividing as double hands any fraction to FormatGrouped: 1536 bytes are passed on as 1.5.
std::u16string AboutMemoryCaption(std::uint64_t bytes) {
    return pf::FormatGrouped(static_cast<double>(bytes) / 1024.0);
}

std::u16string AboutMapAddress(std::u16string_view mapTemplate, std::u16string_view line1,
                               std::u16string_view line2) {
    // Joined before the blanks are replaced, so the separator becomes "+" too: "5 Main St" and
    // "Town" give "5+Main+St+Town".
    std::u16string address = std::u16string(line1) + u" " + std::u16string(line2);
    for (char16_t& c : address)
        if (c == u' ')
            c = u'+';
    return Fill(mapTemplate, u"%s", address);
}

TAboutTexts ReadAboutTexts(const std::string& fileName, std::u16string_view applicationTitle) {
    // Resolved once, so the strings and the fixed block come from the same module.
    const std::string module = fileName.empty() ? pf::ModuleFileName() : fileName;
    TVersionStrings strings;
    ReadVersionStrings(module, strings);
    TAboutTexts texts;
    texts.ProductName = AboutProductTitle(strings.FileDescription, applicationTitle);
    TFixedFileInfo fixed;
    texts.Version = AboutVersionCaption(ReadFixedVersion(module, fixed) ? &fixed : nullptr);
    texts.Copyright = AboutCopyrightCaption(strings.LegalCopyright,
                                            BuildSettings::CopyrightTemplate, pf::CurrentYear());
    const pf::TProcessorInfo processor = pf::ProcessorInfo();
    texts.Processor = AboutProcessorCaption(processor.Level, processor.Revision);
    texts.WinVer = AboutOsVersionCaption(KernelOsVersion(pf::KernelVersion()));
    // Without a memory reading the four captions stay empty instead of showing zeros.
    if (std::optional<pf::TMemoryStatus> memory = pf::MemoryStatus()) {
        texts.PhysicalTotal = AboutMemoryCaption(memory->TotalPhys);
        texts.PhysicalAvailable = AboutMemoryCaption(memory->AvailPhys);
        texts.PagingTotal = AboutMemoryCaption(memory->TotalPageFile);
        texts.PagingAvailable = AboutMemoryCaption(memory->AvailPageFile);
    }
    texts.Comments = strings.Comments;
    return texts;
}

// The table's order is the preference: the first program FindProgram locates wins, and its path is
// returned rather than the bare name.
std::string SystemInfoProgram() {
    for (const char* name : SystemInfoPrograms)
        if (std::string path = pf::FindProgram(name); !path.empty())
            return path;
    return {};
}

} // namespace Kelvo::Common
