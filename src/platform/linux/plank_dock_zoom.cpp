/*
 * Turns two of plank's settings into the pixel size an icon reaches under the pointer, and keeps
 * that number current. The constructor subscribes to dconf's change signal and starts a first
 * reading. Each reading runs the settings tool in the background and ends in finish(), which
 * stores the size and signals a change only when it differs. One tool runs at a time; requests
 * that arrive meanwhile are folded into one further reading.
 */
#include "platform/linux/plank_dock_zoom.h"

#include "platform/layer.h"

#include <QProcess>
#include <QTimer>
#include <cmath>
#include <map>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString tool = u"gsettings"_s;
const QString dockPath = u"/net/launchpad/plank/docks/dock1/"_s;
// The schema has no fixed path of its own, so gsettings wants the dock's path after the colon.
const QString dockSettings = u"net.launchpad.plank.dock.settings:"_s + dockPath;
const QString dconfWriter = u"ca.desrt.dconf.Writer"_s;
const QString dconfUserPath = u"/ca/desrt/dconf/Writer/user"_s;
// The tool prints about a kilobyte for the dock; anything past this is not its listing.
constexpr qint64 mostListingBytes = 64LL * 1024;
// A tool that has not answered by then is stopped, and the zoom stays unknown.
constexpr int toolMilliseconds = 5000;

// Plank's own ranges of its settings.
constexpr int leastIcon = 24;
constexpr int mostIcon = 128;
constexpr int leastZoom = 100;
constexpr int mostZoom = 200;

// Nothing for a missing key, a value that is no integer, or one outside the range, whose ends are
// both allowed.
std::optional<int> number(const std::map<QByteArray, QByteArray>& values, const QByteArray& key, int least, int most)
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    bool ok = false;
    const int value = it->second.toInt(&ok);
    return ok && value >= least && value <= most ? std::optional(value) : std::nullopt;
}

} // namespace

PlankDockZoom::PlankDockZoom(QDBusConnection bus, const QProcessEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_environment(environment)
{
    if (m_bus.isConnected()) {
        // The empty service name accepts the signal from whichever process sends it.
        m_bus.connect(QString(), dconfUserPath, dconfWriter, u"Notify"_s, this,
            SLOT(dconfChanged(QString, QStringList, QString)));
    }
    read();
}

void PlankDockZoom::dconfChanged(const QString& prefix, const QStringList&, const QString&)
{
    // The prefix is the changed key, or a folder above the keys that changed.
    if (prefix.startsWith(dockPath) || dockPath.startsWith(prefix))
        read();
}

void PlankDockZoom::read()
{
    // The running tool may have read the old value already, so a change during a reading calls for
    // another one.
    if (m_reading) {
        m_again = true;
        return;
    }
    m_reading = new QProcess(this);
    m_reading->setProcessEnvironment(m_environment);
    connect(m_reading, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const bool listed = status == QProcess::NormalExit && code == 0;
        finish(listed ? plankMagnifiedSize(m_reading->read(mostListingBytes)) : std::nullopt);
    });
    connect(m_reading, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Timing out and crashing end in `finished` too.
        if (error == QProcess::FailedToStart)
            finish(std::nullopt);
    });
    // The process is the timer's context object, so a timer that outlives its process does
    // nothing.
    QTimer::singleShot(toolMilliseconds, m_reading, [process = m_reading] { process->kill(); });
    m_reading->start(tool, {u"list-recursively"_s, dockSettings}, QIODevice::ReadOnly);
}

void PlankDockZoom::finish(std::optional<int> magnifiedSize)
{
    // This runs inside a signal of the process itself, so the process may only be deleted later.
    // The pointer must be null before read(), which would otherwise just set the flag again.
    m_reading->deleteLater();
    m_reading = nullptr;
    const bool differs = magnifiedSize != m_magnifiedSize;
    m_magnifiedSize = magnifiedSize;
    if (std::exchange(m_again, false))
        read();
    if (differs)
        Q_EMIT changed();
}

std::optional<int> plankMagnifiedSize(QByteArrayView listing)
{
    std::map<QByteArray, QByteArray> values;
    for (const QByteArray& line : QByteArray::fromRawData(listing.data(), listing.size()).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3)
            values[fields[1]] = fields[2];
    }
    const auto enabled = values.find("zoom-enabled");
    if (enabled == values.end() || enabled->second != "true")
        return std::nullopt;
    const std::optional<int> icon = number(values, "icon-size", leastIcon, mostIcon);
    const std::optional<int> zoom = number(values, "zoom-percent", leastZoom, mostZoom);
    if (!icon || !zoom)
        return std::nullopt;
    // Multiplied before dividing, then rounded: an icon of 48 at 125 percent gives 6000 / 100.0 =
    // 60 pixels, one of 25 at 150 percent gives 37.5 and so 38.
    return int(std::lround(*icon * *zoom / 100.0));
}

} // namespace nivola::platform
