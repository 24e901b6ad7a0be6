/*
 * Runs the life of the desktop's trees between start and stop: it grows them, turns clicks into
 * cards or drags, applies the card's edits and lets a carrier move them. grow finds a spot on the
 * ledges set before, has addTree make the tree with its window, and opens the card. The window
 * reports presses back through press and release, and the card reports edits through restyle, chop
 * and closeCard. These callbacks hold a tree's id and a QPointer instead of plain references, so a
 * late call finds nothing when the tree or this object is gone. Coordinates have y pointing up.
 */
#include "trees/christmas_trees.h"

#include "core/language_choice.h"
#include "core/random_source.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/layer.h"
#include "trees/tree_cards.h"
#include "trees/tree_limit_snowman.h"

#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::trees {

using namespace Qt::StringLiterals;

namespace {

// A grown seedling: its size, topper and trims.
constexpr std::int64_t seedlingLevel = 2;
constexpr double seedlingGrowth = 0.01;
// Seeds of new trees are drawn from 1 to this.
constexpr double largestSeed = 0xFFFFFFFF;
// The card stands this far beside the tree, and this far inside its screen's free area.
constexpr double cardGap = 18;
constexpr double cardInset = 8;
// Both are measured to the card itself: its lower edge stays this far above the area's lowest
// edge, and its upper edge the next value below the highest.
constexpr double cardAboveBottom = 70;
constexpr double cardBelowTop = 40;
// The card stands this share of the tree's height above its foot.
constexpr double cardRise = 0.25;
// A screen whose left edge is this close to a ground column's is that column's screen.
constexpr double screenMatch = 1;
// A tree whose size changes wobbles this much.
constexpr double resizeWobble = 1.4;
// A ground column reaches this far below the ground and this high above it.
constexpr double columnDrop = 5;
constexpr double columnHeight = 10000;

// The id of the next tree: counted across starts and stops, as long as the process lives.
int g_lastTreeId = 0;

// Sorted, so the same set of trims gives the same text in whatever order it is walked; no trims
// give an empty text.
QString trimsText(const TreeTrims& trims)
{
    QStringList names;
    for (const TreeTrim trim : trims)
        names.push_back(QString::fromUtf8(caseName(trim)));
    names.sort();
    return names.join(u',');
}

} // namespace

