#pragma once

#include "desk/layer.h"
#include "desk/saved_stack.h"
#include "desk/snow_world.h"
#include "desk/snowman_memory.h"
#include "deskkit/desk_boards.h"
#include "deskkit/desk_clock.h"
#include "deskkit/desk_inhabitant.h"
#include "deskkit/desk_scene.h"
#include "kit/figure/figure_window.h"
#include "platform/coordinate_space.h"
#include "platform/window_owners.h"
#include "snowman/sent_snowman.h"
#include "weather/snowball_feed.h"

#include <QObject>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace nivola::core {
class AppSettings;
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Defaults;
class InputState;
} // namespace nivola::platform

namespace nivola::desk {

class DressCards;
class SnowballPanel;

// The desk snow world while it snows: the snowballs and snowmen on the desktop, each in a panel
// on the board its screen and level share, stepped sixty times a second over the model
// (`SnowWorld`) from what the weather reports to the feed: the screens, the window tops and docks
// as ledges, the snow gathered. It is rebuilt whenever the shown weather changes, keeps the
// standing snowmen across launches, lets the user gather, drag, throw and stack balls, and
// publishes each frame one `DeskScene` to the inhabitants registered with it. GUI thread only.
class Snowballs final : public QObject, private SnowWorld::Effects {
    Q_OBJECT
public:
    struct Services {
        AppSettings& settings;
        Defaults& defaults; // keeps the standing snowmen
        Clock& clock; // media time
        DeskClock& frames; // the desk's frames, while it snows
        UsageEvents& events;
        AttentionQueue& attention;
        InputState& input; // the pointer and the desktop's left button
        WindowList& windows; // the owners of the windows snowmen stand on
        std::function<CoordinateSpace()> coordinates; // the screens as they are now
        FigureWindow::Services figures; // every ball's panel stands on them
        DressCards* cards = nullptr; // the snowman's dress-up card; none: a click opens no card
    };

    // Snow within a ball's radius plus this is caught by the ball.
    static constexpr double catchMargin = 14;
    // Balls set aside while the attention is held fade over this time, and move again this long
    // after it is given back.
    static constexpr double fadeTime = 0.4;
    static constexpr double unstashDelay = 0.45;
    // Saved snowmen whose place does not show up within this time are given up.
    static constexpr double longestWait = 180;
    // The standing snowmen are written at most this often.
    static constexpr double rememberInterval = 3;
    // The puff under a snowman put down by the train.
    static constexpr float arrivalPuffArea = 220; // square points
    static constexpr double arrivalPuffLift = 10; // above the ground, for a snowman without balls
    // Riders glide onto the wagon: each frame this share of the way left stays, and below this
    // many points the glide is over.
    static constexpr double glideKept = 0.9;
    static constexpr double glideSnap = 0.2;

    // Builds the world for the shown weather at once; the owner then registers its inhabitants.
    explicit Snowballs(Services services, QObject* parent = nullptr);
    ~Snowballs() override;

    // The exchange with the weather, which the weather controller reports to.
    SnowballFeed& feed() { return m_feed; }
    // Something else that lives on the desktop, stepped after those registered before it; it
    // outlives the world. When the world already runs, it starts at once.
    void addInhabitant(DeskInhabitant& inhabitant);

    // The world runs: the shown weather is snow.
    bool running() const { return m_frames != nullptr; }
    // The screens' coordinates as the last reading of the screens found them.
    const CoordinateSpace& space() const { return m_space; }
    // The model: the balls, the ledges and the screens.
    const SnowWorld& world() const { return m_world; }
    // Saved snowmen still waiting for their place to show up.
    const std::vector<SavedStack>& waiting() const { return m_waiting; }
    // The screens of the last reading as the visitors see them.
    const VisitScreens& visitScreens() const { return m_screens; }
    // The panel of the ball with this id; none for a ball that is gone.
    const SnowballPanel* panelOf(int id) const;
    // The boards the balls stand on, which the other figures of their places share; they outlive
    // the world's figures, and the world commits them each frame.
    DeskBoards& boards() { return m_boards; }

    // Every ball of the stack holding the ball with this id disappears in puffs of snow; a
    // dragged one is let go. Nothing for a ball that is gone.
    void meltStack(int id);

    // The left button went down over the ball with this id, and up again: grabbing, clicking a
    // snowman, dragging, throwing and dropping.
    void press(int id);
    void release();

    // The elves leave a snowman standing on the ground of the screen with this frame, its bottom
    // ball's middle at x; none when that screen has no ground.
    void elvesBuilt(const SentSnowman& snowman, double x, const QRectF& screen);
    // Whether this many balls more may stand: no more than the user may make, mostBalls in all,
    // the train's riders not counted.
    bool roomFor(std::size_t balls) const;
    // A friend's snowman the train puts down on the ground of that screen, with a puff of snow;
    // false when that screen has no ground or the desk no room for it.
    bool snowmanArrived(const SentSnowman& snowman, double x, const QRectF& screen);

