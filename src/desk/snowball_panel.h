#pragma once

#include "desk/ball.h"
#include "desk/layer.h"
#include "deskkit/desk_board_panel.h"
#include "deskkit/ledge.h"
#include "kit/figure/layer_tree.h"
#include "platform/vec2.h"
#include "snowman/snowball_decor.h"

#include <QCursor>
#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::deskkit {
class DeskBoards;
} // namespace nivola::deskkit

namespace nivola::desk {

// What a ball's panel needs of the world to lay itself out, besides the ball.
struct PanelLayOut {
    bool dragged = false; // this ball is the one being dragged
    bool thingsBehindWindows = false; // desk things go behind other windows
    const Ledge* baseLedge = nullptr; // the ledge the ball's stack stands on, when known
};

// What a ball's pictures were painted for. They serve a later frame as long as the radius stays
// within half a point and the decor and the screen's scale stay the same.
struct PaintedFor {
    double radius = 0;
    SnowballDecor decor;
    double scale = 1;

    bool serves(double radius, const SnowballDecor& decor, double scale) const;
};

// One snowball on the desk: the ball (plain, or a snowman's head or body) drawn from its back,
// body, specks and front pictures on the board of its screen, in front of the other windows or,
// while desk things go behind windows, just above the desktop; it takes the pointer over the
// ball whenever the ball shows, so that a press finds it the moment the pointer arrives, and
// shows nothing (and takes nothing) where other windows lie in front of the ledge under it. GUI
// thread.
class SnowballPanel {
public:
    // How far, in points, the part that takes the pointer reaches past the ball.
    static constexpr double pointerReach = 2;
    // Smaller moves and resizes of the panel are not worth a window change.
    static constexpr double frameSlack = 0.2;

    // The boards outlive the panel, which starts at the level the process-wide "things behind
    // windows" setting gives, showing nothing until it is laid out. Its owner commits the boards
    // after laying its panels out.
    SnowballPanel(std::uint64_t seed, DeskBoards& boards);
    ~SnowballPanel(); // leaves its board
    SnowballPanel(const SnowballPanel&) = delete;
    SnowballPanel& operator=(const SnowballPanel&) = delete;

    // Once per frame, after the physics, and once when the ball is made.
    void layOut(const Ball& ball, const PanelLayOut& context);
    // A ball of no world's, as a visitor throws: laid out at `center` with `radius` and `decor`,
    // turned by `angle`, at the ground's level, with nothing cut out and passing every click;
    // clear while its screen is not `shown`.
    void layOut(Vec2d center, double radius, const SnowballDecor& decor, double angle, bool shown);
    // To the front of its level, without activating the program.
    void raise();
    // The closed hand over the ball while the user drags it, the desktop's own cursor otherwise.
    void setGrabbing(bool grabbing);
    // Stands the panel where the level rule puts it; called when the setting changes.
    void applyLevel(bool thingsBehindWindows);
    // Takes no pointer from now on until the next layout, and fades to `opacity` (0 to 1) over
    // `seconds`.
    void fadeTo(double opacity, double seconds);

    // The left button went down over the ball, and up again.
    std::function<void()> grabbed;
    std::function<void()> released;

    // Whether a panel, raised now or not, should stand raised for this layout: while desk things
    // go behind windows, a ball whose stack stands on a window top is lifted in front of the
    // windows, and keeps its level while it flies or is dragged.
    static bool raisedFor(const Ball& ball, const PanelLayOut& context, bool raisedNow);
    // The square a ball's panel covers (global points, y up): the ball and the room its decor
    // draws in, centred on the ball.
    static QRectF frameFor(const Ball& ball);

    int level() const { return m_figure.level(); }
    bool raised() const { return m_raised; }
    // The square last laid out (global points, y up); empty before the first layout.
    QRectF frame() const { return m_frame; }
    // Where it stands on its board: the canvas, the part that takes the pointer (empty while it
    // passes every click), the part cut away under the covers, the cursor and the opacity.
    const DeskBoardPanel& figure() const { return m_figure; }

private:
    // Stands a raised panel where a window top puts it, any other on the ground's level.
    void updateLevel(bool thingsBehindWindows);
    // Lays the layers out for the ball; true when the frame moved.
    bool place(const Ball& ball);
    // Paints the pictures again when those it has do not serve the ball.
    void paint(const Ball& ball);
    // The ball and a little around it while it shows; else nothing.
    void takePointer(const Ball& ball);

    std::uint64_t m_seed;
    LayerTree m_tree;
    Layer* m_back = nullptr;
    Layer* m_body = nullptr;
    Layer* m_specks = nullptr;
    Layer* m_front = nullptr;
    DeskBoardPanel m_figure;

    bool m_raised = false;
    QRectF m_frame;
    std::optional<PaintedFor> m_painted;
    std::optional<bool> m_hidden; // as the opacity last shows it
};

} // namespace nivola::desk
