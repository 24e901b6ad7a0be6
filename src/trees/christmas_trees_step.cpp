#include "core/app_settings.h"
#include "core/random_source.h"
#include "deskkit/ledge.h"
#include "trees/christmas_trees.h"
#include "trees/layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::trees {

namespace {

// Trees fade out and in over this time as the attention is taken and given back, and move again
// this long after it is given back.
constexpr double fadeTime = 0.4;
constexpr double backDelay = 0.45;
// A press still held after this long, with the button up, lost its release to another window.
constexpr double pressTimeout = 0.25;
// A press becomes a drag once the pointer moved further than this (points).
constexpr double dragStart = 4;
// Points per second squared.
constexpr double gravity = 2500;
// A falling tree stays this far inside its screen's ends.
constexpr double endInset = 8;
// A tree crosses a ledge's top when it was no lower than this above the line it stands on.
constexpr double crossReach = 0.5;
// A landing wobbles the tree by up to this, and less for a slower fall (points per second).
constexpr double landingWobble = 2;
constexpr double landingSpeed = 900;
// A dragged tree leans against its motion, at most this far.
constexpr double dragLean = 0.17;
constexpr double leanSpeed = 9000;
// A felled tree tips over to this angle within this time, and shrinks away after this delay at
// this rate.
constexpr double fallenTilt = 0.55;
constexpr double tipTime = 0.35;
constexpr double shrinkDelay = 0.3;
constexpr double sentFall = 0.3; // how far over a tree sent to a friend starts its fall
constexpr double shrinkRate = 5;
// A seedling grows at this rate per second.
constexpr double growRate = 2.6;
// The sway spring, and when it has come to rest.
constexpr double swayStiffness = 170;
constexpr double swayDamping = 11;
constexpr double restingTilt = 0.0008;
constexpr double restingSpeed = 0.004;
// A drag carries this share of the hand's latest speed.
constexpr double dragFollow = 0.4;
// The smallest a growing tree is shown.
constexpr double smallestScale = 0.01;

// The seedling's size as it grows: up from almost nothing, a little past full size, and back.
double grownScale(double growth)
{
    if (growth >= 1)
        return 1;
    const double g = growth - 1;
    return std::max(smallestScale, 1 + 2.6 * g * g * g + 1.6 * g * g);
}

bool inAny(const std::vector<QRectF>& rects, Vec2d point)
{
    return std::any_of(rects.begin(), rects.end(), [point](const QRectF& rect) { return holds(rect, point); });
}

bool wholly(const std::vector<QRectF>& covers, const QRectF& body)
{
    return std::any_of(covers.begin(), covers.end(), [&body](const QRectF& cover) { return cover.contains(body); });
}

} // namespace

void ChristmasTrees::step(const DeskScene& scene)
{
    if (scene.screensRead)
        setLedges(scene.ledges);
    if (!m_running)
        return;
    const double now = scene.now;
    const double dt = scene.dt;
    const bool focusHeld = scene.focusHeld;
    if (focusHeld != m_away)
        setAway(focusHeld, now);
    if (m_away || now < m_backAt)
        return;
    if (!m_waiting.empty())
        bringWaiting(now);

    const bool blinked = now >= m_blinkAt;
    if (blinked) {
        m_blinkAt = now + blinkInterval;
        m_blinkGroup = 1 - m_blinkGroup;
    }
    if (!m_trees.empty()) {
        const std::optional<GlobalPointer>& reading = scene.pointer;
        const std::optional<Vec2d> pointer
            = reading ? std::optional(Vec2d{reading->position.x(), reading->position.y()}) : std::nullopt;
        if (m_pressed && now - m_pressed->at > pressTimeout && !(reading && reading->leftButtonDown))
            release(m_pressed->id);
        for (const auto& tree : m_trees) {
            move(*tree, pointer, dt);
            animate(*tree, dt);
            if (blinked && tree->look.trims.contains(TreeTrim::lights) && !tree->hidden)
                tree->panel->blink(int((std::uint64_t(m_blinkGroup) + tree->seed % 2) % 2));
            layOut(*tree, pointer);
        }
        std::erase_if(m_trees, [](const auto& tree) { return tree->felling && tree->growth <= 0; });
    }
    checkWrite(now);
}

