#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/layer.h"

#include <QImage>
#include <QMetaObject>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <optional>

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// What the yeti's body does in one frame.
struct YetiPose {
    enum class Kind { stand, walk, cheer, shrug, peek, scoop, raise, fling, hurt };
    Kind kind = Kind::stand;
    // peek, fling, hurt: seconds since it began; scoop, raise: progress from 0 to 1.
    double value = 0;

    static YetiPose of(Kind kind, double value = 0) { return {kind, value}; }
    bool operator==(const YetiPose&) const = default;
};

// The numbers a pose turns the figure by: the whole body's tilt and the arms' angles (radians,
// counter-clockwise in the unmirrored figure), the trunk's squash, the scales of the ball in the
// hand and of the exclamation mark, and a hop (points).
struct YetiPosture {
    double tilt = 0;
    double frontArm = 0;
    double backArm = 0;
    double squash = 1;
    double ball = 0;
    double mark = 0;
    double hop = 0;
};

// `stride`: points walked so far, which swing the arms; `now` in seconds, for the breathing and
// the cheering.
YetiPosture yetiPosture(const YetiPose& pose, double stride, double now);

// The click-through window the yeti shows in: a small panel whose figure is a tree of twelve
// layers, each filled once with a picture drawn in code. The yeti's visit poses it every frame
// through `pose`; the elves' scene keeps a panel of its own and poses the layers itself. It
// stands at the desk things' level and follows that setting while it lives. GUI thread.
class YetiPanel {
public:
    static constexpr QSizeF size{92.4, 73.92};
    static constexpr double figureScale = 0.66;

    // Every layer of the figure, for whoever poses it.
    struct Layers {
        Layer* figure = nullptr;
        Layer* trunk = nullptr;
        Layer* fur = nullptr;
        Layer* eyes = nullptr;
        Layer* frontArm = nullptr;
        Layer* backArm = nullptr;
        Layer* leftFoot = nullptr;
        Layer* rightFoot = nullptr;
        Layer* snowball = nullptr;
        Layer* axe = nullptr;
        Layer* carrot = nullptr;
        Layer* bang = nullptr;
    };

    // What one frame of a visit shows.
    struct Frame {
        YetiPose pose;
        QPointF foot; // global points, y up: the bottom centre of the figure
        double way = 1; // +1 facing right, -1 left
        double stride = 0;
        bool moving = false;
        bool stole = false; // it carries a carrot
        bool axe = false;
        bool shown = true; // its screen shows the weather; else it is fully clear
        double now = 0;
    };

    // With `settings`, the panel takes the desk things' level again whenever that setting
    // changes; they outlive the panel. It starts ordered out.
    YetiPanel(
        const FigureWindow::Services& services, const CoordinateSpace& space, const AppSettings* settings = nullptr);
    ~YetiPanel();
    YetiPanel(const YetiPanel&) = delete;
    YetiPanel& operator=(const YetiPanel&) = delete;

    // The faces swapped into `eyes`: 0 open, 1 happy and closed, 2 worried; 64 × 70 pt at 3
    // pixels a point, drawn once for every panel.
    static const std::array<QImage, 3>& eyeImages();
    // The whole yeti standing with a snowball in its hand, 64 × 76 pt at 3 pixels a point, drawn
    // once.
    static const QImage& picture();

    // Poses every layer, puts the window where the foot point stands and commits.
    void pose(const Frame& frame);

    const Layers& layers() const { return m_layers; }
    // Puts the window's bottom-left corner at `origin` (global points, y up); nothing when it
    // stands there already.
    void moveTo(QPointF origin);
    // Nothing when the figure has that opacity already.
    void setAlpha(double alpha);
    double alpha() const { return m_alpha; }
    // Repaints what changed in the layers.
    void commit();
    // Shows the window in front of the other desk things; orders it out.
    void orderFront();
    void orderOut();
    bool visible() const { return m_visible; }
    void applyLevel(bool thingsBehindWindows);
    int level() const { return m_panel.level(); }
    LayerTree& tree() { return m_tree; }
    FigureWindow& window() { return m_panel.window(); }

private:
    LayerTree m_tree;
    DeskFigurePanel m_panel;
    Layers m_layers;
    QMetaObject::Connection m_level;
    std::optional<QPointF> m_origin;
    double m_alpha = 1;
    int m_eyes = 0;
    bool m_visible = false;
};

} // namespace nivola::visitors
