#pragma once

#include "desk/ball.h"
#include "desk/balls_above.h"
#include "desk/layer.h"
#include "desk/outbox_snowman.h"
#include "desk/saved_stack.h"
#include "deskkit/ledge.h"
#include "deskkit/plough_run.h"
#include "platform/vec2.h"
#include "weather/snow_burst.h"

#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace nivola::desk {

// The desk snow world's model: the snowballs and the ledges they rest on, and what they do in
// one frame — rolling, riding, colliding, stacking into snowmen, flying, landing, melting and
// growing. Only numbers: no windows, timers or settings. Whoever shows the world feeds it the
// ledges, screens and pointer each frame and hears what happens outside the numbers through
// `Effects`.
//
// Global screen coordinates in points, y up; speeds in points per second; dt in seconds, at
// most largestFrameTime. GUI thread only.
class SnowWorld {
public:
    // What the world's operations do beyond its own numbers. Each is called during the operation
    // that causes it.
    class Effects {
    public:
        virtual ~Effects() = default;
        // A ball was added to `balls`: give it its panel, lay the panel out and show it in front.
        virtual void ballMade(const Ball& ball) = 0;
        // Bring the panel of the ball with this id to the front.
        virtual void raise(int id) = 0;
        // Throw a puff of snow into the weather of the screen whose frame (global) is `screen`.
        virtual void puff(const QRectF& screen, const SnowBurst& burst) = 0;
        // Report a usage event.
        virtual void capture(const QString& name, const QVariantMap& properties) = 0;
        // A thrown ball flies fast through this place: true when it hit a visitor, which reacts.
        virtual bool hitVisitor(const Ball& ball) = 0;
        // The dragged ball melted: the drag is over, the cursor goes back to the arrow.
        virtual void dragLetGo() = 0;
    };

    // The ball the user drags, and the offset from the pointer to its centre.
    struct Drag {
        int id = 0;
        Vec2d offset;
    };

    // The snowplough's run along one screen's ground or dock this frame.
    using PloughRun = nivola::deskkit::PloughRun;

    // How a stack stands: its height from the bottom of the ball asked about to the top of the
    // topmost ball above it, and that bottom.
    struct StackHeight {
        double height = 0;
        double bottom = 0;
    };

    static constexpr double gravity = 2500; // pt/s², downward
    static constexpr double largestFrameTime = 0.05;
    // No more balls than this are made from snow.
    static constexpr std::size_t mostBalls = 30;
    // Every walk along supports or up a stack stops after this many steps.
    static constexpr int longestWalk = 50;
    // A stack of this many balls or more is a snowman.
    static constexpr std::size_t snowmanBalls = 3;
    // A ball sinks into the one it rests on: its centre stands this share of the sum of both
    // radii above the lower one's.
    static constexpr double stackSpacing = 0.82;
    // A landing as fast as a free fall from this height (points) melts the stack.
    static constexpr double meltingFall = 400;

    explicit SnowWorld(Effects& effects);

    // The world's state, read and written by whoever shows it.
    std::vector<Ball> balls; // in creation order
    Ledges ledges;
    std::vector<QRectF> screens; // the frames of the screens, global
    std::optional<Vec2d> pointer; // none until known
    Vec2d pointerVelocity; // smoothed
    bool pointerPressed = false; // the left button is down
    std::optional<Drag> dragged;
    int nextID = 0; // the id of the next ball; only grows

    // Inputs from the settings and the visitors.
    bool thingsBehindWindows = false; // desk things stand behind other windows
    bool ploughSnowmen = true; // the plough pushes snowmen too, not only balls and pairs
    std::optional<PloughRun> plough; // none while the snowplough is not driving

    // The height of the centre of a ball of this radius resting on `below`.
    static double restHeight(const Ball& below, double radius);

    // The ball with this id, or none.
    Ball* find(int id);
    const Ball* find(int id) const;
    // Whether `upper` rests, through its chain of supports, on the ball with this id.
    bool restsOn(const Ball& upper, int lowerId) const;

    // Stacks.

    // The ball's stack: its bottom ball, then each ball resting on the one before, at most
    // longestWalk balls; empty for a ball not in `balls`. A support naming a missing ball ends
    // the walk down there.
    std::vector<Ball*> stack(const Ball& ball);
    // Which ball rests on which, as the balls stand now.
    BallsAbove ballsAbove() const;
    // Brings the ball's panel to the front, then those of the balls above it, bottom first.
    void raise(const Ball& ball, const BallsAbove& above);
    // A new ball at rest in the air, the classic look on it; without a seed one from its id.
    Ball& makeBall(std::optional<std::uint64_t> seed, Vec2d center, double radius);
    // Builds a saved or received snowman on a ledge, clamped to the ledge's ends; nothing for a
    // stack without balls or with a radius out of bounds or too many balls.
    void placeStack(const SavedStack& saved, const LedgeKey& key, const Ledge& ledge);
    // A snowman let go from the user's hand is set down where it can stand: it comes down onto
    // the highest ledge under it with room for it, or the nearest one beside when none under it
    // has. When the ledge under it has no room for it, or the fall would melt it, it is put
    // straight onto the ledge it can stand on; true then. Nothing for a smaller stack.
    bool setDown(Ball& base);
    // Marks the ball gone with a puff of snow where it stood (none when hidden or off every
    // screen); a dragged ball is let go.
    void meltBall(Ball& ball);
    // meltBall for every ball of its stack, bottom first.
    void meltStack(const Ball& ball);
    // The stack standing on a ledge with this ball at its bottom, when it has two balls or more.
    std::optional<OutboxSnowman> sendableSnowman(const Ball& ball);
    std::vector<OutboxSnowman> sendableSnowmen();

