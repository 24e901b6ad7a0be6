/*
 * Runs the yeti's visits to the desktop: each step picks what the yeti is after, passes it to the
 * `Yeti` model as targets and switches, carries out the blow the model reports, and copies the
 * resulting frame and flying shots into windows. A tree waiting to be felled comes first, then a
 * chase after the train, then a snowman. `m_choppingTree`, `m_chasing` and `m_prey` remember the
 * aim between frames. Nothing steps before `start`, and `step` is the gate that checks `m_yeti`
 * for the private methods behind it.
 */
#include "visitors/yeti/yeti_visit.h"

#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "desk/snowball_panel.h"
#include "platform/clock.h"
#include "trees/christmas_trees.h"
#include "visitors/desk_snowmen.h"
#include "visitors/layer.h"
#include "visitors/yeti/yeti_panel.h"

#include <algorithm>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

// A tree reaches the yeti's axe this far beyond its trunk.
constexpr double trunkReach = 24;
// The yeti aims at this share of the tree's height above its foot.
constexpr double treeAim = 0.3;

// The first tree marked for felling that stands grown on a shelf, waiting for its blows.
const ChristmasTrees::Tree* treeToChop(const ChristmasTrees& trees)
{
    const auto& all = trees.trees();
    const auto found = std::find_if(all.begin(), all.end(),
        [](const auto& tree) { return tree->doomed && !tree->felling && tree->support && tree->growth >= 1; });
    // The pointer is borrowed from the list's `unique_ptr`, so it must not be kept over a change
    // to the trees; `chopTree` copies what it needs before it strikes.
    return found == all.end() ? nullptr : found->get();
}

bool holds(const DeskSnowmen::Stack& stack, int id)
{
    return std::any_of(
        stack.balls.begin(), stack.balls.end(), [id](const DeskSnowmen::Ball& ball) { return ball.id == id; });
}

} // namespace

YetiVisit::YetiVisit(const Services& services)
    : m_services(services)
{
    // Without a feed `m_yeti` stays empty, and the public calls then do nothing to a yeti or
    // return early.
    if (services.feed)
        m_yeti.emplace(Yeti::Services{*services.feed, services.random});
}

YetiVisit::~YetiVisit() = default;

