#pragma once

#include "kit/figure/figure_window.h"
#include "kit/figure/layer_tree.h"
#include "snowman/fight_pose.h"
#include "snowman/layer.h"

#include <QImage>
#include <QRectF>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::snowman {

// What the fight's panel shows of a running bout in one frame: the fight fills it from its bout
// and hands it over with `SnowmanFightPanel::show`. Global points, y up from the bout's floor.
struct ShownBout {
    // One fighter, as its mound and its flying hat need it.
    struct Man {
        double x = 0;
        double size = 1;
        double lastWay = 1;
        std::optional<double> hatFrom; // bout age the hat came off
        std::optional<double> pileAt; // bout age the fighter became a mound
        std::optional<int> wornBy; // the fighter whose head the hat sits on
    };
    // The white flag thrown in the air.
    struct Tossed {
        double x = 0;
        double y = 0;
        double way = 1;
        double at = 0; // bout age it left the hand
    };
    // A snowball in flight, where it is this frame.
    struct Ball {
        double x = 0;
        double y = 0;
        double size = 1;
    };
    static constexpr int mostBalls = 4; // flights beyond these fly unseen

    double age = 0;
    double scale = 1;
    std::optional<double> endedAt;
    std::optional<Tossed> tossed;
    std::array<Man, 2> men;
    std::array<Pose, 2> poses; // this frame's poses, shown at each man's size times the scale
    std::array<Ball, mostBalls> balls;
    int flying = 0; // how many of `balls` fly
    double wallX = 0;
    double wallHeight = 0; // 0 to 1; 0 or less: no wall
};

// The stage of a snowman fight: a figure window along the bottom of a screen that never takes
// the pointer, holding two fighters (each a rig of layers), their mounds and flying hats, a snow
// wall, a tossed white flag, four thrown snowballs and a ring of snow puffs. Its pictures are
// drawn once, when it is made; each frame only shows, hides, moves, turns, scales and fades
// layers. Stage points, y up, the floor at y = 0. GUI thread.
class SnowmanFightPanel {
public:
    // The layers of one fighter the poses change. Its root is 70 × 80 pt, anchored at its
    // bottom centre; unmirrored the snowman faces right.
    struct FighterLayers {
        Layer* root = nullptr;
        Layer* front = nullptr; // front arm
        Layer* back = nullptr; // back arm
        Layer* face = nullptr;
        Layer* hat = nullptr;
        Layer* held = nullptr; // the snowball in the front mitten
        Layer* flag = nullptr; // the white flag in the front mitten
        Layer* emote = nullptr; // the sign above the head
        Layer* bubble = nullptr; // the "PEACE!" bubble
    };
    // A snow puff of the ring; idle while its life is 0 or less.
    struct Puff {
        Layer* layer = nullptr;
        double x = 0;
        double y = 0;
        double dx = 0;
        double dy = 0;
        double life = 0;
        double total = 1;
    };

    static constexpr int puffCount = 56;
    static constexpr double pictureScale = 4; // pixels per point of every picture

    // The rig alone, never shown (a puppet's, or a test's). `random` outlives the panel.
    explicit SnowmanFightPanel(RandomSource& random);
    // The fight's stage in a window of its own, hidden until ordered front, at the front level or,
    // while desk things stay behind windows, just above the desktop; the level is chosen once,
    // here. The services and `random` outlive the panel.
    SnowmanFightPanel(RandomSource& random, const FigureWindow::Services& services);
    ~SnowmanFightPanel();
    SnowmanFightPanel(const SnowmanFightPanel&) = delete;
    SnowmanFightPanel& operator=(const SnowmanFightPanel&) = delete;

    // Where the stage stands (global points, y up); its left edge is the offset poses are shown at.
    void setFrame(const QRectF& frame, const CoordinateSpace& space);
    QRectF frame() const { return m_frame; }
    // Shows the window in front of the others at its level, without activating the program.
    void showInFront();
    void hide();
    bool isShown() const;

    // One frame of a bout: fully transparent unless `shown` (the bout's screen shows), both
    // fighters posed, the balls in flight, the wall, the tossed flag, the mounds and flying
    // hats, and the puffs stepped by `dt` seconds; then the window repaints what changed.
    void show(const ShownBout& bout, bool shown, double dt);

    // Poses one fighter: `scale` is the figure's size, `offset` is taken from `pose.x`.
    void applyPose(const Pose& pose, const FighterLayers& layers, double scale, double offset);
    // The tossed white flag for the bout's age.
    void showTossedFlag(const ShownBout& bout, double offset);
    // The mound and the flying hat of fighter `index` (0 or 1), given this frame's poses.
    void showMoundAndHat(int index, const ShownBout& bout, double offset);
    // Moves the live puffs on by `dt` seconds and hides the dead ones.
    void stepPuffs(double dt);
    // A spray of `count` white puffs from the stage point (x, y) at up to `speed` pt/s.
    void spawnPuffs(int count, double x, double y, double speed);
    // One drop of sweat from the stage point (x, y), flying off towards `way`.
    void spawnSweatDrop(double x, double y, double way);
    // Every puff idle and hidden, as at the start of a bout.
    void hidePuffs();

    // The layers, for the fight's puppet and for tests.
    LayerTree& tree() { return m_tree; }
    Layer& stage() { return m_tree.root(); }
    Layer& wall() const { return *m_wall; }
    Layer& tossedFlag() const { return *m_tossedFlag; }
    const std::vector<Layer*>& thrown() const { return m_thrown; }
    const std::vector<Layer*>& flyingHats() const { return m_flyingHats; }
    const std::vector<Layer*>& mounds() const { return m_mounds; }
    const std::array<FighterLayers, 2>& fighters() const { return m_fighters; }
    const std::vector<Puff>& puffs() const { return m_puffs; }
    int nextPuff() const { return m_nextPuff; }
    const std::array<QImage, Pose::faceCount>& faces() const { return m_faces; }
    const std::array<QImage, Pose::emoteCount>& emotes() const { return m_emotes; }
    // The window, when the panel has one.
    const FigureWindow* window() const { return m_window.get(); }

private:
    FighterLayers makeFighter(int index);
    Puff& takePuff();

    RandomSource& m_random;
    LayerTree m_tree;
    Layer* m_wall = nullptr;
    Layer* m_tossedFlag = nullptr;
    std::vector<Layer*> m_thrown;
    std::vector<Layer*> m_flyingHats;
    std::vector<Layer*> m_mounds;
    std::array<FighterLayers, 2> m_fighters;
    std::vector<Puff> m_puffs;
    int m_nextPuff = 0;
    std::array<QImage, 2> m_hats;
    std::array<QImage, Pose::faceCount> m_faces;
    std::array<QImage, Pose::emoteCount> m_emotes;
    QRectF m_frame;
    std::unique_ptr<FigureWindow> m_window;
    std::optional<bool> m_shown; // the transparency last set
};

} // namespace nivola::snowman
