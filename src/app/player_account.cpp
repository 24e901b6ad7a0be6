/*
 * Translates between the account pane's types and those of online play. Reads copy the player's
 * present state into the pane's own structs, while saving and refreshing run as coroutines nobody
 * waits for, so both may return before the work is done. The widget factories pass the shared
 * references and images on to the views, and `showName` later updates a field that `nameField`
 * made.
 */
#include "app/player_account.h"

#include "app/layer.h"
#include "play/avatar_grid.h"
#include "play/player.h"
#include "play/username_field.h"

#include <QPointer>

namespace nivola::app {

PlayerAccount::PlayerAccount(
    play::Player& player, Defaults& defaults, Clock& clock, play::AvatarImages images, QObject* parent)
    : m_player(player)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_images(std::move(images))
{
    setParent(parent);
    // Both signals end in the one `changed`, so a listener can't tell which part moved and has to
    // read everything it shows again.
    connect(&m_player, &play::Player::profileChanged, this, &PlayerPort::changed);
    connect(&m_player, &play::Player::standInsChanged, this, &PlayerPort::changed);
}

std::optional<windows::PlayerProfile> PlayerAccount::profile() const
{
    const auto& profile = m_player.profile();
    if (!profile)
        return std::nullopt;
    return windows::PlayerProfile{profile->avatar, profile->username, profile->suggestion};
}

std::vector<PlayerAccount::Hidden> PlayerAccount::hiddenPlayers() const
{
    std::vector<Hidden> hidden;
    // Fields are filled by position; `unhide` turns the same four back, so change both together.
    for (const play::HiddenPlayer& entry : m_player.hiddenPlayers())
        hidden.push_back({entry.id, entry.username, entry.avatar, entry.kind});
    return hidden;
}

bool PlayerAccount::hasNewAvatars() const
{
    return m_player.hasNewAvatars();
}

void PlayerAccount::save(
    const windows::ProfileChange& change, std::function<void(const windows::ProfileSaveResult&)> done)
{
    // Everything the coroutine needs is a parameter, which its frame keeps: captures would sit in
    // a temporary closure that is gone once the call first suspends and returns. `player` is still
    // a reference and has to outlive the save.
    [](QPointer<PlayerAccount> self, play::Player& player, windows::ProfileChange wanted,
        std::function<void(const windows::ProfileSaveResult&)> told) -> QCoro::Task<> {
        // Named, not built in place: the compiler mishandles temporaries inside a co_await.
        std::optional<QString> username = wanted.username;
        const play::SaveOutcome outcome = co_await player.saveProfile(std::move(username), wanted.avatar, wanted.first);
        // The account may have been destroyed during the wait; then `done` is dropped, though the
        // save itself has run.
        if (!self || !told)
            co_return;
        if (const auto* taken = std::get_if<play::NameTaken>(&outcome))
            told(windows::ProfileRefused{taken->message, taken->suggestions});
        else if (const auto* failed = std::get_if<play::SaveFailed>(&outcome))
            told(windows::ProfileFailed{failed->message});
        else
            told(windows::ProfileSaved{});
    }(QPointer(this), m_player, change, std::move(done));
}

void PlayerAccount::unhide(const Hidden& entry)
{
    m_player.unhide({entry.id, entry.username, entry.avatar, entry.kind});
}

void PlayerAccount::refresh()
{
    // Nothing of the account is touched after the wait, so unlike `save` this needs no `QPointer`,
    // only a player that outlives it.
    [](play::Player& player) -> QCoro::Task<> {
        try {
            co_await player.refresh();
        } catch (const std::exception&) {
            // The pane keeps the profile it has.
        }
    }(m_player);
}

QWidget* PlayerAccount::avatar(int avatar, int size, QWidget* parent)
{
    return new play::AvatarView(m_images, avatar, size, parent);
}

QWidget* PlayerAccount::avatarGrid(int picked, int size, std::function<void(int avatar)> pick, QWidget* parent)
{
    return new play::AvatarGrid({m_player, m_defaults, m_clock, m_images}, picked, size, std::move(pick), parent);
}

QWidget* PlayerAccount::nameField(
    int width, std::function<void(const QString& text)> edited, std::function<void()> submit, QWidget* parent)
{
    auto* field = new play::UsernameField(width, parent);
    // The field is also the connections' context, so the callbacks can be called for as long as it
    // lives, even after the account is gone.
    connect(field, &play::UsernameField::edited, field, std::move(edited));
    connect(field, &play::UsernameField::submitted, field, std::move(submit));
    return field;
}

void PlayerAccount::showName(
    QWidget* field, const QString& text, const std::optional<QString>& error, const QStringList& suggestions)
{
    auto* name = qobject_cast<play::UsernameField*>(field);
    if (!name)
        return;
    name->setText(text);
    name->setError(error);
    name->setSuggestions(suggestions);
}

} // namespace nivola::app
