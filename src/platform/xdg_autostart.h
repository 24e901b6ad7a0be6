#pragma once

#include "platform/layer.h"
#include "platform/login_item.h"

#include <QStringList>

namespace nivola::platform {

// Launch at login through the freedesktop.org autostart folder: the program's entry is the
// desktop file "nivola.desktop" there, and the session starts every entry it finds that is
// not hidden.
class XdgAutostart final : public LoginItem {
public:
    // The session starts `program` with `arguments`.
    XdgAutostart(QString folder, ProgramLocation program, QStringList arguments);

    // The user's autostart folder: $XDG_CONFIG_HOME/autostart.
    static QString userFolder();
    // The desktop entry's Exec value for `command`: each argument quoted where the desktop
    // entry format asks for it, then escaped as a string value of that format.
    static QString execLine(const QStringList& command);

    QString path() const { return m_path; }

    LoginItemStatus status() const override;
    ProgramLocation program() const override { return m_program; }
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

private:
    QString m_folder;
    QString m_path;
    ProgramLocation m_program;
    QStringList m_arguments;
};

} // namespace nivola::platform
