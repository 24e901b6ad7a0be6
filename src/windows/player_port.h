#pragma once

#include "windows/layer.h"
#include "windows/profile_edits.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace nivola::windows {

// What the settings tab's account pane asks of the online player account and its views, which
// live above the window (src/app fills it). GUI thread only.
class PlayerPort : public QObject {
    Q_OBJECT
public:
    // One muted or blocked player; any kind but "block" is muted.
    struct Hidden {
        qint64 id = 0;
        QString username;
        int avatar = 0;
        QString kind;
    };

    virtual std::optional<PlayerProfile> profile() const = 0;
    // The profile's hidden players, then the computer stand-ins hidden here.
    virtual std::vector<Hidden> hiddenPlayers() const = 0;
    // Avatars unlocked since a grid was last shown.
    virtual bool hasNewAvatars() const = 0;
    // Saves `change`; `done` is told once, on the GUI thread.
    virtual void save(const ProfileChange& change, std::function<void(const ProfileSaveResult&)> done) = 0;
    virtual void unhide(const Hidden& entry) = 0;
    // Asks the server for the profile again; a failure changes nothing.
    virtual void refresh() = 0;

    // The views of the player screens.
    virtual QWidget* avatar(int avatar, int size, QWidget* parent) = 0;
    virtual QWidget* avatarGrid(int picked, int size, std::function<void(int avatar)> pick, QWidget* parent) = 0;
    // A player name field `width` wide, telling each edit and Return.
    virtual QWidget* nameField(
        int width, std::function<void(const QString& text)> edited, std::function<void()> submit, QWidget* parent)
        = 0;
    // Shows `text`, `error` and `suggestions` in a field made by nameField.
    virtual void showName(
        QWidget* field, const QString& text, const std::optional<QString>& error, const QStringList& suggestions)
        = 0;

Q_SIGNALS:
    // The profile or the hidden players changed.
    void changed();
};

} // namespace nivola::windows
