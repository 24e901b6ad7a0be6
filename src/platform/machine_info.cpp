/*
 * Answers each question from a list of sources in order of preference and returns the first usable
 * one, or nothing when all fail. Files are opened below m_root by read, then cut and trimmed by
 * plainText, except in productName, which hands the bytes over raw. The computer's name comes over
 * D-Bus first and from Qt last. No answer is kept, so each call reads again.
 */
#include "platform/machine_info.h"

#include "platform/layer.h"
#include "platform/linux/dbus_property.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 largestFileRead = 4096; // these files hold one short line

// Text up to the first zero byte, trimmed.
QString plainText(const QByteArray& bytes)
{
    // Device tree strings end in a zero byte, which trimming alone would leave in: "Board\0"
    // becomes "Board".
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero)).trimmed();
}

} // namespace

MachineInfo::MachineInfo(QString root, QDBusConnection bus)
    : m_root(std::move(root))
    , m_bus(std::move(bus))
{
}

std::optional<QByteArray> MachineInfo::read(const QString& path) const
{
    // Paths are given without a leading slash; with the root "/" this makes "//etc/machine-id",
    // which Linux opens as /etc/machine-id.
    QFile file(m_root + u'/' + path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(largestFileRead);
}

std::optional<QString> MachineInfo::platformUUID() const
{
    // An empty file or "uninitialized" is what systemd leaves before the first boot completes.
    static const QRegularExpression machineId(u"^[0-9a-f]{32}$"_s);
    for (const QString& path : {u"etc/machine-id"_s, u"var/lib/dbus/machine-id"_s}) {
        const auto content = read(path);
        if (!content)
            continue;
        const QString id = plainText(*content);
        // Content of another form, such as capitals or dashes, is passed over and the next file is
        // tried.
        if (machineId.match(id).hasMatch())
            return id;
    }
    return std::nullopt;
}

std::optional<QByteArray> MachineInfo::productName() const
{
    return read(u"sys/class/dmi/id/product_name"_s);
}

std::optional<QString> MachineInfo::modelIdentifier() const
{
    for (const QString& path : {u"sys/class/dmi/id/product_name"_s, u"sys/firmware/devicetree/base/model"_s}) {
        const auto content = read(path);
        if (!content)
            continue;
        const QString model = plainText(*content);
        if (!model.isEmpty())
            return model;
    }
    return std::nullopt;
}

std::optional<QString> MachineInfo::computerName() const
{
    for (const QString& name : {u"PrettyHostname"_s, u"Hostname"_s}) {
        const auto value = dbus::property(m_bus, u"org.freedesktop.hostname1"_s, u"/org/freedesktop/hostname1"_s,
            u"org.freedesktop.hostname1"_s, name);
        // A blank pretty name counts as none, so the plain host name is asked for next.
        if (value && value->typeId() == QMetaType::QString && !value->toString().trimmed().isEmpty())
            return value->toString().trimmed();
    }
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

} // namespace nivola::platform
