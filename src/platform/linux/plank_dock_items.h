#pragma once

#include "platform/dock_watch.h"
#include "platform/layer.h"

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QUrl>
#include <map>
#include <optional>

namespace nivola::platform {

class Clock;

// The items of plank's docks, through the interface plank offers on the session bus
// (net.launchpad.plank: per dock its items' launchers and, for each, the point its hover label
// points at). Reads in the background and tells when done. Lives on the GUI thread.
//
// Plank moves its items to their new places in an animation of about half a second after an item
// comes or goes, while its window's input region takes its new size at once; a reading that found
// the items somewhere new is therefore repeated a moment later, until two readings agree.
class PlankDockItems final : public QObject {
    Q_OBJECT
public:
    PlankDockItems(QDBusConnection bus, Clock& clock, QObject* parent = nullptr);

    // The process that runs the docks; nothing while plank is not on the bus.
    std::optional<int32_t> pid() const { return m_pid; }
    // Each item's launcher (a standardized file URL) and the middle of its icon along the dock, in
    // root pixels, from the last reading.
    const std::map<QUrl, QPoint>& items() const { return m_items; }
    // No reading is under way or due: the last one agreed with the one before it, so the items
    // stand where plank put them.
    bool settled() const { return !m_reading && !m_checkAgain; }

public Q_SLOTS:
    // Reads the items again; a reading under way is finished first and then repeated.
    void refresh();

Q_SIGNALS:
    // `pid()` or `items()` differ from before.
    void changed();

private:
    void readOwner();
    void readDocks(int32_t pid);
    void readItems(int32_t pid, const QStringList& docks);
    void readPoints(int32_t pid, const QStringList& docks, const QStringList& launchers);
    void finish(std::optional<int32_t> pid, std::map<QUrl, QPoint> items);

    QDBusConnection m_bus;
    Clock& m_clock;
    bool m_reading = false;
    bool m_again = false;
    bool m_checkAgain = false; // a reading found the items moved and is repeated in a moment
    std::optional<int32_t> m_pid;
    std::map<QUrl, QPoint> m_items;
};

// Each item's tile: its slice of the ledge, centred on the item's point, as wide along the dock
// as the items lie apart (at most as the ledge is thick).
std::map<QUrl, QRect> itemRects(const QRect& ledge, DockEdge edge, const std::map<QUrl, QPoint>& points);

} // namespace nivola::platform