    // Physics.

    // The ledge the bottom of the ball's stack rests on; none in the air or when a link or the
    // ledge is missing.
    const Ledge* baseLedge(const Ball& ball) const;
    StackHeight stackHeight(const Ball& ball, const BallsAbove& above) const;
    // How many balls the ball rests on, down to the bottom of its stack.
    int stackDepth(const Ball& ball) const;
    // The ball is the bottom of a snowman: it stands firm on its ledge, which carries it wherever
    // and however fast it moves, without a hop.
    bool standsFirm(const Ball& ball, const BallsAbove& above) const;
    // One frame of every ball, lowest first, except those gone or set aside (`stashed`); then
    // collisions and the snowmen's dress. Gone balls stay in `balls` for the caller to remove.
    void step(double dt, const std::set<int>& stashed);
    // One frame of one ball.
    void moveBall(Ball& ball, const BallsAbove& above, double dt);
    // Keeps a resting ball with its ledge's motion, hopping when the ledge drops away; false
    // when the ball left the ledge (another ledge caught it, or it melted landing back).
    bool ride(Ball& ball, const Ledge& ledge, const LedgeKey& key, const BallsAbove& above, double dt);
    // Pushes apart the balls that overlap on the same ledge.
    void collideOnLedges(const BallsAbove& above);
    void separateOnLedge(Ball& a, Ball& b, double overlap, const BallsAbove& above);
    // The two top balls of every snowman become its head and body in its base's look; every other
    // ball is plain.
    void dressStacks(const BallsAbove& above);

    // Flight and growth.

    // One frame of a ball in the air: gravity, thrown hits, landing on a ball, a ledge or a
    // screen's bottom, leaving the screens.
    void fly(Ball& ball, const BallsAbove& above, double dt);
    // Adds gathered snow of this area (square points) to the ball, within the room above its ledge.
    void grow(Ball& ball, double area);
    // Turns gathered snow at a point into a new ball, on the ledge under it when there is one;
    // nothing when the room there is too low or mostBalls exist.
    void startBall(Vec2d point, double area);

private:
    // A ball with the fields of a new one, added to `balls` without telling Effects.
    Ball& addBall(std::optional<std::uint64_t> seed, Vec2d center, double radius);
    // The ball loses its support and stops rising.
    static void fall(Ball& ball);
    // Takes the ledge's covers; hidden when the ledge is not shown or a cover hides the whole ball.
    static void coverBy(Ball& ball, const Ledge& ledge);
    // Whether a ball carrying others is kept off this ledge: with things behind windows only
    // single balls land on window tops (a stack standing there already stays).
    bool keptOff(const Ball& ball, const Ledge& ledge, const BallsAbove& above) const;
    // A landing at this vertical speed melts the stack.
    static bool meltsLanding(double verticalSpeed);
    // The moves of a resting ball after its ride: rolling, the pointer's and the plough's pushes.
    void roll(Ball& ball, const Ledge& ledge, const LedgeKey& key, const BallsAbove& above, double dt);
    // The parts of flight; the first two tell whether the flight step ends there.
    enum class Landing { none, landed, melted };
    bool hitWhileThrown(Ball& ball);
    bool landOnBall(Ball& ball, const BallsAbove& above, double oldY);
    Landing landOnLedge(Ball& ball, const BallsAbove& above, double oldY, double dt);
    Landing landOnFloor(Ball& ball);
    // The highest ledge whose top the bottom of the ball (and its stack) passed going down from
    // oldBottom to newBottom, where it can stand and may land; when hopping off a ridden ledge,
    // only ledges above that one.
    const Ledges::value_type* crossedLedge(const Ball& ball, const BallsAbove& above, double oldBottom,
        double newBottom, double dt, const LedgeKey* ridden) const;
    // Every landing clears `thrown`; a hard one melts the stack.
    Landing touchDown(Ball& ball);
    void leaveScreens(Ball& ball, double dt);

    Effects& m_effects;
    BallsAbove m_above; // step's map, kept for its capacity
    std::vector<std::pair<int, Ball*>> m_order; // step's order by depth, kept for its capacity
};

} // namespace nivola::desk
