#include "deskkit/layer.h"
#include "deskkit/stage_span.h"
#include "support/fixed_random.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace nivola::deskkit {
namespace {

using Span = std::pair<double, double>;

const QRectF wide{0, 0, 2880, 900};

// The screen as the snow world reads it, its usable part starting `inset` points up, with the
// dock's ledge when it has one.
VisitScreen screen(const QRectF& frame, std::optional<VisitScreen::Dock> dock, double inset)
{
    return {{frame, frame.adjusted(0, inset, 0, 0)}, true, dock};
}

TEST(StageSpanTest, StandsBesideTheDockOrAroundTheMiddle)
{
    struct Row {
        const char* what;
        QRectF frame;
        std::optional<VisitScreen::Dock> dock;
        double inset;
        double pick; // the random draw: below one half the left stretch when both count
        Span span;
    };
    const QRectF small{0, 0, 1440, 900};
    const std::vector<Row> rows{
        {"no room for a dock", wide, VisitScreen::Dock{1000, 1880, 70}, 9.9, 0, {1080, 1800}},
        {"a dock at exactly 10 pt", wide, VisitScreen::Dock{1000, 1880, 70}, 10, 0, {140, 860}},
        {"the right side", wide, VisitScreen::Dock{1000, 1880, 70}, 10, 0.9, {2020, 2740}},
        {"a stretch of exactly 280 pt", wide, VisitScreen::Dock{320, 2580, 70}, 40, 0.2, {20, 300}},
        {"only 279.9 pt beside it", wide, VisitScreen::Dock{319.9, 2580.1, 70}, 40, 0.2, {1080, 1800}},
        {"a 300 pt stretch keeps its length", wide, VisitScreen::Dock{340, 2580, 70}, 40, 0.2, {20, 320}},
        {"no ledge read: the middle half", small, std::nullopt, 40, 0.2, {20, 340}},
        {"no ledge read, right side", small, std::nullopt, 40, 0.7, {1100, 1420}},
    };
    for (const Row& row : rows) {
        test::FixedRandom random;
        random.fraction = row.pick;
        const Span span = stageSpan(screen(row.frame, row.dock, row.inset), random);
        EXPECT_NEAR(span.first, row.span.first, 1e-9) << row.what;
        EXPECT_NEAR(span.second, row.span.second, 1e-9) << row.what;
    }
}

} // namespace
} // namespace nivola::deskkit
