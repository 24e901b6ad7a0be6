#include "game/game_scene.h"

#include "core/language_choice.h"
#include "core/random_source.h"
#include "core/usage_events.h"
#include "game/avatars.h"
#include "game/game_art.h"
#include "game/game_button.h"
#include "game/health_bar.h"
#include "game/match_link.h"
#include "game/unit_node.h"
#include "kit/tinted_icon.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

#include "game/layer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nivola::game {

using namespace Qt::StringLiterals;

namespace {

constexpr double laneFloor = 200;
constexpr double iglooHeight = 140;
constexpr double ownerHeight = 60;
constexpr double barY = 192;
constexpr double finishDelay = 1.2; // s from the end to the finish card
constexpr double pillsBeforeFinish = 1.4; // s more when the finish card is not up yet
constexpr double secondPillDelay = 0.4; // s
constexpr double longestStep = 0.05; // s one frame may advance the match
const QString difficultyKey = u"gameDifficulty"_s;

const Strings::Game& words()
{
    return strings(currentLanguage()).game;
}

QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QImage symbol(const QString& name, QColor color, int points)
{
    return tintedIcon(name, color, points, 2).value_or(QImage());
}

std::unique_ptr<ShapeNode> plate(QRectF rect, double radius, QColor fill, QColor stroke)
{
    auto shape = ShapeNode::roundedRect(rect, radius);
    shape->setFillColor(fill);
    shape->setStrokeColor(stroke);
    return shape;
}

// A label as every panel of the scene sets it: plain text, centred on its point.
std::unique_ptr<LabelNode> label(const QString& text, const QFont& font, QColor color)
{
    auto node = std::make_unique<LabelNode>(text, font);
    node->setFontColor(color);
    node->setHorizontal(LabelNode::Horizontal::center);
    node->setVertical(LabelNode::Vertical::center);
    return node;
}

// A sprite's size at a height, its width by the picture's aspect (the height without one).
QSizeF fittedSize(const QImage& picture, double height)
{
    if (picture.isNull() || picture.height() == 0)
        return {height, height};
    return {height * picture.width() / picture.height(), height};
}

QColor darkButton()
{
    return rgb(0.08, 0.1, 0.18, 0.9);
}

QColor cardFill()
{
    return rgb(0.05, 0.08, 0.18, 0.82);
}

} // namespace

GameScene::GameScene(QSizeF size, Services services, MatchLink* link)
    : Scene(size)
    , m_services(std::move(services))
    , m_link(link)
    , m_sounds(m_services.defaults, m_services.clock, m_services.output, m_services.resources)
    , m_match(std::make_unique<GameMatch>(1200, freshSeed()))
    , m_brain(KrampusBrain::forScene(freshSeed()))
{
    setBackground(Qt::transparent);
    m_world = addChild(std::make_unique<Node>());
    m_hud = addChild(std::make_unique<Node>());
    m_hud->setZPosition(100);

    for (const GameSide side : allSides) {
        const std::size_t s = index(side);
        auto home = std::make_unique<Node>();
        home->setXScale(side == GameSide::santa ? 1 : -1);
        m_homes[s] = m_world->addChild(std::move(home));
        auto igloo = std::make_unique<SpriteNode>();
        igloo->setAnchor({0, 0});
        igloo->setZPosition(2);
        m_igloos[s] = m_homes[s]->addChild(std::move(igloo));
        for (std::size_t seat = 0; seat < 4; ++seat) {
            auto turret = std::make_unique<SpriteNode>();
            turret->setAnchor({0.5, 0});
            turret->setZPosition(3);
            turret->setHidden(true);
            m_turrets[s][seat] = m_homes[s]->addChild(std::move(turret));
        }
        const QImage ownerPicture = m_services.art.owner(side, false);
        auto owner = std::make_unique<SpriteNode>(ownerPicture);
        owner->setSize(fittedSize(ownerPicture, ownerHeight));
        owner->setAnchor({0.5, 0});
        owner->setZPosition(4);
        m_owners[s] = m_homes[s]->addChild(std::move(owner));
        m_healths[s] = m_hud->addChild(std::make_unique<HealthBar>(side, ownerPicture));
    }

    buildHUD();
    layout();
    refreshHUD();

    if (m_link) {
        m_link->setScene(this);
        updateNameTags();
        m_hideButton->setHidden(true);
        const bool searching = m_link->random() && m_link->opponent().name.isEmpty() && !m_link->over();
        showNotice(searching ? searchText(0) : words().waiting(m_link->opponent().name), words().cancel);
    } else {
        showMenu();
    }
}

GameScene::~GameScene()
{
    if (m_link)
        m_link->setScene(nullptr);
}

std::uint64_t GameScene::freshSeed() const
{
    return m_services.seed ? m_services.seed() : GameRandom::systemSeed();
}

// --- Layout ---

void GameScene::resize(QSizeF newSize)
{
    setSize(newSize);
    if (width() > 0 && m_igloos[1])
        layout();
}

void GameScene::layout()
{
    const double w = width();
    const double length = std::max(w - 2 * laneInset, laneFloor);
    if (std::abs(length - m_match->length) > 0.5)
        m_match->resize(length);

    for (const GameSide side : allSides) {
        const std::size_t s = index(side);
        m_homes[s]->setPosition({side == GameSide::santa ? 0 : w, 0});
        m_igloos[s]->setPosition({0, 0});
        m_owners[s]->setPosition({132, 0});
        placeTurrets(side);
        const double iglooWidth = m_igloos[s]->size().width();
        const double g = iglooWidth > 0 ? (iglooWidth - 104) / 2 - 22 : 21;
        m_healths[s]->setPosition({side == GameSide::santa ? g : w - g - 184, barY});
    }
    for (const auto& [id, node] : m_units)
        node->setPosition({laneInset + node->unit().x, 0});
    placeNameTags();
    placeHUD();
}

