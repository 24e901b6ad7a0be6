#pragma once

#include "deskkit/desk_board.h"
#include "deskkit/layer.h"
#include "kit/figure/figure_window.h"

#include <QPointF>
#include <map>
#include <memory>
#include <utility>

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::deskkit {

// The boards an owner's figures share: one a level and screen, so that a figure shows in the
// window of its screen at its level, made the first time a figure stands there and kept, hidden
// while empty, until the owner goes. GUI thread.
class DeskBoards {
public:
    // The services and `space` outlive the boards, which outlive the figures.
    DeskBoards(const FigureWindow::Services& services, const CoordinateSpace& space);
    DeskBoards(const DeskBoards&) = delete;
    DeskBoards& operator=(const DeskBoards&) = delete;

    // The board at `level` on the screen that holds `point` (global points, y up), or the nearest
    // screen's.
    DeskBoard& at(int level, QPointF point);
    // Commits every board: once a frame, after the figures changed.
    void commit();

    const FigureWindow::Services& services() const { return m_services; }
    const CoordinateSpace& space() const { return m_space; }

private:
    FigureWindow::Services m_services;
    const CoordinateSpace& m_space;
    std::map<std::pair<int, int>, std::unique_ptr<DeskBoard>> m_boards; // by level and screen index
};

} // namespace nivola::deskkit
