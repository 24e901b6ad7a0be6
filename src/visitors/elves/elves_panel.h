#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/elves/elf_rig.h"
#include "visitors/elves/elves.h"
#include "visitors/layer.h"

#include <QImage>
#include <QRectF>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// The click-through window over the bottom strip of the visited screen that the elves of a scene
// show in: three elf rigs, each with a sign over its head, posed afresh every frame. It takes
// the front or the behind level once, when made. GUI thread.
class ElvesPanel {
public:
    using Mark = Elves::Mark;

    // One elf as drawn this frame.
    struct Figure {
        double x = 0; // the feet, panel points from the screen's origin
        double y = 0;
        double way = 1; // −1 mirrors it
        double grow = 1; // 0 to 1
        bool shown = true;
        bool walking = false;
        bool fast = false;
        bool pushing = false;
        bool carrying = false;
        bool waving = false;
        bool hopping = false;
        std::optional<double> reach = std::nullopt; // both arms' angle, over every other arm pose
        std::optional<Mark> mark = std::nullopt;
        double stride = 0; // drives the running cycle
    };

    static constexpr int rigCount = 3;
    static constexpr double figureScale = 0.8; // of a rig, fully grown

    ElvesPanel(const FigureWindow::Services& services, const CoordinateSpace& space);
    ElvesPanel(const ElvesPanel&) = delete;
    ElvesPanel& operator=(const ElvesPanel&) = delete;

    // Poses the rigs and signs for one frame at `time` seconds; figures past the third are not
    // drawn, rigs without one are hidden.
    void show(const std::vector<Figure>& figures, double time, double alpha);
    // Global points, y up; reaches the window only when it changes.
    void setFrame(const QRectF& frame);
    QRectF frame() const { return m_frame; }
    void orderFront();
    void orderOut();
    bool visible() const { return m_visible; }

    // The signs, 14 × 26 and 18 × 18 pt at 3 pixels a point.
    static QImage drawAlarm();
    static QImage drawAnger();

    const std::array<ElfRig*, rigCount>& rigs() const { return m_rigPointers; }
    const std::array<Layer*, rigCount>& marks() const { return m_marks; }
    double alpha() const { return m_alpha; }
    LayerTree& tree() { return m_tree; }
    FigureWindow& window() { return m_panel.window(); }

private:
    LayerTree m_tree;
    DeskFigurePanel m_panel;
    std::vector<std::unique_ptr<ElfRig>> m_rigs;
    std::array<ElfRig*, rigCount> m_rigPointers{};
    std::array<Layer*, rigCount> m_marks{};
    QRectF m_frame;
    double m_alpha = 1;
    bool m_visible = false;
};

} // namespace nivola::visitors