void GameScene::showTurrets(GameSide side)
{
    const std::size_t s = index(side);
    const GameArmy& army = m_match->army(side);
    for (std::size_t seat = 0; seat < 4; ++seat) {
        SpriteNode& sprite = *m_turrets[s][seat];
        const auto& turret = army.turrets[seat];
        if (!turret) {
            sprite.setHidden(true);
            continue;
        }
        const GameArt::TurretLook look = m_services.art.turretLook(side, turret->age, turret->kind);
        sprite.removeAllActions();
        sprite.setHidden(false);
        sprite.setPicture(look.picture);
        sprite.setScale(1);
        m_turretScales[s][seat] = look.scale;
        sprite.setColor(look.color.value_or(Qt::white));
        sprite.setColorBlendFactor(look.color ? 0.3 : 0);
    }
    placeTurrets(side);
}

void GameScene::placeTurrets(GameSide side)
{
    const std::size_t s = index(side);
    const SpriteNode& igloo = *m_igloos[s];
    if (igloo.picture().isNull())
        return;
    const GameArt::Roof roof = m_services.art.roof(igloo.picture());
    const QSizeF iglooSize = igloo.size();
    for (std::size_t seat = 0; seat < 4; ++seat) {
        SpriteNode& sprite = *m_turrets[s][seat];
        const auto [fx, fy] = roof.seats[seat];
        const double yr = fy * iglooSize.height() - 3;
        sprite.setPosition({iglooSize.width() * fx, igloo.position().y() + yr});
        sprite.setZPosition((140 - yr) / 1000 + 3);
        if (!sprite.picture().isNull())
            sprite.setSize(fittedSize(sprite.picture(), iglooSize.height() * roof.turret * m_turretScales[s][seat]));
    }
}

QPointF GameScene::turretMuzzle(GameSide side, int seat) const
{
    const SpriteNode& sprite = *m_turrets[index(side)][std::size_t(seat)];
    const double x = sprite.position().x() + 0.35 * sprite.size().width();
    return {side == GameSide::krampus ? width() - x : x, sprite.position().y() + 0.55 * sprite.size().height()};
}

void GameScene::updateNameTags()
{
    for (Node* tag : m_nameTags)
        tag->removeFromParent();
    m_nameTags.clear();
    if (!m_link)
        return;
    const MatchLink::Opponent opponent = m_link->opponent();
    if (m_link->random() && opponent.name.isEmpty() && !m_link->over())
        return;
    // The peer's name is drawn by the label as plain text.
    m_nameTags.push_back(
        m_hud->addChild(nameTag(m_link->ownName(), m_services.avatars.avatarTexture(m_link->ownAvatar()))));
    m_nameTags.push_back(m_hud->addChild(nameTag(opponent.name, m_services.avatars.avatarTexture(opponent.avatar))));
    placeNameTags();
}

void GameScene::placeNameTags()
{
    if (m_nameTags.size() != 2)
        return;
    const auto halfWidth = [](const Node& tag) {
        QRectF frame;
        for (const auto& child : tag.children())
            frame |= child->localTransform().mapRect(child->contentRect());
        return frame.width() / 2;
    };
    const double santaX = m_healths[0]->position().x();
    const double krampusX = m_healths[1]->position().x();
    m_nameTags[0]->setPosition({santaX + 104 + 70 + halfWidth(*m_nameTags[0]), barY});
    m_nameTags[1]->setPosition({krampusX - 10 - halfWidth(*m_nameTags[1]), barY});
}

// --- Heads-up display ---

