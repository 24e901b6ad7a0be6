/*
 * Works out which part of a dock's window is the dock one sees, at which edge it lies and whether
 * it gets out of the way. The input region narrows the window first, then the widest band of the
 * strut cuts the result and names the edge. It is plain geometry on the values passed in: nothing
 * here asks the X server or keeps state between calls.
 */
#include "platform/x11/dock_ledge.h"

#include "platform/layer.h"

#include <algorithm>

namespace nivola::platform::x11 {

namespace {

// A dock thinner than this across its edge is its hidden strip.
constexpr int thinnestShown = 2;

struct Band {
    DockEdge edge;
    QRect rect;
};

// The widest band the strut reserves, in root pixels.
std::optional<Band> reservedBand(const Strut& s, const QRect& desktop)
{
    // An end before its start is raised to the start: 500 to 0 reads as 500 to 500, one pixel
    // long.
    auto span = [](uint32_t start, uint32_t end) { return std::pair{int(start), int(std::max(start, end))}; };
    std::optional<Band> widest;
    uint32_t widestWidth = 0;
    auto consider = [&](uint32_t width, DockEdge edge, QRect rect) {
        // Strictly wider, so a width of 0 never makes a band, and of equal widths the first
        // considered wins: bottom, top, left, right.
        if (width > widestWidth) {
            widestWidth = width;
            widest = Band{edge, rect.intersected(desktop)};
        }
    };
    const auto [bottomFrom, bottomTo] = span(s.bottomStartX, s.bottomEndX);
    // Both corners belong to the QRect, hence the + 1: a strut of 40 on a desktop whose last row
    // is 1079 covers rows 1040 to 1079.
    consider(s.bottom, DockEdge::bottom,
        QRect(QPoint(bottomFrom, desktop.bottom() + 1 - int(s.bottom)), QPoint(bottomTo, desktop.bottom())));
    const auto [topFrom, topTo] = span(s.topStartX, s.topEndX);
    consider(
        s.top, DockEdge::top, QRect(QPoint(topFrom, desktop.top()), QPoint(topTo, desktop.top() + int(s.top) - 1)));
    const auto [leftFrom, leftTo] = span(s.leftStartY, s.leftEndY);
    consider(s.left, DockEdge::left,
        QRect(QPoint(desktop.left(), leftFrom), QPoint(desktop.left() + int(s.left) - 1, leftTo)));
    const auto [rightFrom, rightTo] = span(s.rightStartY, s.rightEndY);
    consider(s.right, DockEdge::right,
        QRect(QPoint(desktop.right() + 1 - int(s.right), rightFrom), QPoint(desktop.right(), rightTo)));
    return widest;
}

DockEdge sideOf(const QRect& rect, const QRect& screen)
{
    // A square window counts as wide, and a centre level with the screen's goes to the bottom or
    // the right.
    if (rect.width() >= rect.height())
        return rect.center().y() >= screen.center().y() ? DockEdge::bottom : DockEdge::top;
    return rect.center().x() >= screen.center().x() ? DockEdge::right : DockEdge::left;
}

int thickness(const QRect& rect, DockEdge edge)
{
    return edge == DockEdge::bottom || edge == DockEdge::top ? rect.height() : rect.width();
}

} // namespace

DockLedgeReading readDockLedge(const QRect& window, const std::optional<std::vector<QRect>>& inputRegion,
    const std::optional<Strut>& strut, const QRect& desktop, const QRect& screen, bool hidden)
{
    QRect shown = window;
    // A known but empty region leaves `shown` empty, so its thickness is 0 and the dock reads as
    // autohide.
    if (inputRegion) {
        QRect bounds;
        for (const QRect& part : *inputRegion)
            bounds |= part.translated(window.topLeft());
        shown = bounds.intersected(window);
    }
    const std::optional<Band> band = strut ? reservedBand(*strut, desktop) : std::nullopt;
    DockLedgeReading reading;
    reading.edge = band ? band->edge : sideOf(window, screen);
    reading.ledge = shown;
    if (band) {
        const QRect cut = shown.intersected(band->rect);
        // A band that misses the shown part would leave no ledge at all, so the ledge then stays
        // uncut.
        if (!cut.isEmpty())
            reading.ledge = cut;
    }
    reading.autohide = !band || hidden || thickness(reading.ledge, reading.edge) < thinnestShown;
    return reading;
}

} // namespace nivola::platform::x11