void ChristmasTrees::setAway(bool away, double now)
{
    m_away = away;
    m_backAt = away ? 0 : now + backDelay;
    if (away) {
        closeCard();
        // A tree dragged when the attention was taken is let go where it is.
        if (m_pressed && m_pressed->lifted) {
            if (Tree* held = find(m_pressed->id))
                held->panel->setGrabbing(false);
        }
        m_pressed.reset();
    }
    for (const auto& tree : m_trees) {
        if (!tree->hidden)
            tree->panel->fadeTo(away ? 0 : 1, fadeTime);
    }
}

bool ChristmasTrees::dragged(const Tree& tree) const
{
    return m_pressed && m_pressed->id == tree.id && m_pressed->lifted;
}

void ChristmasTrees::move(Tree& tree, const std::optional<Vec2d>& pointer, double dt)
{
    if (tree.carried) {
        if (m_carryPoint)
            tree.foot = *m_carryPoint;
        tree.support.reset();
        tree.velocity = {};
        tree.hidden = false;
        tree.covers.clear();
        return;
    }
    if (m_pressed && m_pressed->id == tree.id) {
        if (!m_pressed->lifted && pointer && length(*pointer - m_pressed->start) > dragStart) {
            m_pressed->lifted = true;
            tree.support.reset();
            closeCard();
            tree.panel->raise();
            tree.panel->setGrabbing(true);
        }
        if (m_pressed->lifted) {
            if (pointer) {
                const Vec2d foot = *pointer + m_pressed->offset;
                tree.velocity = dragFollow * (foot - tree.foot) / dt + (1 - dragFollow) * tree.velocity;
                tree.foot = foot;
            }
            tree.hidden = false;
            tree.covers.clear();
            return;
        }
    }
    if (!tree.support) {
        fall(tree, dt);
        return;
    }
    const auto found = m_ledges.find(*tree.support);
    if (found == m_ledges.end()) {
        tree.support.reset();
        return;
    }
    const Ledge& ledge = found->second;
    if (ledge.jumped || ledge.room + 1 < tree.shape.height) {
        tree.support.reset();
        return;
    }
    tree.foot = {ledge.middle + tree.across, ledge.top - 1};
    if (dt > 0)
        tree.velocity = ledge.velocity;
    tree.covers = ledge.covers;
    const QRectF body(tree.foot.x - tree.shape.half, tree.foot.y, 2 * tree.shape.half, tree.shape.height);
    tree.hidden = !ledge.shown || wholly(ledge.covers, body);
    if (tree.foot.x < ledge.minX || tree.foot.x > ledge.maxX)
        tree.support.reset();
}

void ChristmasTrees::fall(Tree& tree, double dt)
{
    tree.velocity.y -= gravity * dt;
    const double fromY = tree.foot.y;
    tree.foot += tree.velocity * dt;
    tree.hidden = false;
    tree.covers.clear();

    // Over the nearest screen's ground.
    const Ledge* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::max();
    for (const auto& [key, ledge] : m_ledges) {
        if (!ledge.ground)
            continue;
        const double x = tree.foot.x;
        const double distance = x < ledge.minX ? ledge.minX - x : (x > ledge.maxX ? x - ledge.maxX : 0);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &ledge;
        }
    }
    if (nearest) {
        const double lo = nearest->minX + endInset;
        tree.foot.x = std::clamp(tree.foot.x, lo, std::max(lo, nearest->maxX - endInset));
    }

    // While desk things go behind the windows no tree lands on a window's top; one standing
    // there already stays.
    const bool onWindows = !m_services.settings.thingsBehindWindows();
    const Ledges::value_type* landing = nullptr;
    for (const auto& entry : m_ledges) {
        const auto& [key, ledge] = entry;
        const bool raised = ledge.shown && !ledge.ground && (!tree.doomed || key.id == LedgeKey::dockId)
            && (onWindows || !ledge.onWindow);
        const bool crossed = fromY >= ledge.top - 1 - crossReach && tree.foot.y <= ledge.top - 1;
        if (raised && crossed && ledge.minX <= tree.foot.x && tree.foot.x <= ledge.maxX
            && ledge.room + 1 >= tree.shape.height && !ledge.blockedAt(tree.foot.x)
            && (!landing || ledge.top > landing->second.top))
            landing = &entry;
    }
    if (!landing) {
        for (const auto& entry : m_ledges) {
            const Ledge& ledge = entry.second;
            if (ledge.ground && ledge.minX <= tree.foot.x && tree.foot.x <= ledge.maxX
                && ledge.top - 1 >= tree.foot.y) {
                landing = &entry;
                break;
            }
        }
    }
    if (!landing)
        return;
    const auto& [key, ledge] = *landing;
    const double speed = -tree.velocity.y;
    tree.foot.y = ledge.top - 1;
    tree.velocity = {};
    tree.support = key;
    tree.across = tree.foot.x - ledge.middle;
    tree.tiltSpeed += std::min(landingWobble, speed / landingSpeed) * m_services.random.uniform(-1, 1);
    m_rememberedAt = 0;
}

