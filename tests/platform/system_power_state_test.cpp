#include "platform/linux/system_power_state.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

const QString profiles = u"net.hadess.PowerProfiles"_s;
const QString profilesPath = u"/net/hadess/PowerProfiles"_s;

class FakePowerProfiles final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile MEMBER activeProfile)
public:
    QString activeProfile = u"power-saver"_s;
};

TEST(SystemPowerState, LowPowerModeIsThePowerSaverProfile)
{
    test::PrivateBus bus;
    QDBusConnection service = bus.connect();
    FakePowerProfiles daemon;
    service.registerObject(profilesPath, profiles, &daemon, QDBusConnection::ExportAllProperties);
    ASSERT_TRUE(service.registerService(profiles));

    SystemPowerState power(bus.connect());
    QSignalSpy changes(&power, &PowerState::lowPowerModeChanged);
    ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 1; }));
    EXPECT_TRUE(power.lowPowerMode());

    auto announce = [&](const QVariantMap& changed, const QStringList& invalidated) {
        QDBusMessage message
            = QDBusMessage::createSignal(profilesPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
        message.setArguments({profiles, changed, invalidated});
        service.send(message);
    };
    daemon.activeProfile = u"balanced"_s;
    announce({{u"ActiveProfile"_s, daemon.activeProfile}}, {});
    ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 2; }));
    EXPECT_FALSE(power.lowPowerMode());

    // Another property changing, or the same profile again, is no change.
    announce({{u"PerformanceDegraded"_s, u""_s}}, {});
    announce({{u"ActiveProfile"_s, u"performance"_s}}, {});
    daemon.activeProfile = u"power-saver"_s;
    announce({}, {u"ActiveProfile"_s}); // only told that it changed: read again
    ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 3; }));
    EXPECT_TRUE(changes.at(2).at(0).toBool());
}

TEST(SystemPowerState, WithoutTheDaemonNoPowerIsSavedAndTheHeatIsRead)
{
    QTemporaryDir thermal;
    QDir(thermal.path()).mkdir(u"thermal_zone0"_s);
    QFile temperature(thermal.filePath(u"thermal_zone0/temp"_s));
    ASSERT_TRUE(temperature.open(QIODevice::WriteOnly));
    temperature.write("88000\n");
    temperature.close();

    SystemPowerState power(QDBusConnection(u"none"_s), thermal.path());
    EXPECT_FALSE(power.lowPowerMode());
    EXPECT_EQ(power.thermalState(), ThermalState::serious);
    EXPECT_EQ(SystemPowerState(QDBusConnection(u"none"_s), u"/nonexistent"_s).thermalState(), ThermalState::nominal);
}

} // namespace
} // namespace nivola

#include "system_power_state_test.moc"
