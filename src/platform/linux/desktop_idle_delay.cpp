/*
 * Finds the idle delay in the desktop's own configuration. The session's desktop names choose the
 * source: a gsettings process for the GNOME family, an ini file for KDE. Both results go through
 * `positive`, so the caller gets at least one second, within an int, or nothing.
 */
#include "platform/linux/desktop_idle_delay.h"

#include "platform/layer.h"
#include "platform/linux/desktop_session.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <limits>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr int gsettingsTimeoutMs = 1000;
// gsettings prints one short line ("uint32 300").
constexpr qint64 maxGsettingsOutput = 256;
// A settings file of a few lines; anything far bigger is not the screen locker's.
constexpr qint64 maxLockerFileSize = 64 * 1024;
// KDE's own defaults where the file leaves them out.
constexpr bool kdeAutolockDefault = true;
constexpr int kdeTimeoutMinutesDefault = 5;

// Zero is GNOME's way to say never, so it gives nothing, as a negative or too large value does.
std::optional<int> positive(long long seconds)
{
    return seconds > 0 && seconds <= std::numeric_limits<int>::max() ? std::optional(int(seconds)) : std::nullopt;
}

std::optional<int> gnomeIdleDelay(const DesktopSession& session)
{
    const QString gsettings = session.findProgram(u"gsettings"_s);
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(gsettings, {u"get"_s, u"org.gnome.desktop.session"_s, u"idle-delay"_s}, QIODevice::ReadOnly);
    if (!process.waitForFinished(gsettingsTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // Also reached when the program is still running at the timeout; waiting after the kill
        // lets it end before `process` is destroyed.
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    // A GVariant text: "uint32 300".
    const QList<QByteArray> words = process.read(maxGsettingsOutput).simplified().split(' ');
    bool ok = false;
    // The last word holds the number, so "uint32 300" and a bare "300" both give 300. Empty output
    // still splits into one empty word, which fails to parse.
    const long long seconds = words.constLast().toLongLong(&ok);
    return ok ? positive(seconds) : std::nullopt;
}

std::optional<int> kdeIdleDelay(const DesktopSession& session)
{
    if (session.configHome.isEmpty())
        return std::nullopt;
    const QString path = session.configHome + u"/kscreenlockerrc"_s;
    const QFileInfo file(path);
    // A missing file is accepted: the defaults then apply and give 5 * 60 = 300 seconds.
    if (file.exists() && (!file.isFile() || file.size() > maxLockerFileSize))
        return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    if (!settings.value(u"Daemon/Autolock"_s, kdeAutolockDefault).toBool())
        return std::nullopt;
    bool ok = false;
    const long long minutes = settings.value(u"Daemon/Timeout"_s, kdeTimeoutMinutesDefault).toLongLong(&ok);
    // The limit is tested before multiplying: 2147483647 / 60 is 35791394, so 35791393 minutes is
    // the most accepted.
    return ok && minutes < std::numeric_limits<int>::max() / 60 ? positive(minutes * 60) : std::nullopt;
}

} // namespace

std::optional<int> desktopIdleDelaySeconds(const DesktopSession& session)
{
    if (session.isGnomeFamily())
        return gnomeIdleDelay(session);
    if (session.is(u"kde"_s))
        return kdeIdleDelay(session);
    return std::nullopt;
}

} // namespace nivola::platform
