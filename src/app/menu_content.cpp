/*
 * Turns the current settings into a list of menu rows, each carrying the closure that runs when it
 * is clicked. items() fixes the order and leaves out what makes sense only while snow is drawn;
 * the other builders supply single rows or groups. The chosen effect stands at the top and the
 * remaining ones in a submenu, both filled from effectRows, so a row acts alike in either place.
 * Check marks are fixed at building time, so a list has to be built again to show a change.
 */
#include "app/menu_content.h"

#include "app/layer.h"
#include "app/menu_parts.h"

#include "core/app_settings.h"
#include "core/titles.h"
#include "core/usage_events.h"

namespace nivola::app {

using namespace Qt::StringLiterals;
using namespace menu_parts;

namespace {

const QString checkMark = u"  \u2713"_s;

QColor snowTint()
{
    return rgb(0.35, 0.7, 1.0);
}

// Each effect's icon and tint.
MenuIcon effectIcon(ScreenWeather effect)
{
    // There is no default: starfall leaves the switch for the last return, which also gives an
    // icon to a value outside the enum.
    switch (effect) {
    case ScreenWeather::snow:
        return MenuIcon::named(u"snow"_s, snowTint());
    case ScreenWeather::rain:
        return MenuIcon::named(u"rain"_s, rgb(0.25, 0.5, 0.98));
    case ScreenWeather::sakura:
        return MenuIcon::named(u"sakura"_s, rgb(1.0, 0.45, 0.66));
    case ScreenWeather::leaves:
        return MenuIcon::named(u"leaves"_s, rgb(0.95, 0.55, 0.15));
    case ScreenWeather::fireflies:
        return MenuIcon::named(u"fireflies"_s, rgb(0.95, 0.78, 0.1));
    case ScreenWeather::starfall:
        break;
    }
    return MenuIcon::named(u"starfall"_s, rgb(0.62, 0.45, 1.0));
}

} // namespace

MenuContent::MenuContent(AppSettings& settings, UsageEvents& events, MenuActions& actions)
    : m_settings(settings)
    , m_events(events)
    , m_actions(actions)
{
}

QColor MenuContent::heavyBlue()
{
    return rgb(0.16, 0.45, 0.95);
}

QString MenuContent::checkedTitle(const QString& title, bool checked)
{
    return checked ? title + checkMark : title;
}

std::vector<MenuItem> MenuContent::items() const
{
    // Snow shown: the weather drawn, not merely chosen.
    const bool snowShown = m_settings.shownWeather() == ScreenWeather::snow;
    std::vector<MenuItem> items;
    // The pause switch leads the menu only while a game is holding the effects back; at other
    // times it is absent here.
    if (m_settings.pausedForGame()) {
        items.push_back(pauseItem());
        items.push_back(separator());
    }
    // This row follows the chosen weather, while `snowShown` follows the drawn one, so the two can
    // differ within one menu.
    items.push_back(weatherItem());
    if (snowShown) {
        items.push_back(separator());
        items.push_back(sendPloughItem());
        items.push_back(sendSnowmenItem());
        items.push_back(sendYetiItem());
        items.push_back(sendElvesItem());
        items.push_back(sendSantaItem());
        items.push_back(trainVisitItem());
        items.push_back(sendTrainItem());
        items.push_back(separator());
        items.push_back(gameItem());
        items.push_back(decorateItem());
    }
    items.push_back(separator());
    items.push_back(otherWeatherItem());
    // Wind sits between the other effects and the automatic modes, and only when snow is drawn.
    if (snowShown)
        items.push_back(windItem());
    append(items, modeItems());
    if (snowShown) {
        items.push_back(separator());
        append(items, behindWindowsItems());
    }
    items.push_back(separator());
    items.push_back(openHomeItem());
    items.push_back(separator());
    items.push_back(quitItem());
    return items;
}

MenuItem MenuContent::pauseItem() const
{
    MenuItem pause = item(MenuItem::Kind::toggle, texts().settings.pauseWhileGaming);
    // The click writes the opposite of the state shown when the menu was built, so it does what
    // the visible check mark promises even if the setting has changed since.
    pause.checked = m_settings.pauseWhileGaming();
    // The setting reports its own switch.
    pause.run = [&settings = m_settings, on = pause.checked] { settings.setPauseWhileGaming(!on); };
    return pause;
}

// The rows of one effect. A checked row switches the weather off; the flag a row stands for
// is written first, then the weather.
std::vector<MenuItem> MenuContent::effectRows(ScreenWeather effect) const
{
    const Weather chosen = m_settings.weather();
    const bool heavy = m_settings.heavySnow();
    const bool lightning = m_settings.lightning();
    const Strings& t = texts();
    // Local references let the closures capture the settings and events themselves instead of
    // `this`, so the rows do not need this MenuContent to be alive when clicked.
    AppSettings& settings = m_settings;
    UsageEvents& events = m_events;

    switch (effect) {
    case ScreenWeather::snow: {
        // Snow and heavy snow are one weather told apart by a flag, so at most one of the two rows
        // is checked. With snow chosen and the flag set, only the heavy row is.
        const bool snowChecked = chosen == ScreenWeather::snow && !heavy;
        const bool heavyChecked = chosen == ScreenWeather::snow && heavy;
        return {
            action(snowChecked ? t.menu.snowChecked : t.menu.snow, effectIcon(effect),
                [&settings, &events, snowChecked] {
                    events.capture(menuClicked, {{u"item"_s, u"snow"_s}});
                    settings.setHeavySnow(false);
                    // An empty Weather means no effect. Clicking this row while heavy snow is on
                    // clears the flag and keeps snow, so it switches to light snow; clicking it
                    // when it is checked already leaves no weather.
                    settings.setWeather(snowChecked ? Weather() : ScreenWeather::snow);
                }),
            action(heavyChecked ? t.menu.heavySnowChecked : t.menu.heavySnow, MenuIcon::named(u"snow"_s, heavyBlue()),
                [&settings, &events, heavyChecked] {
                    events.capture(menuClicked, {{u"item"_s, u"heavy snow"_s}});
                    // Switching heavy snow off clears the flag as well as the weather, so the snow
                    // row picked next starts from light snow.
                    settings.setHeavySnow(!heavyChecked);
                    settings.setWeather(heavyChecked ? Weather() : ScreenWeather::snow);
                }),
        };
    }
    case ScreenWeather::rain: {
        // Rain and thunderstorm pair up like the two snows, with lightning as the flag that tells
        // them apart.
        const bool rainChecked = chosen == ScreenWeather::rain && !lightning;
        const bool stormChecked = chosen == ScreenWeather::rain && lightning;
        return {
            action(checkedTitle(title(ScreenWeather::rain), rainChecked), effectIcon(effect),
                [&settings, &events, rainChecked] {
                    events.reportMenuClick(u"other weather"_s, u"rain"_s);
                    settings.setLightning(false);
                    settings.setWeather(rainChecked ? Weather() : ScreenWeather::rain);
                }),
            action(checkedTitle(t.weather.thunderstorm, stormChecked), effectIcon(effect),
                [&settings, &events, stormChecked] {
                    events.reportMenuClick(u"other weather"_s, u"thunderstorm"_s);
                    // The flag is set whichever way the row goes: switching the storm off empties
                    // the weather but leaves lightning on. The plain rain row clears it again.
                    settings.setLightning(true);
                    settings.setWeather(stormChecked ? Weather() : ScreenWeather::rain);
                }),
        };
    }
    // The effects without a variant get a single row, named and reported by the effect itself.
    default: {
        const bool checked = chosen == effect;
        return {action(checkedTitle(title(effect), checked), effectIcon(effect), [&settings, &events, effect, checked] {
            events.reportMenuClick(u"other weather"_s, rawValue(effect));
            settings.setWeather(checked ? Weather() : Weather(effect));
        })};
    }
    }
}

MenuItem MenuContent::weatherItem() const
{
    const Weather chosen = m_settings.weather();
    // With no weather chosen the row falls back to snow, so the menu's first entry is there to
    // start an effect. Only in the snow case below can `chosen` therefore be empty.
    const ScreenWeather shown = chosen.value_or(ScreenWeather::snow);
    const Strings& t = texts();
    switch (shown) {
    case ScreenWeather::snow:
        // Nothing is chosen, so the title stays unchecked and the heavy flag is not looked at,
        // even if it is still set from before.
        if (!chosen)
            return submenu(t.menu.snow, effectIcon(shown), effectRows(shown));
        if (m_settings.heavySnow())
            return submenu(t.menu.heavySnowChecked, MenuIcon::named(u"snow"_s, heavyBlue()), effectRows(shown));
        return submenu(t.menu.snowChecked, effectIcon(shown), effectRows(shown));
    case ScreenWeather::rain:
        // Always checked, because reaching this case means rain really is chosen; the flag only
        // picks which of the two names is shown.
        return submenu(checkedTitle(m_settings.lightning() ? t.weather.thunderstorm : title(shown), true),
            effectIcon(shown), effectRows(shown));
    default:
        // An effect without variants needs no submenu: the row is a plain action, and clicking it
        // switches the effect off.
        return action(
            checkedTitle(title(shown), true), effectIcon(shown), [&settings = m_settings, &events = m_events, shown] {
                events.reportMenuClick(u"other weather"_s, rawValue(shown));
                settings.setWeather(std::nullopt);
            });
    }
}

MenuItem MenuContent::otherWeatherItem() const
{
    // The same fallback as in weatherItem, so the effect left out here is exactly the one shown at
    // the top. With rain chosen, both snow rows are listed here and both rain rows are not; with
    // nothing chosen, snow is the one left out.
    const ScreenWeather shown = m_settings.weather().value_or(ScreenWeather::snow);
    std::vector<MenuItem> rows;
    for (ScreenWeather effect : allCases<ScreenWeather>()) {
        if (effect != shown)
            append(rows, effectRows(effect));
    }
    return submenu(texts().menu.otherWeather, MenuIcon::named(u"rain"_s, systemGrey()), std::move(rows));
}

MenuItem MenuContent::windItem() const
{
    const Wind current = m_settings.wind();
    std::vector<MenuItem> rows;
    for (Wind wind : allCases<Wind>()) {
        // The rows act as a choice, not as switches: clicking the checked wind writes the same
        // value again, and there is no row for none.
        rows.push_back(action(checkedTitle(title(wind), wind == current), MenuIcon::windGlyph(wind),
            [&settings = m_settings, &events = m_events, wind] {
                events.reportMenuClick(u"wind"_s, rawValue(wind));
                settings.setWind(wind);
            }));
    }
    return submenu(texts().menu.wind, MenuIcon::windGlyph(current), std::move(rows));
}

std::vector<MenuItem> MenuContent::modeItems() const
{
    const Strings::Menu& menu = texts().menu;
    AppSettings& settings = m_settings;
    UsageEvents& events = m_events;
    // These copies serve the check marks, the extra line and the Off row. The closures below read
    // the settings again, so a click flips the value of that moment.
    const bool match = settings.matchWeather();
    const bool random = settings.randomWeather();
    const bool season = settings.matchSeason();

    std::vector<MenuItem> items{
        action(match ? menu.matchMyWeatherChecked : menu.matchMyWeather,
            MenuIcon::named(u"outside"_s, rgb(0.95, 0.68, 0.1)),
            [&settings, &events] {
                events.capture(menuClicked, {{u"item"_s, u"match my weather"_s}});
                settings.setMatchWeather(!settings.matchWeather());
            }),
        action(random ? menu.randomWeatherChecked : menu.randomWeather,
            MenuIcon::named(u"random"_s, rgb(0.6, 0.4, 0.95)),
            [&settings, &events] {
                events.capture(menuClicked, {{u"item"_s, u"random weather"_s}});
                settings.setRandomWeather(!settings.randomWeather());
            }),
        action(season ? menu.matchSeasonChecked : menu.matchSeason, MenuIcon::named(u"sakura"_s, rgb(0.95, 0.45, 0.65)),
            [&settings, &events] {
                events.capture(menuClicked, {{u"item"_s, u"match season"_s}});
                settings.setMatchSeason(!settings.matchSeason());
            }),
    };
    if (match && settings.outsideUnreachable()) {
        // Why the weather does not follow the sky: a line of its own under the mode.
        MenuItem unreachable = item(MenuItem::Kind::action, menu.outsideUnreachable);
        unreachable.enabled = false;
        // Position 1 is right under the first row, so the "match my weather" row has to stay first
        // in the list.
        items.insert(items.begin() + 1, std::move(unreachable));
    }
    // Enabled when a weather is chosen or at least one of the three modes is on. A mode counts by
    // itself, since it can be on while no weather is set.
    MenuItem off = action(menu.off, MenuIcon::named(u"minus-circle"_s, systemGrey()), [&settings, &events] {
        events.capture(menuClicked, {{u"item"_s, u"off"_s}});
        settings.turnOffEffects();
    });
    // Nothing to turn off.
    off.enabled = settings.weather() || match || random || season;
    items.push_back(std::move(off));
    return items;
}

std::vector<MenuItem> MenuContent::behindWindowsItems() const
{
    const Strings::Settings& s = texts().settings;
    AppSettings& settings = m_settings;
    UsageEvents& events = m_events;
    // The switch reports itself with where it was switched from.
    const auto fromMenu = [&settings](const std::function<void()>& flip) {
        // The origin is set before the flip because the setting reports its change under whatever
        // origin is current.
        settings.setSwitchedFrom(u"menu"_s);
        flip();
        // Put back to "settings" straight after the flip, so that switches made elsewhere are not
        // reported as coming from the menu.
        settings.setSwitchedFrom(u"settings"_s);
    };
    return {
        action(checkedTitle(s.behindWindows, settings.behindWindows()), MenuIcon::named(u"snow"_s, snowTint()),
            [&settings, &events, fromMenu] {
                // The click is reported here as a menu event, apart from the report the switch
                // makes about itself.
                events.capture(menuClicked, {{u"item"_s, u"behind windows"_s}});
                fromMenu([&settings] { settings.setBehindWindows(!settings.behindWindows()); });
            }),
        action(checkedTitle(s.thingsBehindWindows, settings.thingsBehindWindows()),
            MenuIcon::named(u"snowman"_s, rgb(0.1, 0.66, 0.76)),
            [&settings, &events, fromMenu] {
                events.capture(menuClicked, {{u"item"_s, u"things behind windows"_s}});
                // The value is read inside the flip, at click time, while the check mark above
                // comes from building time.
                fromMenu([&settings] { settings.setThingsBehindWindows(!settings.thingsBehindWindows()); });
            }),
    };
}

} // namespace nivola::app
