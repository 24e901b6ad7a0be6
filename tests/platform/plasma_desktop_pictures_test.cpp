/*
 * Runs PlasmaDesktopPictures against a fake Plasma shell on a private bus and checks which picture
 * it shows and sets for each screen. Setting one sends a script over D-Bus; the fake runs it in a
 * JavaScript engine, changes its list of desktops, replies, and writes the list to the shell's
 * settings file 200 milliseconds later. Pictures are read back from that file, so a test can also
 * play the user by writing it directly. The fake has to be on the bus before open(), which gives
 * nothing without a shell.
 */
#include "platform/desktop_pictures.h"
#include "platform/layer.h"
#include "platform/linux/plasma_desktop_pictures.h"
#include "support/private_bus.h"
#include "support/wait.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJSEngine>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <mutex>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QString appletsFile = u"plasma-org.kde.plasma.desktop-appletsrc"_s;

// One containment of the shell's file.
struct Desktop {
    // The screen is an index into the fixture's m_screens: 0 is HDMI-1 and 1 is DP-2. Tests name
    // the fields in their initialisers, which C++ accepts only in the order declared here.
    int id;
    int screen;
    QString activity = u"home"_s;
    QString plugin = u"org.kde.image"_s; // empty for a panel
    QString image = {}; // a URL, as the shell keeps it
    int fillMode = 0;
};

// A value as the shell's settings files escape it.
QByteArray escaped(const QString& value)
{
    // Goes through the UTF-8 bytes one at a time. The characters to escape are all ASCII, which
    // does not occur inside a longer UTF-8 sequence, so other letters pass through whole.
    QByteArray text;
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\':
            text.append("\\\\");
            break;
        case '\n':
            text.append("\\n");
            break;
        case '\t':
            text.append("\\t");
            break;
        case '\r':
            text.append("\\r");
            break;
        default:
            text.append(c);
        }
    }
    // A space right after the equals sign would be lost as padding when the file is read, so a
    // leading one is written as \s. Spaces further on can stay.
    if (text.startsWith(' '))
        text.replace(0, 1, "\\s");
    return text;
}

