/*
 * Checks how the power state is read from a faked UPower and power-profiles service on a private
 * bus, and from a temporary folder of supply files. The fake services and files are filled in
 * first and the source is built on them, so its first answers come from a known state. Later
 * changes go out over the bus and come back as the source's changed signal, which needs a running
 * event loop. The last test reads supply folders directly, with no bus at all.
 */
#include "platform/layer.h"
#include "platform/linux/system_power_source.h"
#include "platform/power_supply_folder.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/qt_printers.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QString upower = u"org.freedesktop.UPower"_s;
const QString upowerDevice = u"org.freedesktop.UPower.Device"_s;
// Values of UPower's Type property. They are uint because Qt sends that as D-Bus type u, the type
// UPower declares for it.
constexpr uint lineType = 1, batteryType = 2, mouseType = 5;

// UPower with one device per entry, on a private bus.
class FakeUPower {
public:
    struct Device {
        uint type;
        // False for a battery inside a peripheral. The type alone does not tell: the mouse row
        // below has a device of batteryType that does not power the computer.
        bool powerSupply;
    };

    // Sets the properties without the trailing true that unplug() passes, as nothing listens yet.
    // A source must be built after this constructor to find the name, the devices and their
    // properties in place.
    FakeUPower(test::PrivateBus& bus, bool onBattery, const std::vector<Device>& devices)
        : m_connection(bus.connect())
        , m_root(m_connection, u"/org/freedesktop/UPower"_s)
    {
        m_connection.registerService(upower);
        m_root.setProperty(upower, u"OnBattery"_s, onBattery);
        QList<QDBusObjectPath> paths;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const QString path = u"/org/freedesktop/UPower/devices/device_%1"_s.arg(i);
            auto& device = m_devices.emplace_back(std::make_unique<test::BusObject>(m_connection, path));
            device->setProperty(upowerDevice, u"Type"_s, devices[i].type);
            device->setProperty(upowerDevice, u"PowerSupply"_s, devices[i].powerSupply);
            paths.append(QDBusObjectPath(path));
        }
        // The lambda holds its own copy of the paths, since it is called after the constructor has
        // returned. The outer list holds the reply's arguments, so the whole path list is wrapped
        // as one of them.
        m_root.setMethod(upower, u"EnumerateDevices"_s,
            [paths](const QVariantList&) { return QVariantList{QVariant::fromValue(paths)}; });
    }

    void unplug(bool onBattery) { m_root.setProperty(upower, u"OnBattery"_s, onBattery, true); }

private:
    // Declared before m_root, which is built from it, and so destroyed after the bus objects.
    QDBusConnection m_connection;
    test::BusObject m_root;
    // Held by pointer so that the objects stay at their address when the vector grows.
    std::vector<std::unique_ptr<test::BusObject>> m_devices;
};