void ChristmasTrees::animate(Tree& tree, double dt)
{
    const bool isDragged = dragged(tree);
    if (tree.felling) {
        tree.fell += dt;
        const double tipped = tree.fell / tipTime;
        tree.tilt = std::min(fallenTilt * tipped * tipped, fallenTilt) * tree.fallWay;
        if (tree.fell > shrinkDelay)
            tree.growth = std::max(tree.growth - shrinkRate * dt, 0.0);
        tree.panel->setRig(tree.tilt, std::min(tree.growth, 1.0));
        return;
    }
    const bool growing = tree.growth < 1;
    if (growing)
        tree.growth = std::min(tree.growth + growRate * dt, 1.0);
    const double lean = isDragged ? std::clamp(-tree.velocity.x / leanSpeed, -dragLean, dragLean) : 0;
    if (isDragged || std::abs(tree.tilt) > restingTilt || std::abs(tree.tiltSpeed) > restingSpeed) {
        tree.tiltSpeed += (-swayStiffness * (tree.tilt - lean) - swayDamping * tree.tiltSpeed) * dt;
        tree.tilt += tree.tiltSpeed * dt;
    } else if (tree.tilt != 0) {
        tree.tilt = 0;
        tree.tiltSpeed = 0;
    } else if (!growing) {
        return; // settled: nothing changes
    }
    tree.panel->setRig(tree.tilt, grownScale(tree.growth));
}

void ChristmasTrees::layOut(Tree& tree, const std::optional<Vec2d>& pointer)
{
    const bool pressed = m_pressed && m_pressed->id == tree.id;
    // Where the tree is drawn: a ball or another tree beside it keeps its own presses.
    const bool under = pointer && !tree.hidden && !tree.doomed && tree.growth >= 1 && !inAny(tree.covers, *pointer)
        && tree.panel->showsAt(*pointer);
    tree.panel->layOut(tree.foot, tree.shape, tree.covers, tree.hidden, pressed || under);
}

// Every few seconds, and soon after a change, once every tree stands somewhere.
void ChristmasTrees::checkWrite(double now)
{
    const bool allStand = std::all_of(
        m_trees.begin(), m_trees.end(), [](const auto& tree) { return tree->felling || tree->support.has_value(); });
    if (now - m_rememberedAt < rememberInterval || m_pressed || !allStand || m_ledges.empty())
        return;
    m_rememberedAt = now;
    remember();
}

void ChristmasTrees::sendAway(int id)
{
    Tree* tree = find(id);
    if (!tree || tree->felling)
        return;
    if (m_cardTree == id)
        closeCard();
    tree->felling = true;
    tree->fell = sentFall * tipTime;
    m_rememberedAt = 0;
}

void ChristmasTrees::bringToFront(int id)
{
    if (Tree* tree = find(id))
        tree->panel->raise();
}

void ChristmasTrees::vanish(int id)
{
    Tree* tree = find(id);
    if (!tree || tree->felling)
        return;
    if (m_cardTree == id)
        closeCard();
    tree->felling = true;
    tree->fell = tipTime;
    tree->growth = 0;
    tree->carried = false;
    m_rememberedAt = 0;
}

} // namespace nivola::trees
