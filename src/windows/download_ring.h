#pragma once

#include "windows/layer.h"

#include <QWidget>
#include <memory>

namespace nivola::platform {
class Clock;
class ClockFade;
} // namespace nivola::platform

namespace nivola::windows {

// The ring over a tile while the store fetches the files of the choice made on it: a veil, a
// faint track and an arc from the top, clockwise, as far as the share that has come (never less
// than a sliver).
class DownloadRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr double veilOpacity = 0.35;
    static constexpr double diameter = 34;
    static constexpr double lineWidth = 4;
    static constexpr double trackOpacity = 0.3;
    static constexpr double leastArc = 0.03;
    static constexpr double easeSeconds = 0.25;

    explicit DownloadRing(Clock& clock, QWidget* parent = nullptr);
    ~DownloadRing() override;

    // Moves the arc to `fraction` (0 to 1), easing out on the clock.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    // The part of the circle the arc covers as drawn now, on its way to `fraction`.
    double shown() const { return m_shown; }
    // The part of the circle the arc covers once it has arrived.
    double arc() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    double m_shown = 0;
    double m_easedFrom = 0;
    std::unique_ptr<platform::ClockFade> m_ease; // 0 to 1 along the way, eased when drawn
};

} // namespace nivola::windows
