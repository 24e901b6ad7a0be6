/*
 * Matches Qt's screens with the RandR monitors by name and gives each screen the UUID made for its
 * monitor. The outer calls read the monitors, turn them into a map from monitor name to UUID, and
 * look the screens up in it; this code keeps no map between calls. displays() builds the map once
 * for its whole list, while displayUUID() builds it again for its one screen.
 */
#include "platform/display.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// The namespace of the program's display identities: fixed, so identities survive launches.
const QUuid displayNamespace(u"6f0c7a52-3d1e-4b8e-9a47-2c5d8e61b0f3"_s);

// A version 5 UUID is a hash of the namespace and the source bytes, so a changed prefix, separator
// or letter case would give known screens new identities.
QString identity(const QByteArray& source)
{
    // Upper case, as display UUIDs are written elsewhere.
    return QUuid::createUuidV5(displayNamespace, source).toString(QUuid::WithoutBraces).toUpper();
}

QHash<QString, QString> currentIdentities()
{
    return displayIdentities(x11::randrMonitors(x11::connection(), x11::rootWindow()));
}

QList<QScreen*> screensInOrder()
{
    QList<QScreen*> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the pointer is null, and the loop below then leaves no screen out.
    if (primary)
        screens.append(primary);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append(screen);
    }
    return screens;
}

std::optional<QString> find(const QHash<QString, QString>& identities, const QScreen* screen)
{
    const auto it = identities.constFind(screen->name());
    if (it == identities.cend())
        return std::nullopt;
    return *it;
}

} // namespace

QHash<QString, QString> displayIdentities(const std::vector<x11::RandrMonitor>& monitors)
{
    // Counted in a pass of its own, since whether an EDID is unique is known only after the last
    // monitor.
    QHash<QByteArray, int> edidCount;
    for (const x11::RandrMonitor& monitor : monitors) {
        if (!monitor.edid.isEmpty())
            ++edidCount[monitor.edid];
    }
    QHash<QString, QString> result;
    for (const x11::RandrMonitor& monitor : monitors) {
        if (monitor.name.isEmpty())
            continue;
        const QByteArray name = monitor.name.toUtf8();
        // If DP-1 and DP-2 send the same EDID, its count is 2 and both reach the last branch,
        // where the connector names make their sources differ.
        if (monitor.edid.isEmpty())
            result.insert(monitor.name, identity("connector:" + name));
        else if (edidCount.value(monitor.edid) == 1)
            result.insert(monitor.name, identity("edid:" + monitor.edid));
        else
            result.insert(monitor.name, identity("edid:" + monitor.edid + '\0' + "connector:" + name));
    }
    return result;
}

std::vector<Display> displays()
{
    const QHash<QString, QString> identities = currentIdentities();
    std::vector<Display> result;
    for (QScreen* screen : screensInOrder())
        result.push_back(
            {screen, find(identities, screen), screen->model().isEmpty() ? screen->name() : screen->model()});
    return result;
}

std::optional<QString> displayUUID(const QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    return find(currentIdentities(), screen);
}

} // namespace nivola::platform
