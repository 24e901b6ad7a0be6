/*
 * Shows both sides' homes and what moves between them, from a match that it only reads. `show`
 * turns single events into nodes and actions, `update` moves units, shots and drops to where the
 * match has them, and `reset` clears the lane. Those three are kept by id from the event that
 * brings them to the one that ends them; the tree owns the nodes, so an entry has to go when its
 * node leaves. Krampus's home is mirrored, so places inside a home count from its own edge and are
 * turned back for use in the world.
 */
#include "game/game_lanes.h"

#include "core/random_source.h"
#include "game/game_art.h"
#include "game/game_look.h"
#include "game/health_bar.h"
#include "game/scene/scene.h"
#include "game/unit_node.h"

#include "game/layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nivola::game {

using namespace Qt::StringLiterals;

namespace {

constexpr double iglooHeight = 140;
constexpr double ownerHeight = 60;
constexpr double barY = 192;

} // namespace

GameLanes::GameLanes(const Scene& scene, Node& world, Node& hud, Services services)
    : m_scene(scene)
    , m_world(world)
    , m_services(services)
{
    for (const GameSide side : allSides) {
        const std::size_t s = index(side);
        auto home = std::make_unique<Node>();
        // The mirror lets both homes use the same inner positions: an owner at 132 stands at 132
        // for santa and, in a scene 1000 wide, at 868 for krampus.
        home->setXScale(side == GameSide::santa ? 1 : -1);
        m_homes[s] = m_world.addChild(std::move(home));
        auto igloo = std::make_unique<SpriteNode>();
        igloo->setAnchor({0, 0});
        // The layers rise from here: igloo 2, turrets just above 3, owner 4, units from 10, shots
        // 20 and drops 30.
        igloo->setZPosition(2);
        m_igloos[s] = m_homes[s]->addChild(std::move(igloo));
        // Each seat gets its sprite at once and an empty one is only hidden, so that it still has
        // a position to ask for.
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
        m_healths[s] = hud.addChild(std::make_unique<HealthBar>(side, ownerPicture));
    }
}

double GameLanes::width() const
{
    return m_scene.size().width();
}

// --- Layout ---

void GameLanes::layout()
{
    const double w = width();
    for (const GameSide side : allSides) {
        const std::size_t s = index(side);
        m_homes[s]->setPosition({side == GameSide::santa ? 0 : w, 0});
        m_igloos[s]->setPosition({0, 0});
        m_owners[s]->setPosition({132, 0});
        placeTurrets(side);
        const double iglooWidth = m_igloos[s]->size().width();
        // An igloo 300 wide gives (300 - 104) / 2 - 22 = 76; in a scene 1000 wide santa's bar is
        // set at 76 and krampus's at 1000 - 76 - 184 = 740. Without a width the offset is 21.
        // `showAge` can change the igloo's width but leaves the bars alone, so they follow at the
        // next layout.
        const double g = iglooWidth > 0 ? (iglooWidth - 104) / 2 - 22 : 21;
        m_healths[s]->setPosition({side == GameSide::santa ? g : w - g - 184, barY});
    }
    for (const auto& [id, node] : m_units)
        node->setPosition({laneInset + node->unit().x, 0});
}

bool GameLanes::showAge(GameSide side, const GameArmy& army)
{
    const std::size_t s = index(side);
    if (army.age == m_shownAges[s])
        return false;
    m_shownAges[s] = army.age;
    const QImage picture = m_services.art.igloo(army.age, side);
    m_igloos[s]->setPicture(picture);
    m_igloos[s]->setSize(fittedSize(picture, iglooHeight));
    // Comes after the igloo's new picture and size, since the seats are measured on both.
    showTurrets(side, army);
    return true;
}

