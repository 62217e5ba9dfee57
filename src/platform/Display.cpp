/*
 * Probes X and Wayland servers by opening a real client connection. The X connection stays open
 * until its object is destroyed, while the Wayland one is closed again before the result is
 * returned.
 */
#include "platform/Display.h"

#include <cstdlib>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace Lintor::Platform {

TX11DisplayHold::TX11DisplayHold(const std::string& display) {
    int screen = 0;
    xcb_connection_t* connection =
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
    // A failed connect still returns an object, in its error state.
    if (connection && xcb_connection_has_error(connection) == 0)
        Connection = connection;
    else if (connection)
        xcb_disconnect(connection);
}

TX11DisplayHold::~TX11DisplayHold() {
    if (Connection)
        xcb_disconnect(static_cast<xcb_connection_t*>(Connection));
}

bool WaylandDisplayReachable(const std::string& display) {
    if (display.empty()) {
        // An explicit display name skips this check, because the inherited socket stands for the
        // default display only.
        const char* socket = std::getenv("WAYLAND_SOCKET");
        if (socket && *socket)
            return true;
    }
    // Null, unlike an empty string, makes the client library choose the display itself.
    wl_display* connection = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (!connection)
        return false;
    wl_display_disconnect(connection);
    return true;
}

} // namespace Lintor::Platform
