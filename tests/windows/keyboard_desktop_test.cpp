#include "desktop_fixtures.h"
#include "windows/layer.h"

#include "kit/focus_ring.h"
#include "kit/picture_tile.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "tab_services.h"
#include "windows/effects_tab.h"
#include "windows/home_view.h"
#include "windows/main_view.h"
#include "windows/tab_bar.h"

#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// The main window on the session's desktop, active, driven by the keyboard as a user does.
class KeyboardDesktop : public TabTest {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience));
        ASSERT_TRUE(test::activate(xcb_window_t(window.winId())));
        ring = window.findChild<FocusRing*>();
        ASSERT_NE(ring, nullptr);
    }

    static void key(const QString& name) { ASSERT_EQ(test::runTool(u"xdotool"_s, {u"key"_s, name}), 0); }

    // Tabs on until the ring stands around a control that `wanted` accepts; null when it never does.
    template <typename Wanted>
    QWidget* tabTo(Wanted wanted)
    {
        QWidget* target = ring->target();
        for (int step = 0; step < 60; ++step) {
            const QWidget* before = target;
            key(u"Tab"_s);
            test::waitUntil([&] { return (target = ring->target()) != before && ring->isVisible(); }, 2000);
            if (target && wanted(target))
                return target;
        }
        return nullptr;
    }

    // The ring as the screen shows it: its stroke, a few points in from the middle of its top edge.
    bool ringShown() const
    {
        const QRectF around = ring->ring();
        const QPoint top = window.mapToGlobal(QPointF(around.center().x(), around.top()).toPoint());
        const QImage shot = test::grabScreen();
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor seen = shot.pixelColor(top + QPoint(0, dy));
            if (seen.blue() > 200 && seen.red() < 170 && seen.green() > 130)
                return true;
        }
        return false;
    }

    MainView window{services};
    FocusRing* ring = nullptr;
};

TEST_F(KeyboardDesktop, TabShowsTheRingAClickDoesNotAndReturnAndSpacePressWhatItRings)
{
    TabBar& bar = *window.home()->tabBar();
    TabButton* effects = bar.button(HomeView::Tab::effects);
    ASSERT_TRUE(test::click(effects->mapToGlobal(effects->rect().center())));
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(ring->target(), nullptr) << "a click shows no ring";

    // The next tab of the bar, ringed; Return opens it.
    QWidget* next = tabTo([&](QWidget* target) { return target->parentWidget() == &bar; });
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return ringShown(); }, patience)) << "the ring is drawn nowhere";
    const HomeView::Tab opened = static_cast<TabButton*>(next)->tab();
    key(u"Return"_s);
    ASSERT_TRUE(test::waitUntil([&] { return window.home()->tab() == opened; }, patience)) << "Return did nothing";

    // Back on the effects tab, the keyboard reaches the rain's picture; Space chooses it.
    ASSERT_TRUE(test::click(effects->mapToGlobal(effects->rect().center())));

    ASSERT_TRUE(test::waitUntil([&] { return window.home()->tab() == HomeView::Tab::effects; }, patience));
    auto* page = qobject_cast<EffectsTab*>(window.home()->tabView());
    ASSERT_NE(page, nullptr);
    PictureTile* rain = page->picture(ScreenWeather::rain);
    ASSERT_EQ(tabTo([&](QWidget* target) { return target == rain; }), rain) << "the keyboard never reaches the tiles";
    EXPECT_TRUE(test::waitUntil([&] { return ringShown(); }, patience));
    key(u"space"_s);
    EXPECT_TRUE(test::waitUntil([&] { return settings.weather() == ScreenWeather::rain; }, patience));
    // Return too.
    PictureTile* sakura = page->picture(ScreenWeather::sakura);
    ASSERT_EQ(tabTo([&](QWidget* target) { return target == sakura; }), sakura);
    key(u"Return"_s);
    EXPECT_TRUE(test::waitUntil([&] { return settings.weather() == ScreenWeather::sakura; }, patience));
}

} // namespace
} // namespace nivola::windows
