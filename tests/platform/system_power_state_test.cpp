#include "platform/layer.h"
#include "platform/linux/power_profiles.h"
#include "platform/linux/system_power_state.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The daemon under each of its names.
TEST(SystemPowerState, LowPowerModeIsThePowerSaverProfile)
{
    for (const power_profiles::Service& profiles : power_profiles::services) {
        SCOPED_TRACE(profiles.name.toStdString());
        // A new bus for each turn, so the name registered in the turn before cannot answer.
        test::PrivateBus bus;
        QDBusConnection service = bus.connect();
        test::BusObject daemon(service, profiles.path);
        daemon.setProperty(profiles.interface, u"ActiveProfile"_s, u"power-saver"_s);
        ASSERT_TRUE(service.registerService(profiles.name));

        SystemPowerState power(bus.connect());
        QSignalSpy changes(&power, &PowerState::lowPowerModeChanged);
        // Low power mode is false until the daemon's first answer arrives, so finding power-saver
        // counts as a change.
        ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 1; }));
        EXPECT_TRUE(power.lowPowerMode());

        // Only sends the signal; the property that a new reading would find is set separately.
        auto announce = [&](const QVariantMap& changed, const QStringList& invalidated) {
            QDBusMessage message = QDBusMessage::createSignal(
                profiles.path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
            message.setArguments({profiles.interface, changed, invalidated});
            service.send(message);
        };
        daemon.setProperty(profiles.interface, u"ActiveProfile"_s, u"balanced"_s);
        announce({{u"ActiveProfile"_s, u"balanced"_s}}, {});
        ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 2; }));
        EXPECT_FALSE(power.lowPowerMode());

        // Another property changing, or the same profile again, is no change.
        announce({{u"PerformanceDegraded"_s, u""_s}}, {});
        // From balanced to performance low power mode stays false, so the count must stay at 2.
        announce({{u"ActiveProfile"_s, u"performance"_s}}, {});
        daemon.setProperty(profiles.interface, u"ActiveProfile"_s, u"power-saver"_s);
        announce({}, {u"ActiveProfile"_s}); // only told that it changed: read again
        ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 3; }));
        // Had either announcement without effect been counted, the third entry would be that one
        // and carry false.
        EXPECT_TRUE(changes.at(2).at(0).toBool());
    }
}

TEST(SystemPowerState, WithoutTheDaemonNoPowerIsSavedAndTheHeatIsRead)
{
    QTemporaryDir thermal;
    QDir(thermal.path()).mkdir(u"thermal_zone0"_s);
    QFile temperature(thermal.filePath(u"thermal_zone0/temp"_s));
    ASSERT_TRUE(temperature.open(QIODevice::WriteOnly));
    // Thermal zones give thousandths of a degree Celsius, so this is 88 degrees, expected to count
    // as serious.
    temperature.write("88000\n");
    temperature.close();

    SystemPowerState power(QDBusConnection(u"none"_s), thermal.path());
    EXPECT_FALSE(power.lowPowerMode());
    EXPECT_EQ(power.thermalState(), ThermalState::serious);
    // With no folder to read, the state falls back to nominal.
    EXPECT_EQ(SystemPowerState(QDBusConnection(u"none"_s), u"/nonexistent"_s).thermalState(), ThermalState::nominal);
}

} // namespace
} // namespace nivola::platform
