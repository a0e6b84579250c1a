/*
 * Finds the game's window by running xdotool through the shell, then drives it with simulated
 * input, import captures and plain Xlib requests. find polls for the id on which focusing,
 * capturing and closing depend. Key presses and clicks call focus first, because their input goes
 * to the display and not to a named window.
 */
#include "gamewindow.h"

#include "gameprocess.h"

#include <X11/Xlib.h>

#include <chrono>

GameWindow GameWindow::find(int pid, const std::string& titlePattern, int timeoutMs) {
    GameWindow window;
    std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                          " --name '" + titlePattern + "' 2>/dev/null | head -n 1";
    waitUntil(
        [&] {
            window.id = commandOutput(command);
            // The id is put in the middle of later commands, where a trailing newline would cut
            // the command in two.
            while (!window.id.empty() && (window.id.back() == '\n' || window.id.back() == ' '))
                window.id.pop_back();
            return !window.id.empty();
        },
        std::chrono::milliseconds(timeoutMs));
    return window;
}

std::string GameWindow::title() const {
    std::string name = commandOutput("xdotool getwindowname " + id + " 2>/dev/null");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void GameWindow::focus() const {
    commandOutput("xdotool windowfocus " + id + " mousemove --window " + id + " 10 10");
}

void GameWindow::key(const std::string& keys) const {
    focus();
    commandOutput("xdotool key --delay 60 " + keys);
}

void GameWindow::keyDown(const std::string& key) const {
    focus();
    commandOutput("xdotool keydown " + key);
}

void GameWindow::keyUp(const std::string& key) const { commandOutput("xdotool keyup " + key); }

void GameWindow::click(int x, int y) const {
    focus();
    commandOutput("xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                  std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1");
}

bool GameWindow::screenshot(const std::string& path) const {
    commandOutput("import -window " + id + " '" + path + "' 2>/dev/null");
    // commandOutput gives back only printed text, so the shell prints a word when the file has a
    // size above zero.
    return !commandOutput("test -s '" + path + "' && echo ok").empty();
}

void GameWindow::close() const {
    // What a window manager sends when the user clicks the close box.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Needs a found window: stoul throws on an empty id.
    event.xclient.window = std::stoul(id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server hands the event to the client that created the window.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

void GameWindow::takeFocusAway() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
    // Waits until the server has handled the request, so the focus has moved on return.
    XSync(display, False);
    XCloseDisplay(display);
}
