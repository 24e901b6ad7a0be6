/*
 * Plays the time service on a private bus and checks which of its property changes are passed on
 * as signals.
 */
#include "platform/linux/clock_changes.h"

#include "platform/layer.h"
#include "support/bus_object.h"
#include "support/private_bus.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(ClockChanges, HearsTheTimeZoneChangeTimedatedAnnouncesAndNoOtherProperty)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection service = bus.connect();
    ASSERT_TRUE(service.registerService(u"org.freedesktop.timedate1"_s));
    test::BusObject timedate(service, u"/org/freedesktop/timedate1"_s);
    const QString interface = u"org.freedesktop.timedate1"_s;
    // Set before ClockChanges exists and without the last argument, so it is a starting value and
    // not an announced change.
    timedate.setProperty(interface, u"Timezone"_s, u"UTC"_s);

    ClockChanges changes(bus.connect());
    QSignalSpy zone(&changes, &ClockChanges::timeZoneChanged);
    QSignalSpy clock(&changes, &ClockChanges::clockSet);

    // The NTP change is announced first. A sender's messages arrive in order, so once the zone
    // signal is here the NTP one has been handled too, and a count of 1 shows it was ignored.
    timedate.setProperty(interface, u"NTP"_s, true, true);
    timedate.setProperty(interface, u"Timezone"_s, u"Europe/Berlin"_s, true);
    ASSERT_TRUE(zone.wait(5000)) << "timedated's PropertiesChanged did not arrive";
    EXPECT_EQ(zone.size(), 1) << "the NTP change is no zone change";
    EXPECT_TRUE(clock.isEmpty()) << "nobody set the clock";
}

} // namespace
} // namespace nivola::platform
