/*
 * These tests run in a live X session and check that a Desktop follows what other programs do to
 * that session: the compositor stopping, the root picture changing, a desktop window covering it.
 * Each test changes the session from outside, then polls the Desktop's object through waitUntil
 * while a QSignalSpy collects its signals. The session outlives a test, so each one also waits for
 * its starting state to return.
 */
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/desktop_background.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"
#include "root_windows.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

// The compositor and the desktop's picture as the session's X server and its programs keep them.
class CompositorDesktop : public ::testing::Test {
protected:
    test::ManualClock m_clock;
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
};

TEST_F(CompositorDesktop, FollowsTheCompositorGoingAndComingBack)
{
    Compositor& compositor = m_desktop->compositor();
    ASSERT_TRUE(compositor.active()) << "the session runs picom";
    QSignalSpy changes(&compositor, &Compositor::activeChanged);
    {
        // The scope matters: the wait after this block expects the compositor back once `stopped`
        // is destroyed.
        const test::CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        EXPECT_TRUE(test::waitUntil([&] { return !compositor.active(); }));
    }
    EXPECT_TRUE(test::waitUntil([&] { return compositor.active(); }, 10000));
    // Exactly one signal for each turn, off and then on. It is an ASSERT because the lines below
    // index into the list.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toBool(), false);
    EXPECT_EQ(changes[1][0].toBool(), true);
}

TEST_F(CompositorDesktop, ReadsTheDesktopPictureAgainOnlyWhenItChanges)
{
    DesktopBackground& background = m_desktop->background();
    const QImage session = background.picture();
    ASSERT_EQ(session.size(), QSize(1920, 1080));
    EXPECT_EQ(session.pixelColor(10, 10), test::sessionDesktop);
    EXPECT_EQ(session.pixelColor(1900, 1070), test::sessionDesktop);
    // Equal cache keys mean both images share the same pixels, so nothing was fetched a second
    // time.
    EXPECT_EQ(background.picture().cacheKey(), session.cacheKey()) << "read again without a change";

    QSignalSpy changes(&background, &DesktopBackground::changed);
    const QColor dusk(0x40, 0x20, 0x60);
    ASSERT_TRUE(test::setDesktopPicture(dusk));
    ASSERT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(background.picture().pixelColor(960, 540), dusk);
    {
        const test::DesktopPictureRemoved removed;
        ASSERT_TRUE(removed.removed());
        ASSERT_TRUE(test::waitUntil([&] { return background.picture().isNull(); }));
    }
    EXPECT_TRUE(test::waitUntil([&] { return background.picture().pixelColor(960, 540) == test::sessionDesktop; }));
}

// A file manager's desktop window (pcmanfm, xfdesktop) draws its own picture and icons over the
// root's: the root's picture is hidden where it stands.
TEST_F(CompositorDesktop, KnowsWhereADesktopWindowHidesThePicture)
{
    DesktopBackground& background = m_desktop->background();
    const QRect leftHalf(0, 0, 960, 1080);
    const QRect rightHalf(960, 0, 960, 1080);
    ASSERT_FALSE(background.covered(leftHalf) || background.covered(rightHalf));
    QSignalSpy changes(&background, &DesktopBackground::changed);

    xcb_connection_t* c = x11::connection();
    const xcb_window_t desktop = test::mapDesktopWindow(leftHalf);
    // The results are kept in variables and checked after the window is destroyed. An ASSERT here
    // would return early and leave the window covering the desktop for later tests.
    const bool covered = test::waitUntil([&] { return background.covered(leftHalf); });
    const bool rightBare = !background.covered(rightHalf);
    xcb_destroy_window(c, desktop);
    // xcb only queues requests; without the flush the destroy might never reach the server and the
    // last wait would time out.
    xcb_flush(c);
    EXPECT_TRUE(covered);
    EXPECT_TRUE(rightBare);
    EXPECT_TRUE(test::waitUntil([&] { return !background.covered(leftHalf); }));
    EXPECT_GE(changes.size(), 2);
}

} // namespace
} // namespace nivola::platform
