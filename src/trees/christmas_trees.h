#pragma once

#include "deskkit/desk_inhabitant.h"
#include "deskkit/desk_scene.h"
#include "deskkit/desk_screen.h"
#include "deskkit/ledge.h"
#include "platform/global_pointer.h"
#include "platform/vec2.h"
#include "platform/window_owners.h"
#include "trees/layer.h"
#include "trees/saved_tree.h"
#include "trees/tree_look.h"
#include "trees/tree_memory.h"
#include "trees/tree_window.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class AppSettings;
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
class WindowList;
} // namespace nivola::platform

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::trees {

class TreeCards;
class TreeLimitSnowman;

// The Christmas trees standing on the desktop while it snows: on a screen's bottom, the dock or
// another window's top, each in a window of its own. They live in the snow world, which hands
// them the ledges they can stand on and steps them every frame; the user grows,
// dresses, drags, throws and chops them, at most three at a time, and they stand again after a
// relaunch. GUI thread.
class ChristmasTrees final : public QObject, public DeskInhabitant {
    Q_OBJECT
public:
    struct Services {
        Defaults& defaults; // keeps the standing trees
        Clock& clock; // media time of a press
        UsageEvents& events;
        RandomSource& random;
        AppSettings& settings; // whether desk things stay behind windows
        WindowList& windows; // the owners of the windows trees stand on
        std::function<std::optional<GlobalPointer>()> pointer; // read between frames
        std::function<std::vector<DeskScreen>()> screens; // the main screen first
        std::function<std::unique_ptr<TreeWindow>()> makeWindow;
        TreeCards* cards = nullptr; // the tree's dress-up card; none: a click opens no card
        TreeLimitSnowman* limitSnowman = nullptr; // none: the limit is kept without a word
    };

    // One standing tree.
    struct Tree {
        int id = 0; // unique in the process, counting from 1
        std::uint64_t seed = 0; // places the trims; its lowest bit picks the lights that blink first
        std::unique_ptr<TreeWindow> panel;
        TreeLook look;
        TreeShape shape{look.level};
        Vec2d foot; // the bottom middle of the trunk
        Vec2d velocity; // points per second, while falling or thrown
        std::optional<LedgeKey> support; // none while in the air or carried
        double across = 0; // foot.x less the support's middle
        bool hidden = false; // wholly covered, or on a ledge not shown: transparent
        std::vector<QRectF> covers; // windows in front of its ledge, cut out of the panel
        double tilt = 0; // radians about the foot, counter-clockwise
        double tiltSpeed = 0;
        double growth = 1; // a seedling grows to 1; a felled tree shrinks to 0
        bool felling = false;
        double fell = 0; // seconds since it was felled
        double fallWay = 1; // the side a felled tree falls to: +1 left, −1 right
        bool doomed = false; // chopped on its card, waiting for its blows
        int chops = 0;
        bool carried = false; // the snow world carries it to carryPoint
    };

    // Where a new tree may stand.
    struct Spot {
        LedgeKey ledge;
        double x = 0;
    };

    static constexpr int mostTrees = 3;
    // A new tree keeps this far from either end of its stretch of ground: a grown tree's half
    // width and some room.
    static constexpr double spotMargin = 30;
    static constexpr int spotTries = 16;
    // The lights switch groups this often.
    static constexpr double blinkInterval = 0.8;
    // The standing trees are written at most this often.
    static constexpr double rememberInterval = 6;
    // Saved trees wait this long for their dock, and for their window, before standing on the
    // ground.
    static constexpr double dockWait = 6;
    static constexpr double windowWait = 180;

    ChristmasTrees(SnowballFeed& feed, Services services, QObject* parent = nullptr);
    ~ChristmasTrees() override;

    // The ledges trees stand on, as the snow world read them last.
    void setLedges(const Ledges& ledges);
    // Trees come out at media time `now`: the saved ones wait for their ledges.
    void start(double now) override;
    // The standing trees are saved and taken away.
    void stop() override;
    // One frame, at most 0.05 s after the last: the ledges when read anew, the pointer; while
    // the focus is held the trees fade out and stand still.
    void step(const DeskScene& scene) override;
    // Thrown balls fly past the trees.
    bool hit(const FlyingBall& /*ball*/) override { return false; }

    // The user's "grow tree": a seedling on the ground under the pointer, or a refusal at three.
    void grow();
    // Whether one more tree may stand: fewer than mostTrees stand or wait, as for the user's own.
    bool hasRoom() const { return standingCount() < mostTrees; }
    // A tree the train delivers near `x` on the screen of `screenFrame`; false when it was not
    // placed: no ground there, or no room for it.
    bool arrive(std::int64_t level, std::optional<TreeTopper> topper, const TreeTrims& trims, std::uint64_t seed,
        double x, const QRectF& screenFrame);
    // The card's chop: the tree waits for its three blows, on the dock or the ground.
    void chop(int id);
    // The tree `id` goes to a friend: its card closes and it falls, already part way over.
    void sendAway(int id);
    // The tree `id` comes to the front, as the train's elf goes for it.
    void bringToFront(int id);
    // The tree `id` is taken off the desktop unseen, gone at the next step: a tree whose ride on
    // the train is over.
    void vanish(int id);
    // A blow at `x` on the first tree waiting for them.
    void strike(double x);
    // Every tree waiting for its blows and not yet falling stands on, unmarked, its blows
    // forgotten.
    void spare();
    // The snow world carries the tree `id` (none: no tree) at `point`, from this frame on.
    void setCarried(std::optional<int> id, std::optional<Vec2d> point);
    void closeCard();
    // Makes and shows a grown tree standing nowhere yet, its foot at `foot`.
    Tree& addTree(
        std::int64_t level, std::optional<TreeTopper> topper, const TreeTrims& trims, std::uint64_t seed, Vec2d foot);

    // The left button went down on the tree `id`, and up again.
    void press(int id);
    void release(int id);
    // The card's edit of the tree `id`.
    void restyle(int id, const TreeLook& look);

    // Where a new tree would stand now; none without a ground ledge or room on it.
    std::optional<Spot> findSpot();

    // Offered a click on a tree first: true when it took the click.
    std::function<bool(int id)> picker;
    // The card's send to a friend for the tree `id`: none when the train comes, else a text for
    // the card. Empty: the card has no send row.
    std::function<std::optional<QString>(int id)> sender;

    bool running() const { return m_running; }
    const Ledges& ledges() const { return m_ledges; }
    const std::vector<std::unique_ptr<Tree>>& trees() const { return m_trees; }
    const std::vector<SavedTree>& waiting() const { return m_waiting; }
    // The tree whose card is open.
    std::optional<int> cardTree() const { return m_cardTree; }
    bool away() const { return m_away; }

private:
    struct Press {
        int id = 0;
        Vec2d offset; // foot less pointer at the press
        Vec2d start; // the pointer at the press
        bool lifted = false; // the press became a drag
        double at = 0;
    };

    Tree* find(int id);
    int standingCount() const;
    void redraw(Tree& tree);
    void showSeedling(Tree& tree);
    void openCard(Tree& tree, const std::optional<QString>& line);
    QRectF cardArea(Vec2d foot) const;
    // The column above the ground ledge that holds `point`, else the nearest; none without ground.
    std::optional<QRectF> screenArea(Vec2d point) const;

    // The frame.
    void setAway(bool away, double now);
    void move(Tree& tree, const std::optional<Vec2d>& pointer, double dt);
    void fall(Tree& tree, double dt);
    void animate(Tree& tree, double dt);
    void layOut(Tree& tree, const std::optional<Vec2d>& pointer);
    bool dragged(const Tree& tree) const;
    void checkWrite(double now);

    // Saving and bringing back.
    void remember();
    void bringWaiting(double now);
    const Ledges::value_type* resolve(const SavedTree& saved, const WindowOwners& owners, double elapsed) const;
    void restore(const SavedTree& saved, const Ledges::value_type& entry);
    const Ledges::value_type* groundLedge(double screenX, double screenY) const;

    SnowballFeed& m_feed;
    Services m_services;
    TreeMemory m_memory;
    std::vector<std::unique_ptr<Tree>> m_trees; // oldest first
    std::vector<SavedTree> m_waiting;
    double m_waitingSince = 0;
    Ledges m_ledges;
    bool m_running = false;
    int m_refused = 0; // refusals at the limit since the last tree grown or the limit snowman
    double m_rememberedAt = 0; // 0: write at the next check
    double m_blinkAt = 0;
    int m_blinkGroup = 0;
    std::optional<Press> m_pressed;
    std::optional<int> m_cardTree;
    bool m_away = false;
    double m_backAt = 0;
    std::optional<Vec2d> m_carryPoint;
};

} // namespace nivola::trees
