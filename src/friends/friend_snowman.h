#pragma once

#include "friends/layer.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace nivola::friends {

// A tiny snowman standing for a friend, a request or one of the user's computers, in a scarf of
// the row's colour. It is drawn from a design of 40 × 48 units, scaled to fit whole and drawn
// from the top-left corner, not centred.
class FriendSnowman final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSizeF design{40, 48};

    explicit FriendSnowman(const QColor& scarf, QWidget* parent = nullptr);

    // Draws the snowman into `area` (top left, y down) as the widget does.
    static void draw(QPainter& painter, const QRectF& area, const QColor& scarf);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_scarf;
};

// What the friends tab measures one of its blocks with: when several report a height, the last
// one reported wins.
struct PitchHeight {
    static constexpr double defaultValue = 0;
    static double reduce(double /*current*/, double next) { return next; }
};

} // namespace nivola::friends
