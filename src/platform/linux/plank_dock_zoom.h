#pragma once

#include "platform/layer.h"

#include <QByteArrayView>
#include <QDBusConnection>
#include <QObject>
#include <QProcessEnvironment>
#include <optional>

class QProcess;

namespace nivola::platform {

// How far plank magnifies its icons under the pointer, from the settings of its first dock in
// dconf (path /net/launchpad/plank/docks/dock1/: zoom-enabled, zoom-percent, icon-size), read
// with the gsettings tool at start and again whenever dconf tells of a change there on the
// session bus. Lives on the GUI thread.
class PlankDockZoom final : public QObject {
    Q_OBJECT
public:
    // `environment`: the tool's; its XDG_CONFIG_HOME names the settings database dconf keeps.
    PlankDockZoom(QDBusConnection bus, const QProcessEnvironment& environment, QObject* parent = nullptr);

    // How large the icons grow under the pointer, in pixels; nothing while zoom is off or the
    // settings cannot be read.
    std::optional<int> magnifiedSize() const { return m_magnifiedSize; }

Q_SIGNALS:
    // `magnifiedSize()` differs from before.
    void changed();

private Q_SLOTS:
    void dconfChanged(const QString& prefix, const QStringList& keys, const QString& tag);

private:
    void read();
    void finish(std::optional<int> magnifiedSize);

    QDBusConnection m_bus;
    const QProcessEnvironment m_environment;
    QProcess* m_reading = nullptr; // the tool while it runs
    bool m_again = false;
    std::optional<int> m_magnifiedSize;
};

// The magnified icon size in a listing of plank's dock settings (gsettings list-recursively: a
// line "schema key value" per key); nothing while zoom is off, or when a value is missing or
// outside plank's own ranges.
std::optional<int> plankMagnifiedSize(QByteArrayView listing);

} // namespace nivola::platform
