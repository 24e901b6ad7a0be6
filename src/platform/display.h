#pragma once

#include "platform/layer.h"
#include "platform/x11/randr_monitors.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class QScreen;

namespace nivola::platform {

// A screen of the program as the settings know it.
struct Display {
    QScreen* screen = nullptr;
    // The screen's stable identity (a UUID text), or none when it has none.
    std::optional<QString> uuid;
    // The name people know the screen by: its model from the EDID, else its connector.
    QString name;
};

// The screens, the primary (first) screen first, each with its identity. Without X11 no screen
// has an identity.
std::vector<Display> displays();

// The identity of one screen, as displays() gives it.
std::optional<QString> displayUUID(const QScreen* screen);

// The identity of each monitor, by monitor name: a name-based UUID of the EDID its display
// sent, so a screen keeps its identity on another connector, or of the monitor's name when it
// sent none (as under Xvfb). Displays that send the same EDID (two of one model without a
// serial number) are told apart by their monitor names.
QHash<QString, QString> displayIdentities(const std::vector<x11::RandrMonitor>& monitors);

} // namespace nivola::platform