void GameLanes::showTurrets(GameSide side, const GameArmy& army)
{
    const std::size_t s = index(side);
    for (std::size_t seat = 0; seat < 4; ++seat) {
        SpriteNode& sprite = *m_turrets[s][seat];
        const auto& turret = army.turrets[seat];
        if (!turret) {
            sprite.setHidden(true);
            continue;
        }
        const GameArt::TurretLook look = m_services.art.turretLook(side, turret->age, turret->kind);
        // A growth or recoil may still be running; it is stopped before the picture and the scale
        // of 1 are set, and `placeTurrets` below puts a shifted sprite back on its seat.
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

void GameLanes::placeTurrets(GameSide side)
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
        // Seats are fractions of the igloo's size, lowered by 3. At a height of 140 and `fy` of
        // 0.5, `yr` is 67 and the z position 3.073: a lower seat gets a higher z and comes in
        // front of those above it, still under the owner's 4.
        const double yr = fy * iglooSize.height() - 3;
        sprite.setPosition({iglooSize.width() * fx, igloo.position().y() + yr});
        sprite.setZPosition((140 - yr) / 1000 + 3);
        if (!sprite.picture().isNull())
            sprite.setSize(fittedSize(sprite.picture(), iglooSize.height() * roof.turret * m_turretScales[s][seat]));
    }
}

// Gives a world position, so krampus's x is turned back from the mirrored home. A sprite 40 by 30
// at (80, 67) has its muzzle at (94, 83.5), or at 906 across for krampus in a scene 1000 wide.
// `seat` is used as an index as it comes and must be 0 to 3.
QPointF GameLanes::turretMuzzle(GameSide side, int seat) const
{
    const SpriteNode& sprite = *m_turrets[index(side)][std::size_t(seat)];
    const double x = sprite.position().x() + 0.35 * sprite.size().width();
    return {side == GameSide::krampus ? width() - x : x, sprite.position().y() + 0.55 * sprite.size().height()};
}

QPointF GameLanes::seatPosition(GameSide side, int seat) const
{
    const QPointF at = m_turrets[index(side)][std::size_t(std::clamp(seat, 0, 3))]->position();
    return {side == GameSide::krampus ? width() - at.x() : at.x(), at.y()};
}

void GameLanes::refreshHealth(const GameMatch& match)
{
    for (const GameSide side : allSides) {
        const GameArmy& each = match.army(side);
        // Rounded up, so an igloo with 0.2 left shows 1 and not 0. An army without maximum health
        // gets an empty bar instead of a division by zero.
        m_healths[index(side)]->update(int(std::ceil(each.hp)), each.maxHP > 0 ? each.hp / each.maxHP : 0);
    }
}

// --- Frame update ---

void GameLanes::update(double dt, const GameMatch& match)
{
    for (const auto& [id, node] : m_units)
        node->update(dt, node->unit().x + laneInset);
    stackUnits(match);
    moveShots(match);
    moveDrops(match);
}

void GameLanes::stackUnits(const GameMatch& match)
{
    std::vector<UnitNode*> side;
    for (const GameSide each : allSides) {
        side.clear();
        for (const auto& [id, node] : m_units) {
            if (node->unit().side == each)
                side.push_back(node);
        }
        // The distance from the side's own home: in a lane of length 900, krampus's unit at 300
        // has advanced 600. The furthest unit comes first in the sort and gets the highest z.
        const auto advance = [&match, each](const UnitNode* node) {
            return each == GameSide::santa ? node->unit().x : match.length - node->unit().x;
        };
        std::sort(
            side.begin(), side.end(), [&](const UnitNode* a, const UnitNode* b) { return advance(a) > advance(b); });
        double previousLift = -1;
        double previousX = 0;
        for (UnitNode* node : side) {
            node->setZPosition(10 + advance(node) / 1000);
            const double x = node->unit().x;
            // A bar is raised when the unit before it is closer than 24 and has its own bar down,
            // so a crowd alternates: santa's units at 500, 490 and 480 get 0, 7 and 0. The -1 at
            // the start keeps the leader's bar down.
            const double lift = previousLift == 0 && std::abs(x - previousX) < 24 ? 7 : 0;
            if (lift != node->barLift()) {
                // Only the difference is added, so the bar keeps the rest of its offset; the lift
                // recorded afterwards keeps the same step from being added again next frame.
                node->bar()->setPosition(node->bar()->position() + QPointF(0, lift - node->barLift()));
                node->setBarLift(lift);
            }
            previousLift = lift;
            previousX = x;
        }
    }
}