bool saveFile(const QString& path, const QByteArray& text)
{
    // As the shell writes it: a new file renamed over the old.
    QSaveFile file(path);
    // commit() does the renaming and is reached only after a complete write, so a reader finds the
    // old file or the new one but not half of one.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool writeApplets(const QString& folder, const std::vector<Desktop>& desktops)
{
    // Each containment gets a group of its own, and a desktop with a picture a second one for the
    // picture: id 2 gives [Containments][2] and
    // [Containments][2][Wallpaper][org.kde.image][General]. A panel ends after its first group.
    // The picture is written whatever wallpaper plugin is chosen, so a reader has to look at the
    // plugin too.
    QByteArray text;
    for (const Desktop& desktop : desktops) {
        text += "[Containments][" + QByteArray::number(desktop.id) + "]\nactivityId=" + desktop.activity.toUtf8()
            + "\nformfactor=0\nlastScreen=" + QByteArray::number(desktop.screen) + "\n";
        if (desktop.plugin.isEmpty()) {
            text += "plugin=org.kde.panel\n\n";
            continue;
        }
        text += "plugin=org.kde.plasma.folder\nwallpaperplugin=" + desktop.plugin.toUtf8() + "\n\n";
        if (!desktop.image.isEmpty()) {
            text += "[Containments][" + QByteArray::number(desktop.id)
                + "][Wallpaper][org.kde.image][General]\nFillMode=" + QByteArray::number(desktop.fillMode)
                + "\nImage=" + escaped(desktop.image) + "\n\n";
        }
    }
    return saveFile(folder + u'/' + appletsFile, text);
}

// The Plasma shell's scripting as far as desktop pictures go: each script sent runs against the
// shell's desktops, and the shell writes its file a moment later, as the real one does. Answers
// on a thread of its own, as the shell in its own process does.
class FakePlasmaShell final : public QDBusVirtualObject {
public:
    FakePlasmaShell(test::PrivateBus& bus, QString folder, std::vector<Desktop> desktops)
        : m_connection(bus.connect())
        , m_folder(std::move(folder))
        , m_desktops(std::move(desktops))
    {
        // Written before the service appears, so whoever finds the shell on the bus finds its
        // settings as well.
        writeApplets(m_folder, m_desktops);
        m_thread.start();
        // Moved before it is registered, so that calls are handled on m_thread from the first one
        // on. moveToThread() needs an object without a parent, which this is.
        moveToThread(&m_thread);
        m_connection.registerVirtualObject(u"/PlasmaShell"_s, this, QDBusConnection::SingleNode);
        // The name comes last, when the object is there to answer for it.
        m_connection.registerService(u"org.kde.plasmashell"_s);
    }
    ~FakePlasmaShell() override
    {
        // Takes the object off the bus first, then stops the thread and waits for it, so nothing
        // runs on the members while they are destroyed. A write still due at that point is not
        // made.
        m_connection.unregisterObject(u"/PlasmaShell"_s);
        m_thread.quit();
        m_thread.wait();
    }

    std::vector<Desktop> desktops()
    {
        // Returns a copy made under the lock; a reference would be read while m_thread may be
        // changing the list.
        std::scoped_lock lock(m_mutex);
        return m_desktops;
    }
    // The shell keeps what scripts change to itself, its file left as it was.
    void holdFile()
    {
        std::scoped_lock lock(m_mutex);
        m_holds = true;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returns true here too, as the error reply has dealt with the message. With false, QtDBus
        // would take it as not handled.
        if (message.interface() != u"org.kde.PlasmaShell"_s || message.member() != u"evaluateScript"_s
            || message.arguments().size() != 1) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"no such method"_s));
            return true;
        }
        // The desktops are changed before the reply goes out, so a caller that waits for the reply
        // finds the change in desktops() at once, while the file is still the old one.
        const QString error = evaluate(message.arguments().constFirst().toString());
        connection.send(error.isEmpty() ? message.createReply() : message.createErrorReply(QDBusError::Failed, error));
        return true;
    }

private:
    // Runs the script on JavaScript copies of the desktops and then takes the results over into
    // m_desktops. Returns the error's text, or an empty string when it went well. A script that
    // throws changes nothing, as the copies are dropped.
    QString evaluate(const QString& script)
    {
        std::scoped_lock lock(m_mutex);
        QJSEngine engine;
        QJSValue all = engine.newArray(uint(m_desktops.size()));
        for (size_t i = 0; i < m_desktops.size(); ++i) {
            QJSValue desktop = engine.newObject();
            desktop.setProperty(u"screen"_s, m_desktops[i].screen);
            desktop.setProperty(u"wallpaperPlugin"_s, m_desktops[i].plugin);
            desktop.setProperty(u"currentConfigGroup"_s, engine.newArray());
            desktop.setProperty(u"written"_s, engine.newObject());
            all.setProperty(uint(i), desktop);
        }
        engine.globalObject().setProperty(u"shellDesktops"_s, all);
        // Stands in for the shell's own functions. writeConfig joins the current group and the key
        // into one name, so the group Wallpaper, org.kde.image, General and the key Image give
        // Wallpaper/org.kde.image/General/Image, the name looked up below. A write to any other
        // group ends up under another name and has no effect.
        engine.evaluate(uR"(
            function desktops() { return shellDesktops; }
            for (var i = 0; i < shellDesktops.length; ++i) {
                shellDesktops[i].writeConfig = function (key, value) {
                    this.written[this.currentConfigGroup.join("/") + "/" + key] = String(value);
                };
            })"_s);
        const QJSValue result = engine.evaluate(script);
        if (result.isError())
            return result.toString();
        // The plugin is a plain property and is read back each time. A key that was not written
        // would read as undefined and put that very word in place of the picture, so hasProperty()
        // is asked first.
        for (size_t i = 0; i < m_desktops.size(); ++i) {
            const QJSValue desktop = all.property(uint(i));
            const QJSValue written = desktop.property(u"written"_s);
            m_desktops[i].plugin = desktop.property(u"wallpaperPlugin"_s).toString();
            const QString group = u"Wallpaper/org.kde.image/General/"_s;
            if (written.hasProperty(group + u"Image"_s))
                m_desktops[i].image = written.property(group + u"Image"_s).toString();
            if (written.hasProperty(group + u"FillMode"_s))
                m_desktops[i].fillMode = written.property(group + u"FillMode"_s).toInt();
        }
        // Fires on m_thread's event loop after evaluate() has let go of the lock, so it takes the
        // lock anew. It looks at m_holds and the desktops only then: holdFile() can still stop a
        // write already due, and two scripts in quick succession both end in the newest list being
        // written.
        QTimer::singleShot(200, this, [this] {
            std::scoped_lock later(m_mutex);
            if (!m_holds)
                writeApplets(m_folder, m_desktops);
        });
        return {};
    }

    QDBusConnection m_connection;
    QString m_folder;
    QThread m_thread;
    std::mutex m_mutex; // guards the desktops: the test reads them, m_thread runs the scripts
    std::vector<Desktop> m_desktops;
    bool m_holds = false;
};

class PlasmaDesktopPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.isRunning()); }

    std::unique_ptr<PlasmaDesktopPictures> open()
    {
        // The screens are given as a function over m_screens, so a test can attach or detach one
        // after opening.
        return PlasmaDesktopPictures::open(
            m_bus.connect(), {.screens = [this] { return m_screens; }, .configFolder = m_config.path()});
    }
    // Creates an empty file and returns its full path, or an empty string if that fails. The
    // content does not matter to these tests, but setPicture() refuses a file that does not exist.
    QString picture(const QString& name) const
    {
        QFile file(m_pictures.filePath(name));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    }
    // Whether the shell's file, read afresh, comes to show `file` on `screen`.
    bool written(const QString& screen, const QString& file)
    {
        // A new object for each try knows nothing of a picture set through another one, so a match
        // has to come from the file.
        return test::waitUntil([&] { return open()->pictureFile(screen) == file; });
    }

    test::PrivateBus m_bus;
    QTemporaryDir m_config;
    QTemporaryDir m_pictures;
    QStringList m_screens{u"HDMI-1"_s, u"DP-2"_s};
};

TEST_F(PlasmaDesktopPicturesTest, SetsEachScreensDesktopScaledAndCropped)
{
    // Screen 0 shows a picture and screen 1 a plain colour. The panel is on screen 0 as well and
    // must not be taken for its desktop.
    FakePlasmaShell shell(m_bus, m_config.path(),
        {{.id = 1, .screen = 0, .image = u"file:///usr/share/wallpapers/old.jpg"_s},
            {.id = 2, .screen = 1, .plugin = u"org.kde.color"_s}, {.id = 3, .screen = 0, .plugin = QString()}});
    const auto pictures = open();
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(pictures->perScreen());
    EXPECT_EQ(pictures->pictureFile(u"HDMI-1"_s), u"/usr/share/wallpapers/old.jpg"_s);
    EXPECT_EQ(pictures->pictureFile(u"DP-2"_s), std::nullopt);

    // Shown at once, though the shell writes its file a moment later.
    const QString file = picture(u"snow day 100%.jpg"_s);
    ASSERT_TRUE(pictures->setPicture(file, u"DP-2"_s));
    EXPECT_EQ(pictures->pictureFile(u"DP-2"_s), file);
    std::vector<Desktop> desktops = shell.desktops();
    EXPECT_EQ(desktops[1].plugin, u"org.kde.image"_s);
    // Compared as a local path, because the URL has to encode the space and the percent sign in
    // the name.
    EXPECT_EQ(QUrl(desktops[1].image).toLocalFile(), file);
    // This desktop started with 0, so the 2 comes from the script.
    EXPECT_EQ(desktops[1].fillMode, 2);
    EXPECT_EQ(desktops[0].image, u"file:///usr/share/wallpapers/old.jpg"_s);
    EXPECT_TRUE(written(u"DP-2"_s, file));

    // A screen the shell has no desktop on, or that is not attached, changes nothing; nor does
    // a file that is not there.
    m_screens.append(u"VGA-1"_s);
    const QString other = picture(u"other.jpg"_s);
    // Without a screen named, the picture is meant for all of them. VGA-1 is attached but has no
    // desktop, so the whole call fails and the other two keep what they had.
    EXPECT_FALSE(pictures->setPicture(other, std::nullopt));
    EXPECT_FALSE(pictures->setPicture(other, u"VGA-1"_s));
    EXPECT_FALSE(pictures->setPicture(other, u"DVI-0"_s));
    EXPECT_FALSE(pictures->setPicture(m_pictures.filePath(u"missing.jpg"_s), u"DP-2"_s));
    desktops = shell.desktops();
    EXPECT_EQ(QUrl(desktops[1].image).toLocalFile(), file);
    EXPECT_EQ(desktops[0].image, u"file:///usr/share/wallpapers/old.jpg"_s);

    m_screens.removeLast();
    // With VGA-1 gone again, every attached screen has a desktop and the same call sets both.
    ASSERT_TRUE(pictures->setPicture(other, std::nullopt));
    for (const QString& screen : m_screens)
        EXPECT_EQ(pictures->pictureFile(screen), other);
}

