#pragma once

#include "kit/animation_ticker.h"
#include "kit/layer.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

class WindowVisibility;

// The picture of one moment of the Dock illustration, computed from the time alone.
namespace dock_snow {

constexpr double width = 128;
constexpr double height = 72;
constexpr int flakeCount = 14;

struct Flake {
    QPointF centre;
    double radius = 0;
};

// The miniature Dock inside a picture of `size`.
QRectF dockRect(const QSizeF& size);
// Where in its loop of `cycle` seconds the moment `t` falls, from 0 to 1.
double loopPhase(double t, double cycle);
// How far the snow cap has grown at `phase`: full after 80 % of the loop.
double capGrowth(double phase);
// The snow cap's opacity at `phase`: fading out over the loop's last tenth.
double capOpacity(double phase);
// The cap's height above the Dock at `u` (0 to 1 along the Dock) when grown by `growth`.
double capHeight(double u, double growth, double pictureHeight);
// The cap's outline.
QPainterPath capPath(const QRectF& dock, double growth, double pictureHeight);
// The app icons' squares, evenly spaced with equal gaps at both ends.
std::vector<QRectF> iconRects(int count, const QRectF& dock);
// Flake `i` at `t`, falling from the top of the picture to the top of the Dock.
Flake flake(int i, double t, const QSizeF& size, const QRectF& dock);

} // namespace dock_snow

// A small looping illustration of snow settling on the Dock: five app icons under a night sky,
// flakes falling onto them and a cap of snow that grows, holds and fades before the loop starts
// again. It stands still while its window cannot be seen.
class DockSnowPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultCycle = 6.0; // seconds

    explicit DockSnowPreview(Clock& clock, QWidget* parent = nullptr);

    void setIcons(QList<QColor> icons);
    void setCycle(double seconds) { m_cycle = seconds; }
    // Redraws sixty times a second while it can be seen.
    bool animating() const { return m_ticker.running(); }
    // The moment drawn last.
    double shownTime() const { return m_shownTime; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Clock& m_clock;
    QList<QColor> m_icons;
    double m_cycle = defaultCycle;
    double m_shownTime = 0;
    bool m_visible = false;
    AnimationTicker m_ticker;
    WindowVisibility* m_visibility;
};

} // namespace nivola::kit
