/*
 * Builds recipes for changing a node over time and plays them frame by frame. The factories fill
 * in a Def and freeze it behind a shared pointer; an ActionRun pairs such a recipe with one node
 * and keeps the progress, so one recipe can play on several nodes at once. Control enters through
 * advance, which records the starting values on its first call and then does an instant step,
 * hands the time to child runs, or moves an interval on through apply. Its return value ties
 * nested runs together: leftover time flows into the next step, and a negative number means the
 * run has not ended.
 */
#include "game/scene/action.h"

#include "game/layer.h"
#include "game/scene/node.h"

#include <algorithm>
#include <limits>

namespace nivola::game {

namespace {

// Blends the four channels separately, alpha included, so a fade between a clear and a solid
// colour passes through half-clear ones. At t = 0.25, a red of 0.2 going to 0.6 gives 0.3.
QColor mix(QColor from, QColor to, double t)
{
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF())), float(lerp(from.greenF(), to.greenF())),
        float(lerp(from.blueF(), to.blueF())), float(lerp(from.alphaF(), to.alphaF())));
}

} // namespace

// Last stop of each factory and of timed. The Def becomes const here, which is what lets copies of
// an Action share it while runs are reading it.
Action Action::make(Def def)
{
    return Action(std::make_shared<const Def>(std::move(def)));
}

Action Action::moveTo(QPointF point, double duration)
{
    Def def;
    def.kind = Kind::moveTo;
    def.duration = duration;
    def.point = point;
    return make(std::move(def));
}

Action Action::moveBy(QPointF delta, double duration)
{
    Def def;
    def.kind = Kind::moveBy;
    def.duration = duration;
    def.point = delta;
    return make(std::move(def));
}

Action Action::scaleTo(double scale, double duration)
{
    Def def;
    def.kind = Kind::scaleTo;
    def.duration = duration;
    def.point = {scale, scale};
    return make(std::move(def));
}

Action Action::scaleXTo(double scale, double duration)
{
    Def def;
    def.kind = Kind::scaleXTo;
    def.duration = duration;
    def.point = {scale, 0};
    return make(std::move(def));
}

// The single-axis scales keep their target in x too; apply picks the axis by the kind, not by
// which half of the point is filled.
Action Action::scaleYTo(double scale, double duration)
{
    Def def;
    def.kind = Kind::scaleYTo;
    def.duration = duration;
    def.point = {scale, 0};
    return make(std::move(def));
}

// The factor applies to the scale found when the run starts, so playing the action twice with a
// factor of 2 takes a scale of 1 to 4.
Action Action::scaleBy(double factor, double duration)
{
    Def def;
    def.kind = Kind::scaleBy;
    def.duration = duration;
    def.point = {factor, factor};
    return make(std::move(def));
}

Action Action::rotateTo(double radians, double duration)
{
    Def def;
    def.kind = Kind::rotateTo;
    def.duration = duration;
    def.point = {radians, 0};
    return make(std::move(def));
}

Action Action::rotateBy(double radians, double duration)
{
    Def def;
    def.kind = Kind::rotateBy;
    def.duration = duration;
    def.point = {radians, 0};
    return make(std::move(def));
}

Action Action::fadeTo(double alpha, double duration)
{
    Def def;
    def.kind = Kind::fadeTo;
    def.duration = duration;
    def.point = {alpha, 0};
    return make(std::move(def));
}

Action Action::colorize(QColor color, double factor, double duration)
{
    Def def;
    def.kind = Kind::colorize;
    def.duration = duration;
    def.color = color;
    def.factor = factor;
    return make(std::move(def));
}

Action Action::wait(double duration)
{
    Def def;
    def.kind = Kind::wait;
    def.duration = duration;
    return make(std::move(def));
}

// The total is for callers of duration(). Playback does not use it: a sequence ends when its last
// step does. One step that lasts for ever makes the total infinite, and the steps after it are not
// reached.
Action Action::sequence(std::vector<Action> actions)
{
    double total = 0;
    for (const Action& action : actions)
        total += action.duration();
    Def def;
    def.kind = Kind::sequence;
    def.duration = total;
    def.children = std::move(actions);
    return make(std::move(def));
}

Action Action::group(std::vector<Action> actions)
{
    double longest = 0;
    for (const Action& action : actions)
        longest = std::max(longest, action.duration());
    Def def;
    def.kind = Kind::group;
    def.duration = longest;
    def.children = std::move(actions);
    return make(std::move(def));
}

// A count of zero or less is stored as 0, which finishes at once without playing the action.
// Negative counts must not get through, because advance takes them to mean without end.
Action Action::repeat(Action action, int count)
{
    const double each = action.duration();
    Def def;
    def.kind = Kind::repeat;
    def.duration = each * std::max(count, 0);
    def.children = {std::move(action)};
    def.count = std::max(count, 0);
    return make(std::move(def));
}

