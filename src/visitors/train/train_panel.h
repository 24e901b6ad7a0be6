#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/elves/elf_rig.h"
#include "visitors/layer.h"
#include "visitors/train/train_figure.h"

#include <QImage>
#include <QRectF>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::kit {
class EmitterLayer;
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// The Christmas train's layers: the locomotive and its wagons, turning wheels and the coupling
// rod, two alternating pictures of fairy lights, the head-lamp beam, the fire-box flames and glow,
// smoke with embers and steam, the letter and the two elves, one on the roof and the carrier.
// The band the train sits in reaches `train_figure::bandSide` past each end for the smoke; the
// canvas holds only the part of it its owner shows. Pictures are drawn once a look, for figures on
// any thread; a figure stays on the thread that made it.
class TrainFigure {
public:
    // Pictures at `scale` pixels a point.
    TrainFigure(TrainLook look, double scale);
    TrainFigure(const TrainFigure&) = delete;
    TrainFigure& operator=(const TrainFigure&) = delete;

    // Poses every layer for one frame on a canvas of `size` whose bottom-left corner lies at
    // `origin` in the band (global points less the band's corner), and steps the emitters by the
    // time since the last pose.
    void pose(const TrainPose& pose, QSizeF size, QPointF origin);

    LayerTree& tree() { return m_tree; }
    const TrainLayout& layout() const { return m_layout; }
    TrainLook look() const { return m_look; }
    int particleCount() const;
    bool lightsShowing(int parity) const;
    bool noteShowing() const;
    // Where the elves' roots stand in the band, and how they are mirrored.
    QPointF roofElfPosition() const;
    QPointF carrierPosition() const;
    bool carrierTurned() const;
    double smokeBirthRate() const;
    double emberBirthRate() const;
    double steamBirthRate() const;

private:
    void build();
    void poseElves(const TrainPose& pose, double bob);
    void poseEmitters(const TrainPose& pose);

    TrainLook m_look;
    double m_scale;
    const TrainLayout& m_layout;
    LayerTree m_tree;
    Layer* m_train = nullptr;
    Layer* m_body = nullptr;
    std::vector<std::pair<Layer*, double>> m_wheels;
    Layer* m_rod = nullptr;
    ElfRig m_roofElf{3};
    Layer* m_note = nullptr;
    ElfRig m_carrier{3};
    std::array<Layer*, 2> m_lights{};
    std::array<Layer*, 3> m_flames{};
    Layer* m_glow = nullptr;
    Layer* m_beam = nullptr;
    EmitterLayer* m_smoke = nullptr;
    EmitterLayer* m_steam = nullptr;
    std::unique_ptr<Layer> m_unused; // the classic look's flames and glow, kept out of the tree
    std::optional<bool> m_moving; // as the smoke was last set
    std::optional<double> m_lastTime;
};

// The window one train shows in: click-through, in front of the windows (or just above the
// desktop while desk things stay behind windows, as it was made), never larger than the part of
// the band on the screen it is cut to. GUI thread.
class TrainPanel {
public:
    TrainPanel(TrainLook look, const FigureWindow::Services& services, const CoordinateSpace& space);

    // Poses the train for one frame: the window is the band cut to the pose's screen, ordered out
    // while they overlap by less than a point, in again once they do.
    void show(const TrainPose& pose);
    void hide();
    bool visible() const { return m_visible; }
    // The window's place, global points, y up.
    QRectF frame() const { return m_frame; }
    TrainFigure& figure() { return m_figure; }
    FigureWindow& window() { return m_panel.window(); }

    // The window's place for `pose` (global points, y up): the band cut to the pose's screen, or
    // the whole band; none when less than a point of it would show.
    static std::optional<QRectF> frameFor(const TrainPose& pose, double length);

    // The whole train still, 24 pt to spare at each end and the roof elf holding the letter up, at
    // two pixels a point; drawn anew on every call, with no window, on any thread.
    static QImage picture(TrainLook look);

private:
    TrainFigure m_figure;
    DeskFigurePanel m_panel;
    QRectF m_frame;
    bool m_visible = false;
};

} // namespace nivola::visitors
