#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/desktop_background.h"
#include "platform/desktop_pictures.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"
#include "platform/x11/root_desktop_pictures.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

int xrandr(const QStringList& arguments)
{
    return test::runTool(u"xrandr"_s, arguments);
}

// Two monitors side by side on the session's screen, taken away again when it ends.
class TwoMonitors {
public:
    TwoMonitors()
    {
        m_made = xrandr({u"--setmonitor"_s, u"pictures-left"_s, u"960/254x1080/286+0+0"_s, u"screen"_s}) == 0
            && xrandr({u"--setmonitor"_s, u"pictures-right"_s, u"960/254x1080/286+960+0"_s, u"none"_s}) == 0;
    }
    ~TwoMonitors()
    {
        xrandr({u"--delmonitor"_s, u"pictures-right"_s});
        xrandr({u"--delmonitor"_s, u"pictures-left"_s});
        // The tests after this one name the screens as the application sees them.
        test::waitUntil(
            [] {
                const QList<QScreen*> screens = QGuiApplication::screens();
                return std::none_of(screens.begin(), screens.end(),
                    [](const QScreen* screen) { return screen->name().startsWith(u"pictures-"_s); });
            },
            5000);
    }
    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    bool made() const { return m_made; }

private:
    bool m_made = false;
};

bool pixmapExists(xcb_pixmap_t pixmap)
{
    xcb_connection_t* c = x11::connection();
    const x11::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr));
    return geometry != nullptr;
}

xcb_pixmap_t rootPixmap()
{
    QByteArray output;
    test::runTool(u"xprop"_s, {u"-root"_s, u"-notype"_s, u"_XROOTPMAP_ID"_s}, &output);
    // "_XROOTPMAP_ID = pixmap id # 0x200001"
    return xcb_pixmap_t(output.mid(output.lastIndexOf('#') + 1).trimmed().toUInt(nullptr, 16));
}

// The root picture on the session's desktop, read back from the X server as the desktop shows
// it. The session's own picture comes back afterwards.
class RootDesktopPicturesDesktop : public ::testing::Test {
protected:
    void TearDown() override { test::setDesktopPicture(test::sessionDesktop); }

    // A picture in three upright thirds: only the middle one shows on a monitor narrower than it.
    QString threeThirds(const QColor& left, const QColor& middle, const QColor& right)
    {
        QImage image(300, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 100, 100, left);
        painter.fillRect(100, 0, 100, 100, middle);
        painter.fillRect(200, 0, 100, 100, right);
        painter.end();
        const QString file = m_folder.filePath(middle.name().mid(1) + u".png"_s);
        return image.save(file) ? file : QString();
    }

    QImage shown()
    {
        // Read after the desktop has seen the pixmap named anew.
        QSignalSpy changes(&m_desktop->background(), &DesktopBackground::changed);
        test::waitUntil([&] { return !changes.isEmpty(); }, 5000);
        return m_desktop->background().picture();
    }

    QTemporaryDir m_folder;
    test::ManualClock m_clock;
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
    std::unique_ptr<x11::RootDesktopPictures> m_pictures = x11::RootDesktopPictures::open();
};

