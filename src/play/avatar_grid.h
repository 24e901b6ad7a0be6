#pragma once

#include "kit/animation_ticker.h"
#include "kit/spring.h"
#include "play/avatar_view.h"
#include "play/layer.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::kit {
class TextLabel;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::play {

class Player;

// The thirty avatars to pick from, one tier a row, tier 0 on top. A tier is locked until the
// player's score reaches its points: its avatars are grey and faint with a lock and the points
// they need, and a click on one tells under the grid how many points are missing. Avatars of a
// tier unlocked since the last grid was shown carry the "New" badge. Each time it comes on
// screen it records the tier reached under "seenAvatarTier". GUI thread.
class AvatarGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 6;
    static constexpr int spacing = 6;
    static constexpr double hoverScale = 1.06;

    struct Services {
        Player& player;
        Defaults& defaults;
        Clock& clock;
        AvatarImages images;
    };
    using Pick = std::function<void(int avatar)>;

    AvatarGrid(Services services, int picked, int size, Pick pick, QWidget* parent = nullptr);

    // The avatar with the blue ring; the caller moves it.
    void setPicked(int avatar);
    int picked() const { return m_picked; }
    // The text under the grid after a click on a locked avatar.
    const std::optional<QString>& note() const { return m_note; }
    // The tier shown as already seen, read when the grid was made.
    int seen() const { return m_seen; }
    bool isNew(int avatar) const;
    bool isUnlocked(int avatar) const;
    // Where avatar `avatar`'s cell lies, in the grid's coordinates.
    QRect cellRect(int avatar) const;
    std::optional<int> hovered() const { return m_hovered; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    int cellWidth() const { return m_size + 12; }
    int cellHeight() const;
    int cellsHeight() const;
    std::optional<int> avatarAt(QPoint position) const;
    qint64 threshold(int avatar) const;
    void setHovered(std::optional<int> avatar);
    void clicked(int avatar);
    void layOutNote();
    const QImage& greyPicture(int avatar);

    Services m_services;
    int m_picked;
    int m_size;
    Pick m_pick;
    std::optional<int> m_hovered;
    std::optional<QString> m_note;
    int m_seen;
    kit::TextLabel* m_noteLabel;
    std::vector<kit::Spring> m_scales; // by avatar
    kit::AnimationTicker m_ticker;
    QHash<int, QImage> m_grey;
};

} // namespace nivola::play
