/*
 * Checks a gift on the desktop: how it falls and bounces, when it shows, how it tells a click from
 * a drag, when the next one is due, and how its pictures and window look. The motion tests drive
 * Gift by hand through step and read x, bottom and fall between the calls. Press, drag and release
 * go in that order, and their outcome shows in the opened callback and the recorded events. The
 * last fixture goes through GiftPanel and measures the alpha of its layer tree.
 */
#include "core/core_fixtures.h"
#include "support/manual_clock.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/gift_figure.h"
#include "visitors/gift/gift_panel.h"
#include "visitors/layer.h"
#include "visitors/visit_screens.h"
#include "visitors/visitor_services.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// Both of the screen's rectangles are the same area, so nothing is reserved at its edges. The dock
// is placed relative to the area's corner, with y counted upwards.
VisitScreen screen(const QRectF& area, bool dock = false, bool shown = true)
{
    VisitScreen result{{area, area}, shown, std::nullopt};
    if (dock)
        result.dock = VisitScreen::Dock{area.x() + 600, area.x() + 1300, area.y() + 70};
    return result;
}

class GiftTest : public ::testing::Test {
protected:
    Gift make(QPointF base, Gift::Look look = Gift::Look::gift) { return Gift(look, base, m_events); }
    // Steps until it rests; the time of its first landing and its speed at each landing.
    static std::pair<double, std::vector<double>> settle(Gift& gift, const std::vector<VisitScreen>& screens)
    {
        double t = 0;
        double firstLanding = -1;
        std::vector<double> landings;
        // At most 600 frames, so a gift that keeps bouncing ends the loop instead of hanging the
        // test.
        for (int n = 0; n < 60 * 10; ++n) {
            t += frame;
            const double before = gift.fall;
            gift.step(screens, t, frame);
            // fall is the upward speed, negative on the way down. In free flight a step takes
            // gravity * frame off it; any other result means the floor was hit, and -hitAt is the
            // speed it arrived with. The comparison is exact, so this expression must give the
            // same double as the arithmetic inside step.
            const double hitAt = before - Gift::gravity * frame;
            if (gift.fall != hitAt) {
                if (firstLanding < 0)
                    firstLanding = t;
                landings.push_back(-hitAt);
                // A bounce leaves an upward speed; exactly 0 means the gift has come to rest.
                if (gift.fall == 0)
                    break;
            }
        }
        return {firstLanding, landings};
    }

    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
};

TEST_F(GiftTest, FallsBouncesAndRestsOnTheGroundOrTheDock)
{
    // The floor lies 2 above the screen's bottom, and over the dock 2 below its top: 70 - 2 = 68.
    struct Case {
        const char* name;
        double x;
        double floor;
    };
    // The dock spans 600 to 1300 with its top at 70.
    for (const Case& c : {Case{"beside the dock", 300, 2}, Case{"over the dock", 900, 68}}) {
        SCOPED_TRACE(c.name);
        Gift gift = make({c.x, c.floor + 300});
        const auto [landed, speeds] = settle(gift, {screen(main, true)});
        // Both cases drop 300 points from rest, so the landing time does not depend on the floor.
        EXPECT_NEAR(landed, 0.65, 0.04);
        ASSERT_GE(speeds.size(), 2U); // it bounced
        EXPECT_LE(speeds.back(), Gift::restSpeed);
        // The last landing was at or below restSpeed and the earlier ones above it, so that speed
        // is where bouncing ends.
        for (std::size_t k = 0; k + 1 < speeds.size(); ++k)
            EXPECT_GT(speeds[k], Gift::restSpeed);
        EXPECT_DOUBLE_EQ(gift.bottom, c.floor);
        EXPECT_EQ(gift.fall, 0);
    }
}

