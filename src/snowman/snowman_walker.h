#pragma once

#include "kit/animation_ticker.h"
#include "kit/figure/layer_tree.h"
#include "snowman/fight_pose.h"
#include "snowman/layer.h"
#include "snowman/snowman_fight_puppet.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::snowman {

// The little snowman that walks into a panel from its right edge, stands there breathing,
// blinking and now and then waving, hops when asked and walks out again to the right. It is the
// fight's red snowman, posed sixty times a second on the kit's animation clock while it is shown;
// it stops while hidden. A frame is drawn only where the figure moved by a whole device pixel,
// and standing, it sleeps between such frames. It never takes a click: they reach whatever lies
// under it. The host places it (its bottom edge is the floor) and drives it with `setGoal`, `hop`
// and `leave`. GUI thread.
class SnowmanWalker final : public QWidget {
    Q_OBJECT
public:
    static constexpr double gone = -50; // a goal 50 pt beyond the right edge: out of the panel
    static constexpr double speed = 100; // pt/s
    static constexpr double longestStep = 0.05; // a late frame moves no further

    // `clock` outlives the walker.
    SnowmanWalker(Clock& clock, QWidget* parent = nullptr);
    ~SnowmanWalker() override;

    // Walks to stand with its centre `fromRight` points left of the right edge.
    void setGoal(double fromRight);
    double goal() const { return m_goal; }
    // A hop of 0.3 s and 12 pt, starting now (again from the ground when one is under way).
    void hop();
    // Walks out past the right edge.
    void leave() { setGoal(gone); }

    // Where it stands now, as the distance of its centre from the right edge.
    double fromRight() const { return m_fromRight; }
    // The walker's own time: the sum of its frame steps.
    double clock() const { return m_clock; }
    // The pose of the last frame.
    const Pose& pose() const { return m_pose; }
    // The pose drawn now: the last frame's, but for what moved by less than a device pixel.
    const Pose& shownPose() const { return m_shown; }
    bool ticking() const { return m_ticker.running(); }
    // Standing, it sleeps until its look next changes.
    bool resting() const { return m_resting; }
    // The pixels it shows now, at least half opaque (points): all of it that a window without a
    // compositor shows.
    QRegion drawn() const;

Q_SIGNALS:
    // What it shows changed.
    void redrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // One frame of `seconds`; asks for the next unless it rests.
    bool step(double seconds);
    void advance(double dt, bool whole = false);
    Pose poseAt(double clock, bool moving, double hopLift) const;
    // Shows the pose where it differs from the one shown by a device pixel or more, all of it when
    // `whole`.
    void show(const Pose& pose, bool whole = false);
    // Standing still, sleeps until the frame before its look changes; whether it does.
    bool rest();
    // Back from a rest: counts the time it slept, as the frames it skipped would have.
    void rouse();
    // Repaints into the picture what changed in the tree, and asks for the window's update there.
    void repaintChanges();

    Clock& m_time;
    AnimationTicker m_ticker;
    std::unique_ptr<ClockTimer> m_rest;
    double m_restFrom = 0;
    double m_restFor = 0;
    bool m_resting = false;
    SnowmanFightPuppet m_puppet;
    LayerTree m_tree;
    QImage m_picture; // the tree painted, at the screen's scale
    double m_fromRight = gone;
    double m_goal = gone;
    double m_walked = 0;
    double m_clock = 0;
    double m_hopAt = -10;
    Pose m_pose;
    Pose m_shown;
};

} // namespace nivola::snowman