// One folder per supply, as the kernel lays them out.
class SupplyFolder {
public:
    // For example, add("BAT0", {type: "Battery"}) writes "Battery" and a newline to BAT0/type, the
    // way sysfs ends its values. Each file is closed at the end of its turn in the loop, so the
    // contents can be read once this returns. A failed assertion leaves only this function; the
    // calling test is marked failed but runs on.
    void add(const QString& name, const std::map<QString, QByteArray>& attributes)
    {
        QDir().mkpath(m_dir.filePath(name));
        for (const auto& [attribute, value] : attributes) {
            QFile file(m_dir.filePath(name + u'/' + attribute));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(value + '\n');
        }
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

TEST(SystemPowerSource, ReadsUPowerAndHearsItsChanges)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    FakeUPower service(bus, false, {{lineType, true}, {batteryType, true}});
    // With no supplies in the folder, the battery found below can only have come from UPower.
    SupplyFolder empty;
    SystemPowerSource source(bus.connect(), empty.path());
    QSignalSpy changed(&source, &PowerSource::changed);

    EXPECT_FALSE(source.onBattery());
    EXPECT_TRUE(source.hasBattery());

    // The spy exists before the change is sent, so the signal cannot slip past it. The wait runs
    // the event loop, through which Qt delivers the bus message.
    service.unplug(true);
    ASSERT_TRUE(changed.wait(5000)) << "UPower's PropertiesChanged did not arrive";
    EXPECT_TRUE(source.onBattery());
}

TEST(SystemPowerSource, CountsOnlyDevicesThatPowerTheComputer)
{
    struct Row {
        const char* name;
        std::vector<FakeUPower::Device> devices;
        bool expected;
    };
    const Row rows[]{
        {"desktop", {{lineType, true}}, false},
        {"laptop", {{lineType, true}, {batteryType, true}}, true},
        {"wireless mouse", {{lineType, true}, {mouseType, false}, {batteryType, false}}, false},
        {"no devices", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new bus for each row, so that the service name is free again and no device of the row
        // before remains.
        test::PrivateBus bus;
        ASSERT_TRUE(bus.isRunning());
        FakeUPower service(bus, false, row.devices);
        SupplyFolder folder;
        // This folder alone would report a battery. The rows that expect false therefore fail if
        // the source consults it while UPower is present, even when UPower lists no devices.
        folder.add(u"BAT0"_s, {{u"type"_s, "Battery"}, {u"status"_s, "Discharging"}});
        EXPECT_EQ(SystemPowerSource(bus.connect(), folder.path()).hasBattery(), row.expected)
            << "UPower answers, so the kernel's folder is not asked";
    }
}

TEST(SystemPowerSource, ReadsThePowerSaverProfile)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection connection = bus.connect();
    connection.registerService(u"net.hadess.PowerProfiles"_s);
    test::BusObject profiles(connection, u"/net/hadess/PowerProfiles"_s);
    SupplyFolder empty;
    // Built while the profile service has its name but no ActiveProfile yet, so the first check
    // covers a missing property.
    SystemPowerSource source(bus.connect(), empty.path());
    QSignalSpy changed(&source, &PowerSource::changed);

    EXPECT_FALSE(source.lowPowerMode()) << "no profile yet";
    profiles.setProperty(u"net.hadess.PowerProfiles"_s, u"ActiveProfile"_s, u"balanced"_s);
    EXPECT_FALSE(source.lowPowerMode());
    // Only this step passes true, as unplug() does for UPower, and only this one is waited for.
    // The quiet change to "balanced" leaves the expected answer false either way.
    profiles.setProperty(u"net.hadess.PowerProfiles"_s, u"ActiveProfile"_s, u"power-saver"_s, true);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(source.lowPowerMode());
}

// Without UPower on the bus the kernel's power-supply folder answers.
TEST(SystemPowerSource, FallsBackToTheKernelsSupplies)
{
    // The bus runs but nobody owns UPower's name on it. Using it instead of the machine's own bus
    // keeps a real UPower from answering.
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    SupplyFolder folder;
    folder.add(u"AC"_s, {{u"type"_s, "Mains"}, {u"online"_s, "0"}});
    folder.add(u"BAT0"_s, {{u"type"_s, "Battery"}, {u"scope"_s, "System"}, {u"status"_s, "Discharging"}});
    SystemPowerSource source(bus.connect(), folder.path());
    EXPECT_TRUE(source.onBattery());
    EXPECT_TRUE(source.hasBattery());
}

// Runs the folder reader alone over whole supply sets. An online supply, mains or USB, outweighs a
// battery that says "Discharging": the same BAT0 gives true beside AC at 0 and false beside AC at
// 1. A battery with scope "Device" counts for neither answer, one without a scope counts as the
// computer's, and a UPS counts as a battery.
TEST(PowerSupplyFolder, TellsBatteryFromMains)
{
    using Attributes = std::map<QString, QByteArray>;
    struct Row {
        const char* name;
        std::map<QString, Attributes> supplies;
        bool onBattery, hasBattery;
    };
    // It has no scope file, unlike the BAT0 of the fallback test, so the rows that use it also
    // cover a missing scope.
    const Attributes discharging{{u"type"_s, "Battery"}, {u"status"_s, "Discharging"}};
    const Row rows[]{
        {"unplugged laptop", {{u"AC"_s, {{u"type"_s, "Mains"}, {u"online"_s, "0"}}}, {u"BAT0"_s, discharging}}, true,
            true},
        {"plugged laptop", {{u"AC"_s, {{u"type"_s, "Mains"}, {u"online"_s, "1"}}}, {u"BAT0"_s, discharging}}, false,
            true},
        {"charging over USB-C", {{u"ucsi"_s, {{u"type"_s, "USB"}, {u"online"_s, "1"}}}, {u"BAT0"_s, discharging}},
            false, true},
        {"full battery", {{u"BAT0"_s, {{u"type"_s, "Battery"}, {u"status"_s, "Full"}}}}, false, true},
        {"desktop with a wireless mouse",
            {{u"hid-mouse"_s, {{u"type"_s, "Battery"}, {u"scope"_s, "Device"}, {u"status"_s, "Discharging"}}}}, false,
            false},
        {"desktop on a UPS", {{u"ups"_s, {{u"type"_s, "UPS"}, {u"status"_s, "Discharging"}}}}, true, true},
        {"nothing", {}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SupplyFolder folder;
        for (const auto& [name, attributes] : row.supplies)
            folder.add(name, attributes);
        const PowerSupplyFolder supplies(folder.path());
        EXPECT_EQ(supplies.onBattery(), row.onBattery);
        EXPECT_EQ(supplies.hasBattery(), row.hasBattery);
    }
}

} // namespace
} // namespace nivola::platform
