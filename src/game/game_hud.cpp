/*
 * Builds the player's panel once and then keeps it in step with the army it is handed. The
 * constructor makes the nodes and leaves most of them without a position, which `place` gives;
 * `showAge` changes the buttons' pictures, and `refresh` writes prices, bars and enabled states,
 * passing on to the queue and, while it is open, to the picker. Presses go out through the scene,
 * and nothing here changes the army. The node tree owns the pieces; the members are plain pointers
 * into it.
 */
#include "game/game_hud.h"

#include "game/game_art.h"
#include "game/game_button.h"
#include "game/game_look.h"
#include "game/game_scene.h"
#include "game/game_words.h"
#include "texts/strings.h"

#include "game/layer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nivola::game {

using namespace Qt::StringLiterals;

GameHud::GameHud(Node& hud, GameArt& art, GameScene& scene)
    : m_hud(hud)
    , m_art(art)
    , m_scene(scene)
{
    m_card = m_hud.addChild(plate({0, 0, 228, 134}, 16, rgb(0.05, 0.07, 0.13, 0.86), rgb(1, 1, 1, 0.15)));

    const QColor warm = rgb(1.0, 0.84, 0.42);
    // The buttons wait here until the picker has been added, so the picker stands before them
    // among the children and relies on its z position of 20 to lie over them.
    std::vector<std::unique_ptr<GameButton>> units;
    for (const UnitKind kind : allUnitKinds) {
        GameButton::Look look{{66, 46}, 12, m_art.unit(GameSide::santa, 0, kind, false), 26, true, darkButton(), warm};
        units.push_back(std::make_unique<GameButton>(look, [this, kind] { m_scene.orderUnit(kind); }));
    }
    auto evolve
        = std::make_unique<GameButton>(GameButton::Look{{134, 26}, 9, {}, 22, false, rgb(1, 1, 1, 0.06), Qt::white},
            [this] { m_scene.orderArmy(GameScene::ArmyOrder::evolve); });
    evolve->setTitleRaise(3);
    auto turret = std::make_unique<GameButton>(
        GameButton::Look{{103, 28}, 10, m_art.turret(0, GameSide::santa), 20, false, darkButton(), Qt::white},
        [this] { m_scene.togglePicker(); });
    buildPicker();
    auto special = std::make_unique<GameButton>(
        GameButton::Look{{103, 28}, 10, m_art.special(0, GameSide::santa), 18, false, darkButton(), Qt::white},
        [this] { m_scene.orderArmy(GameScene::ArmyOrder::special); });
    // `refresh` and `showAge` find a button by `std::size_t(kind)`, so the order of `allUnitKinds`
    // has to match the values of the enum.
    for (auto& button : units)
        m_unitButtons.push_back(m_hud.addChild(std::move(button)));
    m_evolveButton = m_hud.addChild(std::move(evolve));
    m_turretButton = m_hud.addChild(std::move(turret));
    m_specialButton = m_hud.addChild(std::move(special));

    QImage coin(32, 32, QImage::Format_ARGB32_Premultiplied);
    coin.fill(Qt::transparent);
    {
        // Drawn in a 16-unit square at twice the pixels and shown at 16 by 16, which keeps the
        // edge sharp on dense screens. The block ends the painter before the image is passed on.
        QPainter painter(&coin);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb(0.98, 0.78, 0.22));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(rgb(0.8, 0.55, 0.1), 1.5));
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }
    m_goldPill = m_hud.addChild(plate({-36, -13, 72, 26}, 13, gamePanelColor(), rgb(1, 1, 1, 0.22)));
    auto coinNode = std::make_unique<SpriteNode>(coin);
    coinNode->setSize({16, 16});
    m_coin = m_hud.addChild(std::move(coinNode));
    auto gold = std::make_unique<LabelNode>(QString(), sceneFont(14, QFont::ExtraBold));
    gold->setFontColor(rgb(1.0, 0.88, 0.45));
    gold->setHorizontal(LabelNode::Horizontal::left);
    gold->setVertical(LabelNode::Vertical::center);
    m_gold = m_hud.addChild(std::move(gold));
    m_queue = m_hud.addChild(std::make_unique<Node>());
}

void GameHud::buildPicker()
{
    // Made once: a symbol drawn anew would be a new picture, repainted every frame.
    m_lockIcon = symbol(u"lock.fill"_s, Qt::white, 11);
    m_plusIcon = symbol(u"plus"_s, Qt::white, 11);
    auto picker = std::make_unique<Node>();
    picker->setHidden(true);
    picker->setZPosition(20);
    m_pickerBack = picker->addChild(plate({-184, -56, 368, 108}, 16, rgb(0.04, 0.06, 0.14, 0.86), rgb(1, 1, 1, 0.2)));
    const QImage turret = m_art.turret(0, GameSide::santa);
    for (const TurretKind kind : allTurretKinds) {
        auto button = std::make_unique<GameButton>(
            GameButton::Look{{114, 46}, 23, turret, 20, false, gamePanelColor(), Qt::white},
            [this, kind] { m_scene.buildTurret(kind); });
        // Kinds 0, 1 and 2 get their centres at -118, 0 and 118; a width of 114 leaves gaps of 4.
        button->setPosition({(double(kind) - 1) * 118, 23});
        m_typeButtons.push_back(picker->addChild(std::move(button)));
    }
    for (int seat = 0; seat < 4; ++seat) {
        auto button = std::make_unique<GameButton>(
            GameButton::Look{{84, 40}, 20, m_lockIcon, 12, false, gamePanelColor(), Qt::white},
            [this, seat] { m_scene.pressSeat(seat); });
        button->setPosition({(seat - 1.5) * 88, -30});
        m_slotButtons.push_back(picker->addChild(std::move(button)));
    }
    m_picker = m_hud.addChild(std::move(picker));
}