void GameLanes::moveShots(const GameMatch& match)
{
    for (const GameShot& shot : match.shots) {
        const auto found = m_shots.find(shot.id);
        if (found != m_shots.end())
            placeShot(*found->second, shot);
    }
}

void GameLanes::placeShot(SpriteNode& sprite, const GameShot& shot) const
{
    const QPointF start
        = shot.turret ? turretMuzzle(shot.side, shot.slot.value_or(0)) : QPointF(shot.from + laneInset, shot.height);
    const double base = shot.turret ? 10 : 16;
    const double ex = shot.to + laneInset;
    const double ey = shot.target.kind == GameTarget::Kind::igloo ? 50 : 26;
    const auto at = [&](double p) {
        // p * (1 - p) peaks at a quarter, so the factor 4 makes the bracket the height gained
        // halfway: over a distance of 300 a unit's shot rises 300 * 0.14 + 16 = 58 above the
        // straight line.
        const double arc = (std::abs(ex - start.x()) * 0.14 + base) * 4;
        return QPointF(start.x() + (ex - start.x()) * p, start.y() + (ey - start.y()) * p + arc * p * (1 - p));
    };
    const double p = shot.duration > 0 ? std::min(shot.time / shot.duration, 1.0) : 1;
    const QPointF here = at(p);
    // A point slightly further on gives the direction. At the end both points are the same and the
    // last angle is kept, as there is no direction to take.
    const QPointF ahead = at(std::min(p + 0.02, 1.0));
    sprite.setPosition(here);
    if (ahead != here)
        sprite.setZRotation(std::atan2(ahead.y() - here.y(), std::abs(ahead.x() - here.x())));
}

void GameLanes::moveDrops(const GameMatch& match)
{
    const double h = m_scene.size().height();
    for (const GameDrop& drop : match.drops) {
        const auto found = m_drops.find(drop.id);
        if (drop.delay > 0 || found == m_drops.end())
            continue;
        // `fall` is what is left of a fall of 0.55, so p goes from 0 to 1. With 0.275 left p is
        // 0.5: the drop is 110 short of its mark and at three quarters of the starting height, h +
        // 30. It lands with both at 0.
        const double p = 1 - std::max(drop.fall, 0.0) / 0.55;
        const double behind = (1 - p) * 220;
        const double x = drop.x + laneInset + (drop.side == GameSide::santa ? -behind : behind);
        found->second->setPosition({x, (1 - p * p) * (h + 30)});
        // The slope of that path: the height changes by -2 * (h + 30) * p while x changes by 220,
        // so the drop starts level and steepens.
        found->second->setZRotation(std::atan2(-2 * (h + 30) * p, 220));
    }
}

// --- Event display ---

