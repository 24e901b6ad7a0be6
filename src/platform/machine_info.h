#pragma once

#include "platform/layer.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>
#include <optional>

namespace nivola::platform {

// What the system tells about this computer: its identifier, its model and its name.
class MachineInfo {
public:
    // `root`: the folder the system's files are read below ("/" but in tests); `bus`: the bus
    // on which the hostname service (org.freedesktop.hostname1) answers.
    explicit MachineInfo(QString root = QStringLiteral("/"), QDBusConnection bus = QDBusConnection::systemBus());

    // The machine's identifier, 32 hexadecimal digits: /etc/machine-id, else
    // /var/lib/dbus/machine-id; nothing when neither holds one.
    std::optional<QString> platformUUID() const;
    // The firmware's product name as it is stored (/sys/class/dmi/id/product_name), zero bytes
    // and blanks included; nothing when the firmware does not say.
    std::optional<QByteArray> productName() const;
    // The model as an identifier: the firmware's product name, else the device tree's model
    // (boards without DMI), trimmed; nothing when neither is known.
    std::optional<QString> modelIdentifier() const;
    // The name people gave the computer: the hostname service's pretty name, else its host
    // name, else the kernel's host name; nothing when all are empty.
    std::optional<QString> computerName() const;

private:
    std::optional<QByteArray> read(const QString& path) const;

    QString m_root;
    QDBusConnection m_bus;
};

} // namespace nivola::platform