TEST_F(PlasmaDesktopPicturesTest, APathCannotChangeTheScript)
{
    FakePlasmaShell shell(m_bus, m_config.path(), {{.id = 1, .screen = 0}, {.id = 2, .screen = 1}});
    const auto pictures = open();
    ASSERT_TRUE(pictures);
    // Each name tries to break out of a string in the script or to change on the way there: by
    // quotes, backslashes, a line break, an escaped quote, or U+2028, which ended a line inside
    // JavaScript strings before ES2019. "%1" would be filled in if the finished script went
    // through QString::arg() again. Two of the names are written to change the second desktop if
    // they run as code.
    const QString names[]{
        u"quote\".jpg"_s,
        u"it's.jpg"_s,
        u"back\\slash\\\".jpg"_s,
        u"new\nline.jpg"_s,
        u"x\"); desktops()[1].writeConfig(\"Image\", \"evil.jpg"_s,
        u"x\\u0022); desktops()[1].wallpaperPlugin = (\"none.jpg"_s,
        u"line\u2028separator.jpg"_s,
        u"%1 %2 ${x} `y`.jpg"_s,
        u" leading ünïcode ❄.jpg"_s,
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = picture(name);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(pictures->setPicture(file, u"HDMI-1"_s));
        const std::vector<Desktop> desktops = shell.desktops();
        EXPECT_EQ(QUrl(desktops[0].image).toLocalFile(), file);
        // Nothing is set on the second screen, so a picture or another plugin here would mean that
        // a name was run as code.
        EXPECT_EQ(desktops[1].image, QString());
        EXPECT_EQ(desktops[1].plugin, u"org.kde.image"_s);
        // The name also has to survive the settings file, which has escapes of its own.
        EXPECT_TRUE(written(u"HDMI-1"_s, file));
    }
}

