#pragma once

#include "play/avatar_grid.h"
#include "play/avatar_view.h"
#include "play/layer.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace nivola::friends {
class TrainButton;
} // namespace nivola::friends

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::play {

class Player;
class UsernameField;

// What the first online match panel shows: a close button, the avatar (a click opens the grid to
// pick another), the title and line, the name field with the rule under it and the button that
// saves name and avatar. A name is saved once it has 3 characters without the blanks at its
// ends; a refusal shows under the field. GUI thread.
class FirstPlayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 420;
    static constexpr int fieldWidth = 300;
    static constexpr int shortestName = 3;

    struct Services {
        Player& player;
        Defaults& defaults;
        Clock& clock;
        AvatarImages images;
    };

    // `done` runs after a save succeeded, `cancel` from the close button.
    FirstPlayView(
        Services services, std::function<void()> done, std::function<void()> cancel, QWidget* parent = nullptr);

    // `name` without the spaces and tabs at its ends.
    static QString trimmed(const QString& name);
    int shownAvatar() const;
    bool canSave() const;
    bool saving() const { return m_saving; }
    const QString& name() const { return m_name; }
    // Saves the trimmed name and the picked avatar, unless the name is too short or a save runs.
    void save();
    void setPicking(bool picking);
    bool picking() const { return m_grid != nullptr; }

    UsernameField* field() const { return m_field; }
    TrainButton* mainButton() const { return m_button; }
    QAbstractButton* avatarButton() const { return m_avatarButton; }
    QAbstractButton* closeButton() const { return m_close; }
    AvatarGrid* grid() const { return m_grid; }

Q_SIGNALS:
    // Its height changed: the grid opened or closed, or a message came or went.
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void prefillName();
    void refresh();

    Services m_services;
    std::function<void()> m_done;
    std::function<void()> m_cancel;
    QString m_name;
    std::optional<int> m_avatar;
    bool m_saving = false;
    std::optional<QString> m_suggestionSeen;
    QVBoxLayout* m_column;
    QAbstractButton* m_close;
    QAbstractButton* m_avatarButton;
    AvatarView* m_avatarView;
    QPointer<AvatarGrid> m_grid;
    UsernameField* m_field;
    TrainButton* m_button;
    std::optional<QPointF> m_pressedAt; // a press on the background, until it moves the panel
};

} // namespace nivola::play
