#include "platform/linux/desktop_accessibility_options.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"

#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>
#include <cmath>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString interfaceGroup = u"org.gnome.desktop.interface"_s;
const QString animationsKey = u"enable-animations"_s;

constexpr QByteArrayView kdeGroup = "[KDE]";
constexpr QByteArrayView animationFactorKey = "AnimationDurationFactor";
// kdeglobals holds a few kilobytes; a larger file is read this far.
constexpr qint64 mostKdeglobalsBytes = 1 << 20;
// Read wraps the value in one variant more than SettingChanged does, and a value may come wrapped
// again; no honest answer is deeper than this.
constexpr int mostWrappings = 4;

QVariant unwrapped(QVariant value)
{
    for (int i = 0; i < mostWrappings && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

bool kdeAnimationsOff(const QString& configFolder)
{
    QFile file(configFolder + u"/kdeglobals"_s);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<double> factor = kdeAnimationFactor(file.read(mostKdeglobalsBytes));
    return factor && *factor <= 0;
}

} // namespace

DesktopAccessibilityOptions::DesktopAccessibilityOptions(QDBusConnection session, QString configFolder, QObject* parent)
    : AccessibilityOptions(parent)
    , m_session(std::move(session))
    , m_configFolder(std::move(configFolder))
{
    if (!m_session.isConnected())
        return;
    m_session.connect(
        portalService, portalPath, settingsInterface, u"SettingChanged"_s, this, SLOT(settingChanged(QDBusMessage)));
    whenAnswered(
        callLater(m_session, portalService, portalPath, settingsInterface, u"Read"_s, {interfaceGroup, animationsKey}),
        this, [this](const QDBusMessage& reply) {
            if (answered(reply))
                takeAnimations(unwrapped(reply.arguments().constFirst()));
        });
}

bool DesktopAccessibilityOptions::reduceMotion() const
{
    return m_portalAnimations == false || kdeAnimationsOff(m_configFolder);
}

void DesktopAccessibilityOptions::settingChanged(const QDBusMessage& message)
{
    // (group, key, value)
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments[0] == interfaceGroup && arguments[1] == animationsKey)
        takeAnimations(unwrapped(arguments[2]));
}

void DesktopAccessibilityOptions::takeAnimations(const QVariant& value)
{
    // Anything but a boolean is no answer.
    if (value.metaType() == QMetaType::fromType<bool>())
        m_portalAnimations = value.toBool();
}

AccessibilityOptions& AccessibilityOptions::system()
{
    // Kept for the whole process: the bus connection must not be torn down after the application.
    static auto* options = new DesktopAccessibilityOptions(
        QDBusConnection::sessionBus(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return *options;
}

std::optional<double> kdeAnimationFactor(QByteArrayView kdeglobals)
{
    std::optional<double> factor;
    bool inGroup = false;
    for (const QByteArrayView raw : QByteArray::fromRawData(kdeglobals.data(), kdeglobals.size()).split('\n')) {
        const QByteArrayView line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == kdeGroup;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        QByteArrayView key = line.first(equals).trimmed();
        // A key may carry markers such as [$i] (locked by the administrator).
        if (const qsizetype marker = key.indexOf('['); marker >= 0)
            key = key.first(marker);
        if (key != animationFactorKey)
            continue;
        bool ok = false;
        const double value = line.sliced(equals + 1).trimmed().toDouble(&ok);
        if (ok && std::isfinite(value))
            factor = value;
    }
    return factor;
}

} // namespace nivola::platform
