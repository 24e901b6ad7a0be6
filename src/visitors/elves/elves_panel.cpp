/*
 * Poses up to three elf rigs, each with a sign, from plain records handed in every frame, and
 * draws the two sign pictures. The constructor builds every layer once and leaves it hidden; after
 * that, show() only moves, turns, fills or hides those layers and commits the tree once at the
 * end. A figure's index picks its rig and its sign. Placing and showing the window is separate:
 * setFrame() and orderOut() return early when nothing changes, while orderFront() raises every
 * time.
 */
#include "visitors/elves/elves_panel.h"

#include "core/settings_mirrors.h"
#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"
#include "visitors/visitor_motion.h"

#include <QTransform>
#include <cmath>
#include <numbers>

namespace nivola::visitors {

namespace {

constexpr double rigScale = 3; // pixels a point of every picture here

const QColor& signRed()
{
    static const QColor red = rgb(0.96, 0.27, 0.22);
    return red;
}

struct Signs {
    QImage alarm = ElvesPanel::drawAlarm();
    QImage anger = ElvesPanel::drawAnger();
};

// Drawn once for every panel.
const Signs& signs()
{
    static const Signs drawn;
    return drawn;
}

} // namespace

QImage ElvesPanel::drawAlarm()
{
    Canvas canvas({14, 26}, rigScale);
    // The stroke is centred on the bar's edge, and the red fill then covers its inner half, which
    // leaves a white rim 1.5 points wide. The rim ends at 24.5 + 1.5 = 26, the very edge of the
    // canvas.
    const FigurePath bar = FigurePath::roundedRect({4, 9.5, 6, 15}, 3);
    canvas.stroke(bar, Qt::white, 3);
    canvas.fill(FigurePath::ellipse({2.5, 0, 9, 9}), Qt::white);
    canvas.fill(bar, signRed());
    canvas.fill(FigurePath::ellipse({4, 1.5, 6, 6}), signRed());
    return canvas.takeImage();
}

QImage ElvesPanel::drawAnger()
{
    Canvas canvas({18, 18}, rigScale);
    canvas.setLineCap(Qt::RoundCap);
    FigurePath marks;
    const auto curve = [&marks](QPointF from, QPointF control, QPointF to) {
        marks.moveTo(from);
        marks.quadTo(control, to);
    };
    // One corner mark mirrored into all four: x turns into 18 − x and y into 18 − y.
    curve({7, 16}, {6.5, 11.5}, {2, 11});
    curve({11, 16}, {11.5, 11.5}, {16, 11});
    curve({7, 2}, {6.5, 6.5}, {2, 7});
    curve({11, 2}, {11.5, 6.5}, {16, 7});
    // The same path is stroked twice, so the white shows by (4.6 − 2.4) / 2 = 1.1 points on each
    // side of the red.
    canvas.stroke(marks, Qt::white, 4.6);
    canvas.stroke(marks, signRed(), 2.4);
    return canvas.takeImage();
}

ElvesPanel::ElvesPanel(const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_panel(m_tree, services, space, FigurePlace::ground, currentThingsBehindWindows)
{
    m_tree.root().setBounds({0, 0, 100, 100});
    for (int i = 0; i < rigCount; ++i) {
        auto rig = std::make_unique<ElfRig>(rigScale);
        rig->layer->setHidden(true);
        m_tree.root().addSublayer(rig->take());
        // The raw pointer is taken before the move below empties `rig`; m_rigs keeps the rig
        // itself alive.
        m_rigPointers[std::size_t(i)] = rig.get();
        m_rigs.push_back(std::move(rig));
        auto mark = std::make_unique<Layer>();
        mark->setBounds({0, 0, 18, 26});
        // Anchored at the middle of the bottom edge, so the position is where the sign stands and
        // the pulse grows it from there.
        mark->setAnchorPoint({0.5, 0});
        mark->setHidden(true);
        m_marks[std::size_t(i)] = &m_tree.root().addSublayer(std::move(mark));
    }
}

void ElvesPanel::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    m_tree.root().setBounds({0, 0, frame.width(), frame.height()});
    m_panel.commit();
    m_panel.moveTo(frame.topLeft());
}

void ElvesPanel::orderFront()
{
    if (!m_visible) {
        m_visible = true;
        m_panel.show();
    }
    m_panel.raise();
}

void ElvesPanel::orderOut()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_panel.window().hide();
}

