/*
 * Checks where the "show me" view goes, how long it stays and what it draws, without a real
 * desktop. pointerPlacement is tested as plain arithmetic, MenuBarPointer on a clock moved by hand
 * with an icon position the test can change, and PointerView by itself with a compositor switched
 * by hand. Views are deleted through the event loop, so a test that expects one to be gone has to
 * let those deletions run.
 */
#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/pointer_view.h"
#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "platform/case_names.h"
#include "support/manual_compositor.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QLineF>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

const QRect pointerScreen(0, 0, 1920, 1080);

// Whether `view` has gone, once the deletions waiting for the event loop are done.
bool gone(const QPointer<PointerView>& view)
{
    // deleteLater only posts an event, and the QPointer turns null once that event is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !view;
}

// The panel is centred on the icon, then pushed back onto the screen. In the first row the icon's
// centre is x 911, so the panel starts at 911 - 120 = 791. At the right edge the centre is 1901
// and the panel would start at 1781, but stops at 1920 - 240 = 1680.
TEST(PointerPlacement, HangsFromTheIconOrStandsOnItAndKeepsItsRingOnTheScreen)
{
    struct Case {
        const char* where = nullptr;
        QRect item;
        QRect panel;
        // The ring's centre, counted from the panel's top left corner.
        QPointF ring;
        // The ring's diameter: 36 for an icon of 22 by 22, 40 for one of 24 by 26.
        double side = 0;
        // True where the panel stands above the icon, for want of room below.
        bool above = false;
    };
    const Case cases[]{
        {"in the middle", {900, 300, 22, 22}, {791, 290, 240, 170}, {120, 21}, 36},
        {"at the top, the ring moved down to be whole", {900, 2, 22, 22}, {791, 0, 240, 170}, {120, 21}, 36},
        {"near the left edge", {10, 0, 24, 26}, {0, 0, 240, 170}, {23, 23}, 40},
        {"at the right edge", {1890, 3, 22, 22}, {1680, 0, 240, 170}, {219, 21}, 36},
        {"in a panel along the bottom", {1800, 1050, 22, 22}, {1680, 910, 240, 170}, {131, 149}, 36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const PointerPlacement placement = pointerPlacement(c.item, pointerScreen);
        EXPECT_EQ(placement.panel, c.panel);
        EXPECT_EQ(placement.ring, c.ring);
        EXPECT_EQ(placement.side, c.side);
        EXPECT_EQ(placement.above, c.above);
        // Around the icon still, and whole on the screen.
        const QPointF ring = placement.panel.topLeft() + placement.ring;
        // The ring may shift to stay whole, but by no more than a third of its diameter. In the
        // top row its centre is at y 21 and the icon's at 13: 8 pixels, with 12 allowed.
        EXPECT_LE(QLineF(ring, QRectF(c.item).center()).length(), placement.side / 3);
        // The drawing reaches beyond the ring's radius, so half the side alone would let it be cut
        // off at an edge.
        const double reach = placement.side / 2 + MenuBarPointer::ringReach;
        EXPECT_TRUE(QRectF(pointerScreen).contains(QRectF(ring - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach))));
    }
    // A second screen to the right: kept on that one.
    EXPECT_EQ(pointerPlacement({1925, 0, 22, 22}, {1920, 0, 1280, 1024}).panel.left(), 1920);
}

class MenuBarPointerTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        launch();
        // The icon's position is asked for through a callback that reads item, so a test moves or
        // hides the icon by assigning that member, without a new pointer.
        m_pointer = std::make_unique<MenuBarPointer>(
            m_clock, events(), [this] { return item; }, [] { return QList<QRect>{pointerScreen}; });
    }

    std::optional<QRect> item = QRect(1000, 0, 22, 22);
    std::unique_ptr<MenuBarPointer> m_pointer;

    MenuBarPointer& pointer() { return *m_pointer; }
};

// An unknown position and one on no known screen are refused alike: no view, and no event claiming
// that something was shown.
TEST_F(MenuBarPointerTest, CannotPointWithoutKnowingWhereTheIconIs)
{
    item.reset();
    EXPECT_FALSE(pointer().point());
    item = QRect(3000, 0, 22, 22); // on no screen
    EXPECT_FALSE(pointer().point());
    EXPECT_TRUE(events().events.empty());
    EXPECT_EQ(pointer().shown(), nullptr);
}

