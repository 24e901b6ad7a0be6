#pragma once

#include "decorations/decoration_gestures.h"
#include "decorations/decoration_kind.h"
#include "decorations/decoration_pictures.h"
#include "decorations/layer.h"
#include "decorations/motion_step.h"
#include "kit/figure/keyframe_track.h"
#include "kit/figure/layer_tree.h"
#include "kit/figure/spring_animation.h"
#include "kit/figure/tween.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QColor;
class QPainter;

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::decorations {

class DecorationPanel;

// The clockwise arrow of the turn grip and the turning cursor, filling `box` (y down).
void drawTurnArrow(QPainter& painter, const QRectF& box, const QColor& colour);

// One placed decoration drawn as a tree of layers, with all of its interaction: the still body
// as one picture, each moving part on a layer of its own played forever, the whole rocking now
// and then about its pivot, and while the controller makes it the hovered decoration, a close
// button and the grips of its kind. It turns presses, drags and turns into moves, stretches,
// resizes and turns of its panel and tells the controller when each has ended; it saves
// nothing. Its coordinates are points from its bottom-left corner, y up. GUI thread.
class DecorationView {
public:
    // A drag of the body: the pointer at the press (global), the panel's origin at the press.
    struct Drag {
        QPointF start;
        QPointF origin;
        bool moved = false;
    };
    // A stretch of the lights by one of their grips.
    struct Pulling {
        GripSide side = GripSide::left;
        QPointF start;
        QRectF frame; // the panel's frame at the press
        Stretch from; // the wire at the press
        Stretch drawn; // the wire last applied
    };
    struct Sizing {
        QPointF start;
        QRectF frame;
        double from = 1;
    };
    // A turn by the turn grip (`grab`: the pointer's angle at the press) or by the trackpad.
    struct Turning {
        QPointF center; // global
        std::optional<double> grab;
        double from = 0;
        double raw = 0; // the trackpad's angle before the snap
    };

    static constexpr int gripCount = 5;
    static constexpr double buttonSide = 18;
    // A grip is under the pointer this near its middle, across and up.
    static constexpr double gripReachX = 14;
    static constexpr double gripReachY = 16;
    // The close button takes a press this far outside it.
    static constexpr double buttonReach = 4;
    // A press turns into a drag once the pointer is this far from it.
    static constexpr double dragThreshold = 2;
    // A hovered decoration, other than the lights, grows by this much.
    static constexpr double hoverGrowth = 1.04;
    static constexpr double hoverSeconds = 0.15;
    static constexpr double shrinkSeconds = 0.2;

    // A view of `kind` with the lights' `wire` (clamped; ignored for other kinds), `zoom` (0.5 to
    // 3; 1 for the lights) and `turn` (radians; 0 for the lights), its pictures drawn at
    // `renderScale` × zoom. `random` draws its rock and its parts' phase; `now` is the clock's.
    DecorationView(Decoration kind, std::optional<Stretch> wire, double zoom, double turn, double renderScale,
        RandomSource& random, double now);
    DecorationView(const DecorationView&) = delete;
    DecorationView& operator=(const DecorationView&) = delete;

    // Set by the controller; see the gestures for when each is called.
    std::function<void()> moved; // a drag moved the panel
    std::function<void()> stretched; // the wire or the zoom changed
    std::function<void()> turned;
    std::function<void()> pressed; // a press that was not on the close button
    std::function<void(const QString& how)> remove; // "button" or "menu"
    std::function<void()> pointer; // the controller should decide the hover again

    // The panel the view moves and resizes during its gestures; none at first.
    void setPanel(DecorationPanel* panel) { m_panel = panel; }

    Decoration kind() const { return m_kind; }
    const std::optional<Stretch>& wire() const { return m_wire; }
    double zoom() const { return m_zoom; }
    double turn() const { return m_turn; }
    // The view's and its panel's size: the turned, zoomed canvas rounded up.
    QSizeF outerSize() const;
    LayerTree& tree() { return m_tree; }
    const LayerTree& tree() const { return m_tree; }

    bool hovered() const { return m_hovered; }
    // Set by the controller, which then shows the change.
    void setHovered(bool hovered) { m_hovered = hovered; }
    // Fades the button and the kind's grips in or out and grows or shrinks the decoration to the
    // hovered look over 0.15 s from `now`.
    void showHover(double now);
    // A drag, stretch, resize or turn is under way.
    bool busy() const { return m_drag || m_pulling || m_sizing || m_turning; }
    const std::optional<Drag>& drag() const { return m_drag; }
    const std::optional<Pulling>& pulling() const { return m_pulling; }
    const std::optional<Sizing>& sizing() const { return m_sizing; }
    const std::optional<Turning>& turning() const { return m_turning; }
    QRectF buttonFrame() const { return m_buttonFrame; }
    // A grip's middle in view coordinates.
    QPointF gripPosition(GripSide side) const;

    // Whether the decoration is drawn opaquely at `point` (view coordinates) or within 3 points.
    bool hits(QPointF point);
    // Draws every picture anew for the kind, wire and zoom, then arranges.
    void redraw();
    // Lays the layers out for the current size, angle and hover.
    void arrange();

    // Plays the rock, the parts, the pop, the shrink and the hover at the clock's `now`; the
    // owner commits the panel after.
    void tick(double now);
    // The pop of a decoration just added: its scale springs from a fifth to its size.
    void pop(double now);
    // Fades the button, the grips and the decoration out while it shrinks to a tenth of its
    // natural size over 0.2 s; `done` is called once on the tick that ends it.
    void shrinkAway(double now, std::function<void()> done);
    bool shrinking() const { return m_shrink.has_value(); }

    // The gestures; points are in view coordinates, `global` is the pointer on the screen
    // (global points, y up).
    void mouseMoved(QPointF point);
    void mouseExited();
    void mouseDown(QPointF point, QPointF global);
    void mouseDragged(QPointF global);
    void mouseUp(QPointF point);
    // A trackpad rotation by `degrees` counter-clockwise; `begins` and `ends` its phases.
    void rotate(double degrees, bool begins, bool ends);
    // The right-click menu's take-down item.
    void takeDown();

    std::optional<GripSide> gripAt(QPointF point) const;
    void turnTo(double angle);

    // The turning cursor, drawn by the panel.
    static constexpr Qt::CursorShape rotateCursor = Qt::BitmapCursor;
    // The cursor the view wants, as Qt's shape; none leaves the desktop's own.
    std::optional<Qt::CursorShape> cursor() const { return m_cursor; }

private:
    struct PartLayer {
        int part = 0;
        Layer* layer = nullptr;
        std::vector<std::pair<int, KeyframeTrack>> tracks; // by the motion's key
        MotionStep step;
    };
    struct Shrink {
        double beginTime = 0;
        std::function<void()> done;
    };

    void buildLayers(RandomSource& random, double now);
    void styleHandles();
    // Where the wire's ends sit: the height of its left end in natural coordinates.
    double wireBase() const;
    Stretch shape() const;
    // A handle at (x, y) of the zoomed canvas, in view coordinates.
    QPointF handle(QPointF onCanvas) const;
    QTransform rigTransform(double scale) const;
    double rigScale() const;
    bool inGripSet(int index) const;
    void setFrame(const QRectF& frame);
    void updateCursor(QPointF point);

    Decoration m_kind;
    std::optional<Stretch> m_wire;
    double m_zoom = 1;
    double m_turn = 0;
    double m_renderScale = 2;
    bool m_hovered = false;
    DecorationPanel* m_panel = nullptr;

    LayerTree m_tree;
    Layer* m_rig = nullptr;
    Layer* m_sway = nullptr;
    Layer* m_base = nullptr;
    Layer* m_button = nullptr;
    std::array<Layer*, gripCount> m_grips{};
    std::vector<PartLayer> m_moving;
    std::optional<DecorationMask> m_mask;
    double m_phase = 0;
    std::optional<KeyframeTrack> m_rock;
    MotionStep m_rockStep;
    QRectF m_swayExtent; // what rocks, in the sway's coordinates

    std::optional<Drag> m_drag;
    std::optional<Pulling> m_pulling;
    std::optional<Sizing> m_sizing;
    std::optional<Turning> m_turning;
    bool m_pressingButton = false;
    QRectF m_buttonFrame;
    std::optional<Qt::CursorShape> m_cursor;

    std::optional<SpringAnimation> m_pop;
    std::optional<Shrink> m_shrink;
    // The hover's fades: of the button and the grips, and of the rig's scale.
    std::optional<Tween> m_hoverFade;
    std::optional<Tween> m_hoverScale;
};

} // namespace nivola::decorations
