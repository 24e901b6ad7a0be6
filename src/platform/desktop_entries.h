#pragma once

#include "platform/layer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

namespace nivola::platform {

// One application's desktop entry (its .desktop file).
struct DesktopEntry {
    QString path;
    QStringList categories;

    // Its Categories hold "Game".
    bool isGame() const;
    // The standardized file URL of the entry, as docks name their items.
    QUrl url() const;
};

// The applications installed for the user (the .desktop files of the XDG application folders), and
// which of them a running program is. Reads the folders on first use and again when one of them
// changes. Used on the GUI thread.
class DesktopEntries {
public:
    // `folders` in order of precedence: an entry in an earlier folder hides one of the same name in
    // a later one. The XDG application folders by default.
    explicit DesktopEntries(QStringList folders = applicationFolders());

    static QStringList applicationFolders();

    // The entry of the program at `executable` (a canonical path) whose windows have the class
    // `instanceName`/`className`: the entry whose command (Exec or TryExec) runs that program,
    // else one whose StartupWMClass names the window class, else one whose file is named after it.
    std::optional<DesktopEntry> find(
        const QString& executable, const QString& instanceName = {}, const QString& className = {});
    // Every entry that can be that program, the likeliest first: those whose command runs it, then
    // those whose StartupWMClass names its class, then those whose file is named after it.
    std::vector<DesktopEntry> matching(
        const QString& executable, const QString& instanceName = {}, const QString& className = {});

private:
    struct Indexed {
        DesktopEntry entry;
        QString id; // the file name without ".desktop", lower case
        QStringList programs; // canonical paths that Exec and TryExec run
        QString windowClass; // StartupWMClass
    };

    void refreshIfChanged();

    QStringList m_folders;
    std::vector<QDateTime> m_readAt; // each folder's modification time at the last reading
    std::vector<Indexed> m_entries;
};

// The program that an Exec line of a desktop entry runs: its first word, past "env" and its
// variable settings, unquoted. Empty when the line names none.
QString execProgram(const QString& exec);

} // namespace nivola::platform
