#pragma once

#include "windows/layer.h"
#include "windows/sleigh_team.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <cstddef>
#include <optional>

class QPainter;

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

} // namespace nivola::windows
