/*
 * Holds the state of one review, from the first star to the thank-you, and sends it to the server.
 * Every change is announced by the one signal changed, on which a view reads everything again.
 * send moves the step to sending, and the server's answer then leads through sent to thanks or
 * through failed back to a form that can be sent again. The model does not close itself:
 * leaveAsked only asks for that.
 */
#include "review/review_model.h"

#include "core/json_record.h"
#include "core/usage_events.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "review/layer.h"

#include <QCoroTask>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace nivola::review {

namespace {

// The request of "api/review".
struct ReviewBody {
    int stars = 0;
    QString text;
    bool consent = false;
    std::optional<QString> firstName; // only with consent
    QString version;
};

} // namespace

} // namespace nivola::review

namespace nivola::core {

// A specialisation belongs in its template's namespace, so the review namespace is closed above
// and opened again below. It must also stand before send, which serialises the body.
template <>
struct JsonRecord<review::ReviewBody> {
    static constexpr auto fields = std::tuple{jsonField("stars", &review::ReviewBody::stars),
        jsonField("text", &review::ReviewBody::text), jsonField("consent", &review::ReviewBody::consent),
        jsonField("firstName", &review::ReviewBody::firstName), jsonField("version", &review::ReviewBody::version)};
};

} // namespace nivola::core

namespace nivola::review {

using namespace Qt::StringLiterals;

ReviewModel::ReviewModel(Services services, QString reason, const std::optional<QString>& name, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_reason(std::move(reason))
{
    // Takes the first word as the suggested first name: "Anna Maria" gives "Anna". Empty parts are
    // skipped, so leading spaces do no harm, and a missing name leaves the field empty.
    const QStringList words = name.value_or(QString()).split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty())
        setFirstName(words.first());
}

// Counts graphemes, so no accent or emoji is split. If the text ends before count is reached it is
// returned whole; a count of 0 gives an empty text.
QString ReviewModel::firstCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype found = 0;
    while (found < count && finder.toNextBoundary() != -1)
        ++found;
    return found < count ? text : text.left(finder.position());
}

void ReviewModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT changed();
}

void ReviewModel::setText(const QString& text)
{
    const QString kept = firstCharacters(text, longestText);
    // Silence on an unchanged text also ends the round trip with a view that writes the text back
    // into its field on changed.
    if (kept == m_text)
        return;
    m_text = kept;
    Q_EMIT changed();
}

void ReviewModel::setFirstName(const QString& name)
{
    const QString kept = firstCharacters(name, longestFirstName);
    if (kept == m_firstName)
        return;
    m_firstName = kept;
    Q_EMIT changed();
}

void ReviewModel::setStep(Step step)
{
    m_step = std::move(step);
    Q_EMIT changed();
}

// Any star is enough unless the review may be shown: with manyStars or more and consent given, the
// first name must hold more than spaces.
bool ReviewModel::canSend() const
{
    if (m_stars <= 0)
        return false;
    if (m_stars < manyStars || !m_consent)
        return true;
    return !m_firstName.trimmed().isEmpty();
}

void ReviewModel::pick(int stars)
{
    // Read before m_stars is overwritten, as it tells a first choice from a change of mind.
    const bool first = m_stars == 0;
    m_stars = stars;
    // Consent belongs to high ratings only. Going down and up again leaves it unticked, while the
    // first name is kept.
    if (stars < manyStars)
        m_consent = false;
    Q_EMIT changed();
    m_services.events.capture(u"review star picked"_s, {{u"stars"_s, stars}, {u"first"_s, first}});
}

void ReviewModel::toggleConsent()
{
    m_consent = !m_consent;
    Q_EMIT changed();
    m_services.events.capture(u"review consent ticked"_s, {{u"on"_s, m_consent}});
}

void ReviewModel::notNow()
{
    m_services.events.capture(
        u"review dismissed"_s, {{u"how"_s, u"not now"_s}, {u"stars"_s, m_stars}, {u"reason"_s, m_reason}});
    Q_EMIT leaveAsked();
}

void ReviewModel::send()
{
    if (!canSend() || m_step.kind == Step::Kind::sending)
        return;
    const QString text = m_text.trimmed();
    const bool consent = m_stars >= manyStars && m_consent;
    // Set before the request starts, so a second call during the wait returns at the check above.
    setStep({Step::Kind::sending, {}});
    ReviewBody body{
        m_stars, text, consent, consent ? std::optional(m_firstName.trimmed()) : std::nullopt, m_services.version};
    // The answer goes nowhere once the snowman has gone.
    [](QPointer<ReviewModel> self, ServerAPI& api, ReviewBody review) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await api.send<ParsedJson>(u"api/review"_s, review);
        } catch (const ServerError& error) {
            failure = error.localizedDescription();
        }
        if (!self)
            co_return;
        if (failure)
            self->failed(*failure);
        else
            self->sent(!review.text.isEmpty(), review.consent);
    }(QPointer(this), m_services.api, std::move(body));
}

void ReviewModel::sent(bool hasText, bool consent)
{
    m_services.defaults.setBoolean(doneKey, true);
    m_services.events.capture(u"review sent"_s,
        {{u"stars"_s, m_stars}, {u"text"_s, hasText}, {u"consent"_s, consent}, {u"reason"_s, m_reason}});
    // The thanks are in place before the hop is asked for; leaving follows after thanksTime.
    setStep({Step::Kind::thanks, {}});
    Q_EMIT hopAsked();
    m_services.clock.after(thanksTime, this, [this] { Q_EMIT leaveAsked(); });
}

void ReviewModel::failed(const QString& message)
{
    m_services.events.reportError(u"review send"_s, ReportedError{message, {}, std::nullopt});
    // Only the step changes: stars, words, consent and name stay for another try.
    setStep({Step::Kind::failed, message});
}

} // namespace nivola::review
