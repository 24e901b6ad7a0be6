#pragma once

#include "platform/login_item.h"

#include <QStringList>

namespace nivola {

// Launch at login through the freedesktop.org autostart folder: the program's entry is the
// desktop file "nivola.desktop" there, and the session starts every entry it finds that is
// not hidden.
class XdgAutostart final : public LoginItem {
public:
    // `command`: the program and its arguments, as the session must start them.
    XdgAutostart(QString folder, QStringList command);

    // The user's autostart folder: $XDG_CONFIG_HOME/autostart.
    static QString userFolder();
    // The desktop entry's Exec value for `command`: each argument quoted where the desktop
    // entry format asks for it, then escaped as a string value of that format.
    static QString execLine(const QStringList& command);

    QString path() const { return m_path; }

    LoginItemStatus status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

private:
    QString m_folder;
    QString m_path;
    QStringList m_command;
};

} // namespace nivola
