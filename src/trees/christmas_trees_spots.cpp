/*
 * Picks a resting place for a new tree, sets down trees delivered from elsewhere, and carries a
 * chosen tree through its felling. A delivery is placed at once, while the spot search only
 * proposes a ledge and an x. Felling goes by flags on the tree: chop() dooms it, strike() counts
 * blows against it until it is felling, and spare() lifts the doom before that. The per-frame step
 * then tips, shrinks and erases it. Zeroing m_rememberedAt makes the next save due as soon as
 * every tree stands.
 */
#include "core/random_source.h"
#include "core/usage_events.h"
#include "trees/christmas_trees.h"
#include "trees/layer.h"
#include "weather/snowball_feed.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::trees {

using namespace Qt::StringLiterals;

namespace {

// A delivered tree keeps this far inside its screen's ends, and this far from a standing tree
// beyond their overlap of 0.6 of the standing tree's half width and its own.
constexpr double deliveryInset = 8;
// Pushes a tree past the strict overlap test, so the same neighbour is not found again next round.
constexpr double deliveryGap = 6;
constexpr double overlapShare = 0.6;
// Bounds the search on a crowded ground, where two neighbours could push the tree back and forth.
constexpr int deliveryRounds = 6;
// Below 1, so that animate() grows the tree from here.
constexpr double deliveryGrowth = 0.01;
// A felled tree throws this much snow a share of its height above its foot.
constexpr float fellPuff = 24;
constexpr double puffRise = 0.3;
constexpr int blowsToFell = 3;
// A blow jolts the tree away from it.
constexpr double blowJolt = 1.8;

// A range of feet on one ledge.
struct Stretch {
    const Ledges::value_type* ledge = nullptr;
    double lo = 0;
    double hi = 0;
};

// An index drawn uniformly from 0 to count − 1.
std::size_t pick(RandomSource& random, std::size_t count)
{
    // With a count of 2, draws below 1 give 0 and the rest give 1; a draw of exactly 2 is held to
    // 1. The count must not be 0, since count - 1 would wrap.
    const double drawn = std::floor(random.uniform(0, double(count)));
    return std::min(std::size_t(std::max(drawn, 0.0)), count - 1);
}

} // namespace

std::optional<ChristmasTrees::Spot> ChristmasTrees::findSpot()
{
    const std::optional<GlobalPointer> pointer = m_services.pointer();
    const Ledges::value_type* home = nullptr;
    const Ledges::value_type* firstShown = nullptr;
    const Ledges::value_type* firstGround = nullptr;
    for (const auto& entry : m_ledges) {
        const Ledge& ledge = entry.second;
        if (!ledge.ground)
            continue;
        if (!firstGround)
            firstGround = &entry;
        if (ledge.shown && !firstShown)
            firstShown = &entry;
        // Only x is compared, so the pointer's height does not matter.
        if (ledge.shown && !home && pointer && ledge.minX <= pointer->position.x()
            && pointer->position.x() <= ledge.maxX)
            home = &entry;
    }
    home = home ? home : (firstShown ? firstShown : firstGround);
    if (!home)
        return std::nullopt;

    // Room is measured for a level 2 tree, whatever level is planted later.
    const double margin = TreeShape(2).half + spotMargin;
    const Ledge& ground = home->second;
    std::vector<Stretch> stretches;
    const auto dock = m_ledges.find({home->first.screenX, home->first.screenY, LedgeKey::dockId});
    if (dock != m_ledges.end()) {
        const Ledge& dockLedge = dock->second;
        // With a margin of 50, a ground from 0 to 1000 and a dock from 300 to 700, feet may stand
        // at 50 to 250 or 750 to 950. The dock's own top is used only when neither side has room.
        if ((dockLedge.minX - margin) - (ground.minX + margin) > 0)
            stretches.push_back({home, ground.minX + margin, dockLedge.minX - margin});
        if ((ground.maxX - margin) - (dockLedge.maxX + margin) > 0)
            stretches.push_back({home, dockLedge.maxX + margin, ground.maxX - margin});
        if (stretches.empty() && dockLedge.maxX - dockLedge.minX > 2 * margin)
            stretches.push_back({&*dock, dockLedge.minX + margin, dockLedge.maxX - margin});
    }
    // A ground narrower than its two margins has no room for a tree.
    if (stretches.empty() && ground.maxX - margin >= ground.minX + margin)
        stretches.push_back({home, ground.minX + margin, ground.maxX - margin});
    if (stretches.empty())
        return std::nullopt;

    std::optional<Spot> best;
    double bestScore = -1;
    // Keeps the try whose nearest tree is farthest away. With feet at 100 and 500, x = 150 scores
    // 50 and x = 320 scores 180, so 320 wins. Without trees every try ties and the first one
    // stays.
    for (int i = 0; i < spotTries; ++i) {
        const Stretch& stretch = stretches[pick(m_services.random, stretches.size())];
        const double x = m_services.random.uniform(stretch.lo, stretch.hi);
        double score = std::numeric_limits<double>::max();
        for (const auto& tree : m_trees)
            score = std::min(score, std::abs(tree->foot.x - x));
        if (!best || score > bestScore) {
            best = Spot{stretch.ledge->first, x};
            bestScore = score;
        }
    }
    return best;
}

