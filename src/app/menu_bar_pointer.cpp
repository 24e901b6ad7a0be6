/*
 * Draws the user's eye to the tray icon with a short-lived panel. A call to point() finds the icon
 * and its screen, works out the geometry with the free function pointerPlacement, and puts up a
 * view that a Fade brings in. A one-shot timer later starts a second Fade, whose end closes the
 * view. The views are held through QPointer, because a newer call may replace one while its timer
 * or fade is still pending.
 */
#include "app/menu_bar_pointer.h"

#include "app/layer.h"
#include "app/pointer_view.h"
#include "app/status_item.h"
#include "core/analytics_events.h"
#include "platform/clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

// Moves a pointer's opacity from one value to another, then runs `done`; goes with the view.
class Fade final : public QObject {
public:
    // Starts from the opacity the view has now, so a fade out begins wherever the last fade left
    // it. Being a child of the view, the fade is destroyed with it and `done` then never runs.
    Fade(PointerView& view, Clock& clock, double to, double seconds, std::function<void()> done)
        : QObject(&view)
        , m_view(view)
        , m_clock(clock)
        , m_from(view.fade())
        , m_to(to)
        , m_seconds(seconds)
        , m_start(clock.now())
        , m_done(std::move(done))
    {
        m_timer = clock.start(AnimationTicker::interval, Clock::Repeat::repeating, [this] { step(); });
    }

private:
    void step()
    {
        // Capped at 1 so that a late tick lands exactly on `m_to`. For a 0.2 second fade, a tick
        // at 0.1 gives 0.5 and one at 0.25 gives 1.
        const double progress = std::min(1.0, (m_clock.now() - m_start) / m_seconds);
        m_view.setFade(m_from + (m_to - m_from) * progress);
        if (progress < 1.0)
            return;
        m_timer->stop();
        // Deletion is deferred because this runs inside the fade's own timer callback, and
        // `m_done` is still to be called.
        deleteLater();
        if (m_done)
            m_done();
    }

    PointerView& m_view;
    Clock& m_clock;
    const double m_from, m_to, m_seconds, m_start;
    std::function<void()> m_done;
    std::unique_ptr<ClockTimer> m_timer;
};

void closeView(PointerView* view)
{
    view->hide();
    view->deleteLater();
}

} // namespace

PointerPlacement pointerPlacement(const QRect& item, const QRect& screen)
{
    const QPointF icon = QRectF(item).center();
    // An icon of 24 by 22 gives a diameter of 24 + 14 = 38 and a reach of 19 + 3 = 22.
    const double side = std::max(item.height(), item.width()) + MenuBarPointer::ringMargin;
    // An icon at the screen's edge: the ring moves in just enough to be whole.
    const double reach = side / 2 + MenuBarPointer::ringReach;
    const QRectF inside = QRectF(screen).adjusted(reach, reach, -reach, -reach);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the screen is smaller than the ring.
    const QPointF ring(std::clamp(icon.x(), inside.left(), std::max(inside.left(), inside.right())),
        std::clamp(icon.y(), inside.top(), std::max(inside.top(), inside.bottom())));

    const bool above = icon.y() > QRectF(screen).center().y();
    int x = int(std::lround(icon.x())) - MenuBarPointer::panelWidth / 2;
    x = std::max(x, screen.left());
    // On a screen from 0 to 1920, an icon centred at 1900 asks for 1780 and gets 1920 - 240 =
    // 1680.
    x = std::min(x, screen.x() + screen.width() - MenuBarPointer::panelWidth);
    const int ringTop = int(std::floor(ring.y() - reach));
    const int ringBottom = int(std::ceil(ring.y() + reach));
    // Whichever reaches further out, icon or ring, sets the panel's edge, so a ring that was moved
    // inwards still fits in the panel.
    int y = above ? std::max(item.y() + item.height(), ringBottom) - MenuBarPointer::panelHeight
                  : std::min(item.top(), ringTop);
    y = std::clamp(y, screen.top(), screen.y() + screen.height() - MenuBarPointer::panelHeight);
    const QRect panel(x, y, MenuBarPointer::panelWidth, MenuBarPointer::panelHeight);
    return {panel, ring - QPointF(panel.topLeft()), side, above};
}

MenuBarPointer::MenuBarPointer(Clock& clock, UsageEvents& events, ItemFrame item, ScreenFrames screens, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_events(events)
    , m_item(std::move(item))
    , m_screens(std::move(screens))
{
}

MenuBarPointer::~MenuBarPointer()
{
    delete m_shown;
}

MenuBarPointer& MenuBarPointer::shared()
{
    static auto* pointer = new MenuBarPointer(Clock::system(), AnalyticsEvents::shared(), &statusItemFrame, [] {
        QList<QRect> frames;
        for (QScreen* screen : QGuiApplication::screens())
            frames.append(screen->geometry());
        return frames;
    });
    return *pointer;
}

bool MenuBarPointer::point()
{
    const std::optional<QRect> item = m_item();
    if (!item)
        return false;
    const QList<QRect> screens = m_screens();
    const auto screen
        = std::find_if(screens.begin(), screens.end(), [&](const QRect& s) { return s.intersects(*item); });
    if (screen == screens.end())
        return false;
    // Reported only once both early returns are passed, so a failed call leaves no event and keeps
    // the pointer already shown.
    m_events.capture(u"menu pointed at"_s);

    // Only one pointer at a time.
    m_pendingClose.reset();
    if (m_shown)
        closeView(m_shown);

    const PointerPlacement placement = pointerPlacement(*item, *screen);
    auto* view = new PointerView(placement.ring, placement.side, placement.above, m_clock, m_compositor.data());
    view->setGeometry(placement.panel);
    view->show();
    view->raise();
    new Fade(*view, m_clock, 1.0, fadeInSeconds, nullptr);
    m_shown = view;
    // Counted from the start of the fade in: the fade out begins at 5.0 seconds and ends at about
    // 5.4.
    m_pendingClose = m_clock.start(showSeconds, Clock::Repeat::once, [this, view = QPointer(view)] {
        if (view)
            fadeOut(view);
    });
    return true;
}

void MenuBarPointer::fadeOut(PointerView* view)
{
    new Fade(*view, m_clock, 0.0, fadeOutSeconds, [this, view = QPointer(view)] {
        if (!view)
            return;
        // Cleared only if this view is still the current one, so that a newer pointer is not
        // forgotten.
        if (m_shown == view)
            m_shown = nullptr;
        closeView(view);
    });
}

bool pointAtMenuBarIcon()
{
    return MenuBarPointer::shared().point();
}

} // namespace nivola::app
