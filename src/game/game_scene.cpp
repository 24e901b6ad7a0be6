/*
 * Carries one match from the difficulty menu, or an online link's notice, to the finish card. Each
 * frame enters through `update`: the match advances, its events are taken and shown, then the
 * lane, the display and the running actions follow. Presses enter through `mouseDown`, which runs
 * the button's own action; the order methods behind the buttons build a `GameOrder` and pass it to
 * `give`. The cards decide which buttons are live, and while one is asking the match stands still.
 * A restart swaps in a new match but keeps the views.
 */
#include "game/game_scene.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "game/avatars.h"
#include "game/game_art.h"
#include "game/game_button.h"
#include "game/game_cards.h"
#include "game/game_hud.h"
#include "game/game_lanes.h"
#include "game/game_look.h"
#include "game/game_words.h"
#include "game/health_bar.h"
#include "game/match_link.h"
#include "game/unit_node.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

#include "game/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::game {

using namespace Qt::StringLiterals;

namespace {

// The shortest lane a match gets, however narrow the strip is.
constexpr double laneFloor = 200;
constexpr double finishDelay = 1.2; // s from the end to the finish card
constexpr double longestStep = 0.05; // s one frame may advance the match
const QString difficultyKey = u"gameDifficulty"_s;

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
    m_cards = std::make_unique<GameCards>(*this);
    Node& world = *addChild(std::make_unique<Node>());
    m_hud = addChild(std::make_unique<Node>());
    m_hud->setZPosition(100);
    m_lanes = std::make_unique<GameLanes>(
        *this, world, *m_hud, GameLanes::Services{m_services.art, m_services.rigs, m_services.random});
    buildHUD();
    // Gives the match the lane length of the real strip in place of the 1200 it was made with.
    layout();
    refreshHUD();

    if (m_link) {
        m_link->setScene(this);
        updateNameTags();
        // An online match cannot be hidden, and `clickables` leaves a hidden button out.
        m_hideButton->setHidden(true);
        // A random link has no opponent name until one is found; until then the notice counts
        // seconds instead of naming the player waited for.
        const bool searching = m_link->random() && m_link->opponent().name.isEmpty() && !m_link->over();
        showNotice(searching ? searchText(0) : words().waiting(m_link->opponent().name), words().cancel);
    } else {
        showMenu();
    }
}

GameScene::~GameScene()
{
    // The link was handed a pointer to this scene and may outlive it, so the pointer is taken
    // back.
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
    // Without a width there is nothing to lay out; the new size is kept all the same.
    if (width() > 0)
        layout();
}

void GameScene::layout()
{
    const double length = std::max(width() - 2 * GameLanes::laneInset, laneFloor);
    // Layout also runs when an army changes its age, so a difference of up to half a point leaves
    // the match alone: 1000 to 1000.4 does nothing, 1000 to 1001 resizes it.
    if (std::abs(length - m_match->length) > 0.5)
        m_match->resize(length);
    // The lane comes before the name tags, which are placed from the positions of its health bars.
    m_lanes->layout();
    placeNameTags();
    placeHUD();
}

void GameScene::updateNameTags()
{
    for (Node* tag : m_nameTags)
        tag->removeFromParent();
    // These are plain pointers to nodes the display owns, so none may stay behind once its tag is
    // removed.
    m_nameTags.clear();
    if (!m_link)
        return;
    const MatchLink::Opponent opponent = m_link->opponent();
    // While a random search runs there is no one to name; `showFoundPlayer` calls this again once
    // there is.
    if (m_link->random() && opponent.name.isEmpty() && !m_link->over())
        return;
    // The peer's name is drawn by the label as plain text.
    m_nameTags.push_back(
        m_hud->addChild(nameTag(m_link->ownName(), m_services.avatars.avatarTexture(m_link->ownAvatar()))));
    // The order matters: `placeNameTags` puts the first tag beside Santa's bar and the second
    // beside Krampus's.
    m_nameTags.push_back(m_hud->addChild(nameTag(opponent.name, m_services.avatars.avatarTexture(opponent.avatar))));
    placeNameTags();
}

