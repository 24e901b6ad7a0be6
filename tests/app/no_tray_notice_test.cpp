/*
 * Checks that the program tells its user how to quit when no tray comes up, and that it keeps
 * quiet when there is one. Each test runs its own private message bus, so no notification reaches
 * the real desktop, and a manual clock carries the notice past its grace period without waiting.
 * Notifications travel over the bus and arrive later than they are sent, so shownBefore() sends a
 * marker after them and waits for it before reading what was shown.
 */
#include "app/layer.h"
#include "app/no_tray_notice.h"
#include "platform/linux/freedesktop_notifications.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/notification_service.h"
#include "support/private_bus.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// The notifications the service showed, apart from the test's own markers. A bus delivers one
// connection's calls in order, so whatever the code under test sent before a marker has arrived
// once the marker has.
std::vector<test::NotificationService::Notification> shownBefore(
    const test::NotificationService& service, DesktopNotifications& notifications)
{
    // Static, so that each call waits for a marker of its own. With a fixed text, a second call
    // could find the marker of the first and read too early.
    static int markers = 0;
    const QString marker = u"marker %1"_s.arg(++markers);
    notifications.notify(marker, {});
    const auto arrived = [&] {
        const auto shown = service.shown();
        // Looking at the last one is enough, since nothing else is sent after the marker while
        // this waits.
        return !shown.empty() && shown.back().summary == marker;
    };
    if (!test::waitUntil(arrived)) {
        ADD_FAILURE() << "the notification service did not answer";
        return {};
    }
    auto shown = service.shown();
    std::erase_if(shown, [](const auto& n) { return n.summary.startsWith(u"marker "_s); });
    return shown;
}

TEST(NoTrayNotice, SaysOnceHowToQuitWhenNoTrayComesUp)
{
    struct Case {
        const char* desktop;
        std::vector<bool> trayReadings; // in their order; the last one stays
        bool told;
    };
    const Case cases[]{
        {"a tray from the start", {true}, false},
        {"a tray that comes up after the program", {false, true}, false},
        {"no tray at all", {false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        test::PrivateBus bus;
        ASSERT_TRUE(bus.isRunning());
        test::NotificationService service(bus.connect());
        ASSERT_TRUE(service.isRunning());
        FreedesktopNotifications notifications(bus.connect());
        test::ManualClock clock;
        test::LogCapture log("nivola.app");
        // Counts how often the notice asked for the tray and so picks the reading it gets.
        size_t reading = 0;
        // The index stops at the last reading. For {false, true} the first question gets false,
        // and the second and all later ones get true, as min(1, 1) and min(2, 1) are both 1.
        NoTrayNotice notice(
            [&] { return c.trayReadings[std::min(reading++, c.trayReadings.size() - 1)]; }, notifications, clock);

        notice.start();
        // Stops one short of the grace period, where even the case without a tray must not have
        // been told yet.
        clock.advance(NoTrayNotice::trayGrace - 1);
        EXPECT_TRUE(shownBefore(service, notifications).empty()) << "a tray may still come up";
        // Goes far beyond the end of the grace period, so a notice that repeated itself would show
        // up as more than one.
        clock.advance(3600);

        const auto shown = shownBefore(service, notifications);
        // An ASSERT, because shown[0] is read below when the user was told.
        ASSERT_EQ(shown.size(), c.told ? 1U : 0U);
        EXPECT_EQ(log.lines.size(), c.told ? 1 : 0) << log.lines.join(u'\n').toStdString();
        if (!c.told)
            continue;
        EXPECT_EQ(shown[0].application, u"Nivola"_s);
        EXPECT_EQ(shown[0].icon, u"nivola"_s);
        EXPECT_TRUE(shown[0].summary.contains(u"tray"_s)) << shown[0].summary.toStdString();
        EXPECT_TRUE(shown[0].body.contains(u"pkill nivola"_s)) << shown[0].body.toStdString();
        EXPECT_TRUE(log.lines[0].contains(u"pkill nivola"_s)) << log.lines[0].toStdString();
    }
}

TEST(NoTrayNotice, AMissingNotificationServiceIsLogged)
{
    // No NotificationService is put on this bus, so the notification has nobody to go to.
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    FreedesktopNotifications notifications(bus.connect());
    test::ManualClock clock;
    // Another category than in the test above: the failure is logged by the platform's side and
    // not by the notice.
    test::LogCapture log("nivola.platform");
    NoTrayNotice notice([] { return false; }, notifications, clock);

    notice.start();
    clock.advance(NoTrayNotice::trayGrace);
    // The failure may be known only after advance() has returned, so the test waits for the line
    // before it reads it.
    ASSERT_TRUE(test::waitUntil([&] { return !log.lines.isEmpty(); }));
    EXPECT_TRUE(log.lines[0].startsWith(u"no desktop notification"_s)) << log.lines[0].toStdString();
}

} // namespace
} // namespace nivola::app
