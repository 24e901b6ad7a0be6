/*
 * Runs WeatherWallpaper against a small catalogue held in memory and a setter that only records.
 * Each apply starts from the choice stored under lastWallpaper, picks the variant for the weather,
 * asks the request callback whether files are still to come, and otherwise hands the variant to
 * the setter. The setter writes the choice back to the same defaults, so one set becomes the
 * starting point of the next. The first test calls apply directly; the second only changes
 * settings and lets the event loop bring the sets.
 */
#include "support/layer.h"
#include "wallpapers/weather_wallpaper.h"

#include "core/core_fixtures.h"
#include "network/network_fixtures.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;
using wallpapers::Paper;
using wallpapers::WeatherWallpaper;

// Records the sets it is asked for and, like the real setter, records the choice for all screens.
class ChoiceSetter final : public wallpapers::WallpaperStore::Setter {
public:
    explicit ChoiceSetter(Defaults& defaults)
        : m_defaults(defaults)
    {
    }
    std::vector<QString> filesNeeded(const QString&, const Paper&) const override { return {}; }
    bool hasScreen(const QString&) const override { return true; }
    bool set(const Paper&, const QString& variant, const QString& how, const std::optional<QString>& screen) override
    {
        // These two checks run inside the fake, so every set in either test is also held to this
        // reason text and to naming no single screen.
        EXPECT_EQ(how, u"follows weather"_s);
        EXPECT_FALSE(screen);
        sets.append(variant);
        // Without this write the next apply would still see the old choice and could set the same
        // variant again.
        m_defaults.setText(u"lastWallpaper"_s, variant);
        return true;
    }
    void repair() override { }

    QStringList sets;

private:
    Defaults& m_defaults;
};

class WeatherWallpaperTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared below, so the clock and the power
    // source must stay above the fixture and the settings that take them, and the fixture above
    // the setter that uses its defaults.
    WeatherWallpaperTest()
        : m_fixture(m_clock)
        , m_settings(m_fixture.defaults, m_power, m_fixture.events)
        , m_setter(m_fixture.defaults)
    {
        // Builds an entry from its id: "snow" gives /w/wheel-snow.jpg and, when day-long,
        // /w/wheel-snow-day.heic. Every entry carries ScreenWeather::snow, yet the rows below
        // expect rain to bring the rain entry, so the choice cannot rest on that field.
        const auto paper = [](const char* id, bool daylong) {
            const QString name = QString::fromLatin1(id);
            return Paper{name, name, {}, u"/w/wheel-"_s + name + u".jpg"_s, ScreenWeather::snow,
                daylong ? std::optional(u"/w/wheel-"_s + name + u"-day.heic"_s) : std::nullopt, {}, {}};
        };
        // The mix matters: autumn has no day-long picture, so no part can be kept for it, and
        // winter-sky has a dash in its id, so "winter-sky-dusk" must give the part "dusk" and not
        // "sky-dusk".
        m_papers = {paper("snow", true), paper("rain", true), paper("autumn", false), paper("sky", true),
            paper("winter-sky", true)};
    }

    std::unique_ptr<WeatherWallpaper> make()
    {
        // The callbacks capture this fixture, so the object must not outlive it; the tests hold it
        // in a local. The catalogue callback spells out its reference return type, since a deduced
        // one would copy the vector on each call.
        return std::make_unique<WeatherWallpaper>(WeatherWallpaper::Services{m_settings, m_fixture.defaults, m_setter,
            [this]() -> const std::vector<Paper>& { return m_papers; },
            [this](const Paper& paper, const QString& variant, const QString&) {
                // Records the variant asked for, then answers true while the wallpaper's id is
                // listed in missing, which holds the set back.
                requests.append(variant);
                return missing.contains(paper.id);
            }});
    }
    void last(const QString& choice) { m_fixture.defaults.setText(u"lastWallpaper"_s, choice); }

    ManualClock m_clock;
    TestPowerSource m_power;
    EventsFixture m_fixture;
    AppSettings m_settings;
    ChoiceSetter m_setter;
    std::vector<Paper> m_papers;
    QStringList requests;
    QStringList missing; // wallpapers whose files are still to come
};

