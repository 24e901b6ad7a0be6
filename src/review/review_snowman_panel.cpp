/*
 * Runs one visit of the review snowman, from the walk in to the hidden panel. start() sets two
 * timers that the constructor's model and bubble answer to: one opens the bubble, the other gives
 * up on a user who picks no star. The model's signals and the time-out both end in leave(), which
 * hides the bubble, starts the walk out and later calls close(). The model's shown flag is the
 * shared state that decides whether leaving still has anything to do.
 */
#include "review/review_snowman_panel.h"

#include "core/usage_events.h"
#include "platform/clock.h"
#include "review/layer.h"
#include "review/review_bubble.h"
#include "snowman/snowman_walker.h"

#include <QEvent>
#include <QWindow>

namespace nivola::review {

using namespace Qt::StringLiterals;

ReviewSnowmanPanel::ReviewSnowmanPanel(ReviewModel::Services services, const FigureWindow::Services& figures,
    FrontmostApplication& frontmost, const QString& reason, const std::optional<QString>& name, const QRect& screen)
    : WalkerPanel(figures, screen, panelSize)
    , m_clock(services.clock)
    , m_events(services.events)
    , m_keyboard(&frontmost)
    , m_model(std::move(services), reason, name)
    , m_bubble(new ReviewBubble(m_model, m_clock, this))
{
    m_bubble->setGeometry(rect());
    // Presses are watched on the QWindow, which exists only once the native window does, so the
    // base class must have made it by now.
    windowHandle()->installEventFilter(this);
    connect(m_bubble, &ReviewBubble::areaChanged, this, &ReviewSnowmanPanel::updateRegions);
    connect(&m_model, &ReviewModel::leaveAsked, this, &ReviewSnowmanPanel::leave);
    connect(&m_model, &ReviewModel::hopAsked, this, &ReviewSnowmanPanel::hop);
    updateRegions();
}

ReviewSnowmanPanel::~ReviewSnowmanPanel() = default;

void ReviewSnowmanPanel::start()
{
    walkIn(standAt);
    m_clock.after(bubbleDelay, this, [this] {
        m_model.setShown(true);
        hop();
    });
    // Counted from the walk in, not from the bubble: with 0.8 s before it opens, the user has 89.2
    // s to pick a star.
    m_clock.after(patience, this, [this] {
        if (!m_model.shown() || m_model.stars() != 0)
            return;
        m_events.capture(
            u"review dismissed"_s, {{u"how"_s, u"timed out"_s}, {u"stars"_s, 0}, {u"reason"_s, m_model.reason()}});
        leave();
    });
}

void ReviewSnowmanPanel::leave()
{
    if (!m_model.shown())
        return;
    // Clearing the flag first makes a second leave() return early, so only one close() is
    // scheduled.
    m_model.setShown(false);
    walker().leave();
    m_clock.after(walkOut, this, [this] { close(); });
}

void ReviewSnowmanPanel::hop()
{
    walker().hop();
}

void ReviewSnowmanPanel::close()
{
    m_keyboard.giveBack(*windowHandle());
    hide();
    Q_EMIT closed();
}

void ReviewSnowmanPanel::updateRegions()
{
    // A long language's form with the first name takes more than the usual height.
    growTo(m_bubble->neededHeight());
    m_bubble->setGeometry(rect());
    // Clicks reach the bubble alone, and only while it is shown.
    applyRegions(m_model.shown() ? QRegion(m_bubble->reach()) : QRegion(), m_bubble->solid());
}

bool ReviewSnowmanPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the bubble takes the keyboard.
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle())
        m_keyboard.take(*windowHandle());
    // The base class returns false, so the press that takes the keyboard also goes on to the
    // bubble.
    return QWidget::eventFilter(watched, event);
}

} // namespace nivola::review
