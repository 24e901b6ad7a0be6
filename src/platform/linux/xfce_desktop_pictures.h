#pragma once

#include "platform/desktop_pictures.h"
#include "platform/layer.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

class QDBusMessage;

namespace nivola::platform {

// The desktop picture as xfdesktop keeps it in xfconf's "xfce4-desktop" channel: one picture per
// monitor and workspace, the one shown being the current workspace's (or the single workspace's,
// where every workspace shows the same). Pictures are set zoomed (filled and cropped). The channel
// is read once and then followed through xfconf's signals, so reading costs no call.
class XfceDesktopPictures final : public DesktopPictures {
    Q_OBJECT
public:
    // What of the session the channel's names depend on.
    struct Session {
        std::function<QStringList()> screens; // the attached screens' names
        std::function<std::optional<int>()> workspace; // the workspace shown, when known
    };

    // Null when xfconf does not answer on `bus`.
    static std::unique_ptr<XfceDesktopPictures> open(
        const QDBusConnection& bus, Session session, QObject* parent = nullptr);

    std::optional<QString> pictureFile(const QString& screen) override;
    bool setPicture(const QString& file, const std::optional<QString>& screen) override;
    bool perScreen() const override { return true; }

private Q_SLOTS:
    void propertyChanged(const QDBusMessage& message);
    void propertyRemoved(const QDBusMessage& message);

private:
    XfceDesktopPictures(const QDBusConnection& bus, Session session, QObject* parent);
    // Reads the channel's backdrop settings; false when xfconf does not answer.
    bool load();
    // Where `screen`'s picture of the workspace shown is kept, without the key's last name.
    QString place(const QString& screen) const;
    bool write(const QString& property, const QVariant& value);
    void keep(const QString& property, const QVariant& value);

    QDBusConnection m_bus;
    Session m_session;
    std::map<QString, QVariant> m_properties; // the channel's backdrop settings, by property
};

} // namespace nivola::platform
