/*
 * Rebuilds the list of docks whenever the desktop's clients, plank's items or its zoom change, and
 * announces it only if it differs from the last one. Each pass filters the stacked clients, works
 * out a ledge for each dock, then adds magnification and icon rectangles to the docks of the
 * process that reports the items. A change in the ledges also asks for the item positions again,
 * and their answer comes back through the same update.
 */
#include "platform/x11/x11_dock_watch.h"

#include "platform/coordinate_space.h"
#include "platform/layer.h"
#include "platform/linux/plank_dock_items.h"
#include "platform/linux/plank_dock_zoom.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/dock_ledge.h"

#include <limits>

namespace nivola::platform::x11 {

namespace {

// The screen holding the middle of `rect`, else the whole desktop.
QRect screenOf(const QRect& rect, const QRect& desktop)
{
    const CoordinateSpace space = CoordinateSpace::current();
    for (const ScreenArea& screen : space.screens()) {
        if (screen.nativeGeometry.contains(rect.center()))
            return screen.nativeGeometry;
    }
    // Reached when the middle lies on no screen, such as in a gap between monitors of different
    // heights.
    return desktop;
}

// The dock (of those `pid` runs) whose ledge lies nearest to `point`.
DockReading* nearestDock(std::vector<DockReading>& docks, int32_t pid, QPoint point)
{
    // Distance is measured to the middle of the ledge, and a tie keeps the earlier dock, which is
    // the one further in front. Null means that no dock has this pid.
    DockReading* nearest = nullptr;
    int distance = std::numeric_limits<int>::max();
    for (DockReading& dock : docks) {
        const int d = (dock.ledge.center() - point).manhattanLength();
        if (dock.pid == pid && d < distance) {
            distance = d;
            nearest = &dock;
        }
    }
    return nearest;
}

} // namespace

X11DockWatch::X11DockWatch(DesktopWatch& watch, PlankDockItems* items, PlankDockZoom* zoom, QObject* parent)
    : DockWatch(parent)
    , m_watch(watch)
    , m_items(items)
    , m_zoom(zoom)
{
    connect(&m_watch, &DesktopWatch::clientsChanged, this, &X11DockWatch::update);
    if (m_items)
        connect(m_items, &PlankDockItems::changed, this, &X11DockWatch::update);
    if (m_zoom)
        connect(m_zoom, &PlankDockZoom::changed, this, &X11DockWatch::update);
    update();
}

void X11DockWatch::update()
{
    std::vector<DockReading> docks;
    const auto& stacking = m_watch.stacking();
    // Walking the stacking order in reverse puts the frontmost dock first.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const ClientState* client = m_watch.client(*it);
        if (!client || client->type != WindowType::dock || client->geometry.isEmpty())
            continue;
        const ListedWindow listed
            = listedWindow(*client, m_watch.frameOf(*client), m_watch.currentDesktop(), m_watch.ownership());
        if (!listed.onCurrentDesktop)
            continue;
        const QRect desktop = m_watch.rootArea();
        const DockLedgeReading reading = readDockLedge(listed.frame, client->inputRegion, client->strut, desktop,
            screenOf(listed.frame, desktop), listed.states.hidden);
        docks.push_back(
            {client->window, listed.pid, listed.frame, reading.ledge, reading.edge, reading.autohide, {}, {}});
    }
    if (m_items && m_items->pid()) {
        // Every dock of plank's takes its first dock's zoom.
        if (m_zoom) {
            for (DockReading& dock : docks) {
                if (dock.pid == m_items->pid())
                    dock.magnifiedSize = m_zoom->magnifiedSize();
            }
        }
        // The keys point into `docks`, so that vector must not grow or be reordered until the
        // icons are filled in. Grouping comes first because itemRects takes all the points of one
        // ledge together.
        std::map<DockReading*, std::map<QUrl, QPoint>> points;
        for (const auto& [url, point] : m_items->items()) {
            if (DockReading* dock = nearestDock(docks, *m_items->pid(), point))
                points[dock][url] = point;
        }
        for (auto& [dock, itsPoints] : points)
            dock->icons = itemRects(dock->ledge, dock->edge, itsPoints);
    }
    if (docks == m_docks)
        return;
    // Docks are compared by position in the list, so two docks that swap stacking order count as
    // moved too. A change in icons or zoom alone does not, which keeps a refresh from setting off
    // another one through the items' changed signal.
    const bool ledgesMoved = docks.size() != m_docks.size()
        || !std::equal(docks.begin(), docks.end(), m_docks.begin(),
            [](const DockReading& a, const DockReading& b) { return a.window == b.window && a.ledge == b.ledge; });
    // Stored before the refresh, so that an update it leads to compares against the new ledges.
    m_docks = std::move(docks);
    // Items shift along a ledge that grew or moved: ask where they stand now.
    if (ledgesMoved && m_items)
        m_items->refresh();
    Q_EMIT changed();
}

} // namespace nivola::platform::x11
