#pragma once

#include "desk/layer.h"
#include "snowman/snowman_look.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QGridLayout;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::deskkit {
class SendToFriendRow;
class CardGlyph;
class ItemTile;
} // namespace nivola::deskkit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::desk {

// What a snowman's dress-up card shows: a heading with start over and close, and four tabs (hat,
// face, arms, outfit) of twelve item tiles each. It dresses a working copy of the snowman's look
// and hands every edit at once to its owner; it never closes itself.
class SnowmanCard final : public QWidget {
    Q_OBJECT
public:
    enum class Tab { hat, face, arms, outfit };
    static constexpr std::array allTabs{Tab::hat, Tab::face, Tab::arms, Tab::outfit};
    static constexpr int minimumHeight = 292;
    static constexpr double tabResponse = 0.2; // s
    static constexpr double tabDamping = 0.85;

    struct Callbacks {
        std::function<void(const SnowmanLook&)> changed; // every edit, with the whole look
        std::function<void()> close;
        std::function<std::optional<QString>()> send; // empty: no send row
    };

    // `events` and `clock` outlive the card.
    SnowmanCard(
        const SnowmanLook& look, Callbacks callbacks, UsageEvents& events, Clock& clock, QWidget* parent = nullptr);

    const SnowmanLook& look() const { return m_look; }
    Tab tab() const { return m_tab; }
    QString heading() const { return m_heading; }
    void setTab(Tab tab);

    // The parts a click acts on.
    const std::vector<ItemTile*>& tiles() const { return m_tiles; }
    QAbstractButton* tabButton(Tab tab) const;
    // How lit a tab's capsule is now: 0 idle, 1 the tab shown.
    double tabLight(Tab tab) const;
    CardGlyph* startOverButton() const { return m_startOver; }
    CardGlyph* closeButton() const { return m_close; }
    // None when the card has nobody to send to.
    SendToFriendRow* sendRow() const { return m_sendRow; }

private:
    struct Item;

    std::vector<Item> items() const;
    // Makes the tab's tiles anew.
    void fillGrid();
    void apply(const Item& item);
    void startOver();
    void showLook();

    SnowmanLook m_look;
    Tab m_tab = Tab::hat;
    Callbacks m_callbacks;
    UsageEvents& m_events;
    Clock& m_clock;
    QString m_heading;
    CardGlyph* m_startOver;
    CardGlyph* m_close;
    std::array<QAbstractButton*, 4> m_tabButtons{};
    QGridLayout* m_grid;
    SendToFriendRow* m_sendRow = nullptr;
    std::vector<ItemTile*> m_tiles;
};

} // namespace nivola::desk
