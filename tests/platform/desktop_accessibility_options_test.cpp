#include "platform/layer.h"
#include "platform/linux/desktop_accessibility_options.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QString portal = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settings = u"org.freedesktop.portal.Settings"_s;
const QString interfaceGroup = u"org.gnome.desktop.interface"_s;

// Puts a value into a D-Bus variant; applied twice, it gives a variant inside a variant.
QVariant wrapped(const QVariant& value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

// Opening for writing empties the file, so each call replaces the whole text. The file is closed
// on return, and the text can be read back at once.
void writeKdeglobals(const QTemporaryDir& config, const QByteArray& text)
{
    QFile file(config.filePath(u"kdeglobals"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The settings portal as GNOME's answers, with animations off.
class PortalTest : public ::testing::Test {
protected:
    // The object and its answer are set up before the service name is registered, so a client that
    // finds the name also finds the setting.
    void SetUp() override
    {
        m_service = m_bus.connect();
        ASSERT_TRUE(m_service.isConnected());
        m_portal = std::make_unique<test::BusObject>(m_service, portalPath);
        m_portal->setMethod(settings, u"Read"_s, [this](const QVariantList& arguments) -> QVariantList {
            ++m_reads;
            if (arguments != QVariantList{interfaceGroup, u"enable-animations"_s})
                return {};
            // Read answers with the value wrapped twice.
            return {wrapped(wrapped(false))};
        });
        ASSERT_TRUE(m_service.registerService(portal));
    }

    // The signal carries its value wrapped once, unlike the answer to Read.
    void settingChanged(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settings, u"SettingChanged"_s);
        signal << group << key << wrapped(value);
        m_service.send(signal);
    }

    // Declared first and so destroyed last, after the connection and the object that use the bus.
    test::PrivateBus m_bus;
    // QDBusConnection has no default constructor; this unconnected one holds the place until
    // SetUp.
    QDBusConnection m_service{QString()};
    std::unique_ptr<test::BusObject> m_portal;
    std::atomic<int> m_reads{0};
    QTemporaryDir m_config;
};

TEST_F(PortalTest, AnimationsTurnedOffReduceMotionUntilTheyAreBack)
{
    // The config folder is empty here, so the answer can only come from the portal.
    DesktopAccessibilityOptions options(m_bus.connect(), m_config.path());
    ASSERT_TRUE(test::waitUntil([&] { return options.reduceMotion(); })) << "read " << m_reads << " times";
    EXPECT_FALSE(options.reduceTransparency());

    // Other keys, and a value of another type, change nothing.
    settingChanged(u"org.gnome.desktop.a11y"_s, u"enable-animations"_s, true);
    settingChanged(interfaceGroup, u"enable-animations"_s, u"true"_s);
    settingChanged(interfaceGroup, u"gtk-theme"_s, u"Adwaita"_s);
    // The condition never holds: this just runs the event loop for 200 ms, time for a wrongly
    // heeded signal to take effect.
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(options.reduceMotion());

    settingChanged(interfaceGroup, u"enable-animations"_s, true);
    EXPECT_TRUE(test::waitUntil([&] { return !options.reduceMotion(); }));
}

TEST(DesktopAccessibilityOptions, KdesInstantAnimationsReduceMotionWhereThePortalTellsNothing)
{
    test::PrivateBus bus; // no portal on it: the call fails
    QTemporaryDir config;
    DesktopAccessibilityOptions options(bus.connect(), config.path());
    EXPECT_FALSE(options.reduceMotion()) << "no kdeglobals: animations on";

    writeKdeglobals(config, "[KDE]\nAnimationDurationFactor=0\n");
    EXPECT_TRUE(options.reduceMotion());
    // A factor of 0.5 only shortens animations; motion counts as reduced at 0.
    writeKdeglobals(config, "[KDE]\nAnimationDurationFactor=0.5\n");
    EXPECT_FALSE(options.reduceMotion()) << "read anew when asked";
}

TEST(DesktopAccessibilityOptions, KdeglobalsAnimationFactor)
{
    struct Row {
        const char* text = nullptr;
        std::optional<double> factor;
    };
    // No value means the text sets no usable factor. Spaces around the key and the number are
    // dropped, and "nan" is refused although number parsers commonly accept it.
    const Row rows[]{
        {"[KDE]\nAnimationDurationFactor=0\n", 0.0},
        {"[General]\nColorScheme=Breeze\n\n[KDE]\nLookAndFeelPackage=x\nAnimationDurationFactor = 0.25 \n", 0.25},
        {"[KDE]\r\nAnimationDurationFactor[$i]=0\r\n", 0.0}, // locked by the administrator
        {"[General]\nAnimationDurationFactor=0\n", std::nullopt}, // another group's
        {"[KDE][Nested]\nAnimationDurationFactor=0\n", std::nullopt},
        {"[KDE]\nAnimationDurationFactor=slow\n", std::nullopt},
        {"[KDE]\nAnimationDurationFactor=nan\n", std::nullopt},
        {"[KDE]\nAnimationDurationFactor=0\nAnimationDurationFactor=1\n", 1.0}, // the last one wins
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kdeAnimationFactor(row.text), row.factor) << row.text;
}

} // namespace
} // namespace nivola::platform
