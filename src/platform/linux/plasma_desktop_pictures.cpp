/*
 * Reads which picture each screen's Plasma desktop shows from the shell's settings files, and sets
 * pictures by sending the shell a script. A change in the settings folder leads to reload(), which
 * parses the files, picks one desktop per screen, updates m_shown and signals when something
 * differs. setPicture() records what it set in m_pending, because the files lag behind the shell.
 * pictureFile() answers from m_pending first and from m_shown otherwise. Both maps are keyed by a
 * screen's position in the session's list of names, so that list must keep the shell's order.
 */
#include "platform/linux/plasma_desktop_pictures.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace nivola::platform {

namespace {

const QString plasmaService = u"org.kde.plasmashell"_s;
const QString plasmaPath = u"/PlasmaShell"_s;
const QString plasmaInterface = u"org.kde.PlasmaShell"_s;
const QString appletsFile = u"plasma-org.kde.plasma.desktop-appletsrc"_s;
const QString activitiesFile = u"kactivitymanagerdrc"_s;
const QString imagePlugin = u"org.kde.image"_s;
// "Scaled and cropped".
constexpr int scaledAndCropped = 2;
// The shell may take its time over a script.
constexpr int scriptTimeoutMs = 5000;
// The largest settings file read: a desktop's is a few kilobytes.
constexpr qint64 largestFile = 4LL * 1024 * 1024;

// A settings file's groups, each named by its path of names ("Containments", "1", ...).
using Groups = std::map<QStringList, std::map<QString, QString>>;

// A value as the settings files escape it.
QString unescaped(QByteArrayView value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == value.size()) {
            bytes.append(c);
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            bytes.append(' ');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'n':
            bytes.append('\n');
            break;
        case 'r':
            bytes.append('\r');
            break;
        case '\\':
            bytes.append('\\');
            break;
        case 'x': {
            bool ok = false;
            // At this point i stands on the x, and both hex digits must lie within the value. For
            // \x41 the x is at 1 and the digits at 2 and 3, so i moves on to 3 and the loop steps
            // past the last digit. Without two valid digits the \x stays in the text.
            const int code = i + 2 < value.size() ? value.sliced(i + 1, 2).toByteArray().toInt(&ok, 16) : 0;
            if (ok) {
                bytes.append(char(code));
                i += 2;
            } else {
                bytes.append("\\x");
            }
            break;
        }
        default:
            bytes.append('\\');
            bytes.append(next);
        }
    }
    // Decoded only once all bytes are together, since an escape may stand for a single byte of a
    // longer UTF-8 character.
    return QString::fromUtf8(bytes);
}

// A file that is absent, unreadable or too large gives no groups, which callers treat like
// settings that are not there. When a key occurs twice in a group, the later line wins.
Groups readGroups(const QString& path)
{
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    if (file.size() > largestFile) {
        qCWarning(lcPlatform) << "the Plasma settings" << path << "are too large to read";
        return groups;
    }
    const QByteArray text = file.readAll();
    QStringList group;
    for (const QByteArray& whole : text.split('\n')) {
        QByteArrayView line = QByteArrayView(whole).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // Immutable groups say so after their name.
            QByteArrayView names = line.sliced(1, line.size() - 2);
            if (names.endsWith("][$i"))
                names.chop(4);
            // The outer brackets are gone by now, so the line [Containments][1][$i] has become
            // Containments][1 and splits into the two names "Containments" and "1".
            group = unescaped(names).split(u"]["_s);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Skips lines without an equals sign and lines with nothing before it.
        if (equals <= 0)
            continue;
        QByteArrayView key = line.first(equals).trimmed();
        // Flags ("[$e]") and languages ("[de]") after a key: only the plain key is read.
        if (key.endsWith("[$e]") || key.endsWith("[$i]"))
            key.chop(4);
        // With the flag cut off, a bracket that is left marks a translated value, which must not
        // overwrite the plain one.
        if (key.contains('['))
            continue;
        // Trimmed before unescaping, so that spaces written as \s at either end of a value
        // survive.
        groups[group][QString::fromUtf8(key)] = unescaped(line.sliced(equals + 1).trimmed());
    }
    return groups;
}

std::optional<QString> value(const Groups& groups, const QStringList& group, const QString& key)
{
    const auto found = groups.find(group);
    if (found == groups.end())
        return std::nullopt;
    const auto entry = found->second.find(key);
    return entry != found->second.end() ? std::optional(entry->second) : std::nullopt;
}