Action Action::forever(Action action)
{
    Def def;
    def.kind = Kind::repeat;
    def.duration = std::numeric_limits<double>::infinity();
    def.children = {std::move(action)};
    // The negative count is the mark that advance tests for endless repetition.
    def.count = -1;
    return make(std::move(def));
}

Action Action::run(std::function<void()> block)
{
    Def def;
    def.kind = Kind::run;
    def.block = std::move(block);
    return make(std::move(def));
}

Action Action::removeFromParent()
{
    Def def;
    def.kind = Kind::remove;
    return make(std::move(def));
}

Action Action::setPicture(QImage picture)
{
    Def def;
    def.kind = Kind::setPicture;
    def.picture = std::move(picture);
    return make(std::move(def));
}

// Copies the recipe and leaves the original as it was; child recipes stay shared. The curve is
// read in apply, which interval actions reach and sequences, groups and repeats do not, so set a
// pace on the inner actions.
Action Action::timed(kit::TimingCurve curve) const
{
    Def def = *m_def;
    def.curve = curve;
    return make(std::move(def));
}

double Action::duration() const
{
    return m_def->duration;
}

ActionRun::ActionRun(Action action, Node& node)
    : m_action(std::move(action))
    , m_node(node)
{
}

// The second test catches a node that has been taken out on its own. A root also has no parent but
// still knows its scene, so it goes on. A node deeper in a removed branch keeps its parent; there
// it is the cancelled flag, set by Node::cancelActions, that stops the run.
bool ActionRun::gone() const
{
    return m_cancelled || (m_node.parent() == nullptr && m_node.scene() == nullptr);
}

// Runs at the first advance and not at construction, so a later step of a sequence starts from the
// values the earlier steps left behind.
void ActionRun::start()
{
    m_started = true;
    const Action::Def& def = *m_action.m_def;
    switch (def.kind) {
    case Action::Kind::moveTo:
    case Action::Kind::moveBy:
        m_fromPoint = m_node.position();
        break;
    case Action::Kind::scaleTo:
    case Action::Kind::scaleBy:
        m_from = m_node.xScale();
        m_fromY = m_node.yScale();
        break;
    case Action::Kind::scaleXTo:
        m_from = m_node.xScale();
        break;
    case Action::Kind::scaleYTo:
        m_from = m_node.yScale();
        break;
    case Action::Kind::rotateTo:
    case Action::Kind::rotateBy:
        m_from = m_node.zRotation();
        break;
    case Action::Kind::fadeTo:
        m_from = m_node.alpha();
        break;
    case Action::Kind::colorize:
        // On a node that is not a sprite a colorize still takes its full time but changes nothing.
        if (auto* sprite = dynamic_cast<SpriteNode*>(&m_node)) {
            m_fromColor = sprite->color();
            m_fromFactor = sprite->colorBlendFactor();
        }
        break;
    case Action::Kind::sequence:
    case Action::Kind::group:
    case Action::Kind::repeat:
        m_children.clear();
        // A group needs a run for each child from the outset, since they play side by side.
        // Sequences and repeats hold a single run, for the current step, and replace it as they
        // go. An empty list leaves no run at all, which advance has to allow for.
        if (def.kind == Action::Kind::group) {
            for (const Action& child : def.children)
                m_children.push_back(std::make_unique<ActionRun>(child, m_node));
        } else if (!def.children.empty()) {
            m_children.push_back(std::make_unique<ActionRun>(def.children.front(), m_node));
        }
        m_index = 0;
        m_done = 0;
        break;
    case Action::Kind::wait:
    case Action::Kind::run:
    case Action::Kind::remove:
    case Action::Kind::setPicture:
        break;
    }
}