void GameScene::placeNameTags()
{
    // There are either no tags or both. The constructor lays out before it makes them, and an
    // offline match has none.
    if (m_nameTags.size() != 2)
        return;
    // Unites the children's rectangles in the tag's own coordinates, so content 120 wide gives 60.
    const auto halfWidth = [](const Node& tag) {
        QRectF frame;
        for (const auto& child : tag.children())
            frame |= child->localTransform().mapRect(child->contentRect());
        return frame.width() / 2;
    };
    // Beside the health bars, at their height.
    const QPointF santa = m_lanes->health(GameSide::santa)->position();
    const QPointF krampus = m_lanes->health(GameSide::krampus)->position();
    // Half the tag's width is added so that a longer name grows away from the bar. With Santa's
    // bar at x 50 and a half width of 40 the tag stands at 264; with Krampus's bar at 1000 the
    // other stands at 950.
    m_nameTags[0]->setPosition({santa.x() + 104 + 70 + halfWidth(*m_nameTags[0]), santa.y()});
    m_nameTags[1]->setPosition({krampus.x() - 10 - halfWidth(*m_nameTags[1]), krampus.y()});
}

// --- Heads-up display ---

void GameScene::buildHUD()
{
    m_hudView = std::make_unique<GameHud>(*m_hud, m_services.art, *this);
    const QColor ink = rgb(0.1, 0.12, 0.2);
    // The handler is looked up at the press, so an `onClose` assigned after construction is the
    // one called. The hide button works the same way.
    auto close = std::make_unique<GameButton>(
        GameButton::Look{{28, 28}, 14, symbol(u"xmark"_s, ink, 12), 12, false, rgb(1, 1, 1, 0.94), Qt::white},
        [this] { onClose(); });
    auto hide = std::make_unique<GameButton>(
        GameButton::Look{{28, 28}, 14, symbol(u"chevron.down"_s, ink, 12), 9, false, rgb(1, 1, 1, 0.94), Qt::white},
        [this] { onHide(); });
    // The mute choice is remembered between runs, so the first icon has to follow it.
    const QString speaker = m_sounds.muted() ? u"speaker.slash.fill"_s : u"speaker.wave.2.fill"_s;
    auto mute = std::make_unique<GameButton>(GameButton::Look{{24, 24}, 12, symbol(speaker, Qt::white, 13), 10, false,
                                                 rgb(0.05, 0.07, 0.13, 0.86), Qt::white},
        [this] { toggleMute(); });
    // Above the display at 100 and the banner at 150.
    for (auto* button : {close.get(), hide.get(), mute.get()})
        button->setZPosition(300);
    m_closeButton = addChild(std::move(close));
    m_hideButton = addChild(std::move(hide));
    m_muteButton = addChild(std::move(mute));
}

void GameScene::placeHUD()
{
    const double w = width();
    m_hudView->place();
    m_muteButton->setPosition({254, 327});
    // Measured from the right edge: at a width of 1440 the centres are 1418 and 1384, which leaves
    // 6 points between two buttons 28 wide.
    m_closeButton->setPosition({w - 22, 218});
    m_hideButton->setPosition({w - 56, 218});
    m_cards->place(w);
}

void GameScene::refreshHUD()
{
    for (const GameSide side : allSides) {
        // False means this side's age needs no new drawing, so the layout is redone only after a
        // change.
        if (!m_lanes->showAge(side, m_match->army(side)))
            continue;
        layout();
        if (side == GameSide::santa)
            m_hudView->showAge(m_match->army(side).age);
    }

    m_hudView->refresh(m_match->army(GameSide::santa));
    m_lanes->refreshHealth(*m_match);
}

// --- Difficulty menu ---

void GameScene::showMenu()
{
    // With no stored choice the menu starts from difficulty 0.
    m_cards->showMenu(width(), m_services.defaults.integer(difficultyKey).value_or(0),
        [this](GameDifficulty difficulty) { chooseDifficulty(difficulty); });
}

