/*
 * Decides when the review snowman may come and keeps the dates for it in the defaults, so the
 * waits span restarts. noteLaunch() writes the start times that isDue() measures from. ask()
 * checks them and starts a delay, deferredStep() checks again when it ends, and present() waits
 * for a turn in the attention queue, shows the snowman and sets the date before which no further
 * ask is due.
 */
#include "review/review_timing.h"

#include "core/attention_queue.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "review/layer.h"
#include "review/review_model.h"

namespace nivola::review {

namespace {

constexpr char firstSeenKey[] = "reviewFirstSeen";
constexpr char versionKey[] = "reviewVersion";
constexpr char versionAtKey[] = "reviewVersionAt";
constexpr char asksKey[] = "reviewAsks";
constexpr char nextAtKey[] = "reviewNextAt";
constexpr char seenWelcomeKey[] = "seenWelcome";
constexpr char attentionKey[] = "review";

} // namespace

ReviewTiming::ReviewTiming(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ReviewTiming::~ReviewTiming() = default;

double ReviewTiming::wallNow() const
{
    return double(m_services.clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
}

void ReviewTiming::noteLaunch()
{
    Defaults& defaults = m_services.defaults;
    const double now = wallNow();
    // Written once and then kept, so updates and restarts do not begin the wait after the first
    // launch anew.
    if (!defaults.real(firstSeenKey))
        defaults.setReal(firstSeenKey, now);
    // The quiet time runs from the first launch of a version; writing the time on every launch
    // would keep pushing it back for someone who starts the program daily.
    if (defaults.text(versionKey) == m_services.version)
        return;
    defaults.setText(versionKey, m_services.version);
    defaults.setReal(versionAtKey, now);
}

bool ReviewTiming::isDue(bool strict) const
{
    const Defaults& defaults = m_services.defaults;
    if (defaults.boolean(ReviewModel::doneKey).value_or(false) || !defaults.boolean(seenWelcomeKey).value_or(false))
        return false;
    if (m_services.gamePaused())
        return false;
    const double now = wallNow();
    // A date that is missing counts as 0, the epoch, and so holds nothing back. With a first
    // launch at 1,000,000 an ordinary ask is due from 1,259,200 and a strict one from 1,604,800.
    if (now < defaults.real(firstSeenKey).value_or(0) + (strict ? strictSettling : settling))
        return false;
    if (now < defaults.real(versionAtKey).value_or(0) + versionQuiet)
        return false;
    return now >= defaults.real(nextAtKey).value_or(0);
}

void ReviewTiming::ask(const QString& reason, bool strict, double delay)
{
    if (m_scheduled || !isDue(strict))
        return;
    m_scheduled = true;
    m_deferred
        = m_services.clock.start(delay, Clock::Repeat::once, [this, reason, strict] { deferredStep(reason, strict); });
}

void ReviewTiming::deferredStep(const QString& reason, bool strict)
{
    // Cleared before the check, so that a step that comes to nothing still leaves room for the
    // next ask().
    m_scheduled = false;
    // A moment that passed is not remembered: a later one asks again.
    if (!isDue(strict))
        return;
    present(reason);
}

void ReviewTiming::present(const QString& reason)
{
    m_services.attention.runInTurn(QString::fromLatin1(attentionKey), this, [this, reason] {
        const int asks = int(m_services.defaults.integer(asksKey).value_or(0)) + 1;
        // Only an ask that was really shown counts; otherwise the number and the next date stay as
        // they were and a later moment can try again.
        if (!m_services.show(reason, asks))
            return;
        m_services.defaults.setInteger(asksKey, asks);
        // The wait grows with the asks: 7 days after the first, 14 after the second, 30 after each
        // later one.
        const double gap = asks == 1 ? firstGap : asks == 2 ? secondGap : laterGap;
        m_services.defaults.setReal(nextAtKey, wallNow() + gap);
    });
}

} // namespace nivola::review
