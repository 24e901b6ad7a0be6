/*
 * Shows the pointer on a real X11 desktop with the compositor stopped and judges the result from
 * screenshots. The fixture feeds MenuBarPointer a made-up icon position and the primary screen,
 * and hands it the session's compositor to follow. Fades run on the system clock, so each stage is
 * waited for in turn: compositor gone, window exposed, fade complete, pixels right.
 */
#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/pointer_view.h"
#include "core/core_fixtures.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desktop.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

constexpr int compositorPatience = 10000; // ms for the compositor on a busy machine

// "Show me" on the session's desktop for a tray icon at the screen's right edge, as some panels
// keep it, while nothing composites.
class MenuBarPointerDesktop : public test::SettingsTest {
protected:
    void SetUp() override
    {
        launch();
        m_pointer = std::make_unique<MenuBarPointer>(
            Clock::system(), events(), [this] { return std::optional(icon); }, [this] { return QList<QRect>{screen}; });
        m_pointer->follow(desktop->compositor());
    }

    // Declared before m_pointer, so it is destroyed after it and the compositor being followed
    // outlives its follower.
    std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last pixel inside. On a screen 1920 wide it is 1919, and the icon
    // covers 1895 to 1916.
    QRect icon{screen.right() - 24, screen.center().y() - 100, 22, 22};
    std::unique_ptr<MenuBarPointer> m_pointer;
};

TEST_F(MenuBarPointerDesktop, WithoutACompositorOnlyItsRingArrowAndCaptionShowAndTheyStayOnTheScreen)
{
    // Has to stay in scope for the whole test.
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    ASSERT_TRUE(test::waitUntil([&] { return !desktop->compositor().active(); }, compositorPatience));
    ASSERT_TRUE(m_pointer->point());
    PointerView* view = m_pointer->shown();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        test::waitUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }, compositorPatience));
    ASSERT_TRUE(test::waitUntil([&] { return view->fade() == 1.0; }, compositorPatience));

    // captionRect is in the view's coordinates, the screen and the screenshots in the desktop's.
    const QRect caption = view->captionRect().toAlignedRect().translated(view->pos());
    EXPECT_TRUE(screen.contains(caption)) << "the caption runs off the screen";
    // A point three pixels inside the view's lower left corner, away from the caption. The desktop
    // has to show through there, so its background must be lighter than the limit of 40 below.
    const QPoint corner = view->geometry().bottomLeft() + QPoint(3, -3);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const QImage shot = test::grabScreen();
            return shot.pixelColor(corner).lightness() > 40 && shot.pixelColor(caption.center()).blue() > 150;
        },
        compositorPatience))
        << "beside the caption: " << qPrintable(test::grabScreen().pixelColor(corner).name())
        << ", the caption: " << qPrintable(test::grabScreen().pixelColor(caption.center()).name());
}

} // namespace
} // namespace nivola::app
