#pragma once

#include "decorations/layer.h"
#include "deskkit/desk_figure_panel.h"
#include "kit/figure/figure_window.h"

#include <QObject>
#include <QRectF>
#include <vector>

class QCursor;

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::decorations {

class DecorationView;

// The desk window of one placed decoration, showing its view's layers: just above the desktop,
// behind every application window, or just above the dock where its drawing overlaps a dock's
// band. It passes the pointer through everywhere until the controller makes it the hovered
// decoration, and hands the pointer's presses, moves and turns to its view. GUI thread.
class DecorationPanel final : public QObject {
    Q_OBJECT
public:
    // The view, the services, `space` and `dockAreas` (global points, y up) outlive the panel,
    // which starts at the decoration level, passing the pointer through, not yet shown.
    DecorationPanel(DecorationView& view, const FigureWindow::Services& services, const CoordinateSpace& space,
        const std::vector<QRectF>& dockAreas);
    ~DecorationPanel() override; // closes the window

    // The frame in global points, y up; its size is the view's.
    QRectF frame() const { return m_frame; }
    // Moves the window and takes the frame's size from the view, then applies the level rule.
    void setFrame(const QRectF& frame);
    // Stands the panel at the place the rule gives its frame now; its level reaches the window
    // system only when it changes.
    void updateLevel();
    FigurePlace place() const { return m_figure.place(); }

    // Whether the whole panel takes the pointer (only the hovered decoration's does).
    void setIgnoresMouse(bool ignores);
    bool ignoresMouse() const { return m_ignoresMouse; }
    // Shows the panel in front of the others at its level, without activating the program.
    void showInFront();
    // Repaints what the view's layers changed.
    void commit();
    // Takes the window off the screen.
    void close();

    const FigureWindow& window() const { return m_figure.window(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const QCursor& turningCursor();
    void applyCursor();
    QPointF viewPoint(QPointF local) const;

    DecorationView& m_view;
    const CoordinateSpace& m_space;
    const std::vector<QRectF>& m_dockAreas;
    DeskFigurePanel m_figure;
    QRectF m_frame;
    bool m_ignoresMouse = true;
};

} // namespace nivola::decorations
