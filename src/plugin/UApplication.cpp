#include "plugin/UApplication.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <QApplication>

#include "plugin/UProgressDialog.h"

namespace Lintor {

namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A local X display or a Wayland display whose socket is missing would make the toolkit end
// the host's process, so such a display counts as none. Remote X displays are trusted.
bool DisplayReachable() {
    std::error_code error;
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        std::string name = display;
        if (name[0] != ':')
            return true;
        std::string number = name.substr(1, name.find('.') - 1);
        if (std::filesystem::exists("/tmp/.X11-unix/X" + number, error))
            return true;
    }
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        std::filesystem::path socket = wayland;
        if (socket.is_relative()) {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            if (!runtime || !*runtime)
                return false;
            socket = std::filesystem::path(runtime) / socket;
        }
        return std::filesystem::exists(socket, error);
    }
    return false;
}

// Owns the application created here; destroys it at unload, after the windows living in it.
struct TOwnedApplication {
    QApplication* Application = nullptr;
    ~TOwnedApplication() {
        FreeProgressDialog();
        delete Application;
    }
};

TOwnedApplication& OwnedApplication() {
    static TOwnedApplication owned;
    return owned;
}

} // namespace

bool MayShowWindows() {
    const char* review = std::getenv("LINTOR_REVIEW");
    if (review && std::strcmp(review, "confirm") == 0)
        return false;
    return HasEnv("QT_QPA_PLATFORM") || DisplayReachable();
}

bool EnsureApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance())
        return qobject_cast<QApplication*>(existing) != nullptr;
    if (!MayShowWindows())
        return false;
    // The toolkit keeps references to both for the application's life.
    static int argc = 1;
    static char name[] = "LintorQASpellerH_de_DE";
    static char* argv[] = {name, nullptr};
    OwnedApplication().Application = new QApplication(argc, argv);
    return true;
}

void ProcessPendingMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace Lintor
