/*
 * Drives XfceDesktopPictures against a real xfconfd through two connections to one private bus.
 * The object under test owns the first; the second plays xfdesktop or another program and reads
 * and writes the channel with plain D-Bus calls. Screens and workspace reach the object through
 * lambdas over the fixture's members, so a test changes the desktop by assigning m_screens or
 * m_workspace. What the object writes is checked from the second connection at once, while a
 * change made there reaches the object as a signal and has to be waited for.
 */
#include "platform/desktop_pictures.h"
#include "platform/layer.h"
#include "platform/linux/xfce_desktop_pictures.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QString channel = u"xfce4-desktop"_s;

// The real xfconfd, started by a private bus and keeping its files in a folder of the test's.
class XfceDesktopPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The daemon the bus starts inherits the bus's environment: each test's starts empty.
        m_configBefore = qgetenv("XDG_CONFIG_HOME");
        // Must come before the bus is made: a folder set later would not reach the daemon, and the
        // tests would work on the settings of whoever runs them.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_bus = std::make_unique<test::PrivateBus>();
        ASSERT_TRUE(m_bus->isRunning());
        m_other = m_bus->connect();
        m_pictures = XfceDesktopPictures::open(m_bus->connect(),
            {
                .screens = [this] { return m_screens; },
                .workspace = [this] { return m_workspace; },
            });
        // A null result skips the test instead of failing it. GoogleTest then leaves out the body
        // but still runs TearDown, so the environment is put back either way.
        if (!m_pictures)
            GTEST_SKIP() << "xfconf is not installed";
    }
    // A variable that was unset before comes back empty, which the XDG base directory rules treat
    // as unset.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_configBefore); }

    QDBusMessage xfconf(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(u"org.xfce.Xfconf"_s, u"/org/xfce/Xfconf"_s, u"org.xfce.Xfconf"_s, method);
        message.setArguments(arguments);
        // Blocks for up to 5 s. A refusal or a timeout comes back as an error message, not as an
        // exception, so callers look at the reply's type or arguments.
        return m_other.call(message, QDBus::Block, 5000);
    }
    // What xfdesktop reads.
    QVariant property(const QString& name)
    {
        // An error reply carries its text as a string, or nothing. Neither converts to a
        // QDBusVariant, so both give an invalid QVariant, which the tests read as "not set".
        const QDBusMessage reply = xfconf(u"GetProperty"_s, {channel, name});
        return reply.arguments().isEmpty() ? QVariant()
                                           : reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    // Another program, or the desktop's own settings, changing the channel.
    void setProperty(const QString& name, const QVariant& value)
    {
        // SetProperty takes its value inside a D-Bus variant, hence the wrapping. A failed ASSERT
        // leaves only this helper; the test itself goes on.
        ASSERT_EQ(xfconf(u"SetProperty"_s, {channel, name, QVariant::fromValue(QDBusVariant(value))}).type(),
            QDBusMessage::ReplyMessage);
    }

    // Makes an empty file and returns its full path, or an empty string if it could not be made.
    QString picture(const QString& name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    }

    // Members go in reverse order: the pictures, the connection and the bus end before the folder
    // the daemon writes to is removed.
    QTemporaryDir m_config;
    QByteArray m_configBefore;
    QTemporaryDir m_folder;
    std::unique_ptr<test::PrivateBus> m_bus;
    // Not connected until SetUp replaces it.
    QDBusConnection m_other{QString()};
    QStringList m_screens{u"HDMI-1"_s, u"DP-2"_s};
    std::optional<int> m_workspace = 1;
    std::unique_ptr<XfceDesktopPictures> m_pictures;
};

TEST_F(XfceDesktopPicturesTest, SetsEachScreensPictureZoomedOnTheWorkspaceShown)
{
    EXPECT_TRUE(m_pictures->perScreen());
    // Blanks, quotes and a hash would come back altered if the path were quoted or turned into a
    // URL on its way.
    const QString file = picture(u"snow \"day\" #1.jpg"_s);
    ASSERT_TRUE(m_pictures->setPicture(file, u"HDMI-1"_s));
    EXPECT_EQ(property(u"/backdrop/screen0/monitorHDMI-1/workspace1/last-image"_s), QVariant(file));
    // 5 is the zoomed style of the test's name.
    EXPECT_EQ(property(u"/backdrop/screen0/monitorHDMI-1/workspace1/image-style"_s), QVariant(5));
    EXPECT_FALSE(property(u"/backdrop/screen0/monitorDP-2/workspace1/last-image"_s).isValid());
    EXPECT_EQ(m_pictures->pictureFile(u"HDMI-1"_s), file);
    EXPECT_EQ(m_pictures->pictureFile(u"DP-2"_s), std::nullopt);

    // Another workspace shows its own picture; without a window manager's word, the first.
    m_workspace = 0;
    EXPECT_EQ(m_pictures->pictureFile(u"HDMI-1"_s), std::nullopt);
    m_workspace = std::nullopt;
    const QString all = picture(u"all.jpg"_s);
    // No screen named means every one in m_screens, and with no workspace known the pictures go to
    // workspace0.
    ASSERT_TRUE(m_pictures->setPicture(all, std::nullopt));
    for (const QString& monitor : {u"HDMI-1"_s, u"DP-2"_s})
        EXPECT_EQ(property(u"/backdrop/screen0/monitor%1/workspace0/last-image"_s.arg(monitor)), QVariant(all));
    m_workspace = 1;
    // The picture set for workspace0 has left workspace1's alone.
    EXPECT_EQ(m_pictures->pictureFile(u"HDMI-1"_s), file);

    // An unknown screen, or a file that is not there, changes nothing.
    EXPECT_FALSE(m_pictures->setPicture(all, u"VGA-1"_s));
    // The slash would lead the property path one level deeper; the name is simply not among the
    // screens.
    EXPECT_FALSE(m_pictures->setPicture(all, u"HDMI-1/workspace1"_s));
    // A missing file, a folder and a relative path are refused alike.
    for (const QString& wrong : {m_folder.filePath(u"missing.jpg"_s), m_folder.path(), u"relative.jpg"_s})
        EXPECT_FALSE(m_pictures->setPicture(wrong, u"HDMI-1"_s)) << wrong.toStdString();
    EXPECT_EQ(property(u"/backdrop/screen0/monitorHDMI-1/workspace1/last-image"_s), QVariant(file));
    EXPECT_FALSE(property(u"/backdrop/screen0/monitorVGA-1/workspace1/last-image"_s).isValid());
}

