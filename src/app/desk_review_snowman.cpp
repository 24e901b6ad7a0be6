#include "app/desk_review_snowman.h"

#include "app/layer.h"
#include "core/launch_info.h"
#include "core/usage_events.h"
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

bool DeskReviewSnowman::show(const QString& reason, int asks)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (m_current || !screen)
        return false;
    m_current = std::make_unique<ReviewSnowmanPanel>(
        ReviewModel::Services{m_services.api, m_services.defaults, m_services.events, m_services.clock, appVersion()},
        m_services.figures, m_services.frontmost, reason, std::nullopt, screen->geometry());
    // It closes from inside its own timer: it goes a moment later.
    QObject::connect(m_current.get(), &ReviewSnowmanPanel::closed, [this] { m_closed.add(std::move(m_current)); });
    m_current->start();
    m_services.events.capture(u"review shown"_s, {{u"reason"_s, reason}, {u"asks"_s, asks}});
    return true;
}

} // namespace nivola::app