// m_memory reads from m_services, not from the argument that was moved away. This relies on
// m_services being declared before m_memory, as members are built in that order.
ChristmasTrees::ChristmasTrees(SnowballFeed& feed, Services services, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
    , m_services(std::move(services))
    , m_memory(m_services.defaults)
{
}

ChristmasTrees::~ChristmasTrees() = default;

// Trees name their ledge by key, so replacing the map leaves no dangling pointer, but a tree's key
// may be missing from the new map.
void ChristmasTrees::setLedges(const Ledges& ledges)
{
    m_ledges = ledges;
}

void ChristmasTrees::start(double now)
{
    // A second start would read the saved trees again and replace those still waiting.
    if (m_running)
        return;
    m_running = true;
    m_waiting = m_memory.read();
    m_waitingSince = now;
    // Counts as a write just made, so the first one isn't due at once.
    m_rememberedAt = now;
    m_blinkAt = now;
}

void ChristmasTrees::stop()
{
    if (!m_running)
        return;
    // Saving comes first, because the lines below empty the lists of standing and waiting trees.
    remember();
    m_running = false;
    closeCard();
    m_pressed.reset();
    m_trees.clear();
    m_waiting.clear();
    m_ledges.clear();
}

// Null when no tree has this id. The pointer survives growth of m_trees, since the vector holds
// unique_ptrs, but not the removal of its tree.
ChristmasTrees::Tree* ChristmasTrees::find(int id)
{
    const auto it = std::find_if(m_trees.begin(), m_trees.end(), [id](const auto& tree) { return tree->id == id; });
    return it == m_trees.end() ? nullptr : it->get();
}

// Felled trees leave room at once; saved trees still waiting for their place take theirs.
int ChristmasTrees::standingCount() const
{
    // With two trees standing, one falling and one waiting this gives 3, so no further tree may
    // grow. A doomed tree counts until it is felled.
    const auto standing
        = std::count_if(m_trees.begin(), m_trees.end(), [](const auto& tree) { return !tree->felling; });
    return int(standing) + int(m_waiting.size());
}

void ChristmasTrees::grow()
{
    // Recorded before the checks, so refused and ignored requests count too; the number includes
    // trees that are falling.
    m_services.events.capture(u"tree grown"_s, {{u"standing"_s, int(m_trees.size())}});
    if (!m_running || m_ledges.empty())
        return;
    if (standingCount() < mostTrees) {
        m_refused = 0;
        const std::optional<Spot> spot = findSpot();
        if (!spot)
            return;
        // at() throws for an unknown key, so the spot must come from the ledges held right now.
        const Ledge& ledge = m_ledges.at(spot->ledge);
        const double drawn = std::floor(m_services.random.uniform(0, largestSeed));
        // Keeps the seed within 1 to 0xFFFFFFFF even if the draw returns its upper end: 0 becomes
        // 1, and 4294967295 is first cut to 4294967294, then raised to 4294967295.
        const auto seed = std::uint64_t(std::clamp(drawn, 0.0, largestSeed - 1)) + 1;
        Tree& tree = addTree(
            seedlingLevel, TreeTopper::star, {TreeTrim::baubles, TreeTrim::lights}, seed, {spot->x, ledge.top - 1});
        // addTree leaves the tree standing nowhere, so it is tied to its ledge here. The distance
        // from the ledge's middle lets it keep its place when the ledge moves.
        tree.support = spot->ledge;
        tree.across = spot->x - ledge.middle;
        tree.growth = seedlingGrowth;
        // addTree has already posed the window at full growth, so the small size has to be set
        // again.
        showSeedling(tree);
        openCard(tree, std::nullopt);
        m_rememberedAt = 0;
        return;
    }
    // The first refusal opens a card with one text, the second with another, and the third shows
    // the snowman and starts over at 0. mostTrees serves here as the number of refusals as well.
    ++m_refused;
    if (m_refused >= mostTrees) {
        m_refused = 0;
        if (m_services.limitSnowman)
            m_services.limitSnowman->show();
        return;
    }
    // Searched from the back, as the oldest tree comes first. There may be no match, for example
    // when the places are taken by trees still waiting; then no card opens.
    const auto newest = std::find_if(
        m_trees.rbegin(), m_trees.rend(), [](const auto& tree) { return !tree->felling && !tree->doomed; });
    if (newest == m_trees.rend())
        return;
    const Strings::Tree& texts = strings(currentLanguage()).tree;
    openCard(**newest, m_refused == 1 ? texts.threesPlenty : texts.stillThree);
}

ChristmasTrees::Tree& ChristmasTrees::addTree(
    std::int64_t level, std::optional<TreeTopper> topper, const TreeTrims& trims, std::uint64_t seed, Vec2d foot)
{
    auto made = std::make_unique<Tree>();
    Tree& tree = *made;
    tree.id = ++g_lastTreeId;
    tree.seed = seed;
    tree.look = TreeLook{level, topper, trims};
    // The member's default shape was built from the default look, so it must be rebuilt for the
    // real level.
    tree.shape = TreeShape(level);
    tree.foot = foot;
    tree.panel = m_services.makeWindow();
    tree.panel->pressed = [self = QPointer(this), id = tree.id] {
        if (self)
            self->press(id);
    };
    // Takes the id from the press instead of its own, so the tree that was pressed is the one let
    // go.
    tree.panel->released = [self = QPointer(this)] {
        if (self && self->m_pressed)
            self->release(self->m_pressed->id);
    };
    m_trees.push_back(std::move(made));
    tree.panel->layOut(tree.foot, tree.shape, {}, false, false);
    redraw(tree);
    tree.panel->raise();
    return tree;
}

void ChristmasTrees::redraw(Tree& tree)
{
    tree.panel->show(tree.shape, tree.look);
    tree.panel->setRig(tree.tilt, tree.growth);
    // The seed's lowest bit shifts the group, so trees with odd and even seeds blink in turn: in
    // group 1, seed 7 gives 0 and seed 8 gives 1.
    tree.panel->blink(int((std::uint64_t(m_blinkGroup) + tree.seed % 2) % 2));
}

void ChristmasTrees::showSeedling(Tree& tree)
{
    tree.panel->layOut(tree.foot, tree.shape, {}, false, false);
    tree.panel->setRig(0, tree.growth);
}

void ChristmasTrees::openCard(Tree& tree, const std::optional<QString>& line)
{
    m_services.events.capture(u"tree card opened"_s, {{u"note"_s, line ? u"limit"_s : u"none"_s}});
    closeCard();
    if (!m_services.cards)
        return;
    const int id = tree.id;
    TreeCards::Callbacks callbacks{
        .changed =
            [self = QPointer(this), id](const TreeLook& look) {
                if (self)
                    self->restyle(id, look);
            },
        .chop =
            [self = QPointer(this), id] {
                if (self)
                    self->chop(id);
            },
        .close =
            [self = QPointer(this)] {
                if (self)
                    self->closeCard();
            },
        .send = {},
    };
    // Decided when the card opens. The callback looks at sender again, since it may have been
    // cleared by then.
    if (sender) {
        // The card closes once the train comes for the tree.
        callbacks.send = [self = QPointer(this), id]() -> std::optional<QString> {
            if (!self || !self->sender)
                return std::nullopt;
            std::optional<QString> why = self->sender(id);
            if (!why)
                self->closeCard();
            return why;
        };
    }
    // The card is opened before it is placed, because its size is known only then.
    const QSizeF size = m_services.cards->open(tree.look, line, std::move(callbacks));
    const QRectF area = cardArea(tree.foot);
    const double half = tree.shape.half;
    // To the right of the tree if it fits, else to the left. In an area from 0 to 1000, with the
    // foot at 900, half 30 and width 240, 948 would end past 992, so x becomes 612.
    double x = tree.foot.x + half + cardGap;
    if (x + size.width() > area.right() - cardInset)
        x = std::max(area.left() + cardInset, tree.foot.x - half - cardGap - size.width());
    double y = std::max(tree.foot.y + cardRise * tree.shape.height, area.top() + cardAboveBottom);
    // y up: the area's top() is its lowest edge.
    y = std::min(y, area.bottom() - size.height() - cardBelowTop);
    m_services.cards->moveTo({x, y});
    m_cardTree = id;
}

// The free area of the screen the tree stands on, else of the main screen.
QRectF ChristmasTrees::cardArea(Vec2d foot) const
{
    const std::vector<DeskScreen> screens = m_services.screens();
    // Ledges and screens share no key, so they are matched by their left edges.
    if (const std::optional<QRectF> column = screenArea(foot)) {
        for (const DeskScreen& screen : screens) {
            if (std::abs(screen.frame.x() - column->x()) <= screenMatch)
                return screen.visible;
        }
    }
    return screens.empty() ? QRectF() : screens.front().visible;
}

std::optional<QRectF> ChristmasTrees::screenArea(Vec2d point) const
{
    std::optional<QRectF> nearest;
    double nearestDistance = std::numeric_limits<double>::max();
    for (const auto& [key, ledge] : m_ledges) {
        if (!ledge.ground)
            continue;
        // The drop below the ground matters: a seedling's foot is set 1 under the ledge's top and
        // must still lie inside its column.
        const QRectF column(ledge.minX, ledge.top - columnDrop, ledge.maxX - ledge.minX, columnHeight);
        if (holds(column, point))
            return column;
        const double distance = std::abs(column.center().x() - point.x);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = column;
        }
    }
    return nearest;
}

