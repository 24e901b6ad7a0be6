#include "kit/flow_row.h"
#include "kit/layer.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

TEST(FlowRow, WrapsItemsLikeWords)
{
    struct Case {
        const char* row;
        std::vector<QSizeF> sizes;
        std::optional<double> offered;
        QSizeF size;
        std::vector<QPointF> places;
    };
    const Case cases[]{
        {"one line", {{50, 26}, {60, 26}, {40, 26}}, 200.0, {200, 26}, {{0, 0}, {56, 0}, {122, 0}}},
        // 50 + 6 + 60 + 6 + 80 passes 180: the third item starts a line 6 below the first.
        {"two lines", {{50, 26}, {60, 26}, {80, 26}}, 180.0, {180, 58}, {{0, 0}, {56, 0}, {0, 32}}},
        // The tallest item of a line sets where the next line starts; items are top-aligned.
        {"mixed heights", {{50, 20}, {50, 40}, {150, 10}}, 120.0, {120, 56}, {{0, 0}, {56, 0}, {0, 46}}},
        // Wider than the row: alone on its line, never before it.
        {"a wide item", {{30, 26}, {400, 26}, {30, 26}}, 200.0, {200, 90}, {{0, 0}, {0, 32}, {0, 64}}},
        {"a wide first item", {{400, 26}, {30, 26}}, 200.0, {200, 58}, {{0, 0}, {0, 32}}},
        // Offered no width, it takes 300 and wraps there.
        {"no width offered", {{150, 26}, {140, 26}, {20, 26}}, std::nullopt, {300, 58}, {{0, 0}, {156, 0}, {0, 32}}},
        {"empty", {}, 200.0, {200, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(flowRowSize(c.sizes, 6, c.offered), c.size);
        const QRectF bounds(0, 0, c.offered.value_or(flowRowDefaultWidth), 1000);
        EXPECT_EQ(flowRowPlacement(c.sizes, 6, bounds), c.places);
    }
}

TEST(FlowRow, PlacesFromTheBoundsTopLeft)
{
    const std::vector<QSizeF> sizes{{50, 26}, {60, 26}};
    EXPECT_EQ(flowRowPlacement(sizes, 6, QRectF(10, 20, 100, 100)), (std::vector<QPointF>{{10, 20}, {10, 52}}));
}

TEST(FlowRow, LaysOutWidgetsAtTheirSizeHints)
{
    QWidget parent;
    auto* row = new FlowRow(6, &parent);
    std::vector<QWidget*> items;
    for (int width : {80, 80, 80}) {
        auto* item = new QWidget(&parent);
        item->setFixedSize(width, 26);
        row->addWidget(item);
        items.push_back(item);
    }
    EXPECT_EQ(row->sizeHint(), QSize(300, 26));
    EXPECT_EQ(row->heightForWidth(200), 58);
    row->setGeometry(QRect(0, 0, 200, 58));
    EXPECT_EQ(items[0]->geometry(), QRect(0, 0, 80, 26));
    EXPECT_EQ(items[1]->geometry(), QRect(86, 0, 80, 26));
    EXPECT_EQ(items[2]->geometry(), QRect(0, 32, 80, 26));
}

} // namespace
} // namespace nivola::kit
