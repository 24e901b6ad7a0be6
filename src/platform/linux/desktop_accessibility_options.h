#pragma once

#include "platform/accessibility_options.h"
#include "platform/layer.h"

#include <QByteArrayView>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <optional>

namespace nivola::platform {

// The accessibility options of the Linux desktops, where they keep them:
// - the settings portal (org.freedesktop.portal.Settings on the session bus), whose
//   org.gnome.desktop.interface enable-animations is false when GNOME and the desktops built on
//   its settings turn animations off; read once and followed through SettingChanged;
// - KDE Plasma's animation speed, "instant" being AnimationDurationFactor=0 in the [KDE] group of
//   kdeglobals in the user's configuration folder; read when asked, so it is always current.
// Motion is reduced when either asks for it; where neither tells, animations are on.
class DesktopAccessibilityOptions final : public AccessibilityOptions {
    Q_OBJECT
public:
    // `configFolder`: where kdeglobals is kept ($XDG_CONFIG_HOME).
    DesktopAccessibilityOptions(QDBusConnection session, QString configFolder, QObject* parent = nullptr);

    bool reduceMotion() const override;
    // No Linux desktop keeps such an option where a program can read it (GNOME, KDE Plasma and Xfce
    // have none, nor has the settings portal), so transparency is never reduced.
    bool reduceTransparency() const override { return false; }

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void takeAnimations(const QVariant& value);

    QDBusConnection m_session;
    const QString m_configFolder;
    std::optional<bool> m_portalAnimations; // nothing until the portal told
};

// KDE's AnimationDurationFactor in the [KDE] group of a kdeglobals file's text; nothing when it
// holds none or no number.
std::optional<double> kdeAnimationFactor(QByteArrayView kdeglobals);

} // namespace nivola::platform
