#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"
#include "kit/animation_ticker.h"
#include "kit/fitted_text.h"
#include "kit/spring.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::decorations {

class Decorations;

// What the picker shows: a title and a line of help, the Christmas-tree row, one tile per
// decoration kind in four columns and a footer with the number up and a button that takes them
// all down; drawn in the dark. The tile and the tree row under the pointer brighten and their
// pictures grow, on springs. GUI thread.
class DecorationPicker final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 406;
    static constexpr int inset = 16;
    static constexpr int spacing = 14;
    static constexpr int columns = 4;
    static constexpr QSize tileSize{86, 92};
    static constexpr int tileSpacing = 10;
    static constexpr QSize treeRowSize{374, 76};
    static constexpr double disabledOpacity = 0.45;
    static constexpr double hoverResponse = 0.18; // s
    static constexpr double hoverDamping = 0.85;

    // `decorations` and `clock` outlive the picker; `closePicker` closes the panel it stands in;
    // `treeIcon` is the Christmas-tree row's picture, fitted into its box.
    DecorationPicker(Decorations& decorations, Clock& clock, std::function<void()> closePicker, QImage treeIcon,
        QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Where things are, in the widget's own coordinates (y down).
    QRectF tileRect(Decoration kind) const;
    QRectF treeRowRect() const;
    // The take-all-down button; empty while nothing is up.
    QRectF takeAllDownRect() const;
    std::optional<Decoration> hoveredTile() const { return m_hovered; }
    // Where a tile's name stands, and how it is laid out there.
    QRectF nameBox(Decoration kind) const;
    FittedText nameOf(Decoration kind) const;
    // How large a tile's picture and the tree's are now, 1 at rest.
    double tileGrowth(Decoration kind) const;
    double treeGrowth() const;
    bool moving() const { return m_ticker.running(); }
    // The footer's line: how many are up of the limit, or that the screen is full.
    QString countLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int headerHeight() const;
    double gridTop() const;
    double footerTop() const;
    bool full() const;
    void paintTile(QPainter& painter, Decoration kind) const;
    void paintTreeRow(QPainter& painter) const;
    void paintFooter(QPainter& painter) const;
    // Aims the springs at what the pointer is over now.
    void aimHover();
    bool stepHover(double seconds);

    Decorations& m_decorations;
    std::function<void()> m_closePicker;
    QImage m_treeIcon;
    std::optional<Decoration> m_hovered;
    bool m_treeHovered = false;
    std::vector<Spring> m_tileHover; // by kind: 0 at rest, 1 under the pointer
    Spring m_treeHover;
    AnimationTicker m_ticker;
};

} // namespace nivola::decorations
