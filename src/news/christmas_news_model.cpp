/*
 * Runs the snowman's scene as a set of flags that the button methods and the timed callbacks
 * switch, announcing each step through changed() and moving the snowman through the actions. No
 * flag is ever cleared for a second run, so one model plays one scene. Refusal, last card and
 * close all end in leave().
 */
#include "news/christmas_news_model.h"

#include "core/usage_events.h"
#include "news/layer.h"
#include "platform/clock.h"
#include "snowman/snowman_walker.h"

namespace nivola::news {

using namespace Qt::StringLiterals;

ChristmasNewsModel::ChristmasNewsModel(
    Clock& clock, UsageEvents& events, std::function<std::vector<NewsCard>()> cards, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_events(events)
    , m_cards(std::move(cards))
{
}

void ChristmasNewsModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // The two waits are nested, so the bubble comes 0.15 + 0.9 = 1.05 s after the start.
    m_clock.after(walkInDelay, this, [this] {
        if (actions.walkTo)
            actions.walkTo(standAt);
        m_clock.after(talkDelay, this, [this] {
            if (m_leaving)
                return;
            m_talking = true;
            Q_EMIT changed();
        });
    });
}

bool ChristmasNewsModel::onLastCard() const
{
    return m_card + 1 >= int(m_cards().size());
}

void ChristmasNewsModel::yes()
{
    if (!m_talking || m_refused || m_showing)
        return;
    m_events.capture(u"whats new okay"_s);
    // Called before m_showing is set, so the panel has already grown when changed() brings in the
    // pager.
    if (actions.answered)
        actions.answered(true);
    m_showing = true;
    Q_EMIT changed();
}

void ChristmasNewsModel::no()
{
    if (!m_talking || m_refused || m_showing)
        return;
    m_events.capture(u"whats new refused"_s);
    if (actions.answered)
        actions.answered(false);
    m_refused = true;
    Q_EMIT changed();
    m_clock.after(refusalTime, this, [this] { leave(); });
}

void ChristmasNewsModel::next()
{
    if (!m_showing || m_leaving)
        return;
    const std::vector<NewsCard> all = m_cards();
    if (m_card + 1 < int(all.size())) {
        ++m_card;
        Q_EMIT changed();
        // The event counts cards from 1: moving from the first card to the second makes m_card 1
        // and reports 2.
        m_events.capture(u"whats new next"_s, {{u"card"_s, m_card + 1}});
        if (actions.hopped)
            actions.hopped();
        return;
    }
    if (!all.empty() && all.back().art == u"where-to-play"_s && actions.pointAtTray)
        actions.pointAtTray();
    leave();
}

void ChristmasNewsModel::close()
{
    if (m_showing)
        leave();
}

void ChristmasNewsModel::leave()
{
    if (m_leaving)
        return;
    // m_showing stays set, so the view keeps the pager as its content while hiding it.
    m_leaving = true;
    m_talking = false;
    Q_EMIT changed();
    if (actions.walkTo)
        actions.walkTo(SnowmanWalker::gone);
    m_clock.after(walkOutTime, this, [this] {
        if (actions.finished)
            actions.finished();
    });
}

} // namespace nivola::news
