/*
 * Shows the review snowman when the timing object asks for it through its show callback. A show
 * works out the area clear of the dock, makes the panel, takes the corner in the attention queue
 * and starts the panel. When the panel closes, the corner is released and the panel is handed over
 * for later deletion, which leaves room for another show.
 */
#include "app/desk_review_snowman.h"

#include "app/layer.h"
#include "core/attention_queue.h"
#include "core/launch_info.h"
#include "core/usage_events.h"
#include "platform/coordinate_space.h"
#include "review/review_snowman_panel.h"
#include "weather/game_watch.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola::app {

using namespace Qt::StringLiterals;

DeskReviewSnowman::DeskReviewSnowman(Services services)
    : m_services(services)
    , m_timing(ReviewTiming::Services{
          .defaults = m_services.defaults,
          .clock = m_services.clock,
          .attention = m_services.attention,
          .version = appVersion(),
          .gamePaused = [] { return gameInFront.load(); },
          .show = [this](const QString& reason, int asks) { return show(reason, asks); },
      })
{
}

DeskReviewSnowman::~DeskReviewSnowman() = default;

QRect DeskReviewSnowman::standingArea(
    const QRect& screen, QSize panel, const std::vector<DockReading>& docks, const CoordinateSpace& space)
{
    QRect area = screen;
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. On a 1920 by 1080
    // screen at the origin, a 300 by 400 panel stands at 1620, 680.
    const QRect standing(
        area.right() + 1 - panel.width(), area.bottom() + 1 - panel.height(), panel.width(), panel.height());
    for (const DockReading& dock : docks) {
        if (dock.edge != DockEdge::bottom || dock.autohide)
            continue;
        const QRect band = space.fromNative(QRectF(dock.ledge)).toAlignedRect();
        // Only a band under the panel that starts below its top shortens the area: with the
        // panel's top at 680 and a band from 1020, the bottom becomes 1019. With several docks the
        // highest such band wins.
        if (band.intersects(standing) && band.top() > standing.top())
            area.setBottom(std::min(area.bottom(), band.top() - 1));
    }
    return area;
}

bool DeskReviewSnowman::show(const QString& reason, int asks)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // One panel at a time; false tells the timing that nothing was shown.
    if (m_current || !screen)
        return false;
    const QRect area = m_services.docks ? standingArea(screen->geometry(), ReviewSnowmanPanel::panelSize,
                           m_services.docks->docks(), CoordinateSpace::current())
                                        : screen->geometry();
    m_current = std::make_unique<ReviewSnowmanPanel>(
        ReviewModel::Services{m_services.api, m_services.defaults, m_services.events, m_services.clock, appVersion()},
        m_services.figures, m_services.frontmost, reason, std::nullopt, area);
    // It takes its turn in the corner with the other bubbles.
    m_services.attention.holdCorner(m_current.get());
    // It closes from inside its own timer: it goes a moment later.
    QObject::connect(m_current.get(), &ReviewSnowmanPanel::closed, [this] {
        // Released while m_current still holds the pointer, as the move below empties it.
        m_services.attention.releaseCorner(m_current.get());
        m_closed.add(std::move(m_current));
    });
    // Started once the closed handler is connected, so that an early close is not missed.
    m_current->start();
    m_services.events.capture(u"review shown"_s, {{u"reason"_s, reason}, {u"asks"_s, asks}});
    return true;
}

} // namespace nivola::app
