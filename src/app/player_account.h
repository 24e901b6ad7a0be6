/*
 * Declares the adapter that serves the account pane from online play, forwarding reads and edits
 * to the player and making the avatar and name widgets.
 */
#pragma once

#include "app/layer.h"
#include "play/avatar_view.h"
#include "windows/player_port.h"

namespace nivola::play {
class Player;
} // namespace nivola::play

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::app {

// The settings window's account pane over the online player account and its views.
class PlayerAccount final : public windows::PlayerPort {
    Q_OBJECT
public:
    PlayerAccount(
        play::Player& player, Defaults& defaults, Clock& clock, play::AvatarImages images, QObject* parent = nullptr);

    std::optional<windows::PlayerProfile> profile() const override;
    std::vector<Hidden> hiddenPlayers() const override;
    bool hasNewAvatars() const override;
    // `done` is called at most once, and not at all when the account is destroyed before the save
    // ends.
    void save(
        const windows::ProfileChange& change, std::function<void(const windows::ProfileSaveResult&)> done) override;
    void unhide(const Hidden& entry) override;
    void refresh() override;
    QWidget* avatar(int avatar, int size, QWidget* parent) override;
    QWidget* avatarGrid(int picked, int size, std::function<void(int avatar)> pick, QWidget* parent) override;
    // Hand the returned widget to `showName`, which ignores any other kind.
    QWidget* nameField(int width, std::function<void(const QString& text)> edited, std::function<void()> submit,
        QWidget* parent) override;
    void showName(QWidget* field, const QString& text, const std::optional<QString>& error,
        const QStringList& suggestions) override;

private:
    // Not owned; the player must even outlive a save or refresh still running after the account is
    // gone.
    play::Player& m_player;
    Defaults& m_defaults;
    Clock& m_clock;
    play::AvatarImages m_images;
};

} // namespace nivola::app
