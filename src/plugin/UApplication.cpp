#include "plugin/UApplication.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QtGlobal>

#include "core/UReviewMode.h"
#include "platform/Display.h"
#include "platform/DynamicLibrary.h"
#include "plugin/UProgressDialog.h"

namespace Lintor {

namespace {

// The toolkit stays in the process once the module has loaded it: its libraries keep global
// state (allocated at their load, registered with the process) that an unload would lose or
// leave dangling, and a later load finds them in place.
[[maybe_unused]] const bool ToolkitResident =
    Platform::KeepLibraryResident(reinterpret_cast<const void*>(&qVersion));

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The file of a platform plug-in of the toolkit, as Debian installs them.
std::string PluginFileOf(const std::string& platform) {
    if (platform == "wayland")
        return "libqwayland-generic.so";
    return "libq" + platform + ".so";
}

// The non-empty items of a list whose items are parted by the separator.
std::vector<std::string> ListItems(const std::string& list, char separator) {
    std::vector<std::string> items;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = std::min(list.find(separator, start), list.size());
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool PluginInstalled(const std::string& platform) {
    std::vector<std::string> folders;
    for (const char* variable : {"QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"}) {
        const char* subfolder = std::strcmp(variable, "QT_PLUGIN_PATH") == 0 ? "/platforms" : "";
        for (const std::string& folder : ListItems(Env(variable), ':'))
            folders.push_back(folder + subfolder);
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    std::error_code error;
    for (const std::string& folder : folders)
        if (std::filesystem::is_regular_file(folder + "/" + PluginFileOf(platform), error))
            return true;
    return false;
}

// Whether the toolkit can start on the named platform without ending the process: only the
// platforms known here, only with their plug-in installed and their display reachable.
// An X display found reachable is held from the probe on, so that it cannot reset (as an X
// server does when its last client leaves) before the toolkit has connected.
bool PlatformUsable(const std::string& name, std::optional<Platform::TX11DisplayHold>& hold) {
    const bool known = name == "offscreen" || name == "minimal" || name == "xcb" ||
                       name == "wayland" || name.rfind("wayland-", 0) == 0;
    if (!known || !PluginInstalled(name))
        return false;
    if (name == "xcb") {
        hold.emplace();
        if (!hold->Reachable())
            hold.reset();
        return hold.has_value();
    }
    if (name.rfind("wayland", 0) == 0)
        return Platform::WaylandDisplayReachable();
    return true;
}

// The platform chosen, with its X display held when that is where the toolkit goes.
std::string ChooseWindowPlatform(std::optional<Platform::TX11DisplayHold>& hold) {
    std::vector<std::string> candidates;
    if (std::string requested = Env("QT_QPA_PLATFORM"); !requested.empty()) {
        // "name:options;name:options": the first one that can start.
        candidates = ListItems(requested, ';');
    } else {
        candidates.push_back("xcb");
        if (!Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty())
            candidates.push_back("wayland");
    }
    for (const std::string& candidate : candidates)
        if (PlatformUsable(candidate.substr(0, candidate.find(':')), hold))
            return candidate;
    return {};
}

// The arguments of an application made here. Both stay for the process, like the toolkit: the
// next load of the module finds the application in place, and deleting it at exit would crash
// in the toolkit's own clean-up, which may already have run.
struct TApplicationArguments {
    int Count = 3;
    std::string Name = "LintorQASpellerH_de_DE";
    std::string Option = "-platform";
    std::string Platform;
    char* Values[4] = {};
};

} // namespace

std::string WindowPlatform() {
    std::optional<Platform::TX11DisplayHold> hold;
    return ChooseWindowPlatform(hold);
}

bool MayShowWindows() {
    return !ReviewConfirmedUnattended() && !WindowPlatform().empty();
}

bool EnsureApplication() {
    // Windows live on the application's own thread only.
    if (QCoreApplication* existing = QCoreApplication::instance())
        return qobject_cast<QApplication*>(existing) != nullptr &&
               existing->thread() == QThread::currentThread();
    if (ReviewConfirmedUnattended())
        return false;
    // The platform probed is the one the toolkit starts with, whatever its own defaults.
    std::optional<Platform::TX11DisplayHold> hold;
    std::string platform = ChooseWindowPlatform(hold);
    if (platform.empty())
        return false;
    auto* arguments = new TApplicationArguments;
    arguments->Platform = std::move(platform);
    arguments->Values[0] = arguments->Name.data();
    arguments->Values[1] = arguments->Option.data();
    arguments->Values[2] = arguments->Platform.data();
    new QApplication(arguments->Count, arguments->Values);
    return true;
}

void ProcessPendingMessages() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

} // namespace Lintor
