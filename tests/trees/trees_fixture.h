#pragma once

#include "core/core_fixtures.h"
#include "core/random_source.h"
#include "platform/null_desktop.h"
#include "platform/window_list.h"
#include "support/given_desktop.h"
#include "support/layer.h"
#include "support/manual_compositor.h"
#include "support/seeded_random.h"
#include "trees/christmas_trees.h"
#include "trees/tree_cards.h"
#include "trees/tree_limit_snowman.h"
#include "weather/snowball_feed.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nivola::test {

// What a tree's window was last told.
class RecordedTreeWindow final : public TreeWindow {
public:
    explicit RecordedTreeWindow(int& closed)
        : m_closed(closed)
    {
    }
    ~RecordedTreeWindow() override { ++m_closed; }
    RecordedTreeWindow(const RecordedTreeWindow&) = delete;
    RecordedTreeWindow& operator=(const RecordedTreeWindow&) = delete;

    void show(const TreeShape& shown, const TreeLook& look) override
    {
        shownLevel = shown.level;
        shownLook = look;
    }
    void blink(int group) override { lit = group; }
    void setRig(double rigTilt, double rigScale) override
    {
        tilt = rigTilt;
        scale = rigScale;
        ++rigs;
    }
    void layOut(
        Vec2d at, const TreeShape& laidOut, const std::vector<QRectF>& cut, bool transparent, bool mouse) override
    {
        foot = at;
        shape = laidOut;
        covers = cut;
        hidden = transparent;
        takesMouse = mouse;
    }
    // The tree's body, from its foot up to its tip, stands for what it draws.
    bool showsAt(Vec2d point) override
    {
        return std::abs(point.x - foot.x) <= shape.half && point.y >= foot.y && point.y <= foot.y + shape.height;
    }
    void fadeTo(double to, double /*seconds*/) override
    {
        opacity = to;
        takesMouse = false;
    }
    void raise() override { ++raised; }
    void setGrabbing(bool grab) override { grabbing = grab; }

    std::int64_t shownLevel = -1;
    TreeLook shownLook;
    int lit = -1;
    double tilt = 0;
    double scale = 0;
    int rigs = 0;
    Vec2d foot;
    TreeShape shape{TreeShape::smallest};
    std::vector<QRectF> covers;
    bool hidden = false;
    bool takesMouse = false;
    double opacity = 1;
    int raised = 0;
    bool grabbing = false;

private:
    int& m_closed;
};

// The tree cards opened and closed, in order.
class RecordedTreeCards final : public TreeCards {
public:
    QSizeF open(const TreeLook& look, const std::optional<QString>& line, Callbacks given) override
    {
        opened.push_back({look, line});
        callbacks = std::move(given);
        isOpen = true;
        return size;
    }
    void moveTo(QPointF origin) override { at = origin; }
    void close() override { isOpen = false; }

    struct Opened {
        TreeLook look;
        std::optional<QString> line;
    };
    std::vector<Opened> opened;
    Callbacks callbacks;
    bool isOpen = false;
    QSizeF size{300, 400};
    QPointF at;
};

class CountedLimitSnowman final : public TreeLimitSnowman {
public:
    void show() override { ++shown; }
    int shown = 0;
};

// The trees on one 1920 × 1080 screen at the origin (and others where a test adds them), with
// the settings, the clock, the pointer and the windows of the test.
class TreesTest : public SettingsTest {
protected:
    static constexpr double frame = 1.0 / 60;
    inline static const LedgeKey ground{0, 0, LedgeKey::groundId};
    inline static const LedgeKey dock{0, 0, LedgeKey::dockId};
    // The top of the window with id 77.
    inline static const LedgeKey onTop{0, 0, 77};

    void SetUp() override { launch(); }

    // A new controller over the same defaults, as after a relaunch; started at the clock's time.
    ChristmasTrees& start()
    {
        cards = RecordedTreeCards();
        trees.reset();
        trees = std::make_unique<ChristmasTrees>(feed,
            ChristmasTrees::Services{
                .defaults = stored(),
                .clock = m_clock,
                .events = events(),
                .random = random,
                .settings = settings(),
                .windows = windows,
                .pointer = [this] { return pointer; },
                .screens = [this] { return screens; },
                .makeWindow = [this] { return std::make_unique<RecordedTreeWindow>(closedWindows); },
                .cards = &cards,
                .limitSnowman = &limitSnowman,
            });
        trees->start(m_clock.now());
        return *trees;
    }

    // The bottom of a screen whose frame starts at (x, y) and is `width` wide.
    static Ledge groundOf(double x, double width, double y = 0)
    {
        Ledge ledge{x, x + width, y + 5, x + width / 2};
        ledge.shown = true;
        ledge.ground = true;
        ledge.room = std::numeric_limits<double>::max();
        return ledge;
    }
    // A window's or the dock's top edge from minX to maxX at `top`.
    static Ledge topOf(double minX, double maxX, double top, double room = 800)
    {
        Ledge ledge{minX, maxX, top, (minX + maxX) / 2};
        ledge.shown = true;
        ledge.room = room;
        ledge.onWindow = true;
        return ledge;
    }
    // The ground of the test's screen, and these.
    static Ledges withGround(Ledges ledges = {})
    {
        ledges.emplace(ground, groundOf(0, 1920));
        return ledges;
    }

    void pointAt(Vec2d at, bool down = false) { pointer = GlobalPointer{QPointF(at.x, at.y), down}; }
    void frames(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_clock.advance(frame);
            const VisitScreens noScreens;
            const std::vector<Obstacle> noObstacles;
            trees->step({
                .now = m_clock.now(),
                .dt = frame,
                .focusHeld = focusHeld,
                .pointer = pointer,
                .screens = noScreens,
                .ledges = trees->ledges(),
                .obstacles = noObstacles,
            });
        }
    }
    void seconds(double span) { frames(int(std::lround(span / frame))); }

    // A grown tree standing on `ledge` at x.
    ChristmasTrees::Tree& standing(const LedgeKey& key, double x, std::uint64_t seed = 7)
    {
        const Ledge& ledge = trees->ledges().at(key);
        ChristmasTrees::Tree& tree = trees->addTree(2, TreeTopper::star, {TreeTrim::lights}, seed, {x, ledge.top - 1});
        tree.support = key;
        tree.across = x - ledge.middle;
        return tree;
    }
    ChristmasTrees::Tree& tree(std::size_t index) const { return *trees->trees().at(index); }
    static RecordedTreeWindow& window(const ChristmasTrees::Tree& tree)
    {
        return static_cast<RecordedTreeWindow&>(*tree.panel);
    }

    SnowballFeed feed;
    SeededRandom random{20};
    GivenWindows windows;
    std::optional<GlobalPointer> pointer;
    std::vector<DeskScreen> screens{{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050)}};
    RecordedTreeCards cards;
    CountedLimitSnowman limitSnowman;
    int closedWindows = 0;
    bool focusHeld = false;
    std::unique_ptr<ChristmasTrees> trees;
};

} // namespace nivola::test
