#pragma once

#include <string>

// Whether a display server can really be reached, asked with the display system's own client
// library before any toolkit is started (a toolkit that cannot open its display ends the
// process).
namespace Lintor::Platform {

// A connection to an X display (empty: $DISPLAY), held while the object lives. An X server
// whose last client leaves resets and refuses connections for a moment: held while the
// toolkit connects, it keeps the server up for the toolkit.
class TX11DisplayHold {
public:
    explicit TX11DisplayHold(const std::string& display = {});
    ~TX11DisplayHold();
    TX11DisplayHold(const TX11DisplayHold&) = delete;
    TX11DisplayHold& operator=(const TX11DisplayHold&) = delete;

    bool Reachable() const { return Connection != nullptr; }

private:
    void* Connection = nullptr;
};

// Connects to the Wayland display named (empty: $WAYLAND_DISPLAY, else "wayland-0") and
// disconnects again. A display handed over as an open socket ($WAYLAND_SOCKET) counts as
// reachable without a probe, which would use it up.
bool WaylandDisplayReachable(const std::string& display = {});

} // namespace Lintor::Platform
