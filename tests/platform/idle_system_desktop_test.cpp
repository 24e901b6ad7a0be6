/*
 * Drives a live X server with xset and xdotool and checks that the idle system and the screen
 * state report its blanking, display sleep and idle time as they really are. The settings changed
 * belong to the whole server, so the fixture reads them before a test and puts them back after it.
 * Changes are made by a separate process while the readings come through the program's Desktop,
 * which is why a failed tool run ends the test: the expectations after it would say nothing.
 */
#include "platform/desktop.h"
#include "platform/idle_system.h"
#include "platform/layer.h"
#include "platform/screen_state.h"
#include "platform/x11/connection.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>
#include <xcb/dpms.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

int xset(const QStringList& arguments)
{
    return test::runTool(u"xset"_s, arguments);
}

// The X server's blanking as the session had it, set again when this goes.
class ServerBlankingKept {
public:
    // Keeps the values as text, ready to be handed back to xset as arguments. A reply that fails
    // leaves its list empty, and an empty list tells the destructor and hasDpms() that there is
    // nothing to put back.
    ServerBlankingKept()
    {
        xcb_connection_t* c = x11::connection();
        const x11::Reply<xcb_get_screen_saver_reply_t> saver(
            xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr));
        if (saver)
            m_saver = {QString::number(saver->timeout), QString::number(saver->interval)};
        // The extension data belongs to xcb's own cache and must not be freed, so it stays a plain
        // pointer where the replies are wrapped.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_dpms_id);
        // Without the extension, xcb would shut down the whole connection at the first DPMS
        // request, so none is sent.
        if (!extension || !extension->present)
            return;
        const x11::Reply<xcb_dpms_get_timeouts_reply_t> timeouts(
            xcb_dpms_get_timeouts_reply(c, xcb_dpms_get_timeouts(c), nullptr));
        const x11::Reply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
        if (timeouts && info) {
            m_dpms = {QString::number(timeouts->standby_timeout), QString::number(timeouts->suspend_timeout),
                QString::number(timeouts->off_timeout)};
            m_dpmsOn = info->state;
        }
    }
    ~ServerBlankingKept()
    {
        if (!m_saver.isEmpty())
            xset(QStringList{u"s"_s} + m_saver);
        // The times and the on/off state are separate settings. The state goes last, so it holds
        // whatever the first call does to it.
        if (!m_dpms.isEmpty()) {
            xset(QStringList{u"dpms"_s} + m_dpms);
            xset({m_dpmsOn ? u"+dpms"_s : u"-dpms"_s});
        }
    }
    // A copy would put the settings back a second time, at its own end.
    ServerBlankingKept(const ServerBlankingKept&) = delete;
    ServerBlankingKept& operator=(const ServerBlankingKept&) = delete;

    bool hasDpms() const { return !m_dpms.isEmpty(); }

private:
    QStringList m_saver;
    QStringList m_dpms;
    bool m_dpmsOn = false;
};

// m_desktop is opened with m_clock and so has to be declared after it. m_kept reads the settings
// before the test body runs and, being destroyed first, restores them while the Desktop is still
// there.
class IdleSystemDesktop : public ::testing::Test {
protected:
    test::ManualClock m_clock;
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
    ServerBlankingKept m_kept;
};

TEST_F(IdleSystemDesktop, TheServersOwnSaverComesFirstFromItsTime)
{
    IdleSystem& idle = m_desktop->idle();
    ASSERT_EQ(xset({u"s"_s, u"off"_s}), 0);
    // DPMS times count as well, so both kinds of blanking must be off before nothing can come
    // first.
    if (m_kept.hasDpms()) {
        ASSERT_EQ(xset({u"-dpms"_s}), 0);
    }
    EXPECT_FALSE(idle.desktopStartsFirst(30));
    EXPECT_FALSE(idle.displaySleepMinutes());

    ASSERT_EQ(xset({u"s"_s, u"600"_s}), 0);
    // 600 seconds are ten minutes. A wait of 10 is a tie, which goes to the server; a wait of 9
    // ends before it.
    EXPECT_TRUE(idle.desktopStartsFirst(10));
    EXPECT_FALSE(idle.desktopStartsFirst(9));
    ASSERT_EQ(xset({u"s"_s, u"off"_s}), 0);
    EXPECT_FALSE(idle.desktopStartsFirst(30));
}

TEST_F(IdleSystemDesktop, TheDisplaysSleepAfterTheFirstOfTheDpmsTimes)
{
    if (!m_kept.hasDpms())
        GTEST_SKIP() << "the X server has no DPMS (Xvfb has none)";
    IdleSystem& idle = m_desktop->idle();
    ASSERT_EQ(xset({u"s"_s, u"off"_s}), 0);
    struct Row {
        QStringList timeouts;
        std::optional<int> minutes;
    };
    // A time of 0 switches that stage off, so the smallest nonzero one counts: 600 of 600, 900 and
    // 1200 gives 10 minutes.
    const Row rows[] = {
        {{u"600"_s, u"900"_s, u"1200"_s}, 10},
        {{u"0"_s, u"0"_s, u"90"_s}, 2}, // rounded up
        {{u"0"_s, u"0"_s, u"0"_s}, std::nullopt},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(xset(QStringList{u"dpms"_s} + row.timeouts), 0);
        ASSERT_EQ(xset({u"+dpms"_s}), 0);
        EXPECT_EQ(idle.displaySleepMinutes(), row.minutes) << row.timeouts.join(u' ').toStdString();
        if (row.minutes) {
            EXPECT_TRUE(idle.desktopStartsFirst(*row.minutes));
            EXPECT_FALSE(idle.desktopStartsFirst(*row.minutes - 1));
        }
    }
    // The times stay nonzero, so the missing minutes can come only from DPMS being switched off.
    ASSERT_EQ(xset({u"dpms"_s, u"600"_s, u"900"_s, u"1200"_s}), 0);
    ASSERT_EQ(xset({u"-dpms"_s}), 0);
    EXPECT_FALSE(idle.displaySleepMinutes());
    EXPECT_FALSE(idle.desktopStartsFirst(30));
}

TEST_F(IdleSystemDesktop, IdleTimeAndTheServersSaverFollowInput)
{
    IdleSystem& idle = m_desktop->idle();
    ScreenState& screen = m_desktop->screen();
    // Move away first: xdotool's --sync waits forever when the pointer is already there.
    test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"5"_s, u"500"_s});
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"1600"_s, u"800"_s}), 0);
    const auto start = idle.idleSeconds();
    ASSERT_TRUE(start);
    EXPECT_LT(*start, 1.0);
    // Measured from the first reading, as some of the first second may already have passed by
    // then.
    EXPECT_TRUE(test::waitUntil([&] { return idle.idleSeconds().value_or(0) >= *start + 1.0; }));
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"1500"_s, u"700"_s}), 0);
    // A missing reading becomes 99 here and fails the check; in the wait above it becomes 0 and
    // cannot end it.
    EXPECT_LT(idle.idleSeconds().value_or(99), 1.0);

    EXPECT_FALSE(screen.desktopSaverRunning());
    ASSERT_EQ(xset({u"s"_s, u"activate"_s}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return screen.desktopSaverRunning(); }));
    EXPECT_FALSE(screen.screenAwake());
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"1600"_s, u"800"_s}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !screen.desktopSaverRunning(); }));
}

} // namespace
} // namespace nivola::platform
