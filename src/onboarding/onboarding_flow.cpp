/*
 * Walks a linear list of pages with one index, m_step, which pages(), doneIndex() and page() all
 * read against the same fixed order. The buttons arrive at pressPrimary() and back(), which move
 * through goTo(): it stores the step, lets enterPage() report the page and set its weather, then
 * emits stepChanged. The constructor only picks the first step, so enterPage() has to be called
 * from outside for the page that opens. The seenWelcome flag in the settings marks the end and
 * keeps goAway() from reporting a second finish.
 */
#include "onboarding/onboarding_flow.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "onboarding/layer.h"
#include "platform/defaults.h"
#include "texts/language.h"

#include <algorithm>

namespace nivola::onboarding {

using namespace Qt::StringLiterals;

namespace {

const QString stepEvent = u"onboarding step"_s;
const QString finishedEvent = u"onboarding finished"_s;
const QString placePrefix = u"onboarding "_s;
const QString place = u"onboarding"_s;

// Finds the first page of a kind, so it suits kinds that occur once; for effects it would give the
// first of them. A kind that is not in the list gives 0, the language page.
int indexOf(OnboardingPage::Kind kind)
{
    const std::vector<OnboardingPage> list = OnboardingFlow::pages();
    const auto found = std::ranges::find(list, kind, &OnboardingPage::kind);
    return found == list.end() ? 0 : int(found - list.begin());
}

} // namespace

std::vector<OnboardingPage> OnboardingFlow::pages()
{
    using Kind = OnboardingPage::Kind;
    // welcomeStep is the constant 1 and relies on this order: language is 0, welcome 1, the six
    // effects 2 to 7 and wallpapers 8.
    std::vector<OnboardingPage> list{{.kind = Kind::language}, {.kind = Kind::welcome}};
    for (ScreenWeather effect : effects)
        list.push_back({.kind = Kind::effect, .effect = effect});
    list.push_back({.kind = Kind::wallpapers});
    for (Feature feature : allCases<Feature>())
        list.push_back({.kind = Kind::feature, .feature = feature});
    list.push_back({.kind = Kind::done});
    return list;
}

QString OnboardingFlow::pageName(const OnboardingPage& page)
{
    using Kind = OnboardingPage::Kind;
    switch (page.kind) {
    case Kind::language:
        return u"language"_s;
    case Kind::welcome:
        return u"welcome"_s;
    case Kind::effect:
        return rawValue(page.effect);
    case Kind::wallpapers:
        return u"wallpapers"_s;
    case Kind::feature:
        return rawValue(page.feature);
    case Kind::done:
        return u"done"_s;
    }
    return {};
}

int OnboardingFlow::doneIndex()
{
    return indexOf(OnboardingPage::Kind::done);
}

int OnboardingFlow::wallpapersIndex()
{
    return indexOf(OnboardingPage::Kind::wallpapers);
}

OnboardingFlow::OnboardingFlow(AppSettings& settings, UsageEvents& events, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_events(events)
{
    const std::optional<QString> stored = m_settings.defaults().text("language");
    // A stored name that matches no Language counts as no choice, and the language page opens.
    m_step = stored && caseNamed<Language>(*stored) ? welcomeStep : 0;
}

OnboardingPage OnboardingFlow::page() const
{
    const std::vector<OnboardingPage> list = pages();
    return list[std::size_t(std::clamp(m_step, 0, int(list.size()) - 1))];
}

bool OnboardingFlow::showsBack() const
{
    return m_step > 0 && m_step != doneIndex();
}

bool OnboardingFlow::showsDots() const
{
    return m_step != doneIndex();
}

OnboardingFlow::Primary OnboardingFlow::primary() const
{
    if (m_step == welcomeStep)
        return Primary::showMe;
    if (m_step == doneIndex())
        return Primary::okGotIt;
    return Primary::next;
}

void OnboardingFlow::enterPage()
{
    const OnboardingPage current = page();
    const QString name = pageName(current);
    m_events.enterPlace(placePrefix + name, stepEvent, {{u"step"_s, name}});
    // Pages without an effect of their own play snow, so moving from the last effect to the
    // wallpapers replaces its weather without a call to leave().
    m_settings.setWeather(current.kind == OnboardingPage::Kind::effect ? current.effect : ScreenWeather::snow);
}

void OnboardingFlow::leave()
{
    if (m_step == doneIndex())
        return;
    m_settings.setWeather(std::nullopt);
}

void OnboardingFlow::back()
{
    if (showsBack())
        goTo(m_step - 1);
}

void OnboardingFlow::pressPrimary()
{
    if (m_step == 0) {
        // Runs even when no card was clicked, with the language in force at that moment.
        m_settings.pickLanguage(m_settings.language(), place);
        goTo(welcomeStep);
    } else if (m_step == welcomeStep) {
        goTo(welcomeStep + 1);
    } else if (m_step == doneIndex()) {
        finishByButton();
    } else {
        goTo(m_step + 1);
    }
}

void OnboardingFlow::goAway()
{
    // After finishByButton() the flag is already set, so closing the window then neither reports
    // again nor touches the weather.
    if (m_settings.seenWelcome())
        return;
    if (m_step == doneIndex()) {
        m_settings.setSeenWelcome(true);
        m_events.capture(finishedEvent, {{u"how"_s, u"closed"_s}});
        return;
    }
    leave();
}

void OnboardingFlow::goTo(int step)
{
    m_step = step;
    enterPage();
    Q_EMIT stepChanged(m_step);
}

void OnboardingFlow::finishByButton()
{
    // The event goes first: setting the flag hands the window to the home view.
    m_events.capture(finishedEvent);
    m_settings.setSeenWelcome(true);
}

} // namespace nivola::onboarding
