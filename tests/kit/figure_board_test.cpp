#include "kit/figure/figure_board.h"
#include "kit/figure/layer_tree.h"
#include "kit/layer.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

// A canvas of `side` points holding one square layer of `colour` at `frame` (points, y up).
void build(LayerTree& tree, double side, const QRectF& frame, const QColor& colour)
{
    tree.root().setBounds(QRectF(0, 0, side, side));
    Layer& square = tree.root().addSublayer(std::make_unique<Layer>());
    square.setFrame(frame);
    square.setBackgroundColor(colour);
}

QImage painted(FigureBoard& board)
{
    QImage image(board.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green); // what was there before: the board clears what it paints
    QPainter painter(&image);
    board.paint(painter, QRegion(image.rect()));
    return image;
}

TEST(FigureBoard, TellsWhatItsTreesChangedWhereTheyStandAndWhereTheyCameAndWent)
{
    FigureBoard board;
    board.setSize(QSizeF(200, 100));
    LayerTree tree;
    LayerTree twin; // the same figure alone, to compare its own changes with
    build(tree, 40, QRectF(0, 0, 10, 10), Qt::red);
    build(twin, 40, QRectF(0, 0, 10, 10), Qt::red);
    board.place(tree, {10, 20});
    EXPECT_EQ(board.takeChanges(), QRegion(0, 0, 200, 100)) << "a new size paints all of it";
    twin.takeChanges();
    EXPECT_FALSE(board.hasChanges());
    EXPECT_TRUE(board.takeChanges().isEmpty());

    tree.root().sublayers().front()->setPosition(QPointF(15, 5));
    twin.root().sublayers().front()->setPosition(QPointF(15, 5));
    ASSERT_TRUE(board.hasChanges());
    const QRegion changed = board.takeChanges();
    EXPECT_EQ(changed, twin.takeChanges().translated(10, 20) & QRect(10, 20, 40, 40)) << "the tree's own change";

    board.place(tree, {100, 50});
    EXPECT_EQ(board.takeChanges(), QRegion(10, 20, 40, 40) + QRect(100, 50, 40, 40)) << "moved";
    EXPECT_EQ(board.rectOf(tree), QRect(100, 50, 40, 40));

    tree.root().setBounds(QRectF(0, 0, 50.5, 40));
    EXPECT_EQ(board.takeChanges(), QRegion(100, 50, 40, 40) + QRect(100, 50, 51, 40)) << "a canvas of a new size";

    // Two trees' changes at once come as their own parts, not as the bands of their union.
    LayerTree other;
    build(other, 40, QRectF(0, 0, 40, 40), Qt::blue);
    board.place(other, {20, 60}); // beside the first, reaching above and below its change
    board.takeChanges();
    tree.root().sublayers().front()->setOpacity(0.5);
    other.root().sublayers().front()->setOpacity(0.5);
    const QRegion both = board.takeChanges();
    const std::vector<QRect> parts = board.changedParts();
    ASSERT_EQ(parts.size(), 2U);
    EXPECT_EQ(QRegion(parts[0]) + parts[1], both);
    EXPECT_GT(both.rectCount(), 2);
    board.remove(other);
    board.takeChanges();

    board.remove(tree);
    EXPECT_EQ(board.takeChanges(), QRegion(100, 50, 51, 40)) << "gone";
    EXPECT_FALSE(board.holds(tree));
    EXPECT_TRUE(board.empty());
}

// A red square behind a canvas whose top-left quarter is blue, the rest clear.
class FigureBoardPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.setSize(QSizeF(80, 80));
        build(back, 50, QRectF(0, 0, 50, 50), Qt::red);
        build(front, 40, QRectF(0, 20, 20, 20), Qt::blue);
        board.place(back, {0, 0});
        board.place(front, {20, 20});
        board.takeChanges();
    }

    FigureBoard board;
    LayerTree back;
    LayerTree front;
};

TEST_F(FigureBoardPair, PaintsItsTreesBackToFrontEachOverTheOthersClearParts)
{
    QImage image = painted(board);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::blue)) << "the front tree";
    EXPECT_EQ(image.pixelColor(45, 30), QColor(Qt::red)) << "the back tree under the front one's clear part";
    EXPECT_EQ(image.pixelColor(30, 45), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(70, 70).alpha(), 0) << "cleared where no tree draws";

    board.raise(back);
    EXPECT_EQ(board.takeChanges(), QRegion(0, 0, 50, 50)) << "the raised tree repaints";
    image = painted(board);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red)) << "raised in front";
    EXPECT_EQ(image.pixelColor(55, 30).alpha(), 0) << "the front tree's clear part";

    // Painting only a part gives that part as painting all of it does.
    QImage part(image.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::green);
    QPainter painter(&part);
    board.paint(painter, QRegion(25, 25, 30, 30));
    painter.end();
    for (const QPoint point : {QPoint(30, 30), QPoint(52, 30), QPoint(45, 52)})
        EXPECT_EQ(part.pixelColor(point), image.pixelColor(point)) << point.x() << ", " << point.y();
}

// A tree's cut shows nothing of that tree, but the tree behind it through the hole; the board
// repaints only where the cut changed.
TEST_F(FigureBoardPair, ShowsNothingOfATreeWithinItsCut)
{
    board.cutOut(front, QRegion(0, 0, 10, 10)); // the front tree's top-left corner
    EXPECT_EQ(board.takeChanges(), QRegion(20, 20, 10, 10));
    QImage image = painted(board);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red)) << "the back tree through the hole";
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::blue));
    EXPECT_EQ(board.drawnArea().intersected(QRect(20, 20, 10, 10)), QRegion(20, 20, 10, 10)) << "the back's";

    board.cutOut(back, QRegion(0, 0, 50, 50));
    board.cutOut(front, QRegion(0, 0, 20, 10));
    EXPECT_EQ(board.takeChanges(), QRegion(0, 0, 50, 50));
    image = painted(board);
    EXPECT_EQ(image.pixelColor(25, 25).alpha(), 0) << "both cut there";
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::blue));
    EXPECT_TRUE(board.drawnArea().intersected(QRect(0, 0, 40, 30)).isEmpty());

    board.cutOut(back, {});
    board.cutOut(front, {});
    board.takeChanges();
    EXPECT_EQ(painted(board).pixelColor(25, 25), QColor(Qt::blue)) << "whole again";
}

} // namespace
} // namespace nivola::kit