bool GameLanes::show(const GameEvent& event, const GameMatch& match)
{
    using Kind = GameEvent::Kind;
    const auto unitNode = [this, &event]() -> UnitNode* {
        if (!event.unit)
            return nullptr;
        const auto found = m_units.find(event.unit->id);
        return found == m_units.end() ? nullptr : found->second;
    };
    RandomSource& random = m_services.random;
    // False is for a spawn, a death or a landing that could not be shown for want of a unit or
    // node. A windup, attack or hurt without a node is passed over and still gives true.
    switch (event.kind) {
    case Kind::spawned: {
        if (!event.unit)
            return false;
        auto node = std::make_unique<UnitNode>(event.unit, m_services.art, m_services.rigs, random);
        node->setPosition({event.unit->x + laneInset, 0});
        // An id shown before must lose its old node first; once the entry is overwritten nothing
        // here could reach that node.
        if (auto old = m_units.find(event.unit->id); old != m_units.end())
            old->second->removeFromParent();
        m_units[event.unit->id] = m_world.addChild(std::move(node));
        break;
    }
    case Kind::windup:
        if (UnitNode* node = unitNode())
            node->playWindup();
        break;
    case Kind::attacked:
        if (UnitNode* node = unitNode())
            node->playAttack();
        break;
    case Kind::hurt:
        if (UnitNode* node = unitNode())
            node->playHurt(event.heavy);
        break;
    case Kind::died: {
        UnitNode* node = unitNode();
        if (!node)
            return false;
        showDeath(*node, *event.unit);
        break;
    }
    case Kind::shot:
        showShot(event.shot);
        break;
    case Kind::shotLanded: {
        const auto found = m_shots.find(event.shot.id);
        if (found == m_shots.end())
            return false;
        SpriteNode* sprite = found->second;
        m_shots.erase(found);
        puff(m_world, Qt::white, sprite->position().x(), sprite->position().y(), 0.35, random);
        sprite->removeFromParent();
        break;
    }
    case Kind::iglooHit:
        shake(*m_igloos[index(event.side)], 1.5);
        break;
    case Kind::turretBuilt: {
        showTurrets(event.side, match.army(event.side));
        SpriteNode& sprite = *m_turrets[index(event.side)][std::size_t(std::clamp(event.value, 0, 3))];
        const double s = sprite.xScale();
        sprite.setScale(0.4 * s);
        sprite.run(Action::scaleTo(s, 0.25).timed(kit::TimingCurve::easeOut()));
        break;
    }
    case Kind::turretSold: {
        const QPointF at = seatPosition(event.side, event.value);
        puff(m_world, Qt::white, at.x(), at.y() + 16, 1, random);
        showTurrets(event.side, match.army(event.side));
        break;
    }
    case Kind::slotBought: {
        const QPointF at = seatPosition(event.side, match.army(event.side).slots - 1);
        puff(m_world, Qt::white, at.x(), at.y() + 10, 0.8, random);
        break;
    }
    case Kind::turretFired: {
        SpriteNode& sprite = *m_turrets[index(event.side)][std::size_t(std::clamp(event.value, 0, 3))];
        // Out and back add up to nothing, so repeated shots do not shift the turret. In the
        // mirrored home the same -3 moves krampus's turret towards its own edge.
        sprite.run(Action::sequence({Action::moveBy({-3, 0}, 0.05).timed(kit::TimingCurve::easeOut()),
            Action::moveBy({3, 0}, 0.2).timed(kit::TimingCurve::easeInEaseOut())}));
        break;
    }
    case Kind::evolved:
        showEvolved(event.side);
        break;
    case Kind::special: {
        cheer(event.side, false);
        const Action down = Action::moveBy({0, -3}, 0.04).timed(kit::TimingCurve::easeOut());
        const Action up = Action::moveBy({0, 3}, 0.06).timed(kit::TimingCurve::easeIn());
        m_world.run(Action::repeat(Action::sequence({down, up}), 5), u"quake"_s);
        break;
    }
    case Kind::drop: {
        const QImage picture = m_services.art.special(event.drop.age, event.drop.side);
        auto sprite = std::make_unique<SpriteNode>(picture);
        sprite->setSize(fittedSize(picture, 48));
        sprite->setZPosition(30);
        sprite->setXScale(event.drop.side == GameSide::santa ? 1 : -1);
        m_drops[event.drop.id] = m_world.addChild(std::move(sprite));
        break;
    }
    case Kind::dropLanded: {
        const auto found = m_drops.find(event.drop.id);
        if (found == m_drops.end())
            return false;
        SpriteNode* sprite = found->second;
        m_drops.erase(found);
        puff(m_world, Qt::white, sprite->position().x(), 6, 1.6, random);
        shake(m_world, 1);
        sprite->removeFromParent();
        break;
    }
    case Kind::paid:
        break;
    case Kind::ended:
        showEnd(event.side);
        break;
    case Kind::melting:
        for (SpriteNode* igloo : m_igloos) {
            igloo->setColor(rgb(0.55, 0.8, 1));
            igloo->run(Action::forever(Action::sequence({Action::colorize(rgb(0.55, 0.8, 1), 0.3, 1.2),
                           Action::colorize(rgb(0.55, 0.8, 1), 0.05, 1.2)})),
                u"melt"_s);
        }
        break;
    }
    return true;
}

