#pragma once

#include "kit/figure/figure_window.h"

#include <QObject>
#include <QRectF>
#include <memory>
#include <vector>

class QCursor;

namespace nivola {

class CoordinateSpace;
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
    // The level the rule wants for the frame now, set only when it changes.
    void updateLevel();
    int level() const { return m_level; }

    // Whether the whole panel takes the pointer (only the hovered decoration's does).
    void setIgnoresMouse(bool ignores);
    bool ignoresMouse() const { return m_ignoresMouse; }
    // Shows the panel in front of the others at its level, without activating the program.
    void showInFront();
    // Repaints what the view's layers changed.
    void commit();
    // Takes the window off the screen.
    void close();

    const FigureWindow& window() const { return *m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const QCursor& turningCursor();
    void applyCursor();
    QPointF viewPoint(QPointF local) const;

    DecorationView& m_view;
    const CoordinateSpace& m_space;
    const std::vector<QRectF>& m_dockAreas;
    std::unique_ptr<FigureWindow> m_window;
    QRectF m_frame;
    int m_level = 0;
    bool m_ignoresMouse = true;
};

} // namespace nivola