TEST_F(PlasmaDesktopPicturesTest, ReadsTheCurrentActivitysDesktopAndFollowsTheFile)
{
    FakePlasmaShell shell(m_bus, m_config.path(),
        {{.id = 4, .screen = 0, .activity = u"work"_s, .image = u"file:///work.jpg"_s},
            {.id = 7, .screen = 0, .activity = u"home"_s, .image = u"/home.png"_s},
            {.id = 9, .screen = 1, .activity = u"home"_s, .image = u"https://example.org/remote.jpg"_s}});
    // Makes home the current activity, so containment 7 is shown on HDMI-1 although 4 is on the
    // same screen and comes first in the file.
    ASSERT_TRUE(saveFile(m_config.filePath(u"kactivitymanagerdrc"_s), "[main]\ncurrentActivity=home\n"));
    const auto pictures = open();
    ASSERT_TRUE(pictures);
    // The picture may be kept as a plain path as well as a URL. A URL that is not a local file, as
    // on DP-2, gives no picture, and neither does a screen that is not attached.
    EXPECT_EQ(pictures->pictureFile(u"HDMI-1"_s), u"/home.png"_s);
    EXPECT_EQ(pictures->pictureFile(u"DP-2"_s), std::nullopt);
    EXPECT_EQ(pictures->pictureFile(u"VGA-1"_s), std::nullopt);

    // The user's own picture, put on through the shell's settings.
    QSignalSpy changes(pictures.get(), &DesktopPictures::changed);
    // Written past the fake, whose own list stays as it was. No script has been sent, so the fake
    // does not write over this.
    ASSERT_TRUE(writeApplets(m_config.path(),
        {{.id = 7, .screen = 0, .image = u"file:///theirs.jpg"_s}, {.id = 9, .screen = 1, .image = u"/mine.jpg"_s}}));
    ASSERT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }, 5000));
    EXPECT_EQ(pictures->pictureFile(u"HDMI-1"_s), u"/theirs.jpg"_s);
    EXPECT_EQ(pictures->pictureFile(u"DP-2"_s), u"/mine.jpg"_s);

    // Switching activities shows the other activity's desktop.
    ASSERT_TRUE(writeApplets(m_config.path(),
        {{.id = 4, .screen = 0, .activity = u"work"_s, .image = u"file:///work.jpg"_s},
            {.id = 7, .screen = 0, .image = u"file:///theirs.jpg"_s}}));
    ASSERT_TRUE(saveFile(m_config.filePath(u"kactivitymanagerdrc"_s), "[main]\ncurrentActivity=work\n"));
    // Two files have changed in a row and a signal could belong to either, so the picture itself
    // is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return pictures->pictureFile(u"HDMI-1"_s) == u"/work.jpg"_s; }, 5000));
}

TEST_F(PlasmaDesktopPicturesTest, APictureSetShowsUntilTheShellsFileNamesAnother)
{
    FakePlasmaShell shell(m_bus, m_config.path(),
        {{.id = 1, .screen = 0, .image = u"file:///before.jpg"_s}, {.id = 2, .screen = 1, .image = u"/left.jpg"_s}});
    // The file goes on naming before.jpg, so the picture set below is known to the object that set
    // it but not to the file.
    shell.holdFile();
    const auto pictures = open();
    ASSERT_TRUE(pictures);
    const QString ours = picture(u"ours.jpg"_s);
    ASSERT_TRUE(pictures->setPicture(ours, u"HDMI-1"_s));

    // The other screen's picture changed in the shell's file, this one's still the one before:
    // ours is still shown here.
    ASSERT_TRUE(writeApplets(m_config.path(),
        {{.id = 1, .screen = 0, .image = u"file:///before.jpg"_s}, {.id = 2, .screen = 1, .image = u"/right.jpg"_s}}));
    // Once DP-2 shows right.jpg, the new file has certainly been read, so the next check does not
    // pass just by coming too early. For HDMI-1 the file still names before.jpg, as it did when
    // ours was set, and that does not count as a new choice.
    ASSERT_TRUE(test::waitUntil([&] { return pictures->pictureFile(u"DP-2"_s) == u"/right.jpg"_s; }, 5000));
    EXPECT_EQ(pictures->pictureFile(u"HDMI-1"_s), ours);

    // The user's own picture in its place is the one shown.
    ASSERT_TRUE(writeApplets(m_config.path(),
        {{.id = 1, .screen = 0, .image = u"/theirs.jpg"_s}, {.id = 2, .screen = 1, .image = u"/right.jpg"_s}}));
    EXPECT_TRUE(test::waitUntil([&] { return pictures->pictureFile(u"HDMI-1"_s) == u"/theirs.jpg"_s; }, 5000));
}

TEST_F(PlasmaDesktopPicturesTest, IsNotOpenedWithoutAShell)
{
    // The bus is running here but no fake was made, so no one owns the shell's name.
    EXPECT_FALSE(open());
    EXPECT_FALSE(PlasmaDesktopPictures::open(QDBusConnection(u"not connected"_s), {}));
}

} // namespace
} // namespace nivola::platform