void ElvesPanel::show(const std::vector<Figure>& figures, double time, double alpha)
{
    if (alpha != m_alpha) {
        m_alpha = alpha;
        m_tree.root().setOpacity(alpha);
    }
    // Swings between 0.88 and 1.12 a little over twice a second.
    const double pulse = 1 + 0.12 * std::sin(14 * time);
    for (std::size_t i = 0; i < std::size_t(rigCount); ++i) {
        ElfRig& rig = *m_rigPointers[i];
        Layer& mark = *m_marks[i];
        // Too few figures, one not shown, or one grown to a hundredth or less all hide the rig
        // together with its sign.
        if (i >= figures.size() || !figures[i].shown || figures[i].grow <= 0.01) {
            rig.layer->setHidden(true);
            mark.setHidden(true);
            continue;
        }
        const Figure& f = figures[i];
        const double s = figureScale * f.grow;
        const bool running = f.walking && f.fast;
        double phi = 0;
        double lean = 0;
        double lift = 0;
        if (running) {
            // Running follows the distance in `stride`, not the time. One cycle takes 2π × 6.5,
            // about 41, and the absolute sine lifts the elf twice in it.
            phi = f.stride / 6.5;
            lift = 3 * s * std::abs(std::sin(phi));
            lean = -0.12;
        }
        rig.layer->setHidden(false);
        rig.layer->setPosition({f.x, f.y + lift});
        // The left factor applies first, so the lean is mirrored along with the elf. Pushing
        // replaces the running lean.
        rig.layer->setTransform(turned(f.pushing ? -0.14 : lean) * QTransform::fromScale(s * f.way, s));

        // Each elf runs 0.4 seconds ahead of the one before, so their timed motions don't fall in
        // step.
        const double tau = time + 0.4 * double(i);
        double q = 0;
        double swing = 0;
        if (running) {
            q = std::sin(phi);
            swing = 0.95 * q;
        } else {
            q = std::sin(11 * tau);
            swing = f.walking ? 0.6 * q : 0;
        }
        const double bend = f.hopping ? 0.8 : 0;
        rig.legs[0]->setTransform(turned(bend + swing));
        rig.legs[1]->setTransform(turned(0.6 * bend - swing));

        // By default the arms swing against the legs. The first case below that fits wins, so a
        // reach beats everything and an elf that hops with a load keeps the carrying arms.
        double first = -0.8 * swing;
        double second = 0.8 * swing;
        if (f.reach) {
            first = *f.reach + 0.12;
            second = *f.reach - 0.12;
        } else if (f.hopping && !f.carrying) {
            first = 0.9;
            second = -0.9;
        } else if (f.carrying) {
            const double c = 0.05 * std::sin(3 * tau);
            // Both arms point almost straight up, as exact mirrors of each other, with a slight
            // sway.
            first = std::numbers::pi - 0.35 + c;
            second = -(std::numbers::pi - 0.35) - c;
        } else if (f.waving) {
            // Only the second arm waves, between about −2.99 and −2.29; the first keeps its
            // walking swing.
            second = 0.35 * std::sin(9 * tau) - (std::numbers::pi - 0.5);
        } else if (running) {
            first = 0.5 - 1.1 * q;
            second = 0.5 + 1.1 * q;
        }
        rig.arms[0]->setTransform(turned(first));
        rig.arms[1]->setTransform(turned(second));
        // `q` also runs for an elf that stands still, so the bob must be zero there.
        const double b = running ? 2.5 * std::abs(q) : f.walking ? 1.2 * std::abs(q) : 0;
        rig.body->setTransform(QTransform::fromTranslate(0, b));

        if (!f.mark) {
            mark.setHidden(true);
            continue;
        }
        const QImage& picture = *f.mark == Mark::alarm ? signs().alarm : signs().anger;
        mark.setHidden(false);
        mark.setContents(picture);
        // The picture stands at its own size on the bottom of the sign.
        mark.setBounds({0, 0, picture.width() / rigScale, picture.height() / rigScale});
        // The height follows the elf's scale, 46 × 0.8 = 36.8 points when fully grown, but leaves
        // out the running lift, so the sign doesn't bounce.
        mark.setPosition({f.x + 6 * f.way, f.y + 46 * s});
        const double k = *f.mark == Mark::angry ? pulse : 1;
        mark.setTransform(QTransform::fromScale(k, k));
    }
    m_panel.commit();
}

} // namespace nivola::visitors
