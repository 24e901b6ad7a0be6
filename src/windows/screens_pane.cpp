/*
 * Lists the connected screens and lets the user switch each one's weather and pick the main one.
 * shownScreens() turns the stored set of switched-off ids into one flag per screen, and
 * screensOffAfter() turns a click back into such a set, so the switches and follow() share one
 * rule. Clicks write to AppSettings, whose signals run follow() to read everything back. Display
 * i, flag i and row i are the same screen throughout.
 */
#include "windows/screens_pane.h"

#include "core/app_settings.h"
#include "core/language_choice.h"
#include "kit/kit_colours.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/settings_switch.h"
#include "windows/settings_tab.h"
#include "windows/text_button.h"
#include "windows/window_services.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int screenControlSpacing = 14;
constexpr double makeMainSize = 12.5;
constexpr int badgeTextSize = 12;
constexpr int badgePadding = 10;
constexpr int badgeHeight = 22;

QLabel* mainBadge(QWidget* parent)
{
    QLabel* badge = paneText(settingsTexts().main, badgeTextSize, QFont::DemiBold, 1.0, parent);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedHeight(badgeHeight);
    badge->setContentsMargins(badgePadding, 0, badgePadding, 0);
    // Half of the fixed height, 11 for 22, makes the badge's ends round.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; color: white;")
                             .arg(accentBlue().name())
                             .arg(badgeHeight / 2));
    return badge;
}

} // namespace

// With screens A and B, an off set of {A} gives false, true; {A, B} would leave nothing, so it
// gives true, true. No displays give an empty result.
std::vector<bool> shownScreens(const std::vector<ScreenChoice>& displays, const std::set<QString>& screensOff)
{
    std::vector<bool> shown;
    shown.reserve(displays.size());
    for (const ScreenChoice& display : displays)
        shown.push_back(!screensOff.contains(display.id));
    if (std::none_of(shown.begin(), shown.end(), [](bool on) { return on; }))
        shown.assign(displays.size(), true);
    return shown;
}

std::set<QString> screensOffAfter(
    const std::vector<ScreenChoice>& displays, const std::set<QString>& screensOff, const QString& id, bool on)
{
    // Starts from what the rows show, not from the raw set. If {A, B} is stored, both show as on;
    // switching A off must give {A}, with B still on. Adding A to the stored set would leave {A,
    // B} and change nothing.
    const std::vector<bool> shown = shownScreens(displays, screensOff);
    std::set<QString> after = screensOff;
    for (const ScreenChoice& display : displays)
        after.erase(display.id);
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // The switched screen takes its new state and the others keep the state they showed.
        if (!(displays[i].id == id ? on : shown[i]))
            after.insert(displays[i].id);
    }
    return after;
}

ScreensPane::ScreensPane(SettingsTab& tab, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_displays(tab.state().displays)
{
    AppSettings* store = &tab.services().settings;
    // The switches' functions keep this pointer and an index into the list, so the list must not
    // be reordered or replaced while the pane lives; m_displays is const for that.
    const std::vector<ScreenChoice>* displays = &m_displays;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < displays->size(); ++i) {
        const ScreenChoice& display = displays->at(i);
        auto* control = new QWidget(this);
        auto* row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(screenControlSpacing);
        QLabel* badge = mainBadge(control);
        auto* makeMain
            = new TextButton(settingsTexts().makeMain, makeMainSize, QFont::Medium, secondaryOpacity, control);
        const QString id = display.id;
        connect(makeMain, &QAbstractButton::clicked, this, [store, id] { store->setMainScreen(id); });
        // Works out all the flags to read one, because a screen's state can depend on the others:
        // it may be on only because every screen is stored as off.
        auto* weather = new SettingsSwitch(
            display.name, [store, displays, i]() -> bool { return shownScreens(*displays, store->screensOff()).at(i); },
            [store, displays, id](
                bool on) { store->setScreensOff(screensOffAfter(*displays, store->screensOff(), id, on)); },
            tab.services().clock, control);
        row->addWidget(badge, 0, Qt::AlignVCenter);
        row->addWidget(makeMain, 0, Qt::AlignVCenter);
        row->addWidget(weather, 0, Qt::AlignVCenter);
        auto* paneRow = new PaneRow(new RowLabel(display.name), control, false, this);
        column->addWidget(paneRow);
        m_screenRows.push_back({id, paneRow, badge, makeMain, weather});
    }
    const Strings::Settings& text = settingsTexts();
    m_across = new SettingsSwitch(
        text.acrossScreens, [store] { return store->acrossScreens(); },
        [store](bool on) { store->setAcrossScreens(on); }, tab.services().clock);
    column->addWidget(new PaneRow(new RowLabel(text.acrossScreens, text.acrossScreensDetail), m_across, true, this));

    connect(store, &AppSettings::screensOffChanged, this, &ScreensPane::follow);
    connect(store, &AppSettings::mainScreenChanged, this, &ScreensPane::follow);
    connect(store, &AppSettings::acrossScreensChanged, this, &ScreensPane::follow);
    // Until this runs, no row has chosen between its badge and its button.
    follow();
}

void ScreensPane::follow()
{
    const AppSettings& settings = m_tab.services().settings;
    const std::vector<ScreenChoice>& displays = m_displays;
    const std::vector<bool> shown = shownScreens(displays, settings.screensOff());
    const auto onCount = std::count(shown.begin(), shown.end(), true);
    const auto chosen = std::find_if(displays.begin(), displays.end(),
        [&](const ScreenChoice& display) { return display.id == settings.mainScreen(); });
    // A stored main screen that is not among the displays falls back to the first: with B stored
    // and only A and C listed, A counts as main. The stored id is left alone.
    const QString mainId = chosen != displays.end() ? chosen->id : displays.empty() ? QString() : displays.front().id;
    for (std::size_t i = 0; i < m_screenRows.size(); ++i) {
        const ScreenRow& row = m_screenRows[i];
        const bool isMain = row.id == mainId;
        // A screen with its weather off gets neither badge nor button, so no row shows the badge
        // while the main screen is off.
        row.badge->setVisible(shown[i] && isMain);
        row.makeMain->setVisible(shown[i] && !isMain);
        row.weather->follow();
        // The last screen that is on cannot be switched off. With A on and B off, switching A off
        // would store both, which shownScreens() reads as both on. Screens that are off stay
        // enabled.
        row.weather->setEnabled(!(shown[i] && onCount <= 1));
    }
    m_across->follow();
}

} // namespace nivola::windows
