/*
 * Opens its own X connection and subscribes to property changes on the window. collect gathers the
 * times of title changes, and the two static methods turn such a list into frames per second.
 * Without a display collect returns an empty list, which both rate as 0.
 */
#include "titlewatch.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <poll.h>

namespace {
constexpr double framesPerTitle = 20.0;
}

TitleWatch::TitleWatch(const std::string& id) : window(std::stoul(id)) {
    display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // GLFW writes WM_NAME and _NET_WM_NAME for each title; one of them is enough.
    titleAtom = XInternAtom(display, "_NET_WM_NAME", False);
    XSelectInput(display, window, PropertyChangeMask);
    // Makes sure the server has handled the subscription before anyone starts to count.
    XSync(display, False);
}

TitleWatch::~TitleWatch() {
    if (display)
        XCloseDisplay(display);
}

std::vector<unsigned long> TitleWatch::collect(std::chrono::milliseconds span) {
    std::vector<unsigned long> times;
    if (!display)
        return times;
    XSync(display, True); // only what happens from now on
    auto end = std::chrono::steady_clock::now() + span;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == titleAtom)
                times.push_back(event.xproperty.time);
        }
        // Sleeps until the connection has data, at most 20 ms, so the loop still notices the end
        // of the span on a quiet window.
        poll(&connection, 1, 20);
    }
    return times;
}

double TitleWatch::fastestSecond(const std::vector<unsigned long>& times) {
    double fastest = 0.0;
    for (size_t i = 0; i < times.size(); i++) {
        for (size_t j = i + 1; j < times.size(); j++) {
            // Times of 0, 400 and 1000 ms give one stretch of a full second with two steps, 20 * 2
            // / 1 = 40 frames per second. Shorter stretches would let two close writes fake a high
            // rate.
            double span = static_cast<double>(times[j] - times[i]) / 1000.0;
            if (span < 1.0)
                continue;
            fastest = std::max(fastest, framesPerTitle * static_cast<double>(j - i) / span);
        }
    }
    return fastest;
}

double TitleWatch::average(const std::vector<unsigned long>& times) {
    if (times.size() < 2)
        return 0.0;
    // n writes enclose n - 1 steps: 51 writes over 10 s make 20 * 50 / 10 = 100.
    double span = static_cast<double>(times.back() - times.front()) / 1000.0;
    return span > 0.0 ? framesPerTitle * static_cast<double>(times.size() - 1) / span : 0.0;
}