TEST_F(RootDesktopPicturesDesktop, FillsEachMonitorWithItsOwnPictureCroppedAboutTheCentre)
{
    const TwoMonitors monitors;
    ASSERT_TRUE(monitors.made());
    ASSERT_TRUE(m_pictures);
    EXPECT_TRUE(m_pictures->perScreen());
    const QColor red(0xd0, 0x20, 0x20), green(0x20, 0xb0, 0x40), yellow(0xe0, 0xe0, 0x20);
    const QString redFile = threeThirds(yellow, red, yellow);
    const QString greenFile = threeThirds(yellow, green, yellow);
    QSignalSpy changes(m_pictures.get(), &DesktopPictures::changed);

    ASSERT_TRUE(m_pictures->setPicture(redFile, std::nullopt));
    QImage picture = shown();
    ASSERT_EQ(picture.size(), QSize(1920, 1080));
    for (const QPoint at : {QPoint(10, 10), QPoint(480, 540), QPoint(950, 1070), QPoint(970, 10), QPoint(1910, 1070)})
        EXPECT_EQ(picture.pixelColor(at), red) << at.x() << "," << at.y();
    const xcb_pixmap_t first = rootPixmap();
    EXPECT_TRUE(pixmapExists(first)) << "kept after the setting connection closed";
    EXPECT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }));

    // One screen apart: the other keeps its picture, and the first pixmap is let go.
    ASSERT_TRUE(m_pictures->setPicture(greenFile, u"pictures-right"_s));
    picture = shown();
    EXPECT_EQ(picture.pixelColor(480, 540), red);
    EXPECT_EQ(picture.pixelColor(955, 540), red);
    EXPECT_EQ(picture.pixelColor(965, 540), green);
    EXPECT_EQ(picture.pixelColor(1910, 1070), green);
    EXPECT_EQ(m_pictures->pictureFile(u"pictures-left"_s), redFile);
    EXPECT_EQ(m_pictures->pictureFile(u"pictures-right"_s), greenFile);
    EXPECT_FALSE(m_pictures->pictureFile(u"elsewhere"_s));
    EXPECT_FALSE(pixmapExists(first));

    // Neither an unknown screen nor a file that is no picture changes anything.
    const xcb_pixmap_t second = rootPixmap();
    EXPECT_FALSE(m_pictures->setPicture(redFile, u"elsewhere"_s));
    QFile notPicture(m_folder.filePath(u"not.png"_s));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();
    EXPECT_FALSE(m_pictures->setPicture(notPicture.fileName(), std::nullopt));
    EXPECT_FALSE(m_pictures->setPicture(m_folder.filePath(u"missing.png"_s), std::nullopt));
    EXPECT_EQ(rootPixmap(), second);
    EXPECT_EQ(m_pictures->pictureFile(u"pictures-right"_s), greenFile);
}

TEST_F(RootDesktopPicturesDesktop, AnotherProgramsPictureNamesNoFile)
{
    ASSERT_TRUE(m_pictures);
    const QString file = threeThirds(Qt::black, QColor(0x30, 0x60, 0x90), Qt::black);
    const QString screen = QGuiApplication::primaryScreen()->name();
    ASSERT_TRUE(m_pictures->setPicture(file, screen));
    EXPECT_EQ(m_pictures->pictureFile(screen), file);

    QSignalSpy changes(m_pictures.get(), &DesktopPictures::changed);
    ASSERT_TRUE(test::setDesktopPicture(QColor(0x40, 0x20, 0x60)));
    EXPECT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_FALSE(m_pictures->pictureFile(screen));
    EXPECT_FALSE(m_pictures->showsNothingSet(screen)) << "another program's picture is something";

    // No picture named at all, as on a display just started.
    changes.clear();
    ASSERT_EQ(test::runTool(u"xprop"_s, {u"-root"_s, u"-remove"_s, u"_XROOTPMAP_ID"_s}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_TRUE(m_pictures->showsNothingSet(screen));
}

// What a monitor shows is read once and followed: a monitor resized since its picture was set
// shows no file of it, the other one still does.
TEST_F(RootDesktopPicturesDesktop, FollowsTheMonitorsAsTheyChange)
{
    ASSERT_TRUE(m_pictures);
    const TwoMonitors monitors;
    ASSERT_TRUE(monitors.made());
    const QString file = threeThirds(Qt::black, QColor(0x90, 0x60, 0x30), Qt::black);
    ASSERT_TRUE(m_pictures->setPicture(file, std::nullopt));
    EXPECT_EQ(m_pictures->pictureFile(u"pictures-left"_s), file);
    EXPECT_EQ(m_pictures->pictureFile(u"pictures-right"_s), file);

    QSignalSpy changes(m_pictures.get(), &DesktopPictures::changed);
    ASSERT_EQ(xrandr({u"--delmonitor"_s, u"pictures-right"_s}), 0);
    ASSERT_EQ(xrandr({u"--setmonitor"_s, u"pictures-right"_s, u"960/254x540/143+960+0"_s, u"none"_s}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !m_pictures->pictureFile(u"pictures-right"_s); }));
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_EQ(m_pictures->pictureFile(u"pictures-left"_s), file);
}

} // namespace
} // namespace nivola::platform
