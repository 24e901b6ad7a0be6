#pragma once

#include "game/match_link.h"
#include "platform/keyboard_loan.h"
#include "play/avatar_view.h"
#include "play/layer.h"
#include "play/match_messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;

namespace nivola::platform {
class Clock;
class ClockTimer;
class FrontmostApplication;
} // namespace nivola::platform

namespace nivola::play {

class ChatButton;
class GameLink;
class Player;

// The chat of an online match, at the strip's right end: a round toggle with an unread badge, the
// latest message's preview beside it while closed, and the open panel with the opponent's face
// and name, the log, the input field and the card that asks whether to take a stranger's chat.
// Its messages travel through the match's link, which it holds weakly. Nothing of it is stored.
class MatchChat final : public QWidget, public game::StripChat {
    Q_OBJECT
public:
    static constexpr int chatWidth = 250;
    static constexpr int chatHeight = 176;
    static constexpr qsizetype mostCharacters = 120; // graphemes of one message
    static constexpr double sendGap = 1; // s between two messages sent
    static constexpr double previewTime = 5; // s
    static constexpr int mostPreviewWidth = 214;
    static constexpr int mostBadge = 9;
    static constexpr std::size_t mostPending = 50; // a stranger's texts held back
    static constexpr int mostLogLines = 200;

    struct Services {
        Clock& clock;
        Player& player;
        AvatarImages avatars;
        // Where the keyboard comes from and goes back to; none offscreen.
        FrontmostApplication* frontmost = nullptr;
    };

    MatchChat(Services services, GameLink& link, QWidget* parent = nullptr);
    ~MatchChat() override;

    // A text as it may be shown and sent: control and format characters dropped, trimmed, cut to
    // 120 graphemes, the listed words masked. May be empty.
    static QString clean(const QString& text);
    // Each listed word, whatever its case and accents, as many "*" as it has characters.
    static QString maskWords(const QString& text);

    // The strip's seam. Points of the strip are from its bottom left, y up.
    bool covers(QPointF point) const override;
    QRegion coveredArea() const override;
    bool open() const override { return m_open; }
    QWidget* widget() override { return this; }

    // One chat message of the room.
    void receive(const Message& message);
    // Sends the field's text.
    void send();
    void acceptAsk();
    void ignoreAsk();
    void blockAsk();
    void mute();
    void setOpen(bool open) override;
    void refreshHeader();
    // The menu the "…" button pops up: mute, then block.
    std::unique_ptr<QMenu> moreMenu();

    // What shows, for the strip and the tests.
    QLineEdit* field() const { return m_field; }
    QTextEdit* log() const { return m_log; }
    QWidget* panel() const { return m_panel; }
    QWidget* ask() const { return m_ask; }
    QLabel* askLine() const { return m_askLine; }
    QLabel* badge() const { return m_badge; }
    QLabel* preview() const { return m_preview; }
    QLabel* title() const { return m_title; }
    ChatButton* toggle() const { return m_toggle; }
    ChatButton* more() const { return m_more; }
    ChatButton* shrink() const { return m_shrink; }
    const std::vector<ChatButton*>& askButtons() const { return m_askButtons; }
    int unread() const { return m_unread; }
    bool accepted() const { return m_accepted; }
    bool ignored() const { return m_ignored; }
    std::size_t pending() const { return m_pending.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void appendLine(const QString& text, const QString& name, bool own, bool system);
    void showPreview(const QString& text);
    void limitField();
    void takeKeyboard();
    void giveBackKeyboard();
    QString opponentName() const;

    Services m_services;
    QPointer<GameLink> m_link;
    ChatButton* m_toggle = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_preview = nullptr;
    QWidget* m_body = nullptr; // everything, hidden while a stranger is looked for
    QWidget* m_panel = nullptr;
    AvatarView* m_face = nullptr;
    QLabel* m_title = nullptr;
    ChatButton* m_more = nullptr;
    ChatButton* m_shrink = nullptr;
    QTextEdit* m_log = nullptr;
    QLineEdit* m_field = nullptr;
    QWidget* m_ask = nullptr;
    QLabel* m_askLine = nullptr;
    std::vector<ChatButton*> m_askButtons;
    bool m_open = false;
    int m_unread = 0;
    bool m_accepted;
    bool m_ignored = false;
    bool m_wrote = false;
    QStringList m_pending;
    std::optional<double> m_lastSent;
    std::unique_ptr<ClockTimer> m_hidePreview;
    KeyboardLoan m_keyboard; // lent to the strip's window while the chat is open
};

} // namespace nivola::play