TEST_F(XfceDesktopPicturesTest, FollowsTheDesktopsSettings)
{
    // The spy has to listen before the property is set, or the signal could be missed.
    QSignalSpy changes(m_pictures.get(), &DesktopPictures::changed);
    const QString theirs = picture(u"theirs.png"_s);
    setProperty(u"/backdrop/screen0/monitorDP-2/workspace1/last-image"_s, theirs);
    ASSERT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }, 5000));
    // No image-style has been set for this screen yet, and the picture counts all the same.
    EXPECT_EQ(m_pictures->pictureFile(u"DP-2"_s), theirs);

    // A colour alone shows no picture.
    setProperty(u"/backdrop/screen0/monitorDP-2/workspace1/image-style"_s, 0);
    ASSERT_TRUE(test::waitUntil([&] { return !m_pictures->pictureFile(u"DP-2"_s); }, 5000));
    setProperty(u"/backdrop/screen0/monitorDP-2/workspace1/image-style"_s, 5);

    // Where every workspace shows one workspace's picture, that one is read and set.
    const QString single = picture(u"single.png"_s);
    setProperty(u"/backdrop/screen0/monitorDP-2/workspace3/last-image"_s, single);
    setProperty(u"/backdrop/single-workspace-number"_s, 3);
    setProperty(u"/backdrop/single-workspace-mode"_s, true);
    // m_workspace is still 1, so workspace3's picture can only show through the single-workspace
    // settings. The wait therefore covers all three changes above.
    ASSERT_TRUE(test::waitUntil([&] { return m_pictures->pictureFile(u"DP-2"_s) == single; }, 5000));
    const QString ours = picture(u"ours.jpg"_s);
    ASSERT_TRUE(m_pictures->setPicture(ours, u"DP-2"_s));
    EXPECT_EQ(property(u"/backdrop/screen0/monitorDP-2/workspace3/last-image"_s), QVariant(ours));
    EXPECT_EQ(property(u"/backdrop/screen0/monitorDP-2/workspace1/last-image"_s), QVariant(theirs));

    // Settings taken away take the picture with them.
    ASSERT_EQ(xfconf(u"ResetProperty"_s, {channel, u"/backdrop"_s, true}).type(), QDBusMessage::ReplyMessage);
    // The reset was recursive: pictures, styles and the single-workspace settings went together,
    // so neither workspace1 nor workspace3 has one left.
    ASSERT_TRUE(test::waitUntil([&] { return !m_pictures->pictureFile(u"DP-2"_s); }, 5000));
}

// xfconf takes no property named with a blank: the screens set before it are put back.
TEST_F(XfceDesktopPicturesTest, APictureRefusedOnOneScreenChangesNone)
{
    // What stands before: ours, in styles another program chose just now.
    const QString before = picture(u"before.jpg"_s);
    ASSERT_TRUE(m_pictures->setPicture(before, u"HDMI-1"_s));
    ASSERT_TRUE(m_pictures->setPicture(before, u"DP-2"_s));
    // The styles differ from each other and from the 5 that setPicture writes, so only putting
    // back each screen's own value passes below.
    setProperty(u"/backdrop/screen0/monitorHDMI-1/workspace1/image-style"_s, 1);
    setProperty(u"/backdrop/screen0/monitorDP-2/workspace1/image-style"_s, 3);

    m_screens = QStringList{u"HDMI-1"_s, u"DP-2"_s, u"Virtual 3"_s};
    EXPECT_FALSE(m_pictures->setPicture(picture(u"after.jpg"_s), std::nullopt));
    for (const auto& [monitor, style] : {std::pair{u"HDMI-1"_s, 1}, std::pair{u"DP-2"_s, 3}}) {
        SCOPED_TRACE(monitor.toStdString());
        const QString at = u"/backdrop/screen0/monitor%1/workspace1/"_s.arg(monitor);
        EXPECT_EQ(property(at + u"last-image"_s), QVariant(before));
        EXPECT_EQ(property(at + u"image-style"_s), QVariant(style));
        EXPECT_EQ(m_pictures->pictureFile(monitor), before);
    }
}

TEST(XfceDesktopPictures, IsNotOpenedWithoutABus)
{
    // A name under which no connection was made gives a QDBusConnection that is not connected, and
    // open answers with null.
    EXPECT_FALSE(XfceDesktopPictures::open(QDBusConnection(u"not connected"_s), {}));
}

} // namespace
} // namespace nivola::platform
