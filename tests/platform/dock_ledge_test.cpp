#include "platform/layer.h"
#include "platform/linux/plank_dock_items.h"
#include "platform/x11/dock_ledge.h"

#include <gtest/gtest.h>

namespace nivola::platform::x11 {
namespace {

const QRect desktop(0, 0, 1920, 1080);

Strut bottomStrut(uint32_t height, uint32_t from, uint32_t to)
{
    Strut strut;
    strut.bottom = height;
    strut.bottomStartX = from;
    strut.bottomEndX = to;
    return strut;
}

// Plank as the desktop session shows it: a window across the screen, 140 pixels high for its
// zoom, taking the pointer only over its one item, reserving 60 pixels along the whole bottom.
TEST(DockLedgeReading, IsWhatTheDockShowsNotItsWindow)
{
    const QRect window(0, 940, 1920, 140);
    const std::vector<QRect> input{QRect(928, 80, 64, 60)};
    const DockLedgeReading plank = readDockLedge(window, input, bottomStrut(60, 0, 1919), desktop, desktop, false);
    EXPECT_EQ(plank.ledge, QRect(928, 1020, 64, 60));
    EXPECT_EQ(plank.edge, DockEdge::bottom);
    EXPECT_FALSE(plank.autohide);

    // An input region reaching above the reserved band (icons zoomed under the pointer) is cut to it.
    const std::vector<QRect> zoomed{QRect(900, 0, 120, 140)};
    EXPECT_EQ(readDockLedge(window, zoomed, bottomStrut(60, 0, 1919), desktop, desktop, false).ledge,
        QRect(900, 1020, 120, 60));

    // Nothing known of the input: the band the strut reserves.
    EXPECT_EQ(readDockLedge(window, std::nullopt, bottomStrut(60, 0, 1919), desktop, desktop, false).ledge,
        QRect(0, 1020, 1920, 60));
}

TEST(DockLedgeReading, ADockThatReservesNothingOrHidesGetsOutOfTheWay)
{
    const QRect window(0, 940, 1920, 140);
    // Plank's autohide: no strut, a 1-pixel strip of input along the bottom.
    const std::vector<QRect> strip{QRect(898, 139, 124, 1)};
    const DockLedgeReading hiding = readDockLedge(window, strip, Strut{}, desktop, desktop, false);
    EXPECT_TRUE(hiding.autohide);
    EXPECT_EQ(hiding.edge, DockEdge::bottom);
    EXPECT_EQ(hiding.ledge, QRect(898, 1079, 124, 1));

    EXPECT_TRUE(readDockLedge(window, std::nullopt, std::nullopt, desktop, desktop, false).autohide);
    const std::vector<QRect> shown{QRect(928, 80, 64, 60)};
    EXPECT_TRUE(readDockLedge(window, shown, bottomStrut(60, 0, 1919), desktop, desktop, true).autohide);
    EXPECT_TRUE(
        readDockLedge(window, std::vector<QRect>{}, bottomStrut(60, 0, 1919), desktop, desktop, false).autohide);
}

TEST(DockLedgeReading, TheEdgeComesFromTheStrutElseFromWhereTheWindowStands)
{
    Strut top; // tint2 at the top right
    top.top = 28;
    top.topStartX = 1720;
    top.topEndX = 1919;
    const DockLedgeReading panel = readDockLedge(QRect(1720, 0, 200, 28), std::nullopt, top, desktop, desktop, false);
    EXPECT_EQ(panel.edge, DockEdge::top);
    EXPECT_EQ(panel.ledge, QRect(1720, 0, 200, 28));

    Strut left;
    left.left = 48;
    left.leftStartY = 100;
    left.leftEndY = 899;
    EXPECT_EQ(readDockLedge(QRect(0, 100, 48, 800), std::nullopt, left, desktop, desktop, false).edge, DockEdge::left);

    const QRect secondScreen(1920, 0, 1280, 1024);
    EXPECT_EQ(readDockLedge(
                  QRect(3100, 200, 100, 600), std::nullopt, std::nullopt, QRect(0, 0, 3200, 1080), secondScreen, false)
                  .edge,
        DockEdge::right);
    EXPECT_EQ(readDockLedge(
                  QRect(2000, 10, 600, 40), std::nullopt, std::nullopt, QRect(0, 0, 3200, 1080), secondScreen, false)
                  .edge,
        DockEdge::top);
}

TEST(DockItems, TilesAreSlicesOfTheLedgeAsWideAsItemsLieApart)
{
    const QUrl terminal(QStringLiteral("file:///usr/share/applications/debian-xterm.desktop"));
    const QUrl editor(QStringLiteral("file:///usr/share/applications/vim.desktop"));
    // Plank's two items 60 pixels apart over a 124x60 ledge.
    const auto two = itemRects(
        QRect(898, 1020, 124, 60), DockEdge::bottom, {{terminal, QPoint(930, 1014)}, {editor, QPoint(990, 1014)}});
    EXPECT_EQ(two.at(terminal), QRect(900, 1020, 60, 60));
    EXPECT_EQ(two.at(editor), QRect(960, 1020, 60, 60));
    // One item: as wide as the ledge is thick.
    const auto one = itemRects(QRect(928, 1020, 64, 60), DockEdge::bottom, {{terminal, QPoint(960, 1014)}});
    EXPECT_EQ(one.at(terminal), QRect(930, 1020, 60, 60));
    // A dock on the left: slices down the ledge.
    const auto side = itemRects(QRect(0, 400, 48, 200), DockEdge::left, {{terminal, QPoint(54, 430)}});
    EXPECT_EQ(side.at(terminal), QRect(0, 406, 48, 48));
}

} // namespace
} // namespace nivola::platform::x11
