#pragma once

#include "core/screen_weather.h"
#include "onboarding/layer.h"
#include "platform/case_names.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::onboarding {

// The feature pages of the first-run walk-through, in their order; named by their case names.
enum class Feature : quint8 { dressUp, train, yeti, santa };

// One page of the walk-through.
struct OnboardingPage {
    enum class Kind : quint8 { language, welcome, effect, wallpapers, feature, done };

    Kind kind = Kind::language;
    ScreenWeather effect = ScreenWeather::snow; // of an effect page
    Feature feature = Feature::dressUp; // of a feature page

    bool operator==(const OnboardingPage&) const = default;
};

// The first-run walk-through's state and what its pages do: which page shows, the weather each
// page plays on the desktop, the events, and how it finishes. The views only draw it and forward
// the buttons, the window's minimising and its closing. GUI thread only.
class OnboardingFlow final : public QObject {
    Q_OBJECT
public:
    // What the primary button says and does.
    enum class Primary : quint8 { next, showMe, okGotIt };

    static constexpr int welcomeStep = 1;
    static constexpr std::array<ScreenWeather, 6> effects{ScreenWeather::snow, ScreenWeather::rain,
        ScreenWeather::sakura, ScreenWeather::leaves, ScreenWeather::fireflies, ScreenWeather::starfall};

    // Language, welcome, one page per effect, wallpapers, one page per feature, done.
    static std::vector<OnboardingPage> pages();
    // What events call the page: the effect's or feature's name, else the kind's.
    static QString pageName(const OnboardingPage& page);
    static int doneIndex();
    static int wallpapersIndex();

    // Opens on the welcome page when a language was stored, else on the language page.
    OnboardingFlow(AppSettings& settings, UsageEvents& events, QObject* parent = nullptr);

    int step() const { return m_step; }
    // The page at `step`, kept inside the list.
    OnboardingPage page() const;

    bool showsBack() const;
    bool showsDots() const;
    Primary primary() const;

    // The view came on screen, or a window of the program came back from being minimised:
    // the page's place and event, and its weather.
    void enterPage();
    // A window of the program was minimised: the weather goes off, except on the done page.
    void leave();
    void back();
    void pressPrimary();
    // The window closed, or stopped showing the walk-through, before a quit.
    void goAway();

Q_SIGNALS:
    void stepChanged(int step);

private:
    void goTo(int step);
    void finishByButton();

    AppSettings& m_settings;
    UsageEvents& m_events;
    int m_step = 0;
};

} // namespace nivola::onboarding

namespace nivola::platform {

template <>
struct CaseNames<onboarding::Feature> {
    static constexpr const char* name(onboarding::Feature feature)
    {
        switch (feature) {
        case onboarding::Feature::dressUp:
            return "dressUp";
        case onboarding::Feature::train:
            return "train";
        case onboarding::Feature::yeti:
            return "yeti";
        case onboarding::Feature::santa:
            return "santa";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
