/*
 * Runs the window pieces on real QWidgets and checks the flags, the position, the visibility and
 * the opacity that result. Whatever settles on a later turn of the event loop is polled with
 * test::waitUntil, while flags and fill colours are read at once. The surroundings are faked:
 * StackedWindows supplies the desktop's stacking order, and a null or manual compositor decides
 * whether there is a blur to be translucent over. Each test builds its own windows, and child
 * views made with new belong to the widget they were given as parent.
 */
#include "kit/dark_glass.h"
#include "kit/layer.h"
#include "kit/window_chrome.h"
#include "kit/window_visibility.h"
#include "platform/null_desktop.h"
#include "platform/window_list.h"
#include "support/manual_compositor.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

TEST(WindowChrome, KeepsCloseAndMinimiseButDropsMaximise)
{
    QWidget window;
    auto* view = new QWidget(&window);
    // The chrome gets a child view while the flags are read from the window around it, so the
    // change has to reach the top-level widget.
    new WindowChrome(*view, false);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

TEST(WindowChrome, CentresItsWindowOnTheNextTurnAfterItIsShown)
{
    QWidget window;
    window.resize(300, 200);
    // Starts in the corner, so the window has to be moved to pass.
    window.move(0, 0);
    new WindowChrome(window, true);
    window.show();
    const QPoint centre = window.screen()->availableGeometry().center();
    // The horizontal and vertical distances are added, so one pixel off on both axes still passes.
    // QRect::center() works in whole pixels: a frame 300 wide at x 0 has its centre at 149.
    ASSERT_TRUE(test::waitUntil([&] { return (window.frameGeometry().center() - centre).manhattanLength() <= 2; }));
}

TEST(WindowVisibility, ReportsOnALaterTurnWhetherTheWindowCanBeSeen)
{
    QWidget window;
    auto* view = new QWidget(&window);
    auto* visibility = new WindowVisibility(*view);
    // Listens before the first show(), so no report can slip by uncounted.
    QSignalSpy reports(visibility, &WindowVisibility::changed);
    window.show();
    EXPECT_FALSE(visibility->visible()) << "never at once";
    ASSERT_TRUE(test::waitUntil([&] { return visibility->visible(); }));

    window.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility->visible(); }));

    // A view that goes before a report arrives takes the report with it.
    window.show();
    delete view;
    // Two rounds, so a report queued during the first one is also delivered while the view is
    // gone. The spy's count then only looks back at the reports of the earlier show and hide.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reports.isEmpty());
}

TEST(WindowVisibility, AViewLeavingItsWindowReportsFalse)
{
    QWidget window;
    auto* view = new QWidget(&window);
    auto* visibility = new WindowVisibility(*view);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return visibility->visible(); }));
    QWidget elsewhere;
    // The old window stays on screen and the new one is never shown, so the answer must follow the
    // view and not the window it began in.
    view->setParent(&elsewhere);
    ASSERT_TRUE(test::waitUntil([&] { return !visibility->visible(); }));
}

// The desktop's windows as the test stacks them.
class StackedWindows final : public WindowList {
public:
    const std::vector<ListedWindow>& windows() const override { return list; }
    // The list is replaced before changed() goes out, so a listener that calls windows() from its
    // slot reads the new order. A reference taken earlier from windows() shows the new content
    // too.
    void stack(std::vector<ListedWindow> windows)
    {
        list = std::move(windows);
        Q_EMIT changed();
    }
    std::vector<ListedWindow> list;
};

TEST(WindowVisibility, AWindowWhollyCoveredByAnotherCannotBeSeen)
{
    StackedWindows stacked;
    // The list is set through a static call and so is shared by whatever is made while it is set.
    // It is taken back right after this one object is made, which goes on following the stacked
    // windows.
    WindowVisibility::followWindows(&stacked);
    QWidget window;
    window.resize(200, 100);
    auto* view = new QWidget(&window);
    auto* visibility = new WindowVisibility(*view);
    WindowVisibility::followWindows(nullptr);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return visibility->visible(); }));

    ListedWindow ours;
    ours.id = uint32_t(window.winId());
    ours.frame = QRect(50, 50, 200, 100);
    ListedWindow other;
    other.id = ours.id + 1;
    other.frame = QRect(0, 0, 400, 300);
    // The first entry lies on top. Ours spans x 50 to 249 and y 50 to 149, all of it inside the
    // other's 400 x 300 at the origin.
    stacked.stack({other, ours});
    ASSERT_TRUE(test::waitUntil([&] { return !visibility->visible(); }));
    // A height of 120 ends at y 119, so the rows 120 to 149 of our window stay uncovered.
    other.frame = QRect(0, 0, 400, 120);
    stacked.stack({other, ours});
    ASSERT_TRUE(test::waitUntil([&] { return visibility->visible(); })) << "a strip shows";
    stacked.stack({ours, other});
    EXPECT_TRUE(test::waitUntil([&] { return visibility->visible(); }));

    // One made without the list looks at no other window.
    auto* unaware = new WindowVisibility(*view);
    stacked.stack({other, ours});
    EXPECT_TRUE(test::waitUntil([&] { return unaware->visible(); }));
}

TEST(DarkGlass, IsOpaqueWithoutACompositor)
{
    const NullCompositor none; // no X, no compositor
    QWidget window;
    window.resize(100, 60);
    auto* glass = new DarkGlass(none, &window);
    glass->resize(window.size());
    window.show();
    EXPECT_EQ(glass->fill().alpha(), 255);
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    const QColor pixel = window.grab().toImage().pixelColor(50, 30);
    EXPECT_LT(pixel.lightness(), 50);
    EXPECT_EQ(pixel.alpha(), 255);
}

// Translucent only over a blur: a compositor that blurs nothing, or one that stops blurring or
// goes, leaves the glass opaque, so nothing behind it can be read.
TEST(DarkGlass, IsTranslucentOnlyWhileTheCompositorBlursBehindIt)
{
    test::ManualCompositor compositor(true, true);
    QWidget window;
    window.resize(100, 60);
    auto* glass = new DarkGlass(compositor, &window, 16);
    glass->resize(window.size());
    window.show();
    ASSERT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    // Grabs anew on each call, so every check sees the glass as it is painted at that moment.
    const auto shown = [&] { return window.grab().toImage(); };
    EXPECT_EQ(shown().pixelColor(50, 30).alpha(), DarkGlass::translucentAlpha);
    EXPECT_EQ(shown().pixelColor(1, 1).alpha(), 0) << "the corners are round";

    struct Step {
        const char* what;
        bool active;
        bool blurs;
        int alpha;
    };
    const Step steps[] = {
        {"the blur stops", true, false, 255},
        {"it blurs again", true, true, DarkGlass::translucentAlpha},
        // Its window keeps its see-through visual, which without a compositor shows black.
        {"the compositor goes", false, true, 255},
        {"it comes back", true, true, DarkGlass::translucentAlpha},
    };
    // The steps share one glass and build on each other, so their order matters. In the third,
    // blurs stays true while active is false: a blur setting alone must not make the glass
    // translucent.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        compositor.set(step.active);
        compositor.setBlurs(step.blurs);
        EXPECT_EQ(glass->fill().alpha(), step.alpha);
        EXPECT_EQ(shown().pixelColor(50, 30).alpha(), step.alpha);
    }
}

} // namespace
} // namespace nivola::kit