    // The train's riders, bottom first: the snowman aboard its wagon, which follows the train's
    // carry point and takes no clicks.
    const std::vector<int>& riders() const { return m_riders; }
    // The standing snowman on this bottom ball boards the wagon: it glides from where it stands
    // onto `carryPoint`, or stands there at once without one.
    void boardStack(int baseId, std::optional<Vec2d> carryPoint);
    // The standing snowman on this bottom ball comes to the front, as the train's elf goes for it.
    void raiseSnowman(int baseId);
    // A friend's snowman built aboard, its bottom ball standing on `carryPoint`; nothing for one
    // that cannot stand.
    void loadRiders(const SentSnowman& snowman, Vec2d carryPoint);
    // One frame of the ride: the riders stand on `carryPoint`, what is left of their glide shrunk.
    void rideTrain(Vec2d carryPoint);
    // The riders vanish, without a puff; a dragged one is let go.
    void dropRiders();

    // Offered a click on a snowman (its bottom ball's id) first: true when it took the click.
    std::function<bool(int baseId)> picker;
    // The card's send to a friend for the snowman on this bottom ball: none when the train
    // comes, else a text for the card. Empty: the card has no send row.
    std::function<std::optional<QString>(int baseId)> sender;

private:
    // A heap of gathered snow that is not a ball's yet.
    struct Seed {
        double area = 0;
        Vec2d point;
        double at = 0;
    };
    // A press on a snowman, which opens its card unless the pointer moves first.
    struct Press {
        int id = 0;
        Vec2d at;
    };
    using ScreenOrigin = std::pair<double, double>;

    // Building and stopping the world.
    void rebuild(bool isSnow);
    void decideSavedSnowmen(bool isSnow);
    void clearSnowballs();
    void closeAllPanels();
    void followFocus();
    void hideStashed();
    void showStashed();
    bool focusHeld() const;

    // The frame.
    void tick(const DeskFrame& frame);
    void readScreens(const std::vector<SnowWatcher::Screen>& screens, double now);
    Ledges readLedges(const std::vector<SnowWatcher::Screen>& screens, double now, double interval);
    void readVisitScreens(const std::vector<SnowWatcher::Screen>& screens);
    void restoreWaiting(double now);
    void trackPointer(const DeskFrame& frame, double dt);
    void startPressedDrag();
    void gatherSnow(const std::vector<SnowballFeed::Gathered>& gathered, double now);
    void stashBalls();
    void stepInhabitants(const DeskFrame& frame, double dt, bool held, bool screensRead);
    void stepBalls(double dt);
    void checkDressCard();
    void exchange();

    // The ground ledge of the screen with this frame, if it has one.
    std::optional<Ledges::value_type> groundOf(const QRectF& screen) const;
    // Builds `snowman` on that ground.
    void standOnGround(const SentSnowman& snowman, double x, const QRectF& screen, const Ledges::value_type& ground);

    // Remembering the standing stacks.
    void rememberStacks(double now);
    std::optional<Ledges::value_type> ledgeForPlace(
        const SavedStack& saved, const WindowOwners& owners, double waited) const;

    // Handling.
    void startDrag(Ball& ball);
    void endDrag();
    // True when it was put on a free ball under it.
    bool dropOnBall(Ball& ball);
    // Shows the closed hand over the ball `id` while it is dragged.
    void grabbing(int id, bool grabbing);
    void raiseStack(const Ball& ball);
    void openCard(int baseId);
    void closeDressCard();

    // Panels.
    void layOutPanel(const Ball& ball);
    SnowballPanel* panel(int id);

    // SnowWorld::Effects.
    void ballMade(const Ball& ball) override;
    void raise(int id) override;
    void puff(const QRectF& screen, const SnowBurst& burst) override;
    void capture(const QString& name, const QVariantMap& properties) override;
    bool hitVisitor(const Ball& ball) override;
    void dragLetGo() override;

    Services m_services;
    SnowballFeed m_feed;
    SnowWorld m_world{*this};
    SnowmanMemory m_memory;
    CoordinateSpace m_space;
    std::vector<DeskInhabitant*> m_inhabitants; // in stepping order
    DeskBoards m_boards{m_services.figures, m_space}; // outlives the panels
    std::map<int, std::unique_ptr<SnowballPanel>> m_panels; // by ball id
    std::unique_ptr<DeskClock::Listening> m_frames; // none while the world is stopped
    double m_tickedAt = 0;
    double m_lastRead = 0;
    std::map<ScreenOrigin, double> m_dockSeenAt;
    VisitScreens m_screens;
    std::optional<Seed> m_seed;
    std::set<int> m_stashed; // balls set aside while the attention is held
    double m_unstashAt = std::numeric_limits<double>::max();
    bool m_launched = false;
    bool m_paused = false; // the last rebuild stopped the world only because effects are paused
    std::vector<SavedStack> m_waiting;
    double m_waitingSince = 0;
    double m_rememberedAt = 0; // 0: write at the next chance
    std::optional<Press> m_pressedToDress;
    std::optional<int> m_dressedID; // the base of the snowman whose card is open
    std::vector<int> m_riders; // bottom first
    std::vector<Vec2d> m_rideOffsets; // each rider's centre from the bottom rider's
    double m_rideLift = 0; // the bottom rider's radius: its centre above the carry point
    Vec2d m_rideShift; // what is left of the glide onto the wagon
};

} // namespace nivola::desk
