#pragma once

#include "windows/layer.h"

#include <QWidget>

class QAbstractButton;
class QColor;
class QPainter;
class QRectF;
class QLabel;
class QVBoxLayout;

namespace nivola::windows {

class PaneRow;
class PlayerPort;
class ProfileEdits;
class RowLabel;
class SettingsTab;
class SmallButton;

// The account pane's sidebar symbol: a person's head and shoulders in a circle.
void drawPersonInCircle(QPainter& painter, const QRectF& box, const QColor& colour);

// The settings tab's account pane: the player's avatar with the grid to pick another, the
// player name with its Save button, and the muted and blocked players, each with an undo. What it
// shows belongs to the player account; the name being typed and the open grid are the tab's.
class AccountPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int avatarSize = 44;
    static constexpr int gridAvatarSize = 46;
    static constexpr int fieldWidth = 220;

    AccountPane(SettingsTab& tab, PlayerPort& player, ProfileEdits& edits, QWidget* parent = nullptr);

    QAbstractButton* avatarButton() const { return m_avatarButton; }
    SmallButton* saveButton() const { return m_save; }
    QWidget* nameField() const { return m_field; }
    // The grid's row while the grid is open, else null.
    PaneRow* gridRow() const { return m_gridRow; }
    QLabel* newBadge() const { return m_badge; }
    // The muted and blocked players' row.
    PaneRow* hiddenRow() const { return m_hiddenRow; }
    // The avatar row's title, which says why a picked avatar was not saved.
    RowLabel* avatarLabel() const { return m_avatarLabel; }

private:
    void showProfile();
    void showEdits();
    void showGrid();
    void showHidden();

    PlayerPort& m_player;
    ProfileEdits& m_edits;
    QVBoxLayout* m_column;
    QAbstractButton* m_avatarButton;
    QWidget* m_avatar = nullptr;
    RowLabel* m_avatarLabel = nullptr;
    QLabel* m_badge;
    PaneRow* m_gridRow = nullptr;
    QWidget* m_field;
    SmallButton* m_save;
    PaneRow* m_hiddenRow = nullptr;
};

} // namespace nivola::windows