TEST_F(WeatherWallpaperTest, EachWeatherBringsItsWallpaperKeepingTheKeptPartOrTheDay)
{
    const auto weather = make();
    // The columns result and set differ on purpose: a wallpaper already in place is returned by
    // apply but not set again, so those rows leave set null.
    const struct {
        const char* name = nullptr;
        ScreenWeather weather{};
        const char* last = nullptr; // null: none stored
        const char* result = nullptr; // null: nothing in place
        const char* set = nullptr; // what was set, if anything
    } rows[] = {
        {"kept part", ScreenWeather::rain, "snow-dusk", "rain-dusk", "rain-dusk"},
        {"following the day", ScreenWeather::rain, "snow-day", "rain-day", "rain-day"},
        {"plain", ScreenWeather::rain, "snow", "rain-day", "rain-day"},
        {"nothing stored", ScreenWeather::rain, nullptr, "rain-day", "rain-day"},
        {"no day-long picture", ScreenWeather::leaves, "snow-dusk", "autumn", "autumn"},
        {"already there", ScreenWeather::snow, "snow-day", "snow-day"},
        {"already the kept part", ScreenWeather::snow, "snow-dusk", "snow-dusk"},
        {"id with a dash", ScreenWeather::starfall, "winter-sky-dusk", "sky-dusk", "sky-dusk"},
        {"not in the catalogue", ScreenWeather::fireflies, "snow", nullptr},
    };
    for (const auto& row : rows) {
        // One object serves all the rows, and the setter's own write from the row before is still
        // stored, so the starting choice is replaced or removed each time.
        if (row.last)
            last(QString::fromLatin1(row.last));
        else
            m_fixture.defaults.remove(u"lastWallpaper"_s);
        m_setter.sets.clear();
        const std::optional<QString> result = weather->apply(row.weather);
        EXPECT_EQ(result, row.result ? std::optional(QString::fromLatin1(row.result)) : std::nullopt) << row.name;
        EXPECT_EQ(m_setter.sets, row.set ? QStringList{QString::fromLatin1(row.set)} : QStringList()) << row.name;
    }

    // Files still to come: the store sets the choice once they have.
    last(u"snow"_s);
    missing = {u"rain"_s};
    m_setter.sets.clear();
    // From "snow" the variant would be rain-day; the callback records it and answers true, so
    // apply returns nothing and the setter stays untouched.
    EXPECT_EQ(weather->apply(ScreenWeather::rain), std::nullopt);
    EXPECT_EQ(requests.back(), u"rain-day"_s);
    EXPECT_TRUE(m_setter.sets.isEmpty());
}

TEST_F(WeatherWallpaperTest, FollowsTheShownWeatherOnlyWhileTheSettingIsOn)
{
    m_settings.setWeather(ScreenWeather::snow);
    last(u"autumn"_s);
    const auto weather = make();
    // Gives any queued work a chance to run, so the empty list below is not just a matter of
    // timing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_setter.sets.isEmpty()) << "the setting is off";

    m_settings.setWallpaperFollowsWeather(true);
    // The set comes later from the event loop, hence a check straight after the call and then a
    // wait. The stored "autumn" names no part, so snow brings snow-day.
    EXPECT_TRUE(m_setter.sets.isEmpty()) << "never inside the setting's setter";
    ASSERT_TRUE(waitUntil([&] { return m_setter.sets.size() == 1; }));
    EXPECT_EQ(m_setter.sets, QStringList{u"snow-day"_s});

    m_settings.setWeather(ScreenWeather::rain);
    ASSERT_TRUE(waitUntil([&] { return m_setter.sets.size() == 2; }));
    EXPECT_EQ(m_setter.sets.back(), u"rain-day"_s);

    m_settings.setWeather(std::nullopt);
    m_settings.setWallpaperFollowsWeather(false);
    m_settings.setWeather(ScreenWeather::snow);
    // Nothing signals that a set did not happen, so the queue is run twice to catch work that
    // itself queues more. Following snow from rain-day would have made a third set.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_setter.sets.size(), 2);
}

} // namespace
} // namespace nivola::test