void GameScene::chooseDifficulty(GameDifficulty difficulty)
{
    // Stored before the match starts, so the next menu, after a restart too, begins with this
    // choice.
    m_services.defaults.setInteger(difficultyKey, qint64(difficulty));
    m_services.usage.capture(u"play game"_s, {{u"mode"_s, u"computer"_s}});
    // Replaces the brain made with the scene, which knew no difficulty yet.
    m_brain = KrampusBrain::forDifficulty(difficulty, freshSeed());
    startMatch(difficulty);
}

// --- Frame update ---

void GameScene::update(double time)
{
    // The first frame only sets the time stamp. Clearing `last` therefore keeps a pause from being
    // counted as play.
    if (!last) {
        last = time;
        return;
    }
    double dt = time - *last;
    last = time;
    if (dt <= 0)
        return;
    // Actions run on the full time while the match is capped: after a gap of 0.2 s the match moves
    // 0.05 s, but fades and waits move 0.2 s.
    const double actionStep = dt;
    dt = std::min(dt, longestStep);

    if (m_link && m_link->random() && m_link->opponent().name.isEmpty() && !m_link->over()) {
        const int seconds = int(m_services.clock.now() - m_link->opened());
        // The label is written once a second, not once a frame. The stored value starts at -1, so
        // second 0 counts as a change.
        if (seconds != m_shownSeconds && m_cards->holdLabel()) {
            m_shownSeconds = seconds;
            m_cards->holdLabel()->setText(searchText(seconds));
        }
    }

    // The match rests once it has a winner and while the menu or a notice is up; events, lane and
    // actions below still run.
    if (!m_match->winner && !m_cards->asking()) {
        if (m_link) {
            if (!m_link->blocked())
                m_link->step(*m_match, dt);
        } else {
            // The brain goes first, so what it does to the match is already there for this step.
            m_brain.update(*m_match, dt);
            m_match->step(dt);
        }
    }

    // Taken once a frame, even when the match did not step, then given to the link before they are
    // shown.
    const std::vector<GameEvent> events = m_match->takeEvents();
    if (m_link)
        m_link->broadcast(*m_match, events, dt);
    for (const GameEvent& event : events)
        show(event);

    m_lanes->update(dt, *m_match);
    refreshHUD();
    // Last, so a banner or the wait for the finish card begun by this frame's events is already
    // among the actions.
    advance(actionStep);
}

// --- Event display ---

void GameScene::show(const GameEvent& event)
{
    using Kind = GameEvent::Kind;
    // Nothing is heard of a figure that is not on the lane.
    if (!m_lanes->show(event, *m_match))
        return;
    // Every kind is listed and there is no default, so a compiler that warns about switches can
    // point out a new kind left out here.
    switch (event.kind) {
    case Kind::spawned:
        // The player's own units are louder than the opponent's.
        m_sounds.play(u"spawn"_s, event.unit->side == GameSide::santa ? 0.45F : 0.25F);
        break;
    case Kind::attacked:
        // Only a ranged attack is heard as it is made; other blows are heard through `hurt`.
        if (event.unit && event.unit->kind == UnitKind::ranged)
            m_sounds.play(u"snowball_throw"_s, 0.3F);
        break;
    case Kind::hurt:
        m_sounds.play(event.heavy ? u"heavy_hit"_s : u"melee_hit"_s, 0.35F);
        break;
    case Kind::died:
        m_sounds.play(sideWord(event.unit->side) + u"_unit_death"_s, 0.4F);
        // The coin has a name of its own, so the guard against repeats does not drop it beside the
        // death sound.
        if (event.unit->side == GameSide::krampus)
            m_sounds.play(u"coin"_s, 0.3F);
        break;
    case Kind::shotLanded:
        m_sounds.play(u"shot_hit"_s, 0.25F);
        break;
    case Kind::iglooHit:
        m_sounds.play(u"igloo_hit"_s, 0.4F);
        break;
    case Kind::turretBuilt:
        m_sounds.play(u"spawn"_s, 0.5F);
        break;
    case Kind::turretSold:
        m_sounds.play(u"coin"_s, 0.4F);
        break;
    case Kind::slotBought:
        m_sounds.play(u"button"_s, 0.4F);
        break;
    case Kind::turretFired:
        m_sounds.play(u"turret_fire"_s, 0.3F);
        break;
    case Kind::evolved:
        announceEvolved(event.side);
        break;
    case Kind::special:
        m_sounds.play(m_sounds.specialName(m_match->army(event.side).age), 0.7F);
        break;
    case Kind::dropLanded:
        // Shares its name with the igloo hit, so the two count as repeats of each other: one that
        // comes within 0.07 s of the other is dropped.
        m_sounds.play(u"igloo_hit"_s, 0.25F);
        break;
    case Kind::ended:
        // For this kind the event's side is the winner.
        endMatch(event.side);
        break;
    case Kind::melting:
        showBanner(words().melting);
        break;
    case Kind::windup:
    case Kind::shot:
    case Kind::drop:
    case Kind::paid:
        break;
    }
}

