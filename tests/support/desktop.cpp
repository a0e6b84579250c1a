#include "desktop.h"

#include "gameprocess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

void stop(int pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    bool ended = waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 10s);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

Window windowOf(const std::string& id) {
    return static_cast<Window>(std::stoul(id));
}

} // namespace

Desktop::Desktop(int width, int height) : screenSize(width, height) {
    if (const char* current = std::getenv("DISPLAY")) {
        previousDisplay = current;
        hadDisplay = true;
    }
    startScreen(width, height);
    if (!display)
        return;
    setenv("DISPLAY", name().c_str(), 1);
    startWindowManager();
}

Desktop::~Desktop() {
    if (display)
        XCloseDisplay(display);
    stop(windowManagerPid);
    stop(screenPid);
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
void Desktop::startScreen(int width, int height) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(pipeEnds[1]);
    screenPid = fork();
    if (screenPid == 0) {
        ::close(pipeEnds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(pipeEnds[1]);
    // Read up to the end of the line: Xvfb stops when it cannot write all of it.
    std::string text;
    char c = 0;
    while (text.size() < 16 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        text += c;
    ::close(pipeEnds[0]);
    if (screenPid <= 0 || text.empty())
        return;
    number = std::stoi(text);
    display = XOpenDisplay(name().c_str());
}

// Openbox marks the screen as managed (_NET_SUPPORTING_WM_CHECK) once it is ready.
void Desktop::startWindowManager() {
    windowManagerPid = fork();
    if (windowManagerPid == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    managed = waitUntil(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &items, &left, &data);
            bool found = data && items == 1;
            if (data)
                XFree(data);
            return found;
        },
        20s);
}

std::string Desktop::problem() const {
    if (number < 0)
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
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void Desktop::unmaximise(const std::string& window) const {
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
    const long fromPager = 2;
    sendToRoot(window, "_NET_CLOSE_WINDOW", CurrentTime, fromPager);
}