void GameLanes::showDeath(UnitNode& node, const GameUnit& unit)
{
    // From here the node is no longer updated or found by later events, though it stays in the
    // tree while its death plays.
    m_units.erase(unit.id);
    if (unit.side == GameSide::krampus) {
        // Only krampus's losses show a reward. The number here is for display: a cost of 20 gives
        // 26.67, shown as +27.
        const double reward = roundHalfAway(4.0 / 3.0 * unit.stats.cost);
        const double rise = UnitNode::height(unit.kind) + 8;
        floatText(u"+"_s + QString::number(qint64(reward)), m_world, rgb(1, 0.85, 0.3), node.position().x(), rise);
    }
    node.playDeath([this, dying = &node] {
        // `reset` may have removed the node before its death has finished playing.
        if (dying->scene() != &m_scene)
            return;
        puff(m_world, Qt::white, dying->position().x(), 10, 1, m_services.random);
        dying->run(Action::sequence({Action::wait(0.4), Action::removeFromParent()}));
    });
}

void GameLanes::showShot(const GameShot& shot)
{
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
    SpriteNode* placed = m_world.addChild(std::move(sprite));
    m_shots[shot.id] = placed;
    placeShot(*placed, shot);
}

void GameLanes::showEvolved(GameSide side)
{
    m_igloos[index(side)]->run(Action::sequence({Action::scaleTo(1.08, 0.14).timed(kit::TimingCurve::easeOut()),
        Action::scaleTo(1.0, 0.25).timed(kit::TimingCurve::easeInEaseOut())}));
    puff(m_world, Qt::white, side == GameSide::santa ? 100 : width() - 100, 70, 2.2, m_services.random);
    placeTurrets(side);
    cheer(side, false);
}

void GameLanes::showEnd(GameSide winner)
{
    cheer(winner, true);
    const GameSide loser = otherSide(winner);
    puff(m_world, Qt::white, loser == GameSide::krampus ? width() - 100 : 100, 60, 3, m_services.random);
    // The loser's igloo sinks and pales while its turrets fade; `reset` has to undo the scale and
    // the alpha of both.
    m_igloos[index(loser)]->run(Action::group({Action::scaleYTo(0.35, 0.8).timed(kit::TimingCurve::easeIn()),
        Action::fadeTo(0.6, 0.8).timed(kit::TimingCurve::easeIn())}));
    for (SpriteNode* turret : m_turrets[index(loser)])
        turret->run(Action::fadeOut(0.4).timed(kit::TimingCurve::easeIn()));
}

void GameLanes::cheer(GameSide side, bool forever)
{
    SpriteNode& owner = *m_owners[index(side)];
    // An earlier cheer ends by putting back the resting picture; left running, it would do so in
    // the middle of this one.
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

// --- A fresh lane ---

void GameLanes::reset()
{
    // The maps hold only pointers, so the nodes leave the tree before the maps are emptied.
    for (const auto& [id, node] : m_units)
        node->removeFromParent();
    for (const auto& [id, node] : m_shots)
        node->removeFromParent();
    for (const auto& [id, node] : m_drops)
        node->removeFromParent();
    m_units.clear();
    m_shots.clear();
    m_drops.clear();
    // -1 stands for no age shown, so the next `showAge` draws igloo and turrets again.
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
        // A cheer stopped in mid-hop leaves the owner in the air; x is kept, as `layout` set it.
        owner.setPosition({owner.position().x(), 0});
        owner.setPicture(m_services.art.owner(side, false));
        owner.setSize(fittedSize(owner.picture(), ownerHeight));
    }
    m_world.removeAllActions();
    m_world.setPosition({0, 0});
}

} // namespace nivola::game
