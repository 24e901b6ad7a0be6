#pragma once

#include "platform/x11/connection.h"
#include "support/layer.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/snowfall.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace nivola::test {

// What the weather's desktop tests look at in the session.

// Desktop above the terminals, where nothing but the desktop's picture shows and snow comes first.
inline const QRect sky(0, 40, 1500, 140);

// The weather of a screen that shows snow, as the snow it is. Under the screen's loop lock.
inline Snowfall& snowOf(Falling& fall)
{
    return static_cast<Snowfall&>(fall);
}

// The threads of this process named "Snow": the render threads.
inline int snowThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Snow")
            ++count;
    }
    return count;
}

// Whether the X window still exists.
inline bool windowExists(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return bool(reply);
}

inline bool overrideRedirect(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return reply && reply->override_redirect;
}

// The windows the window manager lists for taskbars and pagers (_NET_CLIENT_LIST).
inline std::vector<xcb_window_t> clientList()
{
    xcb_connection_t* c = x11::connection();
    const char name[] = "_NET_CLIENT_LIST";
    x11::Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    if (!atom)
        return {};
    x11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, x11::rootWindow(), atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply)
        return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return {windows, windows + xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t))};
}

// Pixels in `area` of `image` much brighter than the session's blue desktop: snow.
inline int snowOnDesktop(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 110 && c.green() > 150;
        }
    }
    return count;
}

// The share of pixels in `area` of `image` that show `colour`, give or take a little.
inline double colourShare(const QImage& image, const QRect& area, const QColor& colour)
{
    constexpr int slack = 8;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) <= slack && std::abs(c.green() - colour.green()) <= slack
                && std::abs(c.blue() - colour.blue()) <= slack;
        }
    }
    return double(count) / double(area.width() * area.height());
}

// The share of pixels in `area` that differ between two images.
inline double changed(const QImage& before, const QImage& after, const QRect& area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            differing += before.pixel(x, y) != after.pixel(x, y);
    }
    return double(differing) / double(area.width() * area.height());
}

// The screen once `area` has stopped changing (a terminal that just started prints its prompt).
inline QImage settledScreen(const QRect& area)
{
    QImage previous = grabScreen();
    QImage now;
    waitUntil(
        [&] {
            waitUntil([] { return false; }, 300);
            now = grabScreen();
            const bool still = changed(previous, now, area) == 0;
            previous = now;
            return still;
        },
        10000);
    return now;
}

// The screen once the terminal in `area` shows its prompt and has stopped changing: a terminal
// that just started shows its cursor first and its prompt a moment later, later still on a busy
// machine.
inline QImage settledTerminal(const QRect& area)
{
    const auto darkPixels = [&area](const QImage& image) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 100;
        }
        return count;
    };
    waitUntil([&] { return darkPixels(grabScreen()) > 200; }, 20000); // more than the cursor
    return settledScreen(area);
}

} // namespace nivola::test