TEST_F(MenuBarPointerTest, ShowsForFiveSecondsAndANewCallReplacesIt)
{
    ASSERT_TRUE(pointer().point());
    EXPECT_EQ(events().names(), QStringList{u"menu pointed at"_s});
    QPointer<PointerView> first = pointer().shown();
    ASSERT_TRUE(first);
    // The icon's centre is x 1011, so the panel starts at 1011 - 120 = 891. Its top is held at the
    // screen's edge.
    EXPECT_EQ(first->geometry(), QRect(891, 0, 240, 170));
    // The view covers the icon it points at, so clicks have to pass through it.
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    m_clock.advance(MenuBarPointer::fadeInSeconds + 0.05);
    EXPECT_EQ(first->fade(), 1.0);

    m_clock.advance(2.0 - 0.25); // two seconds in: a second call
    ASSERT_TRUE(pointer().point());
    QPointer<PointerView> second = pointer().shown();
    EXPECT_NE(second, first);
    EXPECT_TRUE(test::waitUntil([&] { return gone(first); })) << "the first goes at once";

    // The time counts from the second call. Had the first call's time run on, the view would be
    // fading by now.
    m_clock.advance(MenuBarPointer::showSeconds - 0.1);
    EXPECT_EQ(pointer().shown(), second);
    EXPECT_EQ(second->fade(), 1.0);
    // The 0.1 completes the time shown, the fade-out follows, and 0.05 is to spare.
    m_clock.advance(0.1 + MenuBarPointer::fadeOutSeconds + 0.05);
    EXPECT_EQ(pointer().shown(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return gone(second); }));
}

TEST_F(MenuBarPointerTest, TheCaptionHangsBelowTheRings)
{
    ASSERT_TRUE(pointer().point());
    PointerView* view = pointer().shown();
    // The view fades in on this clock, so time has to pass before its colours can be judged.
    m_clock.advance(0.3);
    const QRectF caption = view->captionRect();
    EXPECT_NEAR(caption.center().x(), view->ring().x(), 0.5);
    EXPECT_GT(caption.top(), view->ring().y() + view->side() / 2);
    // 170 is the height of the panel.
    EXPECT_LE(caption.bottom(), 170);
    const QImage image = view->grab().toImage();
    // The lowest point of the ring, on its stroke.
    const QColor ring = image.pixelColor(int(view->ring().x()), int(view->ring().y() + view->side() / 2));
    EXPECT_GT(ring.blue(), ring.red() + 60) << "the steady blue ring";
}

// At the screen's edge the caption stays whole in the view, in a long language too; where nothing
// composites the view is cut to its ring, arrow and caption.
TEST_F(MenuBarPointerTest, TheCaptionStaysInsideAndWithoutACompositorOnlyWhatIsDrawnShows)
{
    test::ManualCompositor compositor(false);
    for (const Language language : {Language::en, Language::de, Language::ru}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        const PointerPlacement placement = pointerPlacement({1890, 3, 22, 22}, pointerScreen);
        // Built without MenuBarPointer, so the test has to apply the panel's geometry itself. The
        // ring sits at x 219 of 240, which leaves no room to centre the caption below it.
        PointerView view(placement.ring, placement.side, placement.above, m_clock, &compositor);
        view.setGeometry(placement.panel);
        const QRectF caption = view.captionRect();
        EXPECT_GE(caption.left(), PointerView::captionInset);
        EXPECT_LE(caption.right(), view.width() - PointerView::captionInset);
        // An empty optional means the view is not cut at all, as the composited view at the end
        // shows.
        const std::optional<QRegion> cut = view.cut();
        ASSERT_TRUE(cut);
        EXPECT_TRUE(cut->contains(caption.center().toPoint()));
        EXPECT_TRUE(cut->contains((view.ring() + QPointF(0, view.side() / 2)).toPoint())) << "the ring's stroke";
        EXPECT_FALSE(cut->contains(view.ring().toPoint())) << "the icon inside the ring";
        EXPECT_FALSE(cut->contains(QPoint(2, view.height() - 2)));
    }
    // The language is shared by the whole process and would carry over into later tests.
    setCurrentLanguage(Language::en);
    compositor.set(true);
    PointerView composited({120, 21}, 36, false, m_clock, &compositor);
    EXPECT_FALSE(composited.cut());
}

} // namespace
} // namespace nivola::app