void GameScene::announceEvolved(GameSide side)
{
    // The event is shown after the match has changed, so this is already the new age.
    const int age = m_match->army(side).age;
    m_sounds.play(u"evolve"_s, 0.6F);
    if (side == GameSide::santa)
        showBanner(words().youReached(age));
    else if (!m_link)
        showBanner(words().krampusReached(age));
    else // The opponent's name is drawn as plain text.
        showBanner(m_link->opponent().name + u": "_s + words().ages.value(age) + u"!"_s);
}

void GameScene::endMatch(GameSide winner)
{
    // Closing the picker also takes its buttons out of `clickables`.
    m_hudView->picker()->setHidden(true);
    m_sounds.pauseMusic();
    m_sounds.play(winner == GameSide::santa ? u"victory"_s : u"defeat"_s, 0.7F);
    const bool santaWon = winner == GameSide::santa;
    // The link hears of the result at once; only the card waits for the delay.
    if (m_link)
        m_link->matchOver(*m_match, santaWon);
    // Runs on the scene itself, so it goes with the scene.
    run(Action::sequence({Action::wait(finishDelay), Action::run([this, santaWon] { showFinish(santaWon); })}));
}

void GameScene::showBanner(const QString& text)
{
    // One banner at a time. The old one's sequence must go with it, or its last steps would clear
    // the pointer to the new one.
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
    // In all 3.2 s: 0.2 in, 2.6 standing, 0.4 out. The pointer is cleared before the node is
    // removed, so it never names a banner that is gone.
    banner->run(Action::sequence({Action::fadeIn(0.2).timed(kit::TimingCurve::easeOut()), Action::wait(2.6),
        Action::fadeOut(0.4).timed(kit::TimingCurve::easeIn()), Action::run([this] { m_banner = nullptr; }),
        Action::removeFromParent()}));
    m_banner = addChild(std::move(banner));
}

// --- Buttons and pointer ---

