/*
 * Starts a window manager on a virtual screen and acts there as an ordinary X client, through one
 * connection that the destructor closes. State is read from the server as window attributes and
 * properties, while most changes are asked for with client messages to the root window. Requests
 * return once sent, not once carried out, so a caller has to poll the queries to see the effect.
 * If the constructor stops early the display stays null, and the window calls must not be used.
 */
#include "desktop.h"

#include "gameprocess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

Window windowOf(const std::string& id) {
    // Ids are read as decimal: "0x1f" would give 0, and text that does not start with a number
    // throws.
    return static_cast<Window>(std::stoul(id));
}

} // namespace

Desktop::Desktop(int width, int height) : screen(width, height) {
    if (!screen.ready())
        return;
    display = XOpenDisplay(name().c_str());
    if (display)
        startWindowManager();
}

Desktop::~Desktop() {
    if (display)
        XCloseDisplay(display);
    // An id still at -1, when no window manager was started, is ignored here. The screen is a
    // member, so it outlives this body and the server is still up while openbox ends.
    endProgram(windowManagerPid, SIGTERM);
}

// Openbox marks the screen as managed (_NET_SUPPORTING_WM_CHECK) once it is ready.
void Desktop::startWindowManager() {
    windowManagerPid = startProgram({"openbox", "--sm-disable"}, {}, "/dev/null");
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    managed = waitUntil(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &items, &left, &data);
            // Until the property exists the call succeeds with no items, so the wait goes on.
            bool found = data && items == 1;
            if (data)
                XFree(data);
            return found;
        },
        20s);
}

std::string Desktop::problem() const {
    if (!screen.ready())
        return "Xvfb did not start";
    if (!display)
        return "no connection to the virtual screen " + name();
    if (!managed)
        return "openbox did not take over the virtual screen " + name();
    return "";
}

glm::ivec4 Desktop::geometry(const std::string& window) const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, windowOf(window), &attributes))
        return glm::ivec4(0);
    // The attributes give a position relative to the parent, which is the frame once the window
    // manager has reparented the window, so the client area's own corner is translated to root
    // coordinates.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, windowOf(window), DefaultRootWindow(display), 0, 0, &x, &y,
                          &child);
    return glm::ivec4(x, y, attributes.width, attributes.height);
}

bool Desktop::hasState(const std::string& window, const char* state) const {
    Atom wanted = XInternAtom(display, state, False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, windowOf(window), XInternAtom(display, "_NET_WM_STATE", False), 0,
                       64, False, XA_ATOM, &type, &format, &items, &left, &data);
    bool found = false;
    // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, hence the cast to
    // Atom rather than to a 32-bit type.
    for (unsigned long i = 0; data && i < items; i++)
        found = found || reinterpret_cast<Atom*>(data)[i] == wanted;
    if (data)
        XFree(data);
    return found;
}

bool Desktop::maximised(const std::string& window) const {
    return hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool Desktop::minimised(const std::string& window) const {
    return hasState(window, "_NET_WM_STATE_HIDDEN");
}

// EWMH requests, as a pager or the frame of the window sends them.
void Desktop::sendToRoot(const std::string& window, const char* message, long a, long b,
                         long c) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowOf(window);
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    // This mask delivers the event to the client that redirects the root's children, which is the
    // window manager.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void Desktop::unmaximise(const std::string& window) const {
    // Both axes travel in one message, so they are dropped together.
    const long remove = 0;
    sendToRoot(window, "_NET_WM_STATE", remove,
               static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
               static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
}

void Desktop::place(const std::string& window, glm::ivec4 area) const {
    XMoveResizeWindow(display, windowOf(window), area.x, area.y, static_cast<unsigned>(area.z),
                      static_cast<unsigned>(area.w));
    XFlush(display);
}

void Desktop::minimise(const std::string& window) const {
    sendToRoot(window, "WM_CHANGE_STATE", IconicState);
}

void Desktop::restore(const std::string& window) const {
    const long fromPager = 2;
    sendToRoot(window, "_NET_ACTIVE_WINDOW", fromPager, CurrentTime);
}

void Desktop::close(const std::string& window) const {
    // Here the time comes first and the source second, the reverse of _NET_ACTIVE_WINDOW.
    const long fromPager = 2;
    sendToRoot(window, "_NET_CLOSE_WINDOW", CurrentTime, fromPager);
}
