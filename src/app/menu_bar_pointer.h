#pragma once

#include "app/layer.h"
#include "platform/compositor.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::app {

class PointerView;

// Where the pointer panel stands for a tray icon at `item` on a screen of `screen` (both
// global, y down): 240 by 170, hanging from the icon's top (standing on its bottom for an icon in
// the lower half of its screen, the arrow then pointing down), centred on it but kept on the
// screen; the rings centre on the icon, moved off it only as far as keeps them on the screen, and
// are a little larger than it.
struct PointerPlacement {
    QRect panel;
    QPointF ring; // in the panel
    double side = 0; // the rings' diameter
    bool above = false; // the arrow and caption stand above the rings
};
PointerPlacement pointerPlacement(const QRect& item, const QRect& screen);

// Shows new users where the program's tray icon is, for five seconds: rings around the icon, an
// arrow under it and a caption. One pointer at a time: a new call replaces the one shown.
class MenuBarPointer final : public QObject {
    Q_OBJECT
public:
    static constexpr int panelWidth = 240;
    static constexpr int panelHeight = 170;
    static constexpr int ringMargin = 14; // the rings' diameter beyond the icon's larger side
    static constexpr double ringReach = 3; // the steady ring's stroke and glow beyond its diameter, each side
    static constexpr double fadeInSeconds = 0.2;
    static constexpr double showSeconds = 5.0;
    static constexpr double fadeOutSeconds = 0.4;

    using ItemFrame = std::function<std::optional<QRect>()>;
    using ScreenFrames = std::function<QList<QRect>()>;

    MenuBarPointer(Clock& clock, UsageEvents& events, ItemFrame item, ScreenFrames screens, QObject* parent = nullptr);
    ~MenuBarPointer() override;

    // The program's pointer: the status item's icon on the system's screens.
    static MenuBarPointer& shared();
    // Without `compositor` active, the pointers shown from now on are cut to what they draw.
    void follow(const Compositor& compositor) { m_compositor = &compositor; }

    // True when the pointer is shown; false when the tray does not say where the icon is or it
    // lies on no screen.
    bool point();
    // The pointer on screen now, if any.
    PointerView* shown() const { return m_shown; }

private:
    void fadeOut(PointerView* view);

    Clock& m_clock;
    UsageEvents& m_events;
    ItemFrame m_item;
    ScreenFrames m_screens;
    QPointer<const Compositor> m_compositor; // the program's, which the shared pointer may outlive
    QPointer<PointerView> m_shown;
    std::unique_ptr<ClockTimer> m_pendingClose;
};

// Shows the program's pointer; see MenuBarPointer::point.
bool pointAtMenuBarIcon();

} // namespace nivola::app
