#pragma once

#include "platform/desktop_pictures.h"
#include "platform/layer.h"

#include <QDBusConnection>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace nivola::platform {

// The desktop picture as the Plasma shell keeps it: each screen's desktop shows its own picture,
// set through the shell's scripting and read back from the file the shell keeps its desktops in,
// followed as it changes. Pictures are set "scaled and cropped".
class PlasmaDesktopPictures final : public DesktopPictures {
    Q_OBJECT
public:
    struct Session {
        // The attached screens' names in the shell's order: the shell numbers them so.
        std::function<QStringList()> screens;
        // Where the shell keeps its files (the XDG config folder).
        QString configFolder;
    };

    // Null when no Plasma shell answers on `bus`.
    static std::unique_ptr<PlasmaDesktopPictures> open(
        const QDBusConnection& bus, Session session, QObject* parent = nullptr);
    ~PlasmaDesktopPictures() override;

    std::optional<QString> pictureFile(const QString& screen) override;
    bool setPicture(const QString& file, const std::optional<QString>& screen) override;
    bool perScreen() const override { return true; }

    // The shell script that shows `file` on the desktops of the screens numbered `screens`,
    // failing with nothing changed when one of them has none. The file's path cannot change what
    // the script does.
    static QString script(const QString& file, const std::vector<int>& screens);

private:
    PlasmaDesktopPictures(const QDBusConnection& bus, Session session, QObject* parent);
    void reload();
    std::optional<QString> shownOn(int screen) const;

    QDBusConnection m_bus;
    Session m_session;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::map<int, QString> m_shown; // by screen number, as the shell's file says
    struct Pending {
        QString file; // what was set
        std::optional<QString> before; // what the shell's file said then
    };
    // Set but not yet in the shell's file, which the shell writes a while later.
    std::map<int, Pending> m_pending;
};

} // namespace nivola::platform
