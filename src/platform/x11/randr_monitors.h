#pragma once

#include "platform/layer.h"

#include <QByteArray>
#include <QString>
#include <vector>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// One monitor as RandR knows it: its name, which is the name Qt gives its screen, and the
// EDID its display sent (empty when none did, as under Xvfb).
struct RandrMonitor {
    QString name;
    QByteArray edid;
};

// The active monitors of RandR 1.5 (or, before 1.5, the connected outputs), each with the EDID
// of its first output that has one. Empty without RandR.
std::vector<RandrMonitor> randrMonitors(xcb_connection_t* connection, xcb_window_t root);

} // namespace nivola::platform::x11