std::vector<GameButton*> GameScene::clickables() const
{
    // The list is the one source for drawing the input area, hovering and pressing. An asking card
    // comes before the finish card, and either one shuts out the game's buttons; the corner
    // buttons stay live throughout.
    std::vector<GameButton*> list;
    if (m_cards->asking()) {
        list = m_cards->askButtons();
    } else if (m_cards->finish()) {
        list = m_cards->finishButtons();
    } else {
        list = m_hudView->unitButtons();
        const GameArmy& army = m_match->army(GameSide::santa);
        // The last age is ruled out first, so no threshold is asked for beyond it.
        if (army.age < lastAge && army.xp >= xpThreshold(army.age + 1))
            list.push_back(m_hudView->evolveButton());
        list.push_back(m_hudView->turretButton());
        list.push_back(m_hudView->specialButton());
        if (!m_hudView->picker()->hidden()) {
            list.insert(list.end(), m_hudView->typeButtons().begin(), m_hudView->typeButtons().end());
            list.insert(list.end(), m_hudView->slotButtons().begin(), m_hudView->slotButtons().end());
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
    // The point is taken into the button's own coordinates, so a button scaled by its press
    // animation is hit where it is drawn. One scaled to nothing has no inverse and is never hit.
    const QTransform toButton = button.sceneTransform().inverted(&invertible);
    return invertible && button.contains(toButton.map(point));
}

bool GameScene::isInteractive(QPointF point) const
{
    // Disabled buttons count here, although `mouseDown` skips them: the strip still takes the
    // pointer over them.
    for (const GameButton* button : clickables()) {
        if (hit(*button, point))
            return true;
    }
    if (m_hudView->card()->contentRect().translated(m_hudView->card()->position()).contains(point))
        return true;
    // The picker lies inside the display node, so both offsets come off the point.
    return !m_hudView->picker()->hidden()
        && m_hudView->pickerBack()->contentRect().contains(point - m_hudView->picker()->position() - m_hud->position());
}

QPainterPath GameScene::interactiveArea() const
{
    QPainterPath area;
    for (const GameButton* button : clickables()) {
        // The same tests as in `hit`; the two must stay alike, or the window would take other
        // points than `isInteractive` does.
        if (button->hidden() || !button->parent() || button->scene() != this)
            continue;
        const QSizeF size = button->size();
        area.addPolygon(button->sceneTransform().map(
            QPolygonF(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()))));
        area.closeSubpath();
    }
    area.addRect(m_hudView->card()->contentRect().translated(m_hudView->card()->position()));
    if (!m_hudView->picker()->hidden())
        area.addRect(
            m_hudView->pickerBack()->contentRect().translated(m_hudView->picker()->position() + m_hud->position()));
    // With the default odd-even fill, a button lying on the card or the picker would cut a hole in
    // the area.
    area.setFillRule(Qt::WindingFill);
    return area;
}

bool GameScene::hover(std::optional<QPointF> point)
{
    const std::vector<GameButton*> list = clickables();
    GameButton* hovered = nullptr;
    // Without a point nothing is hovered, and the loop below clears every highlight.
    if (point) {
        const auto found
            = std::find_if(list.begin(), list.end(), [&](GameButton* b) { return b->enabled() && hit(*b, *point); });
        hovered = found == list.end() ? nullptr : *found;
    }
    for (GameButton* button : list) {
        if (button)
            button->setHovered(button == hovered);
    }
    // The evolve button drops out of the list when it cannot be used, so it is set separately or
    // it would keep an old highlight.
    if (m_hudView->evolveButton())
        m_hudView->evolveButton()->setHovered(m_hudView->evolveButton() == hovered);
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
        // Leaves at once: the action may have removed buttons that the rest of the list still
        // points to.
        return true;
    }
    return false;
}

bool GameScene::give(const GameOrder& order)
{
    // A guest's orders go to the host through the link, every other one to the match here. A random
    // link learns its role only when an opponent is found, after the scene was made.
    if (m_link && m_link->role() == MatchLink::Role::guest)
        return m_link->press(*m_match, order);
    // On this screen the player is Santa.
    return m_match->apply(GameSide::santa, order);
}

void GameScene::refused()
{
    // `give` answers only yes or no, so each refusal sounds and looks the same, whatever its
    // reason.
    m_sounds.play(u"not_enough_gold"_s, 0.5F);
    shake(*m_hudView->gold(), 3);
}

void GameScene::orderUnit(UnitKind kind)
{
    give({GameOrder::Kind::spawn, kind}) ? m_sounds.play(u"button"_s, 0.4F) : refused();
}

void GameScene::orderArmy(ArmyOrder order)
{
    const bool taken = give({order == ArmyOrder::evolve ? GameOrder::Kind::evolve : GameOrder::Kind::special});
    taken ? m_sounds.play(u"button"_s, 0.4F) : refused();
}

void GameScene::togglePicker()
{
    m_hudView->picker()->setHidden(!m_hudView->picker()->hidden());
    m_sounds.play(u"button"_s, 0.3F);
}

void GameScene::buildTurret(TurretKind kind)
{
    // The fields are filled in order, so a unit kind has to be passed to reach the turret kind.
    // After a refusal the picker stays open for another choice.
    if (!give({GameOrder::Kind::turret, UnitKind::melee, kind})) {
        refused();
        return;
    }
    m_sounds.play(u"button"_s, 0.4F);
    m_hudView->picker()->setHidden(true);
}

