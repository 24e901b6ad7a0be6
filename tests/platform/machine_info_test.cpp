/*
 * Checks where MachineInfo finds the machine's id, its model and the computer's name, and what it
 * falls back on. A temporary folder serves as the root of the file system, so a test lays out just
 * the files it wants found, and a private bus carries the hostname service. The cases go from the
 * preferred source down to the last one.
 */
#include "platform/layer.h"
#include "platform/machine_info.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// Makes the folders on the way first, as QFile does not: section() drops the last part, so
// /tmp/x/etc/machine-id gives /tmp/x/etc. A failed assertion leaves this helper but not the test
// that called it. The file is closed on return, so its content can be read at once.
void write(const QTemporaryDir& root, const QString& path, const QByteArray& content)
{
    const QString full = root.path() + u'/' + path;
    QDir().mkpath(full.section(u'/', 0, -2));
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class MachineInfoTest : public ::testing::Test {
protected:
    // Qualified, because the member's own name hides the free function.
    void write(const QString& path, const QByteArray& content) { nivola::platform::write(m_root, path, content); }

    QTemporaryDir m_root;
};

TEST(MachineInfo, TakesTheFirstValidMachineId)
{
    struct Row {
        const char* name = nullptr;
        std::optional<QByteArray> etc, dbus;
        std::optional<QString> expected;
    };
    // An id is 32 hexadecimal digits once the line's end is off. Anything else, such as
    // "uninitialized", is passed over for the next file.
    const Row rows[]{
        {"etc", "0123456789abcdef0123456789abcdef\n", "ffffffffffffffffffffffffffffffff\n",
            u"0123456789abcdef0123456789abcdef"_s},
        {"only dbus", {}, "ffffffffffffffffffffffffffffffff\n", u"ffffffffffffffffffffffffffffffff"_s},
        {"first boot", "uninitialized\n", "ffffffffffffffffffffffffffffffff\n", u"ffffffffffffffffffffffffffffffff"_s},
        {"empty", "", {}, std::nullopt},
        {"too short", "0123\n", {}, std::nullopt},
        {"none", {}, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new root for each row, so no file of the row before is found.
        QTemporaryDir root;
        if (row.etc)
            nivola::platform::write(root, u"etc/machine-id"_s, *row.etc);
        if (row.dbus)
            nivola::platform::write(root, u"var/lib/dbus/machine-id"_s, *row.dbus);
        EXPECT_EQ(MachineInfo(root.path()).platformUUID(), row.expected);
    }
}

TEST_F(MachineInfoTest, ReadsTheModelFromTheFirmwareOrTheDeviceTree)
{
    EXPECT_EQ(MachineInfo(m_root.path()).productName(), std::nullopt);
    EXPECT_EQ(MachineInfo(m_root.path()).modelIdentifier(), std::nullopt);

    // The length is given so the NULs get into the file: 30 characters, the NUL written out and
    // the literal's own make 32.
    write(u"sys/firmware/devicetree/base/model"_s, QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 32));
    EXPECT_EQ(MachineInfo(m_root.path()).modelIdentifier(), u"Raspberry Pi 4 Model B Rev 1.4"_s);

    const QByteArray stored("  ThinkPad X1  \n\0\0", 18);
    write(u"sys/class/dmi/id/product_name"_s, stored);
    EXPECT_EQ(MachineInfo(m_root.path()).productName(), stored) << "the bytes as stored";
    // The device tree's file is still there, so the firmware's name goes first. Spaces, line end
    // and NULs are trimmed here, while productName() keeps all 18 bytes.
    EXPECT_EQ(MachineInfo(m_root.path()).modelIdentifier(), u"ThinkPad X1"_s);
}

// The hostname service speaks on a private bus here.
TEST_F(MachineInfoTest, NamesTheComputerAfterTheHostnameService)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection service = bus.connect();
    ASSERT_TRUE(service.registerService(u"org.freedesktop.hostname1"_s));
    test::BusObject hostname(service, u"/org/freedesktop/hostname1"_s);
    const QString interface = u"org.freedesktop.hostname1"_s;
    // One object serves all the steps, so a name changed on the service has to be asked for again
    // and not remembered.
    const MachineInfo machine(m_root.path(), bus.connect());

    hostname.setProperty(interface, u"PrettyHostname"_s, u"Anna's Laptop"_s);
    hostname.setProperty(interface, u"Hostname"_s, u"anna-laptop"_s);
    EXPECT_EQ(machine.computerName(), u"Anna's Laptop"_s);

    hostname.setProperty(interface, u"PrettyHostname"_s, u""_s);
    EXPECT_EQ(machine.computerName(), u"anna-laptop"_s);

    hostname.setProperty(interface, u"Hostname"_s, u""_s);
    EXPECT_EQ(machine.computerName(), QSysInfo::machineHostName()) << "the kernel's host name at last";

    service.unregisterService(u"org.freedesktop.hostname1"_s);
    EXPECT_EQ(machine.computerName(), QSysInfo::machineHostName()) << "no service";
}

} // namespace
} // namespace nivola::platform