// Sets values computed from the recorded start, not from the last frame, so rounding does not
// build up. It also means two moves playing at once on the same node do not add up: the one
// applied later in the frame wins.
void ActionRun::apply(double progress)
{
    const Action::Def& def = *m_action.m_def;
    const double p = def.curve.progress(progress);
    const auto lerp = [p](double a, double b) { return a + (b - a) * p; };
    switch (def.kind) {
    case Action::Kind::moveTo:
        m_node.setPosition({lerp(m_fromPoint.x(), def.point.x()), lerp(m_fromPoint.y(), def.point.y())});
        break;
    case Action::Kind::moveBy:
        m_node.setPosition(m_fromPoint + def.point * p);
        break;
    case Action::Kind::scaleTo:
        m_node.setXScale(lerp(m_from, def.point.x()));
        m_node.setYScale(lerp(m_fromY, def.point.x()));
        break;
    case Action::Kind::scaleBy:
        // With a starting scale of 2 and a factor of 1.5 the target is 3, so halfway along the
        // scale is 2.5.
        m_node.setXScale(lerp(m_from, m_from * def.point.x()));
        m_node.setYScale(lerp(m_fromY, m_fromY * def.point.x()));
        break;
    case Action::Kind::scaleXTo:
        m_node.setXScale(lerp(m_from, def.point.x()));
        break;
    case Action::Kind::scaleYTo:
        m_node.setYScale(lerp(m_from, def.point.x()));
        break;
    case Action::Kind::rotateTo:
        m_node.setZRotation(lerp(m_from, def.point.x()));
        break;
    case Action::Kind::rotateBy:
        m_node.setZRotation(m_from + def.point.x() * p);
        break;
    case Action::Kind::fadeTo:
        m_node.setAlpha(lerp(m_from, def.point.x()));
        break;
    case Action::Kind::colorize:
        if (auto* sprite = dynamic_cast<SpriteNode*>(&m_node)) {
            sprite->setColor(mix(m_fromColor, def.color, p));
            sprite->setColorBlendFactor(lerp(m_fromFactor, def.factor));
        }
        break;
    default:
        break;
    }
}

// A finished run passes the time through untouched. The -1 for a node that is gone looks the same
// to the caller as a run still going on, and so keeps an enclosing sequence from taking its next
// step.
double ActionRun::advance(double dt)
{
    if (m_finished)
        return dt;
    if (gone())
        return -1;
    if (!m_started)
        start();
    const Action::Def& def = *m_action.m_def;
    switch (def.kind) {
    case Action::Kind::run:
        // Set before the block is called, so a block that is run directly on a node already gets
        // false from hasAction for its own key.
        m_finished = true;
        if (def.block)
            def.block();
        return dt;
    case Action::Kind::remove:
        m_finished = true;
        m_node.removeFromParent();
        return dt;
    case Action::Kind::setPicture:
        m_finished = true;
        if (auto* sprite = dynamic_cast<SpriteNode*>(&m_node))
            sprite->setPicture(def.picture);
        return dt;
    case Action::Kind::sequence:
        while (m_index < def.children.size()) {
            const double left = m_children.back()->advance(dt);
            // The step may have removed the node or cancelled this run from within a block, so
            // this is tested before another step begins.
            if (left < 0 || gone())
                return -1;
            // With steps of 0.3 and 0.5 seconds and a frame of 0.4, the first leaves 0.1 and the
            // second is 0.1 in by the end of this same frame. Instant steps leave the time whole,
            // so several can run in one frame.
            dt = left;
            if (++m_index < def.children.size())
                m_children.back() = std::make_unique<ActionRun>(def.children[m_index], m_node);
        }
        m_finished = true;
        return dt;
    case Action::Kind::group: {
        // The leftover of the child that ends last is the group's own. Children of 0.2 and 0.5
        // seconds given 0.6 leave 0.4 and 0.1, so 0.1 goes on to the next step. Children that
        // ended in earlier frames are skipped and do not count.
        double least = dt;
        bool all = true;
        for (auto& child : m_children) {
            if (child->finished())
                continue;
            const double left = child->advance(dt);
            if (gone())
                return -1;
            // A child still going must not end the loop, or those after it would miss this frame's
            // time.
            if (left < 0)
                all = false;
            else
                least = std::min(least, left);
        }
        if (!all)
            return -1;
        m_finished = true;
        return least;
    }
    case Action::Kind::repeat:
        while (def.count < 0 || m_done < def.count) {
            if (m_children.empty())
                break;
            // One long frame can cover several passes: an action of 0.5 seconds given 1.2 leaves
            // 0.7, then 0.2, and the third pass stays 0.2 in.
            const double left = m_children.back()->advance(dt);
            if (left < 0 || gone())
                return -1;
            const bool tookNoTime = left >= dt;
            dt = left;
            ++m_done;
            // A new run records its start afresh, so a repeated moveBy or rotateBy carries on from
            // where the last pass ended.
            m_children.back() = std::make_unique<ActionRun>(def.children.front(), m_node);
            // An instant action repeated for ever runs once a frame, never in an endless loop.
            if (tookNoTime && def.count < 0)
                return -1;
        }
        m_finished = true;
        return dt;
    default:
        break;
    }
    // An interval action.
    m_elapsed += dt;
    // The end is applied at exactly 1, however far the frame overshoots. At 0.2 of 0.25 seconds, a
    // frame of 0.1 brings the elapsed time to 0.3 and 0.05 is left over. A duration of zero or
    // less jumps straight to the end, uses no time and avoids the division below.
    if (def.duration <= 0 || m_elapsed >= def.duration) {
        apply(1);
        m_finished = true;
        return def.duration <= 0 ? dt : m_elapsed - def.duration;
    }
    apply(m_elapsed / def.duration);
    return -1;
}

} // namespace nivola::game