void GameScene::pressSeat(int seat)
{
    const GameArmy& army = m_match->army(GameSide::santa);
    // Checked before the seat is used as an index into the turrets.
    if (seat < 0 || seat >= GameArmy::seats)
        return;
    // Seats below the slot count are owned: with 2 slots, seats 0 and 1 sell their turret or, when
    // empty, do nothing, and any higher seat asks for a new slot.
    if (seat < army.slots) {
        if (!army.turrets[std::size_t(seat)])
            return;
        // No sound here: the coin is played when the `turretSold` event is shown.
        if (give({GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, seat}))
            m_hudView->picker()->setHidden(true);
        return;
    }
    // The order names no seat, so it is the same whichever locked seat was pressed.
    give({GameOrder::Kind::slot}) ? m_sounds.play(u"button"_s, 0.4F) : refused();
}

void GameScene::toggleMute()
{
    m_sounds.setMuted(!m_sounds.muted());
    m_muteButton->setIcon(symbol(m_sounds.muted() ? u"speaker.slash.fill"_s : u"speaker.wave.2.fill"_s, Qt::white, 13));
}

void GameScene::restart()
{
    m_hudView->picker()->setHidden(true);
    m_cards->closeFinish();
    if (m_banner)
        m_banner->removeFromParent();
    m_banner = nullptr;

    // Made at the current lane length, since no layout is sure to follow.
    m_match = std::make_unique<GameMatch>(std::max(width() - 2 * GameLanes::laneInset, laneFloor), freshSeed());
    m_lanes->reset();
    refreshHUD();
    showMenu();
    // The next frame then only sets the time stamp, and the new match begins without a jump.
    last.reset();
    m_sounds.startMusic();
}

// --- Notices and match cards ---

void GameScene::startMatch(GameDifficulty difficulty)
{
    m_match->difficulty = difficulty;
    for (const GameSide side : allSides)
        m_lanes->showTurrets(side, m_match->army(side));
    // This lets `update` step the match again, so it comes after the difficulty is set.
    m_cards->closeAsking();
    m_sounds.play(u"button"_s, 0.4F);
}

void GameScene::showNotice(const QString& text, const QString& buttonTitle)
{
    m_cards->showNotice(width(), text, buttonTitle, [this] { onClose(); });
}

void GameScene::showFoundPlayer()
{
    if (!m_link)
        return;
    // The name is known only now, so the tags that the constructor left out are made here.
    updateNameTags();
    layout();
    showNotice(words().found(m_link->opponent().name), words().cancel);
}

void GameScene::showFinish(bool santaWon)
{
    const Strings::Game& game = words();
    QString title;
    QString line;
    if (m_link) {
        const QString opponent = m_link->opponent().name;
        title = santaWon ? game.won : game.friendWon(opponent);
        // An opponent who left is named first, whoever won; only then does the result choose the
        // line.
        line = m_link->deserted() ? game.left(opponent) : santaWon ? game.beat(opponent) : game.friendLostLine;
    } else {
        title = santaWon ? game.won : game.lost;
        line = santaWon ? game.wonLine : game.lostLine;
    }
    // Stays empty for an online match, which cannot be restarted from here.
    std::function<void()> again;
    if (!m_link)
        again = [this] { restart(); };
    m_cards->showFinish(width(), title, line, std::move(again), [this] { onClose(); });
}

void GameScene::showPointsChange(int points, bool newAvatars)
{
    m_cards->showPointsChange(width(), points, newAvatars);
}

void GameScene::showBlocked()
{
    // Never over the finish card: a match that ended keeps its result.
    if (!m_link || m_cards->finish())
        return;
    m_hudView->picker()->setHidden(true);
    const PlayerStrings& player = playerStrings(currentLanguage());
    m_cards->showBlocked(width(), player.blockedTitle(m_link->opponent().name), player.noPoints, [this] { onClose(); });
}

} // namespace nivola::game