void YetiVisit::start(double now)
{
    // Set even while focus is held: the visit counts as started, and `step` holds back by itself
    // until the focus ends.
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

void YetiVisit::stop()
{
    m_started = false;
    if (m_yeti)
        m_yeti->stop();
    m_chasing = false;
    hide();
}

// Unlike `stop`, it leaves `m_started` and `m_chasing` alone, so a chase can go on after `resume`.
// The windows come back with the next `step`, through `show`.
void YetiVisit::pause(double /*now*/)
{
    if (m_yeti)
        m_yeti->pause();
    hide();
}

void YetiVisit::resume(double /*now*/)
{
    if (m_yeti)
        m_yeti->resume();
}

void YetiVisit::send()
{
    if (!m_yeti)
        return;
    // More than two balls make a snowman. A visible one is enough to send the yeti straight away;
    // only without one does it turn to the trees.
    const bool snowman = m_services.snowmen && [this] {
        const std::vector<DeskSnowmen::Stack> stacks = m_services.snowmen->stacks();
        return std::any_of(stacks.begin(), stacks.end(),
            [](const DeskSnowmen::Stack& stack) { return !stack.hidden && stack.balls.size() > 2; });
    }();
    if (!snowman && m_services.trees) {
        using Tree = std::unique_ptr<ChristmasTrees::Tree>;
        const auto& trees = m_services.trees->trees();
        if (std::any_of(trees.begin(), trees.end(), [](const Tree& tree) { return tree->doomed && !tree->felling; }))
            return; // a felling is on its way
        // Searches from the end of the list, so the last tree that is in sight and not yet falling
        // is taken; a hidden one is the second choice.
        auto chosen = std::find_if(
            trees.rbegin(), trees.rend(), [](const Tree& tree) { return !tree->felling && !tree->hidden; });
        if (chosen == trees.rend())
            chosen = std::find_if(trees.rbegin(), trees.rend(), [](const Tree& tree) { return !tree->felling; });
        // No event is captured on this path, because `chopTree` does so when it sends the yeti.
        // With no tree left to fell, the code falls through to a plain visit.
        if (chosen != trees.rend()) {
            // The yeti sets out with its axe at the next frame.
            m_services.trees->chop((*chosen)->id);
            return;
        }
    }
    m_services.events.capture(u"yeti visit"_s, {{u"how"_s, u"sent"_s}});
    m_yeti->sent = true;
}

void YetiVisit::step(const DeskScene& scene)
{
    // `kept()` is asked only between visits, so it can hold off a new visit but does not freeze
    // one under way.
    if (!m_started || scene.focusHeld || !m_yeti || (!m_yeti->run() && m_services.kept()))
        return;
    // Exactly one of the three steps the model in a frame: `chopTree` returns false only before it
    // has stepped, and true only after. Stepping twice would run the yeti at double speed.
    if (!chopTree(scene)) {
        if (m_chasing)
            chase(scene);
        else
            huntSnowman(scene);
    }
    show();
}

// Refused during a visit. The flag is set before the next `step`, which reads it to choose `chase`
// over `huntSnowman`.
void YetiVisit::chaseTrain()
{
    if (!m_yeti || m_yeti->run())
        return;
    m_chasing = true;
    m_services.events.capture(u"yeti visit"_s, {{u"how"_s, u"sent"_s}});
    m_yeti->sent = true;
    m_services.events.capture(u"yeti chased the train"_s);
}

void YetiVisit::chase(const DeskScene& scene)
{
    const std::vector<DeskSnowmen::Ball> riders
        = m_services.snowmen ? m_services.snowmen->riders() : std::vector<DeskSnowmen::Ball>{};
    // Stays empty, not an empty list, when nobody rides, and the switches then stay at their
    // defaults.
    std::optional<std::vector<Yeti::Target>> targets;
    Yeti::Switches switches;
    if (!riders.empty()) {
        targets.emplace();
        for (const DeskSnowmen::Ball& ball : riders)
            targets->push_back({ball.center, ball.radius});
        switches = {.grab = true, .chase = true};
    }
    // It never strikes what rides away.
    (void)m_yeti->step(scene.screens.shown, targets, switches, scene.now, scene.dt);
    // Cleared as soon as the step leaves no visit, whether it ended or never began, so the next
    // one goes for a snowman again.
    if (!m_yeti->run())
        m_chasing = false;
}

// The prey is remembered as ball ids, not as a stack, because the stacks are fetched anew each
// frame. The ids are refilled between visits and frozen during one, so the yeti keeps after the
// same snowman when another comes first in the list.
void YetiVisit::huntSnowman(const DeskScene& scene)
{
    const std::vector<DeskSnowmen::Stack> stacks
        = m_services.snowmen ? m_services.snowmen->stacks() : std::vector<DeskSnowmen::Stack>{};
    std::optional<int> dragged;
    if (m_services.snowmen)
        dragged = m_services.snowmen->dragged();
    if (!m_yeti->run()) {
        // Between visits the prey follows the first snowman on the desktop.
        m_prey.clear();
        const auto first = std::find_if(stacks.begin(), stacks.end(),
            [](const DeskSnowmen::Stack& stack) { return !stack.hidden && !stack.carried && stack.balls.size() > 2; });
        if (first != stacks.end()) {
            for (const DeskSnowmen::Ball& ball : first->balls)
                m_prey.insert(ball.id);
        }
    }
    const DeskSnowmen::Stack* snowman = nullptr;
    // With prey 4, 5, 6 and ball 5 in the user's hand, the target is whichever stack holds 5, even
    // one that is hidden or has fewer than three balls. Otherwise it takes the first visible stack
    // of three or more that still has a prey ball.
    if (dragged && m_prey.contains(*dragged)) {
        const auto held = std::find_if(
            stacks.begin(), stacks.end(), [&](const DeskSnowmen::Stack& stack) { return holds(stack, *dragged); });
        snowman = held == stacks.end() ? nullptr : &*held;
    } else {
        const auto found = std::find_if(stacks.begin(), stacks.end(), [this](const DeskSnowmen::Stack& stack) {
            return !stack.hidden && stack.balls.size() >= 3
                && std::any_of(stack.balls.begin(), stack.balls.end(),
                    [this](const DeskSnowmen::Ball& ball) { return m_prey.contains(ball.id); });
        });
        snowman = found == stacks.end() ? nullptr : &*found;
    }
    std::optional<std::vector<Yeti::Target>> targets;
    Yeti::Switches switches;
    if (snowman) {
        targets.emplace();
        for (const DeskSnowmen::Ball& ball : snowman->balls)
            targets->push_back({ball.center, ball.radius});
        switches.grab = snowman->onFloor;
        // Asked of the stack, not of `m_prey`: a ball that joined the snowman after the visit
        // began counts as held too.
        switches.held = dragged && holds(*snowman, *dragged);
    }
    const bool struck = m_yeti->step(scene.screens.shown, targets, switches, scene.now, scene.dt);
    // `snowman` points into the local `stacks`, so it stays valid here, and it can only be set
    // when `m_services.snowmen` exists.
    if (struck && snowman)
        m_services.snowmen->melt(snowman->balls.front().id);
}

// Returns whether it has used up this frame's step. `m_choppingTree` marks the current visit as
// one for a tree, which is how a visit for something else is told apart and left to finish first.
bool YetiVisit::chopTree(const DeskScene& scene)
{
    const ChristmasTrees::Tree* tree = m_services.trees ? treeToChop(*m_services.trees) : nullptr;
    if (!tree) {
        m_choppingTree = false;
        return false;
    }
    if (m_yeti->run() && !m_choppingTree)
        return false; // after something else: the tree waits for the next visit
    m_choppingTree = true;
    // `sent` may already be set by `send` or `chaseTrain`, which captured the event themselves;
    // testing it keeps the visit from being counted twice.
    if (!m_yeti->run() && !m_yeti->sent) {
        m_services.events.capture(u"yeti visit"_s, {{u"how"_s, u"sent"_s}});
        m_yeti->sent = true;
    }
    // For a tree 100 high with its foot at y 200 and a trunk half-width of 6, the target is
    // centred at y 230 with radius 30.
    const Yeti::Target target{
        {tree->foot.x, tree->foot.y + treeAim * tree->shape.height}, tree->shape.trunkHalf + trunkReach};
    const bool struck
        = m_yeti->step(scene.screens.shown, std::vector{target}, {.grab = true, .chop = true}, scene.now, scene.dt);
    // The visit may have ended within that very step, leaving no yeti to take a position from; the
    // blow then comes from the trunk's own x.
    if (struck)
        m_services.trees->strike(m_yeti->run() ? m_yeti->run()->x : target.center.x);
    return true;
}

void YetiVisit::show()
{
    if (const std::optional<YetiPanel::Frame>& frame = m_yeti->frame()) {
        // Made at the first frame that needs it and then reused, only ordered out between visits.
        // It is posed before it is ordered front, so it appears already in place.
        if (!m_panel)
            m_panel = std::make_unique<YetiPanel>(m_services.figures, m_services.space, m_services.settings);
        m_panel->pose(*frame);
        if (!m_panel->visible())
            m_panel->orderFront();
    } else if (m_panel) {
        m_panel->orderOut();
    }
    const std::vector<Yeti::Shot>& shots = m_yeti->flying();
    // Panels are keyed by shot id. Those whose shot has gone are dropped first, then the rest are
    // moved or created.
    std::erase_if(m_shotPanels, [&shots](const auto& entry) {
        return std::none_of(
            shots.begin(), shots.end(), [&entry](const Yeti::Shot& shot) { return shot.id == entry.first; });
    });
    for (const Yeti::Shot& shot : shots) {
        // `operator[]` adds an empty pointer for a new id, which marks a shot without a panel. A
        // new panel is laid out before it is raised, and raised only that once.
        std::unique_ptr<SnowballPanel>& panel = m_shotPanels[shot.id];
        if (!panel) {
            panel = std::make_unique<SnowballPanel>(shot.seed, m_shotBoards);
            panel->layOut(shot.center, Yeti::shotRadius, SnowballDecor::plain(), shot.spin, shot.shown);
            panel->raise();
            continue;
        }
        panel->layOut(shot.center, Yeti::shotRadius, SnowballDecor::plain(), shot.spin, shot.shown);
    }
    // Once for all the shots, after the last has been laid out.
    m_shotBoards.commit();
}

void YetiVisit::hide()
{
    if (m_panel)
        m_panel->orderOut();
    // The shot panels are destroyed, not hidden; `show` builds new ones for shots still in
    // `flying()`.
    m_shotPanels.clear();
}

bool YetiVisit::hit(const FlyingBall& ball)
{
    // The model decides whether the ball struck and changes its own state if so; on a miss nothing
    // here changes.
    if (!m_yeti || !m_yeti->hit(ball.center, ball.radius, m_services.clock.now()))
        return false;
    if (m_choppingTree && m_services.trees)
        m_services.trees->spare();
    // The tree is tested first because `m_chasing` can still be set while the yeti is at a tree.
    const QString after = m_choppingTree ? u"tree"_s : (m_chasing ? u"train"_s : u"snowman"_s);
    m_services.events.capture(u"yeti hit by snowball"_s, {{u"after"_s, after}});
    m_shotPanels.clear();
    return true;
}

} // namespace nivola::visitors
