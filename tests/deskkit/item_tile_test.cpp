/*
 * Checks that a tile's picture scale runs on the injected clock: synthetic enter and leave events
 * start the spring, and hand-made clock steps sample it just after the start and once it has
 * settled.
 */
#include "deskkit/item_tile.h"
#include "deskkit/layer.h"
#include "support/manual_clock.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <gtest/gtest.h>

namespace nivola::deskkit {
namespace {

constexpr double frameStep = 1.0 / 60;

void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

TEST(ItemTile, ThePictureGrowsUnderThePointerOnASpringAndComesBack)
{
    test::ManualClock clock;
    QImage icon(44, 44, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::white);
    ItemTile tile(icon, QStringLiteral("Top hat"), false, {.iconSide = 44, .hoverScale = 1.1}, clock);
    EXPECT_EQ(tile.iconScale(), 1);

    struct Row {
        bool inside;
        double from;
        double to;
    };
    // Both rows use the same tile, so their order matters: the leave row starts from the 1.1 at
    // which the enter row left the picture.
    for (const Row& row : {Row{true, 1, 1.1}, Row{false, 1.1, 1}}) {
        hover(tile, row.inside);
        EXPECT_EQ(tile.hovered(), row.inside);
        clock.advance(frameStep);
        const double first = tile.iconScale();
        EXPECT_GT(std::abs(first - row.from), 0) << "it moves at once";
        EXPECT_GT(std::abs(row.to - first), 0.01) << "but not all the way";
        clock.advance(0.6);
        EXPECT_DOUBLE_EQ(tile.iconScale(), row.to);
        EXPECT_FALSE(tile.moving());
        // Once the spring rests it must leave nothing waiting on the clock, or an idle tile would
        // keep being woken.
        EXPECT_EQ(clock.pending(), 0);
    }
}

} // namespace
} // namespace nivola::deskkit
