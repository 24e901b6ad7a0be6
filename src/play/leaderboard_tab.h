#pragma once

#include "play/avatar_view.h"
#include "play/layer.h"
#include "play/player_records.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nivola::play {

class FirstPlay;
class Player;

// One row of the leaderboard: rank (a crown for the first three), avatar and name, wins and
// points, the user's own row highlighted with its badge. Numbers without separators.
class LeaderboardRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 42;
    static constexpr int rankWidth = 48;
    static constexpr int winsWidth = 80;
    static constexpr int pointsWidth = 100;
    static constexpr int side = 14;

    LeaderboardRow(const Standing& standing, bool mine, AvatarImages images, QWidget* parent = nullptr);

    const Standing& standing() const { return m_standing; }
    bool mine() const { return m_mine; }
    // The crown's colour for ranks 1 to 3; nothing for the others, which show their number.
    std::optional<QColor> crown() const;
    // What the wins and points cells read.
    QString winsText() const;
    QString pointsText() const;
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Standing m_standing;
    bool m_mine;
    AvatarImages m_images;
};

// The leaderboard tab: the best players as the server lists them, the user's own card in the
// heading, the user's row under the list when it is not among them, and for a player without a
// name a prompt that opens the first online match panel. It loads once when it comes on screen;
// a failure before any board shows its message and "Try again". GUI thread.
class LeaderboardTab final : public QWidget {
    Q_OBJECT
public:
    enum class Body : quint8 { loading, failed, list, empty };
    enum class Foot : quint8 { none, ownRow, pickName };

    struct Services {
        Player& player;
        FirstPlay* firstPlay; // none: no prompt to pick a name
        AvatarImages images;
    };

    // How long a try again shows that it tries, at the least.
    static constexpr int retryShown = 500; // milliseconds

    explicit LeaderboardTab(Services services, QWidget* parent = nullptr);

    // Whether `entry` of the top rows is the user's: the same rank and name as `me`.
    static bool isOwn(const Standing& entry, const std::optional<Standing>& me);

    // Loads the board, unless a load runs; after a failure its message stays, the button saying
    // that it tries again.
    void load();
    bool loading() const { return m_loading; }
    const std::optional<Board>& board() const { return m_board; }
    const std::optional<QString>& failure() const { return m_failed; }

    Body body() const;
    Foot foot() const;
    const std::vector<LeaderboardRow*>& rows() const { return m_rows; }
    LeaderboardRow* footRow() const { return m_footRow; }
    QWidget* ownCard() const { return m_card; }
    // The own card's points line, when there is a card.
    QString ownCardPoints() const;
    QWidget* actionButton() const { return m_action; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void buildHeading();
    void buildBody();
    void buildFoot();

    Services m_services;
    std::optional<Board> m_board;
    std::optional<QString> m_failed;
    bool m_loading = false;
    bool m_loadedOnce = false;
    QVBoxLayout* m_column;
    QWidget* m_heading = nullptr;
    QWidget* m_bodyView = nullptr;
    QWidget* m_footView = nullptr;
    QWidget* m_card = nullptr;
    QString m_cardPoints;
    QWidget* m_action = nullptr;
    std::vector<LeaderboardRow*> m_rows;
    LeaderboardRow* m_footRow = nullptr;
};

} // namespace nivola::play