// The file a desktop's picture setting names, or nothing for a URL of another kind.
std::optional<QString> localFile(const QString& image)
{
    // The setting may hold a file URL or a bare path. Other kinds of URL are left as text here and
    // fail the test for an absolute path below.
    const QString file = image.startsWith(u"file:"_s) ? QUrl(image).toLocalFile() : image;
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        return std::nullopt;
    return file;
}

// Each screen's picture file, where its desktop shows one. A screen has a desktop per activity:
// the current activity's is the one shown.
std::map<int, QString> shownPictures(const Groups& applets, const QString& currentActivity)
{
    struct Desktop {
        QString id;
        QString activity;
    };
    std::map<int, Desktop> desktops;
    for (const auto& [group, entries] : applets) {
        // Panels are containments too, but carry no picture.
        if (group.size() != 2 || group[0] != u"Containments"_s || !entries.contains(u"wallpaperplugin"_s))
            continue;
        const auto screen = entries.find(u"lastScreen"_s);
        bool number = false;
        // A missing or malformed screen number leaves the flag false, and a negative one is a
        // desktop on no screen; both are passed over.
        const int at = screen != entries.end() ? screen->second.toInt(&number) : -1;
        if (!number || at < 0)
            continue;
        const auto activity = entries.find(u"activityId"_s);
        const Desktop desktop{group[1], activity != entries.end() ? activity->second : QString()};
        const auto kept = desktops.find(at);
        // The first desktop found for a screen stays unless a later one belongs to the current
        // activity and the kept one does not. If containments 1 and 5 are both on screen 0 and
        // only 5 is of the current activity, 1 is kept at first and then replaced by 5. With no
        // match at all, the first one stands.
        if (kept == desktops.end() || (kept->second.activity != currentActivity && desktop.activity == currentActivity))
            desktops.insert_or_assign(at, desktop);
    }
    std::map<int, QString> shown;
    for (const auto& [screen, desktop] : desktops) {
        const QStringList containment{u"Containments"_s, desktop.id};
        // Checked only after each screen's desktop is chosen: a screen whose desktop uses another
        // wallpaper plugin gets no entry, rather than the picture of a desktop from another
        // activity.
        if (value(applets, containment, u"wallpaperplugin"_s) != imagePlugin)
            continue;
        // The picture is kept in a group nested under the containment: its two names followed by
        // "Wallpaper", the plugin's name and "General".
        const std::optional<QString> image
            = value(applets, containment + QStringList{u"Wallpaper"_s, imagePlugin, u"General"_s}, u"Image"_s);
        if (const std::optional<QString> file = image ? localFile(*image) : std::nullopt)
            shown[screen] = *file;
    }
    return shown;
}

// A JavaScript string literal of `text` that stays one whatever it holds: everything but plain
// letters, digits and a few path characters is written as a \u escape.
QString literal(const QString& text)
{
    QString result = u"\""_s;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9') || unit == u'/' || unit == u'.' || unit == u'-' || unit == u'_'
            || unit == u':' || unit == u' ';
        if (plain)
            result.append(c);
        else
            result.append(u"\\u%1"_s.arg(int(unit), 4, 16, QLatin1Char('0')));
    }
    result.append(u'"');
    return result;
}

} // namespace

// All placeholders are filled in a single call to arg(), so a percent sign in an inserted text is
// not taken for a further placeholder. Screens 0 and 2 give the array [0, 2].
QString PlasmaDesktopPictures::script(const QString& file, const std::vector<int>& screens)
{
    QStringList numbers;
    for (const int screen : screens)
        numbers.append(QString::number(screen));
    // Every screen is looked for before any desktop changes.
    return uR"(var screens = [%1];
var all = desktops();
for (var s = 0; s < screens.length; ++s) {
    var found = false;
    for (var i = 0; i < all.length; ++i)
        found = found || all[i].screen === screens[s];
    if (!found)
        throw new Error("no desktop on screen " + screens[s]);
}
for (var i = 0; i < all.length; ++i) {
    var desktop = all[i];
    if (screens.indexOf(desktop.screen) < 0)
        continue;
    desktop.wallpaperPlugin = "%2";
    desktop.currentConfigGroup = ["Wallpaper", "%2", "General"];
    desktop.writeConfig("Image", %3);
    desktop.writeConfig("FillMode", %4);
}
)"_s.arg(numbers.join(u", "_s), imagePlugin, literal(QUrl::fromLocalFile(file).toString()),
        QString::number(scaledAndCropped));
}