TEST_F(GiftTest, ShowsOnlyOnAShownScreenAndComesBackToOne)
{
    Gift gift = make({300, 2});
    EXPECT_TRUE(gift.step({screen(main)}, 1, frame).shown);
    EXPECT_FALSE(gift.step({screen(main, false, false)}, 1, frame).shown);
    const Gift::Frame none = gift.step({}, 1, frame);
    EXPECT_FALSE(none.shown);
    // x is the middle of the 68-point square while origin is its lower left corner, hence 300 -
    // 34. Without screens the position is kept.
    EXPECT_EQ(none.origin, QPointF(300 - 34, 2));
    // Outside every screen it goes to the first one's middle.
    gift.x = -500;
    EXPECT_EQ(gift.step({screen(main)}, 1, frame).origin.x(), 960 - 34);
    // The shake comes once every 4 s; the glow pulses between 0.2 and 0.9.
    const Gift::Frame shaking = gift.step({screen(main)}, 4.1, frame);
    // 4.1 s is a tenth of a second into a shake; at 5 s, a second in, it is over.
    EXPECT_NE(shaking.angle, 0);
    EXPECT_EQ(gift.step({screen(main)}, 5, frame).angle, 0);
    // sin(2.5 * 4.1) is about -0.73, so the glow is near 0.29 here.
    EXPECT_NEAR(shaking.halo, 0.55 + 0.35 * std::sin(2.5 * 4.1), 1e-9);
}

TEST_F(GiftTest, AClickOpensItAndADragMovesIt)
{
    Gift gift = make({300, 2});
    std::vector<QPointF> opened;
    gift.opened = [&](QPointF at) { opened.push_back(at); };

    gift.press({310, 30});
    // The press was 10 right of x and 28 above bottom. Moving 5 points passes the 4-point limit
    // and makes it a drag. The grip is kept, so the pointer at 400, 100 puts the gift at 390, 72.
    gift.drag({315, 30});
    EXPECT_TRUE(gift.dragging());
    gift.drag({400, 100});
    EXPECT_EQ(QPointF(gift.x, gift.bottom), QPointF(390, 72));
    gift.release();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(m_events.names(), QStringList{u"gift moved"_s});
    EXPECT_FALSE(gift.held);
    gift.step({screen(main)}, 1, frame);
    EXPECT_LT(gift.bottom, 72); // it falls from where it was let go

    gift.press({390, 60});
    gift.drag({393, 61}); // within 4 pt
    // 3 across and 1 up is about 3.2 points, so this release counts as a click and calls opened.
    gift.release();
    EXPECT_FALSE(gift.dragging());
    ASSERT_EQ(opened.size(), 1U);
    // bottom is read back instead of written as a number, because the step above has already let
    // the gift fall a little.
    EXPECT_EQ(opened.front(), QPointF(gift.x, gift.bottom + 24));
    EXPECT_EQ(m_events.names(), (QStringList{u"gift moved"_s, u"gift opened"_s}));
    // Opened, it answers nothing more.
    gift.press({390, 60});
    gift.release();
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_FALSE(gift.step({screen(main)}, 1, frame).shown);
}

TEST_F(GiftTest, IsDueUntilOneIsLeftAndAgainFromMidnight)
{
    const QDateTime lateEvening(QDate(2026, 12, 24), QTime(23, 59));
    m_clock.setWallNow(lateEvening);
    EXPECT_TRUE(Gift::isDue(m_defaults, m_clock));
    // A stored value that is not a date counts as no gift left yet.
    m_defaults.setText(u"lastGift", u"yesterday"_s);
    EXPECT_TRUE(Gift::isDue(m_defaults, m_clock));
    m_defaults.setDate(u"lastGift", lateEvening);
    EXPECT_FALSE(Gift::isDue(m_defaults, m_clock));
    // 59 seconds on it is 23:59:59 of the same day; one more second makes it the 25th. The
    // calendar day decides, not the hours passed.
    m_clock.setWallNow(lateEvening.addSecs(59));
    EXPECT_FALSE(Gift::isDue(m_defaults, m_clock));
    m_clock.setWallNow(lateEvening.addSecs(60));
    EXPECT_TRUE(Gift::isDue(m_defaults, m_clock));
}