void GameScene::buildHUD()
{
    m_card = m_hud->addChild(plate({0, 0, 228, 134}, 16, rgb(0.05, 0.07, 0.13, 0.86), rgb(1, 1, 1, 0.15)));

    const QColor warm = rgb(1.0, 0.84, 0.42);
    std::vector<std::unique_ptr<GameButton>> units;
    for (const UnitKind kind : allUnitKinds) {
        GameButton::Look look{
            {66, 46}, 12, m_services.art.unit(GameSide::santa, 0, kind, false), 26, true, darkButton(), warm};
        units.push_back(std::make_unique<GameButton>(look, [this, kind] { orderUnit(kind); }));
    }
    auto evolve
        = std::make_unique<GameButton>(GameButton::Look{{134, 26}, 9, {}, 22, false, rgb(1, 1, 1, 0.06), Qt::white},
            [this] { orderArmy(ArmyOrder::evolve); });
    evolve->setTitleRaise(3);
    auto turret = std::make_unique<GameButton>(
        GameButton::Look{{103, 28}, 10, m_services.art.turret(0, GameSide::santa), 20, false, darkButton(), Qt::white},
        [this] { togglePicker(); });
    buildPicker();
    auto special = std::make_unique<GameButton>(
        GameButton::Look{{103, 28}, 10, m_services.art.special(0, GameSide::santa), 18, false, darkButton(), Qt::white},
        [this] { orderArmy(ArmyOrder::special); });
    for (auto& button : units)
        m_unitButtons.push_back(m_hud->addChild(std::move(button)));
    m_evolveButton = m_hud->addChild(std::move(evolve));
    m_turretButton = m_hud->addChild(std::move(turret));
    m_specialButton = m_hud->addChild(std::move(special));

    QImage coin(32, 32, QImage::Format_ARGB32_Premultiplied);
    coin.fill(Qt::transparent);
    {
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
    m_goldPill = m_hud->addChild(plate({-36, -13, 72, 26}, 13, gamePanelColor(), rgb(1, 1, 1, 0.22)));
    auto coinNode = std::make_unique<SpriteNode>(coin);
    coinNode->setSize({16, 16});
    m_coin = m_hud->addChild(std::move(coinNode));
    auto gold = std::make_unique<LabelNode>(QString(), sceneFont(14, QFont::ExtraBold));
    gold->setFontColor(rgb(1.0, 0.88, 0.45));
    gold->setHorizontal(LabelNode::Horizontal::left);
    gold->setVertical(LabelNode::Vertical::center);
    m_gold = m_hud->addChild(std::move(gold));
    m_queue = m_hud->addChild(std::make_unique<Node>());

    const QColor ink = rgb(0.1, 0.12, 0.2);
    auto close = std::make_unique<GameButton>(
        GameButton::Look{{28, 28}, 14, symbol(u"xmark"_s, ink, 12), 12, false, rgb(1, 1, 1, 0.94), Qt::white},
        [this] { onClose(); });
    auto hide = std::make_unique<GameButton>(
        GameButton::Look{{28, 28}, 14, symbol(u"chevron.down"_s, ink, 12), 9, false, rgb(1, 1, 1, 0.94), Qt::white},
        [this] { onHide(); });
    const QString speaker = m_sounds.muted() ? u"speaker.slash.fill"_s : u"speaker.wave.2.fill"_s;
    auto mute = std::make_unique<GameButton>(GameButton::Look{{24, 24}, 12, symbol(speaker, Qt::white, 13), 10, false,
                                                 rgb(0.05, 0.07, 0.13, 0.86), Qt::white},
        [this] { toggleMute(); });
    for (auto* button : {close.get(), hide.get(), mute.get()})
        button->setZPosition(300);
    m_closeButton = addChild(std::move(close));
    m_hideButton = addChild(std::move(hide));
    m_muteButton = addChild(std::move(mute));
}

void GameScene::buildPicker()
{
    // Made once: a symbol drawn anew would be a new picture, repainted every frame.
    m_lockIcon = symbol(u"lock.fill"_s, Qt::white, 11);
    m_plusIcon = symbol(u"plus"_s, Qt::white, 11);
    auto picker = std::make_unique<Node>();
    picker->setHidden(true);
    picker->setZPosition(20);
    m_pickerBack = picker->addChild(plate({-184, -56, 368, 108}, 16, rgb(0.04, 0.06, 0.14, 0.86), rgb(1, 1, 1, 0.2)));
    const QImage turret = m_services.art.turret(0, GameSide::santa);
    for (const TurretKind kind : allTurretKinds) {
        auto button = std::make_unique<GameButton>(
            GameButton::Look{{114, 46}, 23, turret, 20, false, gamePanelColor(), Qt::white},
            [this, kind] { buildTurret(kind); });
        button->setPosition({(double(kind) - 1) * 118, 23});
        m_typeButtons.push_back(picker->addChild(std::move(button)));
    }
    for (int seat = 0; seat < 4; ++seat) {
        auto button = std::make_unique<GameButton>(
            GameButton::Look{{84, 40}, 20, m_lockIcon, 12, false, gamePanelColor(), Qt::white},
            [this, seat] { pressSeat(seat); });
        button->setPosition({(seat - 1.5) * 88, -30});
        m_slotButtons.push_back(picker->addChild(std::move(button)));
    }
    m_picker = m_hud->addChild(std::move(picker));
}

void GameScene::placeHUD()
{
    const double w = width();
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
    m_muteButton->setPosition({254, 327});
    m_closeButton->setPosition({w - 22, 218});
    m_hideButton->setPosition({w - 56, 218});
    m_picker->setPosition({466, 261});
    if (m_finish)
        m_finish->setPosition({w / 2, 100});
}

void GameScene::refreshHUD()
{
    const GameArmy& army = m_match->army(GameSide::santa);
    const int gold = int(army.gold);
    if (gold != m_shownGold) {
        m_shownGold = gold;
        m_gold->setText(QString::number(gold));
    }

    for (const GameSide side : allSides) {
        const std::size_t s = index(side);
        const int age = m_match->army(side).age;
        if (age == m_shownAges[s])
            continue;
        m_shownAges[s] = age;
        const QImage picture = m_services.art.igloo(age, side);
        m_igloos[s]->setPicture(picture);
        m_igloos[s]->setSize(fittedSize(picture, iglooHeight));
        showTurrets(side);
        layout();
        if (side == GameSide::santa) {
            for (const UnitKind kind : allUnitKinds)
                m_unitButtons[std::size_t(kind)]->setIcon(m_services.art.unit(side, age, kind, false));
            m_specialButton->setIcon(m_services.art.special(age, side));
            m_turretButton->setIcon(m_services.art.turret(age, side));
        }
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
        const int seconds = int(std::ceil(army.specialWait));
        special.setTitle(QString::asprintf("%d:%02d", seconds / 60, seconds % 60), 13);
        special.track()->setHidden(false);
        special.fill()->setHidden(false);
        special.fill()->setXScale(std::clamp(1 - army.specialWait / 60, 0.0, 1.0));
        special.setEnabled(false);
        special.setLit(false);
    }

    for (const GameSide side : allSides) {
        const GameArmy& each = m_match->army(side);
        m_healths[index(side)]->update(int(std::ceil(each.hp)), each.maxHP > 0 ? each.hp / each.maxHP : 0);
    }
    refreshQueue(army);
}

void GameScene::refreshPicker(const GameArmy& army)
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
        const GameArt::TurretLook look = m_services.art.turretLook(GameSide::santa, army.age, kind);
        button.setIcon(look.picture);
        button.tintIcon(look.color);
        const int cost = turretStats(kind, army.age).cost;
        const auto k = qsizetype(kind);
        button.setTitle(words().turrets.value(k) + u"  "_s + QString::number(cost), 11);
        button.setNote(words().turretNotes.value(k));
        button.setEnabled(free.has_value() && army.gold >= cost);
    }
    const QImage& lock = m_lockIcon;
    for (int seat = 0; seat < 4; ++seat) {
        GameButton& button = *m_slotButtons[std::size_t(seat)];
        const auto& turret = army.turrets[std::size_t(seat)];
        if (seat < army.slots && turret) {
            const GameArt::TurretLook look = m_services.art.turretLook(GameSide::santa, turret->age, turret->kind);
            button.setIcon(look.picture);
            button.tintIcon(look.color);
            button.setTitle(u"+"_s + QString::number(turretStats(turret->kind, turret->age).cost / 2), 12);
            button.setNote(words().sell);
            button.setEnabled(true);
        } else if (seat < army.slots) {
            button.setIcon(m_plusIcon);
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

void GameScene::refreshQueue(const GameArmy& army)
{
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
    const double share = train > 0 ? 1 - army.training / train : 1;
    m_queue->children().front()->children().front()->setXScale(std::clamp(share, 0.0, 1.0));
}

// --- Difficulty menu ---

void GameScene::showMenu()
{
    if (m_asking)
        m_asking->removeFromParent();
    auto menu = std::make_unique<Node>();
    menu->setZPosition(200);
    menu->addChild(plate({-190, -26, 380, 52}, 22, cardFill(), rgb(1, 1, 1, 0.25)));
    const qint64 stored = m_services.defaults.integer(difficultyKey).value_or(0);
    m_askButtons.clear();
    for (const GameDifficulty difficulty : allDifficulties) {
        auto button
            = std::make_unique<GameButton>(GameButton::Look{{114, 32}, 16, {}, 22, false, gamePanelColor(), Qt::white},
                [this, difficulty] { chooseDifficulty(difficulty); });
        const QString title = difficulty == GameDifficulty::normal ? words().normal
            : difficulty == GameDifficulty::harder                 ? words().harder
                                                                   : words().impossible;
        button->setTitle(title, 13);
        button->setLit(qint64(difficulty) == stored);
        button->setPosition({(double(difficulty) - 1) * 122, 0});
        m_askButtons.push_back(menu->addChild(std::move(button)));
    }
    menu->setPosition({width() / 2, 110});
    m_asking = addChild(std::move(menu));
}

void GameScene::chooseDifficulty(GameDifficulty difficulty)
{
    m_services.defaults.setInteger(difficultyKey, qint64(difficulty));
    m_services.usage.capture(u"play game"_s, {{u"mode"_s, u"computer"_s}});
    m_brain = KrampusBrain::forDifficulty(difficulty, freshSeed());
    startMatch(difficulty);
}

// --- Frame update ---

void GameScene::update(double time)
{
    if (!last) {
        last = time;
        return;
    }
    double dt = time - *last;
    last = time;
    if (dt <= 0)
        return;
    const double actionStep = dt;
    dt = std::min(dt, longestStep);

    if (m_link && m_link->random() && m_link->opponent().name.isEmpty() && !m_link->over()) {
        const int seconds = int(m_services.clock.now() - m_link->opened());
        if (seconds != m_shownSeconds && m_holdLabel) {
            m_shownSeconds = seconds;
            m_holdLabel->setText(searchText(seconds));
        }
    }

    if (!m_match->winner && !m_asking) {
        if (m_link) {
            if (!m_link->blocked())
                m_link->step(*m_match, dt);
        } else {
            m_brain.update(*m_match, dt);
            m_match->step(dt);
        }
    }

    const std::vector<GameEvent> events = m_match->takeEvents();
    if (m_link)
        m_link->broadcast(*m_match, events, dt);
    for (const GameEvent& event : events)
        show(event);

    for (const auto& [id, node] : m_units)
        node->update(dt, node->unit().x + laneInset);
    stackUnits();
    moveShots();
    moveDrops();
    refreshHUD();
    advance(actionStep);
}

void GameScene::stackUnits()
{
    std::vector<UnitNode*> side;
    for (const GameSide each : allSides) {
        side.clear();
        for (const auto& [id, node] : m_units) {
            if (node->unit().side == each)
                side.push_back(node);
        }
        const auto advance = [this, each](const UnitNode* node) {
            return each == GameSide::santa ? node->unit().x : m_match->length - node->unit().x;
        };
        std::sort(
            side.begin(), side.end(), [&](const UnitNode* a, const UnitNode* b) { return advance(a) > advance(b); });
        double previousLift = -1;
        double previousX = 0;
        for (UnitNode* node : side) {
            node->setZPosition(10 + advance(node) / 1000);
            const double x = node->unit().x;
            const double lift = previousLift == 0 && std::abs(x - previousX) < 24 ? 7 : 0;
            if (lift != node->barLift()) {
                node->bar()->setPosition(node->bar()->position() + QPointF(0, lift - node->barLift()));
                node->setBarLift(lift);
            }
            previousLift = lift;
            previousX = x;
        }
    }
}

void GameScene::moveShots()
{
    for (const GameShot& shot : m_match->shots) {
        const auto found = m_shots.find(shot.id);
        if (found != m_shots.end())
            placeShot(*found->second, shot);
    }
}

void GameScene::placeShot(SpriteNode& sprite, const GameShot& shot) const
{
    const QPointF start
        = shot.turret ? turretMuzzle(shot.side, shot.slot.value_or(0)) : QPointF(shot.from + laneInset, shot.height);
    const double base = shot.turret ? 10 : 16;
    const double ex = shot.to + laneInset;
    const double ey = shot.target.kind == GameTarget::Kind::igloo ? 50 : 26;
    const auto at = [&](double p) {
        const double arc = (std::abs(ex - start.x()) * 0.14 + base) * 4;
        return QPointF(start.x() + (ex - start.x()) * p, start.y() + (ey - start.y()) * p + arc * p * (1 - p));
    };
    const double p = shot.duration > 0 ? std::min(shot.time / shot.duration, 1.0) : 1;
    const QPointF here = at(p);
    const QPointF ahead = at(std::min(p + 0.02, 1.0));
    sprite.setPosition(here);
    if (ahead != here)
        sprite.setZRotation(std::atan2(ahead.y() - here.y(), std::abs(ahead.x() - here.x())));
}

void GameScene::moveDrops()
{
    const double h = size().height();
    for (const GameDrop& drop : m_match->drops) {
        const auto found = m_drops.find(drop.id);
        if (drop.delay > 0 || found == m_drops.end())
            continue;
        const double p = 1 - std::max(drop.fall, 0.0) / 0.55;
        const double behind = (1 - p) * 220;
        const double x = drop.x + laneInset + (drop.side == GameSide::santa ? -behind : behind);
        found->second->setPosition({x, (1 - p * p) * (h + 30)});
        found->second->setZRotation(std::atan2(-2 * (h + 30) * p, 220));
    }
}

// --- Event display ---

void GameScene::show(const GameEvent& event)
{
    using Kind = GameEvent::Kind;
    const auto unitNode = [this, &event]() -> UnitNode* {
        if (!event.unit)
            return nullptr;
        const auto found = m_units.find(event.unit->id);
        return found == m_units.end() ? nullptr : found->second;
    };
    const auto seatPosition = [this](GameSide side, int seat) {
        const QPointF at = m_turrets[index(side)][std::size_t(std::clamp(seat, 0, 3))]->position();
        return QPointF(side == GameSide::krampus ? width() - at.x() : at.x(), at.y());
    };
    RandomSource& random = m_services.random;
    switch (event.kind) {
    case Kind::spawned: {
        if (!event.unit)
            return;
        auto node = std::make_unique<UnitNode>(event.unit, m_services.art, m_services.rigs, random);
        node->setPosition({event.unit->x + laneInset, 0});
        if (auto old = m_units.find(event.unit->id); old != m_units.end())
            old->second->removeFromParent();
        m_units[event.unit->id] = m_world->addChild(std::move(node));
        m_sounds.play(u"spawn"_s, event.unit->side == GameSide::santa ? 0.45F : 0.25F);
        break;
    }
    case Kind::windup:
        if (UnitNode* node = unitNode())
            node->playWindup();
        break;
    case Kind::attacked:
        if (UnitNode* node = unitNode())
            node->playAttack();
        if (event.unit && event.unit->kind == UnitKind::ranged)
            m_sounds.play(u"snowball_throw"_s, 0.3F);
        break;
    case Kind::hurt:
        if (UnitNode* node = unitNode())
            node->playHurt(event.heavy);
        m_sounds.play(event.heavy ? u"heavy_hit"_s : u"melee_hit"_s, 0.35F);
        break;
    case Kind::died: {
        UnitNode* node = unitNode();
        if (!node)
            return;
        m_units.erase(event.unit->id);
        const GameUnit& unit = *event.unit;
        m_sounds.play(sideWord(unit.side) + u"_unit_death"_s, 0.4F);
        if (unit.side == GameSide::krampus) {
            const double reward = roundHalfAway(4.0 / 3.0 * unit.stats.cost);
            const double rise = UnitNode::height(unit.kind) + 8;
            floatText(
                u"+"_s + QString::number(qint64(reward)), *m_world, rgb(1, 0.85, 0.3), node->position().x(), rise);
            m_sounds.play(u"coin"_s, 0.3F);
        }
        node->playDeath([this, node] {
            if (node->scene() != this)
                return;
            puff(*m_world, Qt::white, node->position().x(), 10, 1, m_services.random);
            node->run(Action::sequence({Action::wait(0.4), Action::removeFromParent()}));
        });
        break;
    }
    case Kind::shot: {
        const GameShot& shot = event.shot;
        QImage picture;
        double shotHeight = 12;
        if (shot.kind) {
            auto [texture, factor] = m_services.art.turretShot(shot.side, shot.age, *shot.kind);
            picture = texture;
            shotHeight *= factor;
        } else {
            picture = m_services.art.shot(shot.age, shot.side, false);
        }
        auto sprite = std::make_unique<SpriteNode>(picture);
        sprite->setSize(fittedSize(picture, shotHeight));
        sprite->setZPosition(20);
        sprite->setXScale(shot.side == GameSide::santa ? 1 : -1);
        SpriteNode* placed = m_world->addChild(std::move(sprite));
        m_shots[shot.id] = placed;
        placeShot(*placed, shot);
        break;
    }
    case Kind::shotLanded: {
        const auto found = m_shots.find(event.shot.id);
        if (found == m_shots.end())
            return;
        SpriteNode* sprite = found->second;
        m_shots.erase(found);
        puff(*m_world, Qt::white, sprite->position().x(), sprite->position().y(), 0.35, random);
        sprite->removeFromParent();
        m_sounds.play(u"shot_hit"_s, 0.25F);
        break;
    }
    case Kind::iglooHit:
        shake(*m_igloos[index(event.side)], 1.5);
        m_sounds.play(u"igloo_hit"_s, 0.4F);
        break;
    case Kind::turretBuilt: {
        showTurrets(event.side);
        SpriteNode& sprite = *m_turrets[index(event.side)][std::size_t(std::clamp(event.value, 0, 3))];
        const double s = sprite.xScale();
        sprite.setScale(0.4 * s);
        sprite.run(Action::scaleTo(s, 0.25).timed(kit::TimingCurve::easeOut()));
        m_sounds.play(u"spawn"_s, 0.5F);
        break;
    }
    case Kind::turretSold: {
        const QPointF at = seatPosition(event.side, event.value);
        puff(*m_world, Qt::white, at.x(), at.y() + 16, 1, random);
        showTurrets(event.side);
        m_sounds.play(u"coin"_s, 0.4F);
        break;
    }
    case Kind::slotBought: {
        const QPointF at = seatPosition(event.side, m_match->army(event.side).slots - 1);
        puff(*m_world, Qt::white, at.x(), at.y() + 10, 0.8, random);
        m_sounds.play(u"button"_s, 0.4F);
        break;
    }
    case Kind::turretFired: {
        SpriteNode& sprite = *m_turrets[index(event.side)][std::size_t(std::clamp(event.value, 0, 3))];
        sprite.run(Action::sequence({Action::moveBy({-3, 0}, 0.05).timed(kit::TimingCurve::easeOut()),
            Action::moveBy({3, 0}, 0.2).timed(kit::TimingCurve::easeInEaseOut())}));
        m_sounds.play(u"turret_fire"_s, 0.3F);
        break;
    }
    case Kind::evolved: {
        const int age = m_match->army(event.side).age;
        m_igloos[index(event.side)]->run(
            Action::sequence({Action::scaleTo(1.08, 0.14).timed(kit::TimingCurve::easeOut()),
                Action::scaleTo(1.0, 0.25).timed(kit::TimingCurve::easeInEaseOut())}));
        puff(*m_world, Qt::white, event.side == GameSide::santa ? 100 : width() - 100, 70, 2.2, random);
        placeTurrets(event.side);
        cheer(event.side, false);
        m_sounds.play(u"evolve"_s, 0.6F);
        if (event.side == GameSide::santa)
            showBanner(words().youReached(age));
        else if (!m_link)
            showBanner(words().krampusReached(age));
        else // The opponent's name is drawn as plain text.
            showBanner(m_link->opponent().name + u": "_s + words().ages.value(age) + u"!"_s);
        break;
    }
    case Kind::special: {
        cheer(event.side, false);
        m_sounds.play(m_sounds.specialName(m_match->army(event.side).age), 0.7F);
        const Action down = Action::moveBy({0, -3}, 0.04).timed(kit::TimingCurve::easeOut());
        const Action up = Action::moveBy({0, 3}, 0.06).timed(kit::TimingCurve::easeIn());
        m_world->run(Action::repeat(Action::sequence({down, up}), 5), u"quake"_s);
        break;
    }
    case Kind::drop: {
        const QImage picture = m_services.art.special(event.drop.age, event.drop.side);
        auto sprite = std::make_unique<SpriteNode>(picture);
        sprite->setSize(fittedSize(picture, 48));
        sprite->setZPosition(30);
        sprite->setXScale(event.drop.side == GameSide::santa ? 1 : -1);
        m_drops[event.drop.id] = m_world->addChild(std::move(sprite));
        break;
    }
    case Kind::dropLanded: {
        const auto found = m_drops.find(event.drop.id);
        if (found == m_drops.end())
            return;
        SpriteNode* sprite = found->second;
        m_drops.erase(found);
        puff(*m_world, Qt::white, sprite->position().x(), 6, 1.6, random);
        shake(*m_world, 1);
        m_sounds.play(u"igloo_hit"_s, 0.25F);
        sprite->removeFromParent();
        break;
    }
    case Kind::paid:
        break;
    case Kind::ended:
        endMatch(event.side);
        break;
    case Kind::melting:
        showBanner(words().melting);
        for (SpriteNode* igloo : m_igloos) {
            igloo->setColor(rgb(0.55, 0.8, 1));
            igloo->run(Action::forever(Action::sequence({Action::colorize(rgb(0.55, 0.8, 1), 0.3, 1.2),
                           Action::colorize(rgb(0.55, 0.8, 1), 0.05, 1.2)})),
                u"melt"_s);
        }
        break;
    }
}

void GameScene::endMatch(GameSide winner)
{
    m_picker->setHidden(true);
    cheer(winner, true);
    m_sounds.pauseMusic();
    m_sounds.play(winner == GameSide::santa ? u"victory"_s : u"defeat"_s, 0.7F);
    const GameSide loser = otherSide(winner);
    puff(*m_world, Qt::white, loser == GameSide::krampus ? width() - 100 : 100, 60, 3, m_services.random);
    m_igloos[index(loser)]->run(Action::group({Action::scaleYTo(0.35, 0.8).timed(kit::TimingCurve::easeIn()),
        Action::fadeTo(0.6, 0.8).timed(kit::TimingCurve::easeIn())}));
    for (SpriteNode* turret : m_turrets[index(loser)])
        turret->run(Action::fadeOut(0.4).timed(kit::TimingCurve::easeIn()));
    const bool santaWon = winner == GameSide::santa;
    if (m_link)
        m_link->matchOver(*m_match, santaWon);
    // Runs on the scene itself, so it goes with the scene.
    run(Action::sequence({Action::wait(finishDelay), Action::run([this, santaWon] { showFinish(santaWon); })}));
}

void GameScene::cheer(GameSide side, bool forever)
{
    SpriteNode& owner = *m_owners[index(side)];
    owner.removeAction(u"cheer"_s);
    owner.setPicture(m_services.art.owner(side, true));
    owner.setSize(fittedSize(owner.picture(), ownerHeight));
    const Action hop = Action::sequence({Action::moveBy({0, 8}, 0.16).timed(kit::TimingCurve::easeOut()),
        Action::moveBy({0, -8}, 0.2).timed(kit::TimingCurve::easeIn())});
    if (forever) {
        owner.run(Action::forever(Action::sequence({hop, Action::wait(0.25)})), u"cheer"_s);
        return;
    }
    const QImage rest = m_services.art.owner(side, false);
    owner.run(Action::sequence({hop, hop, Action::wait(0.6), Action::setPicture(rest)}), u"cheer"_s);
}

void GameScene::showBanner(const QString& text)
{
    if (m_banner)
        m_banner->removeFromParent();
    auto banner = std::make_unique<Node>();
    auto line = label(text, sceneFont(15, QFont::ExtraBold), Qt::white);
    const double w = line->frame().width() + 32;
    banner->addChild(plate({-w / 2, -15, w, 30}, 15, rgb(0.05, 0.08, 0.18, 0.8), rgb(1, 1, 1, 0.3)));
    banner->addChild(std::move(line));
    banner->setPosition({width() / 2, 120});
    banner->setZPosition(150);
    banner->setAlpha(0);
    banner->run(Action::sequence({Action::fadeIn(0.2).timed(kit::TimingCurve::easeOut()), Action::wait(2.6),
        Action::fadeOut(0.4).timed(kit::TimingCurve::easeIn()), Action::run([this] { m_banner = nullptr; }),
        Action::removeFromParent()}));
    m_banner = addChild(std::move(banner));
}

// --- Buttons and pointer ---

std::vector<GameButton*> GameScene::clickables() const
{
    std::vector<GameButton*> list;
    if (m_asking) {
        list = m_askButtons;
    } else if (m_finish) {
        list = m_finishButtons;
    } else {
        list = m_unitButtons;
        const GameArmy& army = m_match->army(GameSide::santa);
        if (army.age < lastAge && army.xp >= xpThreshold(army.age + 1))
            list.push_back(m_evolveButton);
        list.push_back(m_turretButton);
        list.push_back(m_specialButton);
        if (!m_picker->hidden()) {
            list.insert(list.end(), m_typeButtons.begin(), m_typeButtons.end());
            list.insert(list.end(), m_slotButtons.begin(), m_slotButtons.end());
        }
    }
    list.push_back(m_closeButton);
    list.push_back(m_muteButton);
    if (!m_hideButton->hidden())
        list.push_back(m_hideButton);
    return list;
}

bool GameScene::hit(const GameButton& button, QPointF point) const
{
    if (button.hidden() || !button.parent() || button.scene() != this)
        return false;
    bool invertible = false;
    const QTransform toButton = button.sceneTransform().inverted(&invertible);
    return invertible && button.contains(toButton.map(point));
}

bool GameScene::isInteractive(QPointF point) const
{
    for (const GameButton* button : clickables()) {
        if (hit(*button, point))
            return true;
    }
    if (m_card->contentRect().translated(m_card->position()).contains(point))
        return true;
    return !m_picker->hidden()
        && m_pickerBack->contentRect().contains(point - m_picker->position() - m_hud->position());
}

QPainterPath GameScene::interactiveArea() const
{
    QPainterPath area;
    for (const GameButton* button : clickables()) {
        if (button->hidden() || !button->parent() || button->scene() != this)
            continue;
        const QSizeF size = button->size();
        area.addPolygon(button->sceneTransform().map(
            QPolygonF(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()))));
        area.closeSubpath();
    }
    area.addRect(m_card->contentRect().translated(m_card->position()));
    if (!m_picker->hidden())
        area.addRect(m_pickerBack->contentRect().translated(m_picker->position() + m_hud->position()));
    area.setFillRule(Qt::WindingFill);
    return area;
}

bool GameScene::hover(std::optional<QPointF> point)
{
    const std::vector<GameButton*> list = clickables();
    GameButton* hovered = nullptr;
    if (point) {
        const auto found
            = std::find_if(list.begin(), list.end(), [&](GameButton* b) { return b->enabled() && hit(*b, *point); });
        hovered = found == list.end() ? nullptr : *found;
    }
    for (GameButton* button : list) {
        if (button)
            button->setHovered(button == hovered);
    }
    if (m_evolveButton)
        m_evolveButton->setHovered(m_evolveButton == hovered);
    return hovered != nullptr;
}

bool GameScene::mouseDown(QPointF point)
{
    for (GameButton* button : clickables()) {
        if (!button->enabled() || !hit(*button, point))
            continue;
        button->run(Action::sequence({Action::scaleTo(0.92, 0.05), Action::scaleTo(1.0, 0.08)}));
        // The action may take the button's panel away; it is copied first.
        const std::function<void()> action = button->action();
        action();
        return true;
    }
    return false;
}

bool GameScene::isGuest() const
{
    return m_link && m_link->role() == MatchLink::Role::guest;
}

void GameScene::refused()
{
    m_sounds.play(u"not_enough_gold"_s, 0.5F);
    shake(*m_gold, 3);
}

void GameScene::orderUnit(UnitKind kind)
{
    const bool taken
        = isGuest() ? m_link->press(*m_match, {GameOrder::Kind::spawn, kind}) : m_match->spawn(kind, GameSide::santa);
    taken ? m_sounds.play(u"button"_s, 0.4F) : refused();
}

void GameScene::orderArmy(ArmyOrder order)
{
    const bool evolve = order == ArmyOrder::evolve;
    bool taken = false;
    if (isGuest())
        taken = m_link->press(*m_match, {evolve ? GameOrder::Kind::evolve : GameOrder::Kind::special});
    else
        taken = evolve ? m_match->evolve(GameSide::santa) : m_match->special(GameSide::santa);
    taken ? m_sounds.play(u"button"_s, 0.4F) : refused();
}

void GameScene::togglePicker()
{
    m_picker->setHidden(!m_picker->hidden());
    m_sounds.play(u"button"_s, 0.3F);
}

void GameScene::buildTurret(TurretKind kind)
{
    GameOrder order{GameOrder::Kind::turret};
    order.turret = kind;
    const bool taken = isGuest() ? m_link->press(*m_match, order) : m_match->buildTurret(kind, GameSide::santa);
    if (!taken) {
        refused();
        return;
    }
    m_sounds.play(u"button"_s, 0.4F);
    m_picker->setHidden(true);
}

void GameScene::pressSeat(int seat)
{
    const GameArmy& army = m_match->army(GameSide::santa);
    if (seat < 0 || seat > 3)
        return;
    if (seat < army.slots) {
        if (!army.turrets[std::size_t(seat)])
            return;
        GameOrder order{GameOrder::Kind::sell};
        order.seat = seat;
        if (isGuest() ? m_link->press(*m_match, order) : m_match->sellTurret(seat, GameSide::santa))
            m_picker->setHidden(true);
        return;
    }
    const bool taken = isGuest() ? m_link->press(*m_match, {GameOrder::Kind::slot}) : m_match->buySlot(GameSide::santa);
    taken ? m_sounds.play(u"button"_s, 0.4F) : refused();
}

void GameScene::toggleMute()
{
    m_sounds.setMuted(!m_sounds.muted());
    m_muteButton->setIcon(symbol(m_sounds.muted() ? u"speaker.slash.fill"_s : u"speaker.wave.2.fill"_s, Qt::white, 13));
}

void GameScene::restart()
{
    m_picker->setHidden(true);
    for (const auto& [id, node] : m_units)
        node->removeFromParent();
    for (const auto& [id, node] : m_shots)
        node->removeFromParent();
    for (const auto& [id, node] : m_drops)
        node->removeFromParent();
    m_units.clear();
    m_shots.clear();
    m_drops.clear();
    if (m_finish)
        m_finish->removeFromParent();
    m_finish = nullptr;
    m_finishButtons.clear();
    if (m_banner)
        m_banner->removeFromParent();
    m_banner = nullptr;

    m_match = std::make_unique<GameMatch>(std::max(width() - 2 * laneInset, laneFloor), freshSeed());
    m_shownAges = {-1, -1};
    for (const GameSide side : allSides) {
        const std::size_t s = index(side);
        SpriteNode& igloo = *m_igloos[s];
        igloo.removeAllActions();
        igloo.setScale(1);
        igloo.setAlpha(1);
        igloo.setColorBlendFactor(0);
        igloo.setPosition({0, 0});
        for (SpriteNode* turret : m_turrets[s]) {
            turret->removeAllActions();
            turret->setAlpha(1);
            turret->setHidden(true);
        }
        SpriteNode& owner = *m_owners[s];
        owner.removeAllActions();
        owner.setPosition({owner.position().x(), 0});
        owner.setPicture(m_services.art.owner(side, false));
        owner.setSize(fittedSize(owner.picture(), ownerHeight));
    }
    m_world->removeAllActions();
    m_world->setPosition({0, 0});
    refreshHUD();
    showMenu();
    last.reset();
    m_sounds.startMusic();
}

// --- Notices and match cards ---

void GameScene::startMatch(GameDifficulty difficulty)
{
    m_match->difficulty = difficulty;
    showTurrets(GameSide::santa);
    showTurrets(GameSide::krampus);
    if (m_asking)
        m_asking->removeFromParent();
    m_asking = nullptr;
    m_askButtons.clear();
    m_holdLabel = nullptr;
    m_sounds.play(u"button"_s, 0.4F);
}

std::unique_ptr<GameButton> GameScene::cardButton(
    double buttonWidth, QColor fill, const QString& title, std::function<void()> action)
{
    auto button = std::make_unique<GameButton>(
        GameButton::Look{{buttonWidth, 32}, 16, {}, 22, false, fill, Qt::white}, std::move(action));
    button->setTitle(title, 13);
    return button;
}

void GameScene::showNotice(const QString& text, const QString& buttonTitle)
{
    if (m_asking)
        m_asking->removeFromParent();
    auto notice = std::make_unique<Node>();
    notice->setZPosition(200);
    // Texts from a peer or a server are drawn as plain text.
    auto line = std::make_unique<LabelNode>(text, sceneFont(14, QFont::Bold));
    line->setFontColor(Qt::white);
    line->setHorizontal(LabelNode::Horizontal::left);
    line->setVertical(LabelNode::Vertical::center);
    auto button = cardButton(110, gamePanelColor(), buttonTitle, [this] { onClose(); });
    const double w = std::max(line->frame().width() + 110 + 52, 300.0);
    notice->addChild(plate({-w / 2, -26, w, 52}, 22, cardFill(), rgb(1, 1, 1, 0.25)));
    line->setPosition({-w / 2 + 22, 0});
    button->setPosition({w / 2 - 13 - 55, 0});
    m_holdLabel = notice->addChild(std::move(line));
    GameButton* placed = notice->addChild(std::move(button));
    notice->setPosition({width() / 2, 110});
    m_asking = addChild(std::move(notice));
    m_askButtons = {placed};
}

void GameScene::showFoundPlayer()
{
    if (!m_link)
        return;
    updateNameTags();
    layout();
    showNotice(words().found(m_link->opponent().name), words().cancel);
}

void GameScene::showFinish(bool santaWon)
{
    if (m_finish)
        m_finish->removeFromParent();
    auto card = std::make_unique<Node>();
    card->setZPosition(200);
    const Strings::Game& game = words();
    QString title;
    QString line;
    if (m_link) {
        const QString opponent = m_link->opponent().name;
        title = santaWon ? game.won : game.friendWon(opponent);
        line = m_link->deserted() ? game.left(opponent) : santaWon ? game.beat(opponent) : game.friendLostLine;
    } else {
        title = santaWon ? game.won : game.lost;
        line = santaWon ? game.wonLine : game.lostLine;
    }
    auto titleLabel = label(title, sceneFont(28, QFont::ExtraBold), Qt::white);
    titleLabel->setPosition({0, 34});
    auto lineLabel = label(line, sceneFont(14, QFont::Medium), rgb(1, 1, 1, 0.85));
    lineLabel->setPosition({0, 4});
    const double w = std::max({380.0, titleLabel->frame().width(), lineLabel->frame().width()}) + 48;
    auto back = plate({-w / 2, -62, w, 124}, 22, cardFill(), rgb(1, 1, 1, 0.25));
    back->setZPosition(-1);
    card->addChild(std::move(back));
    card->addChild(std::move(titleLabel));
    card->addChild(std::move(lineLabel));
    m_finishButtons.clear();
    if (!m_link) {
        auto again = cardButton(150, rgb(0.85, 0.2, 0.24), game.playAgain, [this] { restart(); });
        again->setPosition({-82, -36});
        m_finishButtons.push_back(card->addChild(std::move(again)));
    }
    auto close = cardButton(150, gamePanelColor(), game.close, [this] { onClose(); });
    close->setPosition({m_link ? 0.0 : 82.0, -36});
    m_finishButtons.push_back(card->addChild(std::move(close)));
    card->setPosition({width() / 2, 100});
    card->setAlpha(0);
    card->run(Action::fadeIn(0.3).timed(kit::TimingCurve::easeOut()));
    m_finish = addChild(std::move(card));
}

void GameScene::showPointsChange(int points, bool newAvatars)
{
    if (points == 0)
        return;
    const PlayerStrings& texts = playerStrings(currentLanguage());
    const QColor gold = rgb(1, 0.84, 0.42);
    struct Line {
        QString text;
        QColor color;
        double fill;
    };
    std::vector<Line> lines{points > 0 ? Line{texts.pointsWon(points), gold, 0.35}
                                       : Line{texts.pointsLost(-qint64(points)), rgb(1, 1, 1, 0.7), 0.35}};
    if (newAvatars)
        lines.push_back({texts.newAvatars, gold, 0.55});
    // Points told before the finish card wait for it.
    const double later = m_finish ? 0 : pillsBeforeFinish;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        auto text = label(line.text, sceneFont(13, QFont::ExtraBold), line.color);
        const double w = text->frame().width() + 24;
        QColor stroke = line.color;
        stroke.setAlphaF(0.5F);
        auto pill = std::make_unique<Node>();
        pill->setZPosition(201);
        pill->addChild(plate({-w / 2, -12, w, 24}, 12, rgb(0, 0, 0, line.fill), stroke));
        pill->addChild(std::move(text));
        pill->setPosition({width() / 2, 180 + 30 * double(i)});
        pill->setAlpha(0);
        pill->run(Action::sequence({Action::wait(secondPillDelay * double(i) + later),
            Action::fadeIn(0.3).timed(kit::TimingCurve::easeOut())}));
        m_pointsPills.push_back(addChild(std::move(pill)));
    }
}