// Does nothing to the cards when no card is open, so callers needn't check first.
void ChristmasTrees::closeCard()
{
    if (m_cardTree && m_services.cards)
        m_services.cards->close();
    m_cardTree.reset();
}

void ChristmasTrees::press(int id)
{
    const Tree* tree = find(id);
    if (!tree || tree->doomed)
        return;
    const std::optional<GlobalPointer> pointer = m_services.pointer();
    if (!pointer)
        return;
    const Vec2d at{pointer->position.x(), pointer->position.y()};
    // The offset keeps the grip: with the foot at (300, 100) and the pointer at (310, 150) it is
    // (-10, -50), and adding it to a later pointer gives the new foot.
    m_pressed = Press{id, tree->foot - at, at, false, m_services.clock.now()};
}

void ChristmasTrees::release(int id)
{
    if (!m_pressed || m_pressed->id != id)
        return;
    // Copied and cleared first, so the press is over whichever way this ends.
    const Press was = *m_pressed;
    m_pressed.reset();
    Tree* tree = find(id);
    if (!tree)
        return;
    // A drag ends here and never counts as a click. With y up, a speed of (500, -200) becomes
    // (100, -60), and (500, 200) becomes (100, 0).
    if (was.lifted) {
        // Thrown: a little of the hand's sideways speed, less of a downward one, none upward.
        tree->velocity = {0.2 * tree->velocity.x, 0.3 * std::min(tree->velocity.y, 0.0)};
        tree->panel->setGrabbing(false);
        return;
    }
    // A tree clicked while the train waits for something to carry goes aboard.
    if (picker && picker(id))
        return;
    // A click on the tree whose card is open closes it; with no card open the comparison is false.
    if (m_cardTree == id)
        closeCard();
    else
        openCard(*tree, std::nullopt);
}

void ChristmasTrees::restyle(int id, const TreeLook& look)
{
    Tree* tree = find(id);
    if (!tree)
        return;
    m_services.events.capture(u"tree restyled"_s,
        {{u"topper"_s, look.topper ? QString::fromUtf8(caseName(*look.topper)) : u"nil"_s},
            {u"trims"_s, trimsText(look.trims)}});
    // Compared before the look is replaced; afterwards the two levels would be equal.
    const bool resized = look.level != tree->look.level;
    tree->look = look;
    if (resized) {
        tree->shape = TreeShape(look.level);
        tree->panel->layOut(tree->foot, tree->shape, tree->covers, tree->hidden, false);
        tree->tiltSpeed += resizeWobble;
    }
    redraw(*tree);
    m_rememberedAt = 0;
}

void ChristmasTrees::setCarried(std::optional<int> id, std::optional<Vec2d> point)
{
    m_carryPoint = point;
    // Goes through all the trees, so passing another id or none also releases the one carried
    // before.
    for (const auto& tree : m_trees) {
        const bool carried = id && tree->id == *id;
        // True just when the carrying begins, so the card closes and the window comes forward
        // once, not on each call.
        if (carried && !tree->carried) {
            closeCard();
            tree->panel->raise();
        }
        tree->carried = carried;
        if (carried && point) {
            // Where the carrier is in this frame, not where it was at the trees' last step.
            tree->foot = *point;
            tree->support.reset();
            tree->panel->layOut(tree->foot, tree->shape, {}, false, false);
        }
    }
}

} // namespace nivola::trees
