/*
 * Hands out one board for each pair of level and screen index, made on first request, and commits
 * them all together. A point off every screen goes to the nearest one, so a figure partly or
 * wholly outside still gets a board.
 */
#include "deskkit/desk_boards.h"

#include "deskkit/layer.h"
#include "platform/coordinate_space.h"

#include <cmath>
#include <limits>

namespace nivola::deskkit {

namespace {

// The index of the screen that holds `point` (Qt's points), or of the nearest one; 0 without
// screens.
int screenAt(const CoordinateSpace& space, QPointF point)
{
    int nearest = 0;
    double best = std::numeric_limits<double>::max();
    const std::vector<ScreenArea>& screens = space.screens();
    for (int i = 0; i < int(screens.size()); ++i) {
        const QRectF area(screens[std::size_t(i)].geometry);
        if (area.contains(point))
            return i;
        // The gap to the area on each axis, 0 within its span: for an area from 0 to 1920, x =
        // 1950 gives 30 and x = 500 gives 0.
        const double dx = std::max({area.left() - point.x(), 0.0, point.x() - area.right()});
        const double dy = std::max({area.top() - point.y(), 0.0, point.y() - area.bottom()});
        // Strictly less, so the earlier screen wins a tie.
        if (std::hypot(dx, dy) < best) {
            best = std::hypot(dx, dy);
            nearest = i;
        }
    }
    return nearest;
}

} // namespace

DeskBoards::DeskBoards(const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_services(services)
    , m_space(space)
{
}

DeskBoard& DeskBoards::at(int level, QPointF point)
{
    // Looking up a new key inserts an empty pointer, which the next step fills.
    std::unique_ptr<DeskBoard>& board = m_boards[{level, screenAt(m_space, m_space.fromGlobal(point))}];
    if (!board)
        board = std::make_unique<DeskBoard>(m_services, m_space, level);
    return *board;
}

void DeskBoards::commit()
{
    for (auto& [key, board] : m_boards)
        board->commit();
}

} // namespace nivola::deskkit
