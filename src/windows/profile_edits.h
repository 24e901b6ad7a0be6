#pragma once

#include "windows/layer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace nivola::windows {

// What the account pane reads of the player's profile.
struct PlayerProfile {
    int avatar = 0;
    std::optional<QString> username;
    std::optional<QString> suggestion; // a name the play server offers a player who has none
};

// One save of the profile: what changes, and whether it is the player's first.
struct ProfileChange {
    std::optional<QString> username;
    std::optional<int> avatar;
    bool first = false;
};

struct ProfileSaved { };
struct ProfileRefused {
    QString error;
    QStringList suggestions;
};
struct ProfileFailed {
    QString message;
};
using ProfileSaveResult = std::variant<ProfileSaved, ProfileRefused, ProfileFailed>;

// The account pane's edits of the player name and avatar, kept while the settings tab lives.
// Saves go through `save`, which answers through its callback once, on the GUI thread, later or
// at once. GUI thread only.
class ProfileEdits final : public QObject {
    Q_OBJECT
public:
    static constexpr int longestName = 16; // characters as the user sees them
    static constexpr int shortestName = 3;

    using Save = std::function<void(const ProfileChange& change, std::function<void(const ProfileSaveResult&)> done)>;

    explicit ProfileEdits(Save save, QObject* parent = nullptr);

    // `name` without the spaces and tabs at its ends; line breaks stay.
    static QString trimmed(const QString& name);
    // How many characters the user sees in `text`.
    static int characterCount(const QString& text);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    bool savingName() const { return m_savingName; }
    const std::optional<QString>& nameError() const { return m_nameError; }
    const QStringList& nameSuggestions() const { return m_nameSuggestions; }
    bool pickingAvatar() const { return m_pickingAvatar; }
    // Why the last avatar picked was not saved; none once one is.
    const std::optional<QString>& avatarError() const { return m_avatarError; }
    void setPickingAvatar(bool picking);

    // The Save button stays off: the name is too short, or it is the name the player has.
    bool nameNotSaveable(const std::optional<PlayerProfile>& profile) const;
    // Sends the trimmed name, cut to its first 16 characters, unless it is empty or a save runs.
    // Return in the field sends even a name the button would not.
    void saveName();
    // Puts the profile's username, else its suggestion, into an empty field.
    void fillName(const std::optional<PlayerProfile>& profile);
    // Closes the grid and saves `avatar`. Picks are saved one at a time in the order made, and a
    // pick made while one is saved replaces any other still waiting, so the last pick is saved
    // last and no older answer outlives it.
    void pickAvatar(int avatar);

Q_SIGNALS:
    // Anything above changed.
    void changed();

private:
    void sendAvatar(int avatar);

    Save m_save;
    QString m_name;
    bool m_savingName = false;
    std::optional<QString> m_nameError;
    QStringList m_nameSuggestions;
    bool m_pickingAvatar = false;
    bool m_savingAvatar = false;
    std::optional<int> m_waitingAvatar;
    std::optional<QString> m_avatarError;
};

} // namespace nivola::windows
