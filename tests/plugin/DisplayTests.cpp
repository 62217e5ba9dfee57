// Displays that are named but cannot be used: the toolkit must not be started on them, because
// it would end the host's process. Each environment is tried in a process of its own.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"
#include "TestModule.h"
#include "platform/Display.h"
#include "plugin/UApplication.h"
#include "plugin/UProgressDialog.h"

namespace fs = std::filesystem;
using namespace Lintor;

namespace {

using TEnvironment = std::vector<std::pair<const char*, std::string>>;

// Only what the case names is set of the variables that choose a display.
void SetEnvironment(const TEnvironment& environment, const std::string& runtimeFolder) {
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "LINTOR_REVIEW"})
        unsetenv(name);
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    for (const auto& [name, value] : environment)
        setenv(name, value.c_str(), 1);
}

// A socket file nobody listens on, as a crashed display server leaves it.
void MakeStaleSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    unlink(path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
    close(fd);
}

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime = fs::path(TmpDir.Path) / "runtime";
        fs::create_directories(Runtime);
        fs::permissions(Runtime, fs::perms::owner_all);
        std::ofstream(Runtime / "not-a-socket") << "x";
    }
    void TearDown() override { RemoveStaleSocket(); }

    void RemoveStaleSocket() {
        if (!StaleXSocket.empty())
            unlink(StaleXSocket.c_str());
        StaleXSocket.clear();
    }

    // Runs the body in a child process that must end normally with status 0. The child runs
    // the test again up to here, with a stale socket of its own, which it removes itself.
    void InChild(const std::function<void()>& body) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                body();
                RemoveStaleSocket();
                std::exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }

    // A display number of this process's own, with a stale socket in its place.
    std::string StaleXDisplay() {
        const int number = 900 + getpid() % 97;
        StaleXSocket = "/tmp/.X11-unix/X" + std::to_string(number);
        fs::create_directories("/tmp/.X11-unix");
        MakeStaleSocket(StaleXSocket);
        return ":" + std::to_string(number);
    }

    struct TCase {
        const char* Name;
        TEnvironment Environment;
        std::string Platform; // what the toolkit is started with, empty for none
    };
    std::vector<TCase> Cases() {
        const std::string notASocket = (Runtime / "not-a-socket").string();
        return {
            {"nothing", {}, ""},
            {"DISPLAY=bogus", {{"DISPLAY", "bogus"}}, ""},
            {"DISPLAY=127.0.0.1:77", {{"DISPLAY", "127.0.0.1:77"}}, ""},
            {"stale local X socket", {{"DISPLAY", StaleXDisplay()}}, ""},
            {"WAYLAND_DISPLAY at a file", {{"WAYLAND_DISPLAY", notASocket}}, ""},
            {"WAYLAND_DISPLAY named, not there", {{"WAYLAND_DISPLAY", "wayland-lintor-9"}}, ""},
            {"WAYLAND_DISPLAY a file in the runtime folder",
             {{"WAYLAND_DISPLAY", "not-a-socket"}},
             ""},
            {"QT_QPA_PLATFORM=xcb without a display", {{"QT_QPA_PLATFORM", "xcb"}}, ""},
            {"QT_QPA_PLATFORM=xcb, bad display",
             {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "bogus"}},
             ""},
            {"QT_QPA_PLATFORM=bogus", {{"QT_QPA_PLATFORM", "bogus"}}, ""},
            {"QT_QPA_PLATFORM=eglfs", {{"QT_QPA_PLATFORM", "eglfs"}}, ""},
            {"QT_QPA_PLATFORM=wayland, file as display",
             {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", notASocket}},
             ""},
            {"QT_QPA_PLATFORM=offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, "offscreen"},
            {"QT_QPA_PLATFORM=minimal", {{"QT_QPA_PLATFORM", "minimal"}}, "minimal"},
            {"options kept",
             {{"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}},
             "offscreen:fontengine=freetype"},
            {"first usable of a list",
             {{"QT_QPA_PLATFORM", "bogus;xcb;offscreen"}, {"DISPLAY", "bogus"}},
             "offscreen"},
        };
    }

    TTestTmpDir TmpDir;
    fs::path Runtime;
    std::string StaleXSocket;
};

} // namespace

TEST_F(Display, UnusableDisplaysMeanNoWindow) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        InChild([&] {
            SetEnvironment(c.Environment, Runtime.string());
            EXPECT_EQ(WindowPlatform(), c.Platform);
            EXPECT_EQ(MayShowWindows(), !c.Platform.empty());
            EXPECT_EQ(EnsureApplication(), !c.Platform.empty());
            // The progress window works either way.
            TProgressDialog dialog;
            dialog.Show();
            EXPECT_EQ(dialog.IsVisible(), !c.Platform.empty());
        });
    }
}

TEST_F(Display, ModuleRunSurvivesEveryUnusableDisplay) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        InChild([&] {
            SetEnvironment(c.Environment, Runtime.string());
            TQAModule module;
            module.Open();
            ASSERT_NE(module.Handle, nullptr) << module.Error;
            // Where a display can be used the progress window opens at ProcessBegin; no result
            // is asked for, which would open the review window and wait for its user.
            module.ProcessBegin(1, 0);
            for (int i = 0; i < 50; ++i)
                EXPECT_EQ(module.ProcessSegment(1, nullptr, nullptr, u"x", u"Apfelq", i), 0);
            module.ProcessEnd(1);
            module.Close();
        });
    }
}

TEST_F(Display, ReachableXDisplayIsUsed) {
    if (!fs::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "no Xvfb";
    const int number = 800 + getpid() % 97;
    const std::string display = ":" + std::to_string(number);
    pid_t server = fork();
    if (server == 0) {
        execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0",
              "640x480x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    // A client of the test's own stays connected, as on a desktop: an X server resets when its
    // last client leaves, and refuses connections meanwhile.
    std::optional<Platform::TX11DisplayHold> client;
    for (int i = 0; i < 200 && !client; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        client.emplace(display);
        if (!client->Reachable())
            client.reset();
    }
    if (!client) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        GTEST_SKIP() << "Xvfb did not start on " << display;
    }
    // A plain child: the body must not run again in a re-executed one, which would start a
    // server of its own.
    pid_t child = fork();
    if (child == 0) {
        SetEnvironment({{"DISPLAY", display}}, Runtime.string());
        bool used = WindowPlatform() == "xcb" && EnsureApplication();
        TProgressDialog dialog;
        dialog.Show();
        _exit(used && dialog.IsVisible() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    client.reset();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
