#include "plugin/UApplication.h"

#include <cstdlib>
#include <cstring>

#include <QApplication>

#include "plugin/UProgressDialog.h"

namespace Lintor {

namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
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
    return HasEnv("QT_QPA_PLATFORM") || HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

bool EnsureApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance())
        return qobject_cast<QApplication*>(existing) != nullptr;
    if (!MayShowWindows())
        return false;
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
