/*
 * Runs one visit of the question snowman on the clock's timers. start() sends the snowman in and
 * sets the timers for the bubble and for giving up. An answer or the second timer leads to
 * leave(), which closes the bubble, walks the snowman out and reports the end once the panel is
 * hidden. The leaving flag is never cleared, so a panel serves a single visit.
 */
#include "friends/question_snowman_panel.h"

#include "friends/layer.h"
#include "friends/question_bubble.h"
#include "platform/clock.h"
#include "snowman/snowman_walker.h"

#include <QPointer>

namespace nivola::friends {

QuestionSnowmanPanel::QuestionSnowmanPanel(const FigureWindow::Services& figures, const QRect& screen, QString key,
    QuestionModel::Texts texts, std::function<void(bool yes)> answered, double waits)
    : WalkerPanel(figures, screen, panelSize)
    , m_clock(figures.clock)
    , m_key(std::move(key))
    , m_waits(waits)
    , m_model(std::move(texts))
    , m_bubble(new QuestionBubble(m_model, m_clock, this))
{
    m_bubble->setGeometry(rect());
    walker().raise(); // the snowman stands in front of the bubble's tail
    connect(m_bubble, &QuestionBubble::areaChanged, this, &QuestionSnowmanPanel::updateRegions);
    // The answer may end the panel's owner, and the panel with it.
    connect(&m_model, &QuestionModel::answered, this, [this, pass = std::move(answered)](bool yes) {
        // Set before the answer is passed on, so that leaving from inside the callback does not
        // count as unanswered either.
        m_answered = true;
        const QPointer self(this);
        pass(yes);
        if (self)
            leave();
    });
    updateRegions();
}

QuestionSnowmanPanel::~QuestionSnowmanPanel() = default;

void QuestionSnowmanPanel::start()
{
    walkIn(standAt);
    m_clock.after(bubbleDelay, this, [this] { showBubble(); });
    // Counted from the start of the walk: with `waits` at 20 the question stays open for 19.2 s.
    m_clock.after(m_waits, this, [this] {
        if (m_model.shown())
            leave();
    });
}

void QuestionSnowmanPanel::showBubble()
{
    // A snowman turned back while walking in still has its bubble timer pending.
    if (m_leaving)
        return;
    m_model.setShown(true);
    walker().hop();
}

void QuestionSnowmanPanel::leave(bool evenWalkingIn)
{
    if (m_leaving || (!m_model.shown() && !evenWalkingIn))
        return;
    m_leaving = true;
    m_model.setShown(false);
    if (!m_answered)
        Q_EMIT leftUnanswered();
    updateRegions();
    walker().leave();
    m_clock.after(walkOut, this, [this] {
        hide();
        Q_EMIT closed();
    });
}

void QuestionSnowmanPanel::updateRegions()
{
    // Clicks reach the open bubble alone; the snowman and the empty corner pass them on.
    applyRegions(m_model.shown() && !m_leaving ? QRegion(m_bubble->body()) : QRegion(), m_bubble->solid());
}

} // namespace nivola::friends
