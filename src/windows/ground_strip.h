#pragma once

#include "windows/layer.h"
#include "windows/sleigh_team.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <optional>

namespace nivola::kit {
class WindowVisibility;
} // namespace nivola::kit

namespace nivola::platform {
class AccessibilityOptions;
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::windows {

// How one of the two snowmen stands at a moment of the scene. x is the middle of its feet from
// the scene's left edge, lift how far it is off the ground, tilt in degrees clockwise about the
// middle of its feet.
struct GroundPose {
    double x = 0;
    double lift = 0;
    double tilt = 0;
    bool mirrored = false;
    bool waving = false;
};

// How one of the three reindeer idles at a moment: its back leg's kick, how far its body sinks
// (points, down) and its head's turn (radians, clockwise), the nod included.
struct ReindeerPose {
    double kick = 0;
    double bob = 0;
    double head = 0;
};

// Santa's sleigh with its three idling reindeer in the middle, and the two snowmen who walk in
// from the right and then throw a snowball at each other every 2.4 s; every pose is a function of
// the scene's time alone.
class GroundLife {
public:
    static constexpr double width = 980; // the scene, aligned to the strip's bottom centre
    static constexpr double height = 150;
    static constexpr double figureSize = 64;
    static constexpr double stillTime = 100; // the one frame shown when motion is reduced
    static constexpr double ballSide = 10;
    static constexpr double sleighLeft = 495; // the sleigh's canvas, from the scene's left edge
    static constexpr QSizeF sleighSize{266, 86};

    // Without the team's pictures the sleigh or the reindeer are left out.
    explicit GroundLife(SleighTeam team = {});

    // Reindeer `k` (0 to 2) at `t` seconds.
    static ReindeerPose reindeer(int k, double t);
    // Snowman `k` (0 or 1) at `t` seconds.
    static GroundPose pose(int k, double t);
    // The flying ball at `t`: x of its middle, y how high its bottom is off the ground. Nothing
    // between throws.
    static std::optional<QPointF> snowballAt(double t);

    // What the figures cover at `t` with the scene's bottom-left corner at `bottomLeft`: the
    // sleigh with its team, and the snowmen with their ball.
    static QRegion area(QPointF bottomLeft, double t);
    // What a frame at `t` shows, on whole pixels at `scale` and quarter degrees: equal for two
    // times that look alike, so a frame that would show nothing new is left out.
    static std::size_t look(double t, double scale);
    // Draws the scene at `t` with the scene's bottom-left corner at `bottomLeft`.
    void paint(QPainter& painter, QPointF bottomLeft, double t, double scale);

private:
    void paintSleigh(QPainter& painter, QPointF corner, double t) const;

    SleighTeam m_team;
    QImage m_standing; // the figure's pictures, made again when the scale changes
    QImage m_waving;
};

// The small decorated tree on the left of the strip: it never moves.
class LittleTree {
public:
    static constexpr double width = 96;
    static constexpr double height = 128;

    static QImage picture(double scale);
};

// The winter scene along the bottom of the settings tab: the snow bank, the little tree, Santa's
// sleigh and the snowmen's fight. It takes no clicks; the scene runs at most thirty frames a second while its
// window can be seen, on the time since the strip was made, so after a pause it jumps ahead.
// With reduced motion it shows one still frame.
class GroundStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr double frameInterval = 1.0 / 30;
    static constexpr int bankHeight = 64;
    static constexpr int lifeBottom = 36; // the snowmen's ground above the strip's bottom
    static constexpr int treeBottom = 44;
    static constexpr double treeShift = 378; // the tree's middle, left of the strip's middle
    // Tall enough for the tree, which reaches highest.
    static constexpr int stripHeight = treeBottom + int(LittleTree::height);

    // The clock and the options outlive the strip.
    GroundStrip(Clock& clock, const AccessibilityOptions& accessibility, SleighTeam team, QWidget* parent = nullptr);
    ~GroundStrip() override;

    QSize sizeHint() const override;

    // The snow bank in front of the figures across a strip `width` points wide at `scale`. Strips
    // are as wide as their window, so the last one drawn is kept for the process; GUI thread.
    static QImage bank(double width, double scale);

    // Whether the scene moves now.
    bool running() const;
    // The scene's time drawn last.
    double shownTime() const { return m_shownTime; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool visible);
    // A frame: repaints where the figures were and are now.
    void step();
    double sceneTime() const;
    static QImage bankPicture(double width, double scale);
    QPointF sceneBottomLeft() const;

    Clock& m_clock;
    const AccessibilityOptions& m_accessibility;
    double m_opened;
    bool m_still = false;
    double m_shownTime = 0;
    std::size_t m_shownLook = 0;
    // The time of the frame asked for last: a paint for anything else over the strip draws that
    // frame again, never a later one outside the area asked for.
    std::optional<double> m_frameTime;
    GroundLife m_life;
    QImage m_tree;
    QImage m_bank;
    QRegion m_drawnArea; // what the figures cover on screen
    WindowVisibility* m_visibility;
    std::unique_ptr<ClockTimer> m_timer;
};

} // namespace nivola::windows
