#pragma once

#include "deskkit/visit_screens.h"
#include "visitors/layer.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::visitors {

// A present lying on the desktop: it falls onto the ground or the dock beneath it, bounces,
// glows and shakes now and then, can be dragged elsewhere (where it falls again) and opens when
// clicked. This is the model: the window shows the `Frame` each step hands back and reports the
// pointer's presses. Global points, y up; times in seconds. GUI thread only.
class Gift {
public:
    enum class Look { gift, letter, item };

    static constexpr double size = 68; // the window's square
    static constexpr double gravity = 1400;
    static constexpr double restSpeed = 120; // a landing no faster than this rests
    static constexpr double bounce = 0.3; // of the landing speed
    static constexpr double dragStart = 4; // the pointer moved further than this drags
    static constexpr double openLift = 24; // the opening point above the base
    static constexpr double reviewDelay = 20; // seconds from the opening to the review's ask

    // The name of a look in usage events.
    static QString name(Look look);
    // No gift was left today: "lastGift" is missing, not a date, or another day.
    static bool isDue(const Defaults& defaults, const Clock& clock);

    Gift(Look kind, QPointF base, UsageEvents& events);

    // How the window shows this frame.
    struct Frame {
        QPointF origin; // the window's bottom-left corner
        bool shown = false; // its alpha target is 1; it takes the pointer only then
        double angle = 0; // the box's, about the middle of its base
        double halo = 0; // the halo's opacity
    };
    Frame step(const std::vector<VisitScreen>& screens, double t, double dt);

    // The pointer, in global points.
    void press(QPointF pointer);
    void drag(QPointF pointer);
    void release();

    bool dragging() const { return m_dragging; }
    bool isOpen() const { return m_open; }

    // Called once, with the point `openLift` above the middle of the base, when it is clicked open.
    std::function<void(QPointF)> opened;

    const Look look;
    double x;
    double bottom;
    double fall = 0; // vertical speed, up positive
    std::optional<QPointF> held; // from the pointer to the base's middle, while held

private:
    UsageEvents& m_events;
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
    bool m_open = false;
};

} // namespace nivola::visitors