std::unique_ptr<PlasmaDesktopPictures> PlasmaDesktopPictures::open(
    const QDBusConnection& bus, Session session, QObject* parent)
{
    // The order matters: the bus interface is asked for the service only once the connection and
    // the interface are known to be there.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(plasmaService))
        return nullptr;
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<PlasmaDesktopPictures>(new PlasmaDesktopPictures(bus, std::move(session), parent));
}

PlasmaDesktopPictures::PlasmaDesktopPictures(const QDBusConnection& bus, Session session, QObject* parent)
    : DesktopPictures(parent)
    , m_bus(bus)
    , m_session(std::move(session))
    , m_watcher(std::make_unique<QFileSystemWatcher>())
{
    // The shell replaces its file with a new one, which a watch on the file does not follow:
    // the folder tells of every new file.
    QDir().mkpath(m_session.configFolder);
    // A folder has to exist before it can be watched, hence the mkpath() first.
    m_watcher->addPath(m_session.configFolder);
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &PlasmaDesktopPictures::reload);
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &PlasmaDesktopPictures::reload);
    // Fills m_shown before the object is handed out; nobody is connected yet to hear the signal
    // this may send.
    reload();
}

// Defined here, where QFileSystemWatcher is a complete type, as the unique_ptr needs to delete it.
PlasmaDesktopPictures::~PlasmaDesktopPictures() = default;

void PlasmaDesktopPictures::reload()
{
    const QString applets = m_session.configFolder + u'/' + appletsFile;
    const QString activities = m_session.configFolder + u'/' + activitiesFile;
    for (const QString& path : {applets, activities}) {
        // The watcher drops a file once it is removed or replaced, so each reload adds the new one
        // again. Watching the files besides the folder catches writes made in place.
        if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
            m_watcher->addPath(path);
    }
    // Without a recorded activity this is empty, which equals the activity of desktops that name
    // none.
    const QString currentActivity
        = value(readGroups(activities), {u"main"_s}, u"currentActivity"_s).value_or(QString());
    std::map<int, QString> shown = shownPictures(readGroups(applets), currentActivity);
    // The files change for many other reasons too; when the pictures are the same, the pending
    // ones stay as they are as well.
    if (shown == m_shown)
        return;
    m_shown = std::move(shown);
    // A picture set stays the one shown until the shell's file has it, or has another one.
    std::erase_if(m_pending, [this](const auto& entry) {
        const std::optional<QString> now = shownOn(entry.first);
        return now == entry.second.file || now != entry.second.before;
    });
    Q_EMIT changed();
}

std::optional<QString> PlasmaDesktopPictures::shownOn(int screen) const
{
    const auto found = m_shown.find(screen);
    return found != m_shown.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<QString> PlasmaDesktopPictures::pictureFile(const QString& screen)
{
    // Without a function for the names, or with a name not in the list, the number is -1 and there
    // is no picture.
    const int number = m_session.screens ? int(m_session.screens().indexOf(screen)) : -1;
    if (number < 0)
        return std::nullopt;
    const auto pending = m_pending.find(number);
    return pending != m_pending.end() ? std::optional(pending->second.file) : shownOn(number);
}

bool PlasmaDesktopPictures::setPicture(const QString& file, const std::optional<QString>& screen)
{
    const QFileInfo info(file);
    // The path is handed to another process, where a relative one could mean a different file.
    if (!info.isAbsolute() || !info.isFile() || !info.isReadable()) {
        qCWarning(lcPlatform) << "the desktop picture" << file << "cannot be read";
        return false;
    }
    const QStringList screens = m_session.screens ? m_session.screens() : QStringList();
    std::vector<int> targets;
    for (int number = 0; number < int(screens.size()); ++number) {
        // Without a screen given, every attached screen becomes a target.
        if (!screen || screens[number] == *screen)
            targets.push_back(number);
    }
    if (targets.empty()) {
        qCWarning(lcPlatform) << "no screen" << screen.value_or(QString()) << "to show the desktop picture on";
        return false;
    }
    const QDBusMessage reply = callNow(m_bus, plasmaService, plasmaPath, plasmaInterface, u"evaluateScript"_s,
        {script(file, targets)}, scriptTimeoutMs);
    // Nothing is recorded as pending unless the shell accepted the script, so after a failure
    // pictureFile() answers as before.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPlatform) << "the Plasma shell refused the desktop picture:" << reply.errorMessage();
        return false;
    }
    // Setting again before the shell has written its file replaces the entry, and the "before"
    // value is still what the file last said.
    for (const int number : targets)
        m_pending.insert_or_assign(number, Pending{file, shownOn(number)});
    // m_shown has not changed, but pictureFile() now answers with the pending file.
    Q_EMIT changed();
    return true;
}

} // namespace nivola::platform