// The positions are fixed and do not depend on the scene's size. The card covers x from 10 to 238
// and the picker starts at 466 - 184 = 282, both with their lower edge at 205.
void GameHud::place()
{
    m_card->setPosition({10, 205});
    m_goldPill->setPosition({54, 318});
    m_coin->setPosition({32, 318});
    m_gold->setPosition({44, 318});
    m_evolveButton->setPosition({230 - m_evolveButton->size().width() / 2, 318});
    for (std::size_t i = 0; i < m_unitButtons.size(); ++i)
        m_unitButtons[i]->setPosition({51 + 73.0 * double(i), 276});
    m_queue->setPosition({22, 247.5});
    m_turretButton->setPosition({69.5, 227});
    m_specialButton->setPosition({178.5, 227});
    m_picker->setPosition({466, 261});
}

// The picker's pictures are left out here: the age is part of its state, so `refreshPicker` renews
// them.
void GameHud::showAge(int age)
{
    for (const UnitKind kind : allUnitKinds)
        m_unitButtons[std::size_t(kind)]->setIcon(m_art.unit(GameSide::santa, age, kind, false));
    m_specialButton->setIcon(m_art.special(age, GameSide::santa));
    m_turretButton->setIcon(m_art.turret(age, GameSide::santa));
}

void GameHud::refresh(const GameArmy& army)
{
    const int gold = int(army.gold);
    // The shown amount starts at -1, so that a first 0 is written too; after that the label is
    // touched only when the whole number changes.
    if (gold != m_shownGold) {
        m_shownGold = gold;
        m_gold->setText(QString::number(gold));
    }

    for (const UnitKind kind : allUnitKinds) {
        GameButton& button = *m_unitButtons[std::size_t(kind)];
        const int cost = UnitStats::lookup(kind, army.age).cost;
        button.setTitle(QString::number(cost), 13);
        button.setEnabled(cost <= army.gold && army.queue.size() < GameArmy::queueLimit);
    }

    const auto& ages = words().ages;
    const auto ageName = [&ages](int age) { return age < ages.size() ? ages[age] : QString(); };
    const int next = army.age + 1;
    GameButton& evolve = *m_evolveButton;
    // The last age is tested first, so `xpThreshold` is not asked about an age beyond it.
    // Otherwise the button either offers the step, lit and without a bar, or shows the way there:
    // 150 xp of a needed 600 scales the fill to 0.25.
    if (next > lastAge) {
        evolve.setTitle(ageName(army.age), 11);
        evolve.track()->setHidden(true);
        evolve.fill()->setHidden(true);
        evolve.setTitleRaise(0);
        evolve.setLit(false);
    } else if (army.xp >= xpThreshold(next)) {
        evolve.setTitle(words().evolve, 13);
        evolve.track()->setHidden(true);
        evolve.fill()->setHidden(true);
        evolve.setTitleRaise(0);
        evolve.setLit(true);
    } else {
        evolve.setTitle(ageName(army.age), 11);
        evolve.track()->setHidden(false);
        evolve.fill()->setHidden(false);
        evolve.fill()->setXScale(std::clamp(army.xp / xpThreshold(next), 0.0, 1.0));
        evolve.setTitleRaise(3);
        evolve.setLit(false);
    }
    if (!evolve.lit())
        evolve.setHovered(false);

    const auto built
        = std::count_if(army.turrets.begin(), army.turrets.end(), [](const auto& t) { return t.has_value(); });
    m_turretButton->setTitle(u"%1/%2"_s.arg(built).arg(army.slots), 13);
    m_turretButton->setLit(!m_picker->hidden());
    // A hidden picker is left as it was; the first refresh after it opens brings it up to date.
    if (!m_picker->hidden())
        refreshPicker(army);

    GameButton& special = *m_specialButton;
    if (army.specialWait <= 0) {
        special.setTitle(words().special, 12);
        special.track()->setHidden(true);
        special.fill()->setHidden(true);
        special.setEnabled(true);
        special.setLit(true);
    } else {
        // Rounded up, so a wait still running never reads 0:00: 0.3 shows 0:01 and 59.2 shows
        // 1:00. The bar fills as the wait shrinks from 60, so 45 left gives 0.25, and a longer
        // wait is held at 0.
        const int seconds = int(std::ceil(army.specialWait));
        special.setTitle(QString::asprintf("%d:%02d", seconds / 60, seconds % 60), 13);
        special.track()->setHidden(false);
        special.fill()->setHidden(false);
        special.fill()->setXScale(std::clamp(1 - army.specialWait / 60, 0.0, 1.0));
        special.setEnabled(false);
        special.setLit(false);
    }

    refreshQueue(army);
}

