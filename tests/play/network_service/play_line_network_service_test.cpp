#include "play/layer.h"
#include "play/play_line.h"
#include "play/play_line_world.h"
#include "play/play_server.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusObjectPath>
#include <QNetworkInformation>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

const QString service = u"org.freedesktop.NetworkManager"_s;
const QString managerPath = u"/org/freedesktop/NetworkManager"_s;
const QString activeInterface = u"org.freedesktop.NetworkManager.Connection.Active"_s;
const QString deviceInterface = u"org.freedesktop.NetworkManager.Device"_s;

// NetworkManager's numbers.
constexpr uint connectedGlobal = 70;
constexpr uint connectedSite = 60;
constexpr uint fullConnectivity = 4;
constexpr uint portalConnectivity = 2;
constexpr uint ethernetDevice = 1;
constexpr uint wifiDevice = 2;
constexpr uint meteredYes = 1;

// NetworkManager as far as Qt's network information asks it, on a bus of its own: the manager's
// state, connectivity, metering and primary connection, and two connections, Wi-Fi and Ethernet,
// each with its device.
class FakeNetworkManager {
public:
    explicit FakeNetworkManager(test::PrivateBus& bus)
        : m_connection(bus.connect())
        , m_manager(m_connection, managerPath)
    {
        for (const auto& [number, type] : {std::pair{1, wifiDevice}, std::pair{2, ethernetDevice}}) {
            const QString device = managerPath + u"/Devices/"_s + QString::number(number);
            auto& active
                = m_objects.emplace_back(std::make_unique<test::BusObject>(m_connection, connectionPath(number)));
            active->setProperty(activeInterface, u"Devices"_s, QVariant::fromValue(QList{QDBusObjectPath(device)}));
            auto& made = m_objects.emplace_back(std::make_unique<test::BusObject>(m_connection, device));
            made->setProperty(deviceInterface, u"DeviceType"_s, type);
            made->setProperty(deviceInterface, u"Metered"_s, 0U);
        }
        set(u"State"_s, connectedGlobal, false);
        set(u"Connectivity"_s, fullConnectivity, false);
        set(u"Metered"_s, 0U, false);
        set(u"PrimaryConnection"_s, QVariant::fromValue(QDBusObjectPath(connectionPath(1))), false);
        m_connection.registerService(service);
    }

    static QString connectionPath(int number)
    {
        return managerPath + u"/ActiveConnection/"_s + QString::number(number);
    }

    // Sets a property of the manager and, with `announce`, tells of it as NetworkManager does.
    void set(const QString& name, const QVariant& value, bool announce = true)
    {
        m_manager.setProperty(service, name, value, announce);
    }

private:
    QDBusConnection m_connection;
    test::BusObject m_manager;
    std::vector<std::unique_ptr<test::BusObject>> m_objects;
};

// Qt reaches the system bus once a process: this program points it at a private bus with the
// stand-in NetworkManager before any test runs.
class SystemBus final : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_bus = std::make_unique<test::PrivateBus>();
        ASSERT_TRUE(m_bus->isRunning());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
        m_manager = std::make_unique<FakeNetworkManager>(*m_bus);
    }
    void TearDown() override
    {
        m_manager.reset();
        m_bus.reset();
    }

    static FakeNetworkManager& manager() { return *m_manager; }

private:
    static inline std::unique_ptr<test::PrivateBus> m_bus;
    static inline std::unique_ptr<FakeNetworkManager> m_manager;
};

[[maybe_unused]] const ::testing::Environment* const systemBus = ::testing::AddGlobalTestEnvironment(new SystemBus);

// Moving to another network while online is no change of reachability: whatever the network
// service tells of, the line reads the interfaces again and comes back over the new ones.
TEST(PlayLineNetworkService, EveryChangeTheServiceTellsOfReadsTheInterfacesAgain)
{
    LineWorld w;
    w.network = u"wlan0"_s;
    auto line = w.line(w.play.base());
    ASSERT_NE(QNetworkInformation::instance(), nullptr) << "the network service did not load";
    ASSERT_TRUE(w.play.waitForClients(1));
    ASSERT_TRUE(test::waitUntil([&] { return line->isUp(); }, 10'000));
    // Open on both sides, so that it is closed, not cut off, when the network changes.
    ASSERT_TRUE(w.play.waitForLastOpen());

    // The key alone changes nothing until the service tells: there is no reading every few seconds.
    w.network = u"eth0,wlan0"_s;
    w.clock.advance(30);
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(w.doors(), 1U);

    // Each notice comes with other interfaces than the last.
    struct Notice {
        const char* what;
        QString property;
        QVariant value;
        QString key;
    };
    const Notice notices[] = {
        {"Ethernet becomes the primary connection", u"PrimaryConnection"_s,
            QVariant::fromValue(QDBusObjectPath(FakeNetworkManager::connectionPath(2))), u"eth0,wlan0"_s},
        {"a captive portal", u"Connectivity"_s, portalConnectivity, u"eth0"_s},
        {"the connection is metered", u"Metered"_s, meteredYes, u"wlan0"_s},
        {"the network reaches less far", u"State"_s, connectedSite, u"eth0"_s},
    };
    std::size_t doors = 1;
    for (const Notice& notice : notices) {
        SCOPED_TRACE(notice.what);
        w.network = notice.key;
        SystemBus::manager().set(notice.property, notice.value);
        ASSERT_TRUE(test::waitUntil([&] { return !line->isUp(); }, 10'000)) << "the line stayed on the old network";
        ASSERT_TRUE(test::waitUntil([&] { return w.play.last().closeCode != -1; }, 10'000));
        EXPECT_EQ(w.play.last().closeCode, PlaySocket::goingAway);
        w.clock.advance(PlayLine::networkDelay);
        ASSERT_TRUE(w.waitForDoors(++doors));
        ASSERT_TRUE(w.play.waitForClients(doors));
        ASSERT_TRUE(test::waitUntil([&] { return line->isUp(); }, 10'000));
        ASSERT_TRUE(w.play.waitForLastOpen());
    }
}

} // namespace
} // namespace nivola::play