bool ChristmasTrees::arrive(std::int64_t level, std::optional<TreeTopper> topper, const TreeTrims& trims,
    std::uint64_t seed, double x, const QRectF& screenFrame)
{
    if (!m_running || !hasRoom())
        return false;
    // The frame's origin must equal the ledge key's exactly; otherwise the delivery is refused
    // with nothing changed.
    const auto found = m_ledges.find({screenFrame.x(), screenFrame.y(), LedgeKey::groundId});
    if (found == m_ledges.end())
        return false;
    const auto& [key, ledge] = *found;
    // A level from a friend's machine is brought within the six sizes before anything measures
    // by it.
    const std::int64_t size = TreeShape::clampLevel(level);
    const double half = TreeShape(size).half;
    const double lo = ledge.minX + half + deliveryInset;
    const double hi = ledge.maxX - half - deliveryInset;
    // On a ground too narrow for the tree lo exceeds hi, and hi wins; std::clamp would be
    // undefined there.
    x = std::min(hi, std::max(lo, x));
    for (int round = 0; round < deliveryRounds; ++round) {
        const auto near = std::find_if(m_trees.begin(), m_trees.end(),
            [&](const auto& tree) { return overlapShare * tree->shape.half + half > std::abs(tree->foot.x - x); });
        if (near == m_trees.end())
            break;
        const Tree& other = **near;
        // Half widths of 40 standing and 30 arriving give 24 + 30 + 6 = 60, so a tree aimed at 490
        // beside a foot at 500 moves to 440. If the rounds run out, it stands where the last push
        // left it.
        const double apart = overlapShare * other.shape.half + half + deliveryGap;
        x = other.foot.x <= x ? other.foot.x + apart : other.foot.x - apart;
        x = std::min(hi, std::max(lo, x));
    }
    Tree& tree = addTree(size, topper, trims, seed, {x, ledge.top - 1});
    // move() recomputes the foot from support and across each frame, so both must match the x
    // chosen here.
    tree.support = key;
    tree.across = x - ledge.middle;
    tree.growth = deliveryGrowth;
    tree.panel->setRig(0, deliveryGrowth);
    m_rememberedAt = 0;
    m_services.events.capture(u"tree arrived by train"_s);
    return true;
}

void ChristmasTrees::chop(int id)
{
    m_services.events.capture(u"tree chopped"_s);
    closeCard();
    Tree* tree = find(id);
    if (!tree)
        return;
    // Dooming only marks the tree; it stays up until strike() has landed enough blows.
    tree->doomed = true;
    // Off a window top it falls past the others to the dock or the ground.
    if (!tree->support)
        return;
    const auto ledge = m_ledges.find(*tree->support);
    // Without support the tree goes through fall(), which lets a doomed tree land on no raised
    // ledge but the dock.
    if (ledge != m_ledges.end() && ledge->first.id != LedgeKey::dockId && !ledge->second.ground)
        tree->support.reset();
}

void ChristmasTrees::strike(double x)
{
    // The first doomed tree that stands takes the blow, however far x is from it; one still
    // dropping is passed over.
    const auto target = std::find_if(m_trees.begin(), m_trees.end(),
        [](const auto& tree) { return tree->doomed && !tree->felling && tree->support.has_value(); });
    if (target == m_trees.end())
        return;
    Tree& tree = **target;
    ++tree.chops;
    // A foot at 300 struck from 280 gets -1, and animate() later tips the felled tree the same
    // way.
    tree.fallWay = tree.foot.x > x ? -1 : 1;
    tree.tiltSpeed += blowJolt * tree.fallWay;
    if (tree.chops < blowsToFell)
        return;
    tree.felling = true;
    m_rememberedAt = 0;
    if (tree.hidden)
        return;
    const std::optional<QRectF> column = screenArea(tree.foot);
    if (!column)
        return;
    // The point is relative to the screen area's corner, which is passed along with the burst.
    const SnowBurst burst{
        .point = {float(tree.foot.x - column->x()), float(tree.foot.y - column->y() + puffRise * tree.shape.height)},
        .area = fellPuff,
        .velocity = {},
    };
    m_feed.addBurst(burst, QRectF(column->x(), column->y(), 1, 1));
}

void ChristmasTrees::spare()
{
    for (const auto& tree : m_trees) {
        // A tree already felling is past saving. The others need the full three blows if chopped
        // again.
        if (!tree->doomed || tree->felling)
            continue;
        tree->doomed = false;
        tree->chops = 0;
    }
}

} // namespace nivola::trees