// Anything newly shown in the picker must also join `PickerState`, or the early return keeps the
// old display. The state holds what the gold can buy and not the gold itself, which would make the
// states differ at every small gain.
void GameHud::refreshPicker(const GameArmy& army)
{
    // What the picker shows follows from these alone; most frames change none of them.
    const auto free = army.freeSlot();
    PickerState state{army.age, army.slots, {}, {}, army.gold >= slotCost(army.slots, army.age)};
    for (std::size_t seat = 0; seat < army.turrets.size(); ++seat) {
        if (const auto& turret = army.turrets[seat])
            state.turrets[seat] = std::pair(turret->kind, turret->age);
    }
    for (const TurretKind kind : allTurretKinds)
        state.affordable[std::size_t(kind)] = free.has_value() && army.gold >= turretStats(kind, army.age).cost;
    if (state == m_pickerState)
        return;
    m_pickerState = state;
    for (const TurretKind kind : allTurretKinds) {
        GameButton& button = *m_typeButtons[std::size_t(kind)];
        const GameArt::TurretLook look = m_art.turretLook(GameSide::santa, army.age, kind);
        button.setIcon(look.picture);
        button.tintIcon(look.color);
        const int cost = turretStats(kind, army.age).cost;
        const auto k = qsizetype(kind);
        button.setTitle(words().turrets.value(k) + u"  "_s + QString::number(cost), 11);
        button.setNote(words().turretNotes.value(k));
        button.setEnabled(free.has_value() && army.gold >= cost);
    }
    const QImage& lock = m_lockIcon;
    // Seats below `slots` are open, the one equal to it is next for sale and the rest are shut.
    // With 2 slots and one turret in seat 0, seat 0 offers to sell, seat 1 shows a plus, seat 2 a
    // price and seat 3 a dash.
    for (int seat = 0; seat < 4; ++seat) {
        GameButton& button = *m_slotButtons[std::size_t(seat)];
        const auto& turret = army.turrets[std::size_t(seat)];
        if (seat < army.slots && turret) {
            const GameArt::TurretLook look = m_art.turretLook(GameSide::santa, turret->age, turret->kind);
            button.setIcon(look.picture);
            button.tintIcon(look.color);
            // Half the cost at the turret's own age, not at the army's age now: a cost of 100
            // gives +50.
            button.setTitle(u"+"_s + QString::number(turretStats(turret->kind, turret->age).cost / 2), 12);
            button.setNote(words().sell);
            button.setEnabled(true);
        } else if (seat < army.slots) {
            button.setIcon(m_plusIcon);
            // Takes away the tint a turret may have left on this seat's icon.
            button.tintIcon(std::nullopt);
            button.setTitle({}, 12);
            button.setNote({});
            button.setEnabled(false);
        } else if (seat == army.slots) {
            const int price = slotCost(army.slots, army.age);
            button.setIcon(lock);
            button.tintIcon(std::nullopt);
            button.setTitle(QString::number(price), 12);
            button.setNote({});
            button.setEnabled(army.gold >= price);
        } else {
            button.setIcon(lock);
            button.tintIcon(std::nullopt);
            button.setTitle(u"—"_s, 12);
            button.setNote({});
            button.setEnabled(false);
        }
    }
}

void GameHud::refreshQueue(const GameArmy& army)
{
    // The marks look alike whatever unit they stand for, so only a changed count calls for new
    // ones; a unit leaving as another joins needs none.
    if (m_queue->children().size() != army.queue.size()) {
        m_queue->removeAllChildren();
        for (std::size_t i = 0; i < army.queue.size(); ++i) {
            auto mark = std::make_unique<SpriteNode>(rgb(1, 1, 1, 0.25), QSizeF(12, 5));
            mark->setAnchor({0, 0.5});
            mark->setPosition({15.0 * double(i), 0});
            auto fill = std::make_unique<SpriteNode>(rgb(0.55, 0.85, 1.0), QSizeF(12, 5));
            fill->setAnchor({0, 0.5});
            fill->setXScale(0);
            mark->addChild(std::move(fill));
            m_queue->addChild(std::move(mark));
        }
    }
    if (army.queue.empty() || m_queue->children().front()->children().empty())
        return;
    const double train = UnitStats::lookup(army.queue.front(), army.age).train;
    // `training` is the time left: with 1 of 4 to go the first mark is 0.75 full. A unit that
    // takes no time counts as done, which also avoids dividing by zero.
    const double share = train > 0 ? 1 - army.training / train : 1;
    m_queue->children().front()->children().front()->setXScale(std::clamp(share, 0.0, 1.0));
}

} // namespace nivola::game