// The picture's pixel under a point of the 68-point square, y up.
QColor probe(const QImage& picture, QPointF at)
{
    // Image rows run downwards, so y is flipped: at three pixels a point, 20, 20 becomes pixel 60,
    // 144. y must be above 0, as 0 would give row 204, just past the last.
    const double scale = gift_figure::pictureScale;
    return picture.pixelColor(int(at.x() * scale), int((Gift::size - at.y()) * scale));
}

TEST_F(GiftTest, PicturesShowEachLookAndItsHalo)
{
    const QImage present = gift_figure::box(Gift::Look::gift);
    ASSERT_EQ(present.size(), QSize(204, 204));
    EXPECT_GT(probe(present, {20, 20}).red(), 180); // the red box
    EXPECT_LT(probe(present, {20, 20}).green(), 60);
    EXPECT_GT(probe(present, {34, 20}).green(), 150); // the gold ribbon
    EXPECT_EQ(probe(present, {5, 60}).alpha(), 0);

    const QImage letter = gift_figure::box(Gift::Look::letter);
    EXPECT_GT(probe(letter, {16, 30}).blue(), 240); // paper
    EXPECT_EQ(probe(letter, {34, 55}).alpha(), 0); // nothing where the present's bow is

    const QImage item = gift_figure::box(Gift::Look::item);
    EXPECT_GT(probe(item, {20, 30}).blue(), probe(item, {20, 30}).green() + 60); // purple
    EXPECT_GT(probe(item, {34, 51}).red(), 200); // the gold star

    const QColor gold = probe(gift_figure::halo(Gift::Look::gift), {34, 40});
    const QColor purple = probe(gift_figure::halo(Gift::Look::item), {34, 40});
    EXPECT_GT(gold.alpha(), 100);
    EXPECT_GT(gold.red(), gold.blue());
    EXPECT_GT(purple.blue(), purple.green());
    EXPECT_EQ(probe(gift_figure::halo(Gift::Look::gift), {1, 1}).alpha(), 0);
}

// The window as it lies: the glow is centred on the box, the same on its left and right, and
// nothing of it reaches the window's corners, for every look.
class GiftPanelTest : public VisitorServicesTest {
protected:
    CoordinateSpace m_space{{{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}}};
};

TEST_F(GiftPanelTest, TheHaloIsCentredOnTheBoxAndPulsesRoundIt)
{
    for (const Gift::Look look : {Gift::Look::gift, Gift::Look::letter, Gift::Look::item}) {
        SCOPED_TRACE(Gift::name(look).toStdString());
        GiftPanel panel(look, {m_levels, m_compositor, m_clock}, m_space);
        std::vector<double> beside;
        for (const double glow : {0.2, 0.9}) {
            panel.show({.origin = {300, 2}, .shown = true, .angle = 0, .halo = glow});
            LayerTree& tree = panel.tree();
            // Left and right of the box, level with the glow's middle (34, 26): only the glow.
            const double left = tree.alphaAt({4, 26});
            EXPECT_GT(left, 0.05 * glow);
            EXPECT_NEAR(left, tree.alphaAt({63, 26}), 0.02);
            for (const QPointF corner : {QPointF(1, 1), QPointF(1, 66), QPointF(66, 1), QPointF(66, 66)})
                EXPECT_EQ(tree.alphaAt(corner), 0) << corner.x() << ", " << corner.y();
            beside.push_back(left);
        }
        // The glow grows 0.9 / 0.2 = 4.5 times; asking for 3 leaves room for rounding in the
        // alpha.
        EXPECT_GT(beside[1], 3 * beside[0]); // it pulses
    }
}

} // namespace
} // namespace nivola::visitors