void GameScene::showBlocked()
{
    // Never over the finish card: a match that ended keeps its result.
    if (!m_link || m_finish)
        return;
    m_picker->setHidden(true);
    auto card = std::make_unique<Node>();
    card->setZPosition(200);
    const PlayerStrings& player = playerStrings(currentLanguage());
    auto titleLabel = label(player.blockedTitle(m_link->opponent().name), sceneFont(24, QFont::ExtraBold), Qt::white);
    titleLabel->setPosition({0, 30});
    auto lineLabel = label(player.noPoints, sceneFont(14, QFont::Medium), rgb(1, 1, 1, 0.85));
    lineLabel->setPosition({0, 2});
    const double w = std::max({380.0, titleLabel->frame().width(), lineLabel->frame().width()}) + 48;
    auto back = plate({-w / 2, -62, w, 124}, 22, cardFill(), rgb(1, 1, 1, 0.25));
    back->setZPosition(-1);
    card->addChild(std::move(back));
    card->addChild(std::move(titleLabel));
    card->addChild(std::move(lineLabel));
    auto close = cardButton(150, gamePanelColor(), words().close, [this] { onClose(); });
    close->setPosition({0, -36});
    m_finishButtons = {card->addChild(std::move(close))};
    card->setPosition({width() / 2, 100});
    m_finish = addChild(std::move(card));
}

} // namespace nivola::game
