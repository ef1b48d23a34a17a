/*
 * Sets and clears the X11 hints that keep a window out of the taskbar and the pager.
 * SetSkipTaskbar records the wish on the QWindow, where SkipsTaskbar reads it back, and then takes
 * one of two routes: a message to the window manager for a visible window, or a direct edit of the
 * window's state property. Connection gives null off X11, and the functions that need the display
 * stop there.
 */
#include "platform/DesktopWindow.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const SkipTaskbarProperty = "tickwellSkipTaskbar";

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request fails. The reply belongs to the caller and is freed here.
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether a window manager that follows the EWMH runs: then it owns
// _NET_WM_STATE of mapped windows and must be asked by a message.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
    xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    auto cookie = xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    // One window id takes four bytes; a property that is not set gives a length of 0. Freeing a
    // null reply below does nothing.
    bool runs = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return runs;
}

} // namespace

bool IsX11() {
    return Connection() != nullptr;
}

bool SkipsTaskbar(const QWindow* window) {
    return window && window->property(SkipTaskbarProperty).toBool();
}

void SetSkipTaskbar(QWindow* window, bool skip) {
    if (!window)
        return;
    // Recorded before the test for X11, so that SkipsTaskbar answers on other platforms too.
    window->setProperty(SkipTaskbarProperty, skip);
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    // winId() creates the native window if there is none yet, which lets the hints be set before
    // the first show.
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    xcb_atom_t wanted[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                           Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (window->isVisible() && WindowManagerRuns(c, root)) {
        // A mapped window asks the window manager (EWMH client message).
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        // One message carries both atoms, so the taskbar and pager hints change together.
        event.data.data32[0] = skip ? 1 : 0; // add or remove
        event.data.data32[1] = wanted[0];
        event.data.data32[2] = wanted[1];
        event.data.data32[3] = 1; // from an application
        // Sent to the root window with the substructure masks, because that is where a window
        // manager listens for such requests.
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        // Before mapping (or with no window manager), the property itself;
        // keep what Qt or others put there.
        auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        std::vector<xcb_atom_t> atoms;
        if (reply) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes: 8 bytes make two atoms.
            atoms.assign(data, data + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
            std::free(reply);
        }
        // Adds an atom only when it is missing and erases it only when it is there, so repeated
        // calls make no duplicates and other atoms keep their order.
        for (xcb_atom_t a : wanted) {
            if (a == XCB_ATOM_NONE)
                continue;
            auto found = std::find(atoms.begin(), atoms.end(), a);
            if (skip && found == atoms.end())
                atoms.push_back(a);
            else if (!skip && found != atoms.end())
                atoms.erase(found);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    }
    // xcb only queues requests; without the flush the change could wait in the buffer.
    xcb_flush(c);
}

void FlushDisplay() {
    if (xcb_connection_t* c = Connection())
        xcb_flush(c);
}
