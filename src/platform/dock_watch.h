#pragma once

#include "platform/layer.h"

#include <QObject>
#include <QRect>
#include <QUrl>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace nivola::platform {

// The screen edge a dock or panel stands on.
enum class DockEdge { bottom, left, right, top };

// One dock or panel of the desktop, as one sees it. Rectangles in root pixels (origin at the top
// left of the desktop, y down).
struct DockReading {
    uint32_t window = 0; // the dock's own window
    std::optional<int32_t> pid;
    // The dock's whole window, which can be much larger than the dock (room for zooming icons).
    QRect frame;
    // What the dock shows: where it takes the pointer, cut to the band it reserves at its edge.
    QRect ledge;
    DockEdge edge = DockEdge::bottom;
    // The dock gets out of the way: it reserves no band at its edge, or it is hidden now.
    bool autohide = false;
    // Its items, keyed by the standardized file URL of each item's application (its .desktop
    // file); empty where the dock does not tell.
    std::map<QUrl, QRect> icons;
    // How large its icons grow under the pointer, in root pixels; nothing where the dock does not
    // magnify them, or does not tell.
    std::optional<int> magnifiedSize;
    bool operator==(const DockReading&) const = default;
};

// The form every file URL takes as a key: a file URL of the cleaned absolute path, so two
// spellings of one file meet.
QUrl standardizedFileUrl(const QUrl& url);

// The dock the program treats as the Dock: among the docks at the bottom edge, one that lists
// its items, else the first; null when no dock stands at the bottom.
const DockReading* ledgeDock(const std::vector<DockReading>& docks);

// The docks and panels of the desktop, front to back, kept current from the window system's and
// the docks' own events, so reading them costs no round trip. Lives on the GUI thread.
class DockWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const std::vector<DockReading>& docks() const = 0;

Q_SIGNALS:
    // Something in `docks()` differs from before.
    void changed();
};

} // namespace nivola::platform
