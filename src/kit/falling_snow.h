#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::kit {

class WindowVisibility;

// A light snowfall behind a window's content: `count` white flakes with a faint blue glow, each
// falling at its own pace and swaying, wrapping from just below the bottom to just above the top.
// Where a flake is depends only on its index, the widget's size and the wall clock, so a paused
// snowfall resumes where the time puts it. It draws at most thirty frames a second and only while
// its window can be seen. Takes no clicks.
class FallingSnow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double frameInterval = 1.0 / 30;

    // `clock` outlives the widget.
    FallingSnow(int count, Clock& clock, QWidget* parent = nullptr);
    ~FallingSnow() override;

    // Whether the snow moves now: its window can be seen.
    bool running() const;

    // The flakes at `t` seconds of the wall clock since the start of 2001, on a transparent
    // picture of `size` points at `scale`.
    const QImage& picture(QSizeF size, double scale, double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Flake {
        QPointF centre;
        double radius = 0;
        double opacity = 0;
    };

    // A flake as its index makes it: where it falls, across and down the snowfall (shares of its
    // width and height at time 0), the phase of its sway, its pace (points a second), its size
    // and how clear it is.
    struct Path {
        double across = 0;
        double swayPhase = 0;
        double down = 0;
        double pace = 0;
        double radius = 0;
        double opacity = 0;
    };

    void setRunning(bool run);
    static double swayAngle(double t);
    double wallSeconds() const;
    // Flake `i` at `t` on a snowfall of `size` points, drawn at `scale`.
    Flake flake(int i, QSizeF size, double t, double scale) const;
    // Flake `i` with its glow, where `scale` draws it.
    void drawFlake(QPainter& painter, int i, const Flake& flake, double scale);
    // What a flake and its glow cover, in points.
    QRect cover(int i, const Flake& flake, double scale) const;
    // A frame: repaints only where flakes moved, from where they were to where they are now,
    // so what lies over the snow is drawn again only around them.
    void step();

    std::vector<Path> m_paths; // one a flake
    int flakeCount() const { return int(m_paths.size()); }
    Clock& m_clock;
    WindowVisibility* m_visibility;
    std::unique_ptr<ClockTimer> m_timer;
    // Each flake over its glow, made once for the scale drawn at: blurring is the costly part.
    std::vector<QImage> m_sprites;
    double m_spriteScale = 0;
    const std::vector<QImage>& sprites(double scale);
    double m_wallOffset = 0; // wall seconds less media seconds, from when the snow started
    QImage m_picture;
    double m_shownTime = 0; // of the frame on screen
    std::optional<double> m_frameTime; // of the frame asked for last
    std::vector<QPointF> m_drawn; // where each flake is on screen
};

} // namespace nivola::kit
