/*
 * Checks how AppSettings loads, keeps, signals and reports the user's settings. A test puts values
 * in place through stored() or writeFile(), calls launch() for a store that reads them, assigns
 * through the setters, and then looks at the getters, the signals, savedFile(), the recorded
 * events and the process-wide copies. A further launch() on the same folder shows what survives a
 * restart, so file content has to be in place before the launch that should read it. Tests that
 * walk a table swap m_folder for a new directory on each round, so that one round's file cannot
 * reach the next.
 */
#include "core/app_settings.h"
#include "core/language_choice.h"
#include "core/layer.h"
#include "core/settings_mirrors.h"
#include "core_fixtures.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QSaveFile>
#include <QSignalSpy>
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;
using nlohmann::json;
using Fixture = test::SettingsTest;

class AppSettingsTest : public Fixture {
protected:
    // Puts raw bytes where the store looks for its file, for content that stored() could not
    // produce, such as broken JSON. QSaveFile replaces the file only at commit(), which also fails
    // if an earlier write failed, so the one check at the end covers write(). A failed ASSERT
    // leaves only this helper: the calling test goes on and fails later on its own expectations.
    void writeFile(const QByteArray& content)
    {
        QSaveFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        ASSERT_TRUE(file.commit());
    }
};

// A stored setting as the user meets it: its key, its value on a first launch, another value
// and how the file holds that one, and its process-wide copy where it has one.
struct StoredSetting {
    // Serves both as the key in the saved JSON and as the trace name in failures.
    const char* key;
    std::function<void(AppSettings&)> assignOther;
    // Expects the store (and the copy) to hold the other value, or else the default.
    std::function<void(AppSettings&, bool other)> expectHolds;
    // Starts counting the setting's own change signal. The spy sees only what is emitted after
    // this call, so it has to be made before the assignment under test. It comes in a unique_ptr
    // because a QSignalSpy, being a QObject, cannot be copied or moved.
    std::function<std::unique_ptr<QSignalSpy>(AppSettings&)> watch;
    // Compared as JSON, so the type counts as well as the value: 3 and "3" differ.
    json otherStored;
};

// Together with the overload below, lets storedSetting() read a process-wide copy without knowing
// its form: most settings that have one keep it in an atomic.
template <typename T>
T copied(const std::atomic<T>* copy)
{
    return copy->load();
}

// The language's copy is reached through a function instead of an atomic, so &currentLanguage
// picks this overload.
Language copied(Language (*copy)())
{
    return copy();
}

// Builds a table row from member pointers, so that one test body can drive settings of different
// types. T is deduced from both fallback and other, which must therefore have exactly the same
// type: this is why the table spells out qint64(0), qint64(3) and std::optional<QString>(u"A"_s).
// Copy needs its own default type because a default argument takes no part in deduction.
template <typename T, typename Get, typename Set, typename Signal, typename Copy = std::nullptr_t>
StoredSetting storedSetting(
    const char* key, Get get, Set set, Signal signal, T fallback, T other, json otherStored, Copy copy = nullptr)
{
    // The lambdas capture by value, since they outlive this call: the row is stored in a vector
    // and used much later.
    return {key, [=](AppSettings& s) { std::invoke(set, s, other); },
        [=](AppSettings& s, bool holdsOther) {
            // Both branches are captured members of the same const type, so the reference binds to
            // one of them and no temporary is made.
            const T& expected = holdsOther ? other : fallback;
            EXPECT_TRUE(std::invoke(get, s) == expected) << (holdsOther ? "the value assigned" : "the default");
            // Has to be decided at compile time: for a setting without a process-wide copy, Copy
            // is std::nullptr_t and no overload of copied() would accept it.
            if constexpr (!std::is_null_pointer_v<Copy>) {
                EXPECT_TRUE(copied(copy) == expected) << "its process-wide copy";
            }
        },
        [=](AppSettings& s) { return std::make_unique<QSignalSpy>(&s, signal); }, std::move(otherStored)};
}

// Every stored setting of the store.
std::vector<StoredSetting> storedSettings()
{
    using S = AppSettings;
    // The default language depends on the machine running the test, so the other value is chosen
    // to differ from it: a German system gets French, any other gets German. Were both the same,
    // the first assignment would change nothing and the signal count of one would fail.
    const Language system = systemLanguage();
    const Language otherLanguage = system == Language::de ? Language::fr : Language::de;
    return {
        storedSetting("weather", &S::weather, &S::setWeather, &S::weatherChanged, Weather(),
            Weather(ScreenWeather::rain), "rain"),
        storedSetting("seenWelcome", &S::seenWelcome, &S::setSeenWelcome, &S::seenWelcomeChanged, false, true, true),
        storedSetting("language", &S::language, &S::setLanguage, &S::languageChanged, system, otherLanguage,
            json(rawValue(otherLanguage).toStdString()), &currentLanguage),
        storedSetting("heavySnow", &S::heavySnow, &S::setHeavySnow, &S::heavySnowChanged, false, true, true),
        storedSetting("lightning", &S::lightning, &S::setLightning, &S::lightningChanged, true, false, false),
        storedSetting("rainbow", &S::rainbow, &S::setRainbow, &S::rainbowChanged, false, true, true),
        storedSetting(
            "wind", &S::wind, &S::setWind, &S::windChanged, Wind::none, Wind::changing, "changing", &currentWind),
        storedSetting(
            "behindWindows", &S::behindWindows, &S::setBehindWindows, &S::behindWindowsChanged, true, false, false),
        storedSetting("thingsBehindWindows", &S::thingsBehindWindows, &S::setThingsBehindWindows,
            &S::thingsBehindWindowsChanged, false, true, true, &currentThingsBehindWindows),
        storedSetting("keepClear", &S::keepClear, &S::setKeepClear, &S::keepClearChanged, false, true, true),
        storedSetting("deeperSnow", &S::deeperSnow, &S::setDeeperSnow, &S::deeperSnowChanged, false, true, true),
        storedSetting(
            "shakeSnowOff", &S::shakeSnowOff, &S::setShakeSnowOff, &S::shakeSnowOffChanged, true, false, false),
        storedSetting("ploughDock", &S::ploughDock, &S::setPloughDock, &S::ploughDockChanged, false, true, true),
        storedSetting(
            "ploughEvery", &S::ploughEvery, &S::setPloughEvery, &S::ploughEveryChanged, qint64(0), qint64(3), 3),
        storedSetting(
            "ploughSnowmen", &S::ploughSnowmen, &S::setPloughSnowmen, &S::ploughSnowmenChanged, true, false, false),
        storedSetting("visitorsAway", &S::visitorsAway, &S::setVisitorsAway, &S::visitorsAwayChanged,
            VisitorSet{Visitor::train}, VisitorSet{Visitor::santa}, json{"santa"}, &currentVisitorsAway),
        storedSetting("oftenVisits", &S::oftenVisits, &S::setOftenVisits, &S::oftenVisitsChanged, false, true, true,
            &currentOftenVisits),
        storedSetting("wallpaperFollowsWeather", &S::wallpaperFollowsWeather, &S::setWallpaperFollowsWeather,
            &S::wallpaperFollowsWeatherChanged, false, true, true),
        storedSetting("snowballs", &S::snowballs, &S::setSnowballs, &S::snowballsChanged, true, false, false),
        storedSetting(
            "smoothMotion", &S::smoothMotion, &S::setSmoothMotion, &S::smoothMotionChanged, false, true, true),
        storedSetting(
            "pauseOnBattery", &S::pauseOnBattery, &S::setPauseOnBattery, &S::pauseOnBatteryChanged, false, true, true),
        storedSetting("pauseWhileGaming", &S::pauseWhileGaming, &S::setPauseWhileGaming, &S::pauseWhileGamingChanged,
            true, false, false),
        storedSetting(
            "matchWeather", &S::matchWeather, &S::setMatchWeather, &S::matchWeatherChanged, false, true, true),
        storedSetting(
            "randomWeather", &S::randomWeather, &S::setRandomWeather, &S::randomWeatherChanged, false, true, true),
        storedSetting("matchSeason", &S::matchSeason, &S::setMatchSeason, &S::matchSeasonChanged, false, true, true),
        storedSetting("screensOff", &S::screensOff, &S::setScreensOff, &S::screensOffChanged, std::set<QString>(),
            std::set<QString>{u"B"_s, u"A"_s}, json{"A", "B"}),
        storedSetting("mainScreen", &S::mainScreen, &S::setMainScreen, &S::mainScreenChanged, std::optional<QString>(),
            std::optional<QString>(u"A"_s), "A"),
        storedSetting("acrossScreens", &S::acrossScreens, &S::setAcrossScreens, &S::acrossScreensChanged, true, false,
            false, &currentAcrossScreens),
    };
}

// Takes each row through its whole life in a folder of its own: default, change, repeated
// assignment, relaunch, and a stored value of the wrong type. Since each setting is alone in its
// store, the weather modes can be tested here like the rest, although they exclude each other.
TEST_F(AppSettingsTest, EveryStoredSettingComesBackSignalsChangesAndFallsBackOnAWrongType)
{
    for (const StoredSetting& setting : storedSettings()) {
        SCOPED_TRACE(setting.key);
        QTemporaryDir folder;
        // After the swap the local object owns the previous directory and removes it at the end of
        // the round, while m_folder is an empty one for the launch below.
        m_folder.swap(folder);
        AppSettings& s = launch();
        setting.expectHolds(s, false);
        const auto changes = setting.watch(s);

        setting.assignOther(s);
        EXPECT_EQ(changes->size(), 1) << "a change signals once";
        // Spoils the stored value behind the store's back. The setting in memory keeps the other
        // value, so the next assignment is unchanged as far as signals go, and only a real write
        // can put the right JSON back under the key.
        stored().setDictionary(setting.key, json::object());
        setting.assignOther(s);
        EXPECT_EQ(changes->size(), 1) << "the same value again signals nothing";
        // A missing key reads as JSON null, which equals none of the table's stored forms, so a
        // key that was not written fails the comparison.
        EXPECT_EQ(savedFile().value(setting.key, json()), setting.otherStored) << "but writes its key";
        setting.expectHolds(s, true);

        setting.expectHolds(launch(), true);

        // A dictionary is of the wrong type for every setting.
        QTemporaryDir wrongFolder;
        m_folder.swap(wrongFolder);
        // Wraps the valid value one level down, for example {"snowballs": {"value": false}}. The
        // store must fall back to true here and not dig the false out of the dictionary.
        writeFile(QByteArray::fromStdString(json{{setting.key, {{"value", setting.otherStored}}}}.dump()));
        setting.expectHolds(launch(), false);
    }
}

// Spells the defaults out a second time, independently of the table in storedSettings(), and adds
// values that table lacks because they are not stored settings: the shown weather, the place a
// switch is made from, the outside conditions and the battery state.
TEST_F(AppSettingsTest, AFirstLaunchGivesTheDefaults)
{
    AppSettings& s = launch();
    EXPECT_EQ(s.weather(), std::nullopt);
    EXPECT_EQ(s.shownWeather(), std::nullopt);
    EXPECT_EQ(s.wind(), Wind::none);
    EXPECT_EQ(s.ploughEvery(), 0);
    EXPECT_EQ(s.visitorsAway(), VisitorSet{Visitor::train});
    EXPECT_TRUE(s.screensOff().empty());
    EXPECT_EQ(s.mainScreen(), std::nullopt);
    // This is the place named in the "from" property of the switches that report where they were
    // made.
    EXPECT_EQ(s.switchedFrom(), u"settings"_s);

    struct Switch {
        const char* name;
        // A member pointer, so that the loop can call each getter on the launched store and name
        // the failing one.
        bool (AppSettings::*read)() const;
        bool expected;
    };
    const Switch switches[]{
        {"seenWelcome", &AppSettings::seenWelcome, false},
        {"heavySnow", &AppSettings::heavySnow, false},
        {"lightning", &AppSettings::lightning, true},
        {"rainbow", &AppSettings::rainbow, false},
        {"behindWindows", &AppSettings::behindWindows, true},
        {"thingsBehindWindows", &AppSettings::thingsBehindWindows, false},
        {"keepClear", &AppSettings::keepClear, false},
        {"deeperSnow", &AppSettings::deeperSnow, false},
        {"shakeSnowOff", &AppSettings::shakeSnowOff, true},
        {"ploughDock", &AppSettings::ploughDock, false},
        {"ploughSnowmen", &AppSettings::ploughSnowmen, true},
        {"oftenVisits", &AppSettings::oftenVisits, false},
        {"wallpaperFollowsWeather", &AppSettings::wallpaperFollowsWeather, false},
        {"snowballs", &AppSettings::snowballs, true},
        {"smoothMotion", &AppSettings::smoothMotion, false},
        {"pauseOnBattery", &AppSettings::pauseOnBattery, false},
        {"pauseWhileGaming", &AppSettings::pauseWhileGaming, true},
        {"matchWeather", &AppSettings::matchWeather, false},
        {"randomWeather", &AppSettings::randomWeather, false},
        {"matchSeason", &AppSettings::matchSeason, false},
        {"acrossScreens", &AppSettings::acrossScreens, true},
        {"outsideHeavy", &AppSettings::outsideHeavy, false},
        {"outsideLightning", &AppSettings::outsideLightning, false},
        {"onBattery", &AppSettings::onBattery, false},
    };
    for (const Switch& row : switches)
        EXPECT_EQ((s.*row.read)(), row.expected) << row.name;

    // Even a first launch, with nothing to migrate, marks the elves as known. From then on, a user
    // who sends the other visitors away will not have the elves added at the next launch.
    EXPECT_EQ(stored().boolean("elvesKnown"), true);
    EXPECT_TRUE(events().events.empty()) << "loading reports nothing";
    EXPECT_EQ(currentVisitorsAway.load(), VisitorSet{Visitor::train});
    EXPECT_TRUE(currentAcrossScreens);
}

// Unlike the table test, holds many settings at once in one file. The three weather modes are left
// out on purpose of the combination: turning one on clears heavy snow and the chosen weather, and
// choosing a weather ends the mode.
TEST_F(AppSettingsTest, EveryChoiceIsStoredUnderItsNameAndComesBack)
{
    AppSettings& s = launch();
    s.setSeenWelcome(true);
    s.setLanguage(Language::de);
    EXPECT_EQ(currentLanguage(), Language::de) << "at once";
    s.setHeavySnow(true);
    s.setLightning(false);
    s.setRainbow(true);
    s.setWind(Wind::changing);
    s.setBehindWindows(false);
    s.setThingsBehindWindows(true);
    s.setKeepClear(true);
    s.setDeeperSnow(true);
    s.setShakeSnowOff(false);
    s.setPloughDock(true);
    s.setPloughEvery(3);
    s.setPloughSnowmen(false);
    // Given out of order, and without the train. The file is expected to hold the names sorted,
    // ["santa", "yeti"], and "trainVisits" as true, because a visitor missing from this set is one
    // that comes.
    s.setVisitorsAway({Visitor::yeti, Visitor::santa});
    s.setOftenVisits(true);
    s.setWallpaperFollowsWeather(true);
    s.setSnowballs(false);
    s.setSmoothMotion(true);
    s.setPauseOnBattery(true);
    s.setPauseWhileGaming(false);
    s.setScreensOff({u"B"_s, u"A"_s});
    s.setMainScreen(u"A"_s);
    s.setAcrossScreens(false);
    s.setWeather(ScreenWeather::rain);

    // Lists two keys that no setter above is named after: "trainVisits" follows from the visitors'
    // set and "elvesKnown" is written by the launch itself. The loop below looks up these keys
    // only, so further keys in the file do not fail the test.
    const json expected{{"weather", "rain"}, {"seenWelcome", true}, {"language", "de"}, {"heavySnow", true},
        {"lightning", false}, {"rainbow", true}, {"wind", "changing"}, {"behindWindows", false},
        {"thingsBehindWindows", true}, {"keepClear", true}, {"deeperSnow", true}, {"shakeSnowOff", false},
        {"ploughDock", true}, {"ploughEvery", 3}, {"ploughSnowmen", false}, {"visitorsAway", {"santa", "yeti"}},
        {"trainVisits", true}, {"elvesKnown", true}, {"oftenVisits", true}, {"wallpaperFollowsWeather", true},
        {"snowballs", false}, {"smoothMotion", true}, {"pauseOnBattery", true}, {"pauseWhileGaming", false},
        {"screensOff", {"A", "B"}}, {"mainScreen", "A"}, {"acrossScreens", false}};
    const json file = savedFile();
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(file.value(key, json()), value) << key;

    AppSettings& again = launch();
    EXPECT_EQ(again.weather(), ScreenWeather::rain);
    EXPECT_EQ(again.shownWeather(), ScreenWeather::rain);
    EXPECT_EQ(again.language(), Language::de);
    EXPECT_EQ(again.wind(), Wind::changing);
    EXPECT_EQ(again.ploughEvery(), 3);
    EXPECT_EQ(again.visitorsAway(), (VisitorSet{Visitor::santa, Visitor::yeti}));
    EXPECT_EQ(again.screensOff(), (std::set<QString>{u"A"_s, u"B"_s}));
    EXPECT_EQ(again.mainScreen(), u"A"_s);
    // The switches are grouped by the value assigned, each the opposite of its default, so a key
    // that was lost on the way shows up as the default and breaks its group.
    EXPECT_TRUE(again.seenWelcome() && again.heavySnow() && again.rainbow() && again.thingsBehindWindows()
        && again.keepClear() && again.deeperSnow() && again.ploughDock() && again.oftenVisits()
        && again.wallpaperFollowsWeather() && again.smoothMotion() && again.pauseOnBattery());
    EXPECT_FALSE(again.lightning() || again.behindWindows() || again.shakeSnowOff() || again.ploughSnowmen()
        || again.snowballs() || again.pauseWhileGaming() || again.acrossScreens());
    // The mirrors follow the store at load.
    EXPECT_EQ(currentLanguage(), Language::de);
    EXPECT_EQ(currentWind.load(), Wind::changing);
    EXPECT_TRUE(currentThingsBehindWindows);
    EXPECT_TRUE(currentOftenVisits);
    EXPECT_FALSE(currentAcrossScreens);
    EXPECT_EQ(currentVisitorsAway.load(), (VisitorSet{Visitor::santa, Visitor::yeti}));

    // Two settings that can be empty are stored in different ways: no main screen takes the key
    // out of the file, while no weather is written as the word "none".
    again.setMainScreen(std::nullopt);
    again.setWeather(std::nullopt);
    again.setLanguage(Language::en);
    const json after = savedFile();
    EXPECT_FALSE(after.contains("mainScreen")) << "an absent main screen removes the key";
    EXPECT_EQ(after.value("weather", ""), "none");
}

// The set of visitors away is split over two keys. "visitorsAway" lists the others by name, and
// "trainVisits" holds the train with the opposite sense: true means that it comes, so that it is
// not in the set.
TEST_F(AppSettingsTest, TheTrainIsStoredApartFromTheOtherVisitors)
{
    AppSettings& s = launch();
    s.setVisitorsAway({Visitor::santa});
    EXPECT_EQ(savedFile()["visitorsAway"], json({"santa"}));
    EXPECT_EQ(savedFile()["trainVisits"], true) << "the train left the set: it comes";
    // The assignment above has reported santa and the train; without this, those reports would be
    // counted with the next one.
    events().events.clear();

    // Santa was already away, so the train is the only difference and the only report.
    s.setVisitorsAway({Visitor::santa, Visitor::train});
    EXPECT_EQ(savedFile()["visitorsAway"], json({"santa"})) << "the train never enters the list";
    EXPECT_EQ(savedFile()["trainVisits"], false);
    ASSERT_EQ(events().names(), QStringList{u"visitor train off"_s});
    EXPECT_EQ(currentVisitorsAway.load(), (VisitorSet{Visitor::santa, Visitor::train}));

    // Each changed visitor is one switch, in case order: away is off, back is on.
    events().events.clear();
    // Goes from {santa, train} to {elves, yeti}: santa and the train leave the set and are
    // reported on, the elves and the yeti enter it and are reported off. An assignment that
    // replaces the whole set therefore gives four reports.
    s.setVisitorsAway({Visitor::yeti, Visitor::elves});
    EXPECT_EQ(events().names(),
        (QStringList{u"visitor santa on"_s, u"visitor elves off"_s, u"visitor yeti off"_s, u"visitor train on"_s}));

    // A stored list without "trainVisits" keeps the train away.
    stored().remove("trainVisits");
    EXPECT_TRUE(launch().visitorsAway().contains(Visitor::train));
}

// A stored list that names all the other visitors, with no "elvesKnown" beside it, gains the elves
// at load. The train does not count towards "every visitor": it is coming here and the migration
// still runs.
TEST_F(AppSettingsTest, ThoseWhoSentEveryVisitorAwayGetTheElvesSentAwayOnce)
{
    stored().setTexts("visitorsAway", {u"santa"_s, u"snowmen"_s, u"yeti"_s, u"plough"_s});
    stored().setBoolean("trainVisits", true);
    const VisitorSet expected{Visitor::santa, Visitor::snowmen, Visitor::elves, Visitor::yeti, Visitor::plough};
    EXPECT_EQ(launch().visitorsAway(), expected);
    // The file keeps the names in alphabetical order, unlike the reports of changed visitors,
    // where santa comes before the elves.
    const json storedForm{"elves", "plough", "santa", "snowmen", "yeti"};
    EXPECT_EQ(savedFile()["visitorsAway"], storedForm);
    EXPECT_EQ(savedFile()["elvesKnown"], true);

    // Once only: the user may call the elves back.
    launch().setVisitorsAway({Visitor::santa, Visitor::snowmen, Visitor::yeti, Visitor::plough});
    // The file again lists the same four visitors as at the start of the test. Only "elvesKnown"
    // is different now, and it alone keeps this launch from adding the elves again.
    EXPECT_FALSE(launch().visitorsAway().contains(Visitor::elves));
}

TEST_F(AppSettingsTest, TheElvesStayWhenTheMigrationRanBefore)
{
    // The same list as in the test above; the one difference is the marker stored below, so a
    // failure here points to the marker being ignored.
    stored().setTexts("visitorsAway", {u"santa"_s, u"snowmen"_s, u"yeti"_s, u"plough"_s});
    stored().setBoolean("trainVisits", true);
    stored().setBoolean("elvesKnown", true);
    EXPECT_FALSE(launch().visitorsAway().contains(Visitor::elves));
}

// The setters keep the modes apart, but a file can still hold several as true. With all three
// stored, matching the weather wins and the other two are dropped.
TEST_F(AppSettingsTest, LoadingKeepsAtMostOneWeatherMode)
{
    stored().setBoolean("matchWeather", true);
    stored().setBoolean("randomWeather", true);
    stored().setBoolean("matchSeason", true);
    AppSettings& s = launch();
    EXPECT_TRUE(s.matchWeather());
    EXPECT_FALSE(s.randomWeather());
    EXPECT_FALSE(s.matchSeason());
}

// At load the mode wins over a stored effect, the reverse of what happens while running, where
// choosing an effect ends the mode. The cleared effect is also written back as "none", so the
// conflict is gone from the file.
TEST_F(AppSettingsTest, LoadingClearsAnEffectChosenBesideAMode)
{
    stored().setText("weather", u"snow"_s);
    stored().setBoolean("matchSeason", true);
    // Needed for the report checked at the end: effects are reported only once onboarding is over.
    stored().setBoolean("seenWelcome", true);
    AppSettings& s = launch();
    EXPECT_EQ(s.weather(), std::nullopt);
    EXPECT_TRUE(s.matchSeason());
    EXPECT_EQ(savedFile()["weather"], "none");
    EXPECT_EQ(events().names(), QStringList{u"effect turned off"_s});
}

TEST_F(AppSettingsTest, TurningOneModeOnTurnsTheOthersOffAndClearsTheirPicks)
{
    AppSettings& s = launch();
    // Set before the mode, so that the check below can see the mode clear it.
    s.setHeavySnow(true);
    s.setMatchWeather(true);
    // While the weather is being matched, the outside weather is what is shown. These three values
    // belong to that mode and must all go when another one takes over.
    s.setOutside(ScreenWeather::snow);
    s.setOutsideHeavy(true);
    s.setOutsideLightning(true);
    EXPECT_EQ(s.shownWeather(), ScreenWeather::snow);
    EXPECT_FALSE(s.heavySnow()) << "a mode clears heavy snow";
    events().events.clear();

    s.setMatchSeason(true);
    EXPECT_FALSE(s.matchWeather());
    EXPECT_FALSE(s.randomWeather());
    EXPECT_EQ(s.outside(), std::nullopt);
    EXPECT_FALSE(s.outsideHeavy());
    EXPECT_FALSE(s.outsideLightning());
    EXPECT_EQ(s.weather(), std::nullopt);
    EXPECT_EQ(s.shownWeather(), std::nullopt) << "no season picked yet";
    // The mode turned on is reported before the one it turns off, and the setter also saves false
    // under the other mode's key, which the caller never assigned.
    EXPECT_EQ(events().names(), (QStringList{u"match season on"_s, u"match weather off"_s}));
    EXPECT_EQ(savedFile()["matchWeather"], false);

    // The shown weather follows the pick as long as the mode is on. Turning the mode off drops the
    // pick too, so nothing stays on the screen from it.
    s.setSeasonPick(ScreenWeather::leaves);
    EXPECT_EQ(s.shownWeather(), ScreenWeather::leaves);
    s.setMatchSeason(false);
    EXPECT_EQ(s.seasonPick(), std::nullopt);
    EXPECT_EQ(s.shownWeather(), std::nullopt);
}

// Guards the order of steps inside setWeather(). If listeners were told as soon as the mode ended,
// they would see rain, then nothing, then snow: two signals and a moment without weather. Exactly
// one signal, carrying snow, is allowed.
TEST_F(AppSettingsTest, ChoosingAnEffectEndsTheModeBeforeTheWeatherIsShown)
{
    AppSettings& s = launch();
    s.setRandomWeather(true);
    s.setRandomPick(ScreenWeather::rain);
    ASSERT_EQ(s.shownWeather(), ScreenWeather::rain);
    QSignalSpy shown(&s, &AppSettings::shownWeatherChanged);

    s.setWeather(ScreenWeather::snow);
    EXPECT_FALSE(s.randomWeather());
    EXPECT_EQ(s.randomPick(), std::nullopt);
    ASSERT_EQ(shown.size(), 1) << "straight from the pick to the chosen effect";
    EXPECT_EQ(shown.at(0).at(0).value<Weather>(), ScreenWeather::snow);

    s.turnOffEffects();
    EXPECT_EQ(s.weather(), std::nullopt);
    EXPECT_EQ(s.shownWeather(), std::nullopt);
}

TEST_F(AppSettingsTest, SwitchesReportTheirChanges)
{
    using Action = std::function<void(AppSettings&)>;
    // One action on a newly launched store and the single report it must give. Rows with an empty
    // event cover two cases: assignments that change nothing, such as snowballs to true, and
    // settings whose changes are not reported at all, such as lightning or the main screen. A
    // switch that is on by default reports no seconds when it goes off, because no earlier
    // switching on started its stopwatch.
    struct Row {
        const char* name;
        Action act;
        QString event; // empty: no report
        QVariantMap properties;
    };
    const Row rows[]{
        {"heavy snow", [](AppSettings& s) { s.setHeavySnow(true); }, u"heavy snow on"_s, {}},
        {"rainbow", [](AppSettings& s) { s.setRainbow(true); }, u"rainbow on"_s, {}},
        {"keep clear", [](AppSettings& s) { s.setKeepClear(true); }, u"keep clear on"_s, {}},
        {"deeper snow", [](AppSettings& s) { s.setDeeperSnow(true); }, u"deeper snow on"_s, {}},
        {"shake snow off", [](AppSettings& s) { s.setShakeSnowOff(false); }, u"shake snow off off"_s, {}},
        {"plough dock", [](AppSettings& s) { s.setPloughDock(true); }, u"plough dock on"_s, {}},
        {"plough snowmen", [](AppSettings& s) { s.setPloughSnowmen(false); }, u"plough snowmen off"_s, {}},
        {"often visits", [](AppSettings& s) { s.setOftenVisits(true); }, u"often visits on"_s, {}},
        {"wallpaper", [](AppSettings& s) { s.setWallpaperFollowsWeather(true); }, u"wallpaper follows weather on"_s,
            {}},
        {"snowballs", [](AppSettings& s) { s.setSnowballs(false); }, u"snowballs off"_s, {}},
        {"smooth motion", [](AppSettings& s) { s.setSmoothMotion(true); }, u"120 fps on"_s, {}},
        {"pause on battery", [](AppSettings& s) { s.setPauseOnBattery(true); }, u"pause on battery on"_s, {}},
        {"pause while gaming", [](AppSettings& s) { s.setPauseWhileGaming(false); }, u"pause while gaming off"_s, {}},
        {"across screens", [](AppSettings& s) { s.setAcrossScreens(false); }, u"across screens off"_s, {}},
        {"random weather", [](AppSettings& s) { s.setRandomWeather(true); }, u"random weather on"_s, {}},
        {"behind windows from the menu",
            [](AppSettings& s) {
                // The place is taken at the moment of the switch: it is put back right after,
                // before the report is looked at, and the report must still say "menu".
                s.setSwitchedFrom(u"menu"_s);
                s.setBehindWindows(false);
                s.setSwitchedFrom(u"settings"_s);
            },
            u"behind windows off"_s, {{u"from"_s, u"menu"_s}}},
        {"things behind windows", [](AppSettings& s) { s.setThingsBehindWindows(true); }, u"things behind windows on"_s,
            {{u"from"_s, u"settings"_s}}},
        {"wind", [](AppSettings& s) { s.setWind(Wind::strongLeft); }, u"wind set"_s,
            {{u"wind"_s, u"strongLeft"_s}, {u"previous"_s, u"none"_s}}},
        {"language", [](AppSettings& s) { s.pickLanguage(Language::fr, u"onboarding"_s); }, u"language picked"_s,
            {{u"language"_s, u"fr"_s}, {u"place"_s, u"onboarding"_s}}},
        {"unchanged switch", [](AppSettings& s) { s.setSnowballs(true); }, {}, {}},
        {"unchanged wind", [](AppSettings& s) { s.setWind(Wind::none); }, {}, {}},
        {"lightning", [](AppSettings& s) { s.setLightning(false); }, {}, {}},
        {"seen welcome", [](AppSettings& s) { s.setSeenWelcome(true); }, {}, {}},
        {"plough interval", [](AppSettings& s) { s.setPloughEvery(2); }, {}, {}},
        {"screens off", [](AppSettings& s) { s.setScreensOff({u"A"_s}); }, {}, {}},
        {"main screen", [](AppSettings& s) { s.setMainScreen(u"A"_s); }, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        m_folder.swap(folder);
        AppSettings& s = launch();
        row.act(s);
        if (row.event.isEmpty()) {
            EXPECT_TRUE(events().events.empty()) << qPrintable(events().names().join(u", "_s));
            continue;
        }
        // Has to be an ASSERT, since front() below needs an event to exist. The comparison of
        // properties is exact, so a row with {} also demands that the report carries none.
        ASSERT_EQ(events().names(), QStringList{row.event});
        EXPECT_EQ(events().events.front().properties, row.properties);
    }
}

// Changes the stored values without the store knowing, then assigns what it already holds in
// memory. The file must be put right although no setting has changed and no signal goes out.
TEST_F(AppSettingsTest, AnAssignmentWritesItsKeyEvenWhenUnchanged)
{
    AppSettings& s = launch();
    s.setWeather(ScreenWeather::snow);
    stored().setText("weather", u"garbage"_s);
    stored().setBoolean("snowballs", false);
    QSignalSpy changed(&s, &AppSettings::changed);

    s.setWeather(ScreenWeather::snow);
    s.setSnowballs(true);
    EXPECT_EQ(stored().text("weather"), u"snow"_s);
    EXPECT_EQ(stored().boolean("snowballs"), true);
    EXPECT_EQ(changed.size(), 0) << "nothing published: nothing changed";
}

// A switch that was on when the program quit reports how long it was on when it goes off in a
// later launch.
TEST_F(AppSettingsTest, SwitchReportsCountSecondsOnAcrossARelaunch)
{
    launch().setRainbow(true);
    EXPECT_TRUE(stored().real("analyticsSince.rainbow").has_value());
    // Whole seconds are reported and the fraction is cut off: 90.7 gives 90, where rounding would
    // give 91. The starting time lies in the file under "analyticsSince.rainbow", which is how the
    // count carries over to the next launch, and it is removed once the switch has been reported.
    m_clock.advance(90.7);

    launch().setRainbow(false);
    ASSERT_EQ(events().names(), QStringList{u"rainbow off"_s});
    EXPECT_EQ(events().events.front().properties, (QVariantMap{{u"seconds_on"_s, qint64(90)}}));
    EXPECT_FALSE(stored().contains("analyticsSince.rainbow"));
}

// Follows the effect from before the end of onboarding to a relaunch. Snow is chosen too early to
// be reported or timed, so when rain replaces it, snow is named in both reports but has no
// "seconds_on". Rain is timed from its start, and its 30 seconds are counted across the relaunch.
TEST_F(AppSettingsTest, EffectsAreReportedFromTheEndOfOnboardingOn)
{
    AppSettings& s = launch();
    s.setWeather(ScreenWeather::snow);
    EXPECT_TRUE(events().events.empty()) << "before onboarding";
    EXPECT_FALSE(stored().contains("analyticsSince.effect snow")) << "no stopwatch either";

    s.setSeenWelcome(true);
    s.setWeather(ScreenWeather::rain);
    // Replacing one effect by another gives two reports, the old one off first, and each names the
    // other effect.
    ASSERT_EQ(events().names(), (QStringList{u"effect turned off"_s, u"effect turned on"_s}));
    EXPECT_EQ(events().events[0].properties, (QVariantMap{{u"effect"_s, u"snow"_s}, {u"next"_s, u"rain"_s}}));
    EXPECT_EQ(events().events[1].properties, (QVariantMap{{u"effect"_s, u"rain"_s}, {u"previous"_s, u"snow"_s}}));

    m_clock.advance(30);
    launch().setWeather(std::nullopt);
    ASSERT_EQ(events().names(), QStringList{u"effect turned off"_s});
    EXPECT_EQ(events().events[0].properties,
        (QVariantMap{{u"effect"_s, u"rain"_s}, {u"next"_s, u"none"_s}, {u"seconds_on"_s, qint64(30)}}));

    events().events.clear();
    settings().setWeather(std::nullopt);
    EXPECT_TRUE(events().events.empty()) << "the same effect again reports nothing";
}

TEST_F(AppSettingsTest, ValuesOfTheWrongTypeReadAsTheDefaultAndLoseNothing)
{
    // Mixes wrong types with right types holding unknown values. Numbers do not pass as switches:
    // 1 leaves heavy snow off and 0 leaves the screens joined. Lists are filtered item by item, so
    // 7, "ghost" and null drop out while santa, the yeti and screen A stay. "trainVisits" is a
    // string here and not true, so the train is away.
    writeFile(R"({"weather": 5, "lightning": "yes", "heavySnow": 1, "wind": "hurricane", "ploughEvery": "3",
                  "visitorsAway": ["santa", 7, "ghost", "yeti"], "trainVisits": "true", "elvesKnown": true,
                  "screensOff": ["A", null], "mainScreen": false, "acrossScreens": 0, "language": 12,
                  "standingSnowmen": [{"x": 1}]})");
    AppSettings& s = launch();
    EXPECT_EQ(s.weather(), std::nullopt);
    EXPECT_TRUE(s.lightning());
    EXPECT_FALSE(s.heavySnow());
    EXPECT_EQ(s.wind(), Wind::none);
    EXPECT_EQ(s.ploughEvery(), 0);
    EXPECT_EQ(s.visitorsAway(), (VisitorSet{Visitor::santa, Visitor::yeti, Visitor::train}));
    EXPECT_EQ(s.screensOff(), std::set<QString>{u"A"_s});
    EXPECT_EQ(s.mainScreen(), std::nullopt);
    EXPECT_TRUE(s.acrossScreens());

    // Any assignment saves the file; this one shows that saving keeps keys and odd values which
    // the store did not use.
    s.setRainbow(true);
    const json file = savedFile();
    EXPECT_EQ(file["standingSnowmen"], json::parse(R"([{"x": 1}])")) << "other keys stay";
    EXPECT_EQ(file["lightning"], "yes") << "a value is only rewritten when assigned";
}

// Writes a file that is broken at one key and expects the rest of it to be recovered, for each
// setting in turn and for four kinds of damage.
TEST_F(AppSettingsTest, OneBadValueInAnyKeyLosesNoOtherSetting)
{
    const std::vector<StoredSetting> settings = storedSettings();
    // Every setting holds its other value, but for the weather modes, which exclude each other
    // and the weather: they stay off.
    const auto isMode = [](const StoredSetting& setting) {
        // Compares text: a plain == on two const char* would compare their addresses.
        return QByteArrayView(setting.key) == "matchWeather" || QByteArrayView(setting.key) == "randomWeather"
            || QByteArrayView(setting.key) == "matchSeason";
    };
    {
        AppSettings& s = launch();
        for (const StoredSetting& setting : settings) {
            if (!isMode(setting))
                setting.assignOther(s);
        }
    }
    const json others = savedFile();
    ASSERT_TRUE(others.is_object());

    for (const StoredSetting& spoiled : settings) {
        // Each of these makes the whole file invalid JSON for a strict parser: a number too large
        // for a double, a word that JSON lacks, bytes that are not UTF-8, and loose text after a
        // complete string.
        for (const QByteArray& bad :
            {QByteArray("1e999"), QByteArray("NaN"), QByteArray("\"\xff\xfe\""), QByteArray(R"("none" and more)")}) {
            SCOPED_TRACE(std::string(spoiled.key) + " = " + bad.toStdString());
            json rest = others;
            rest.erase(spoiled.key);
            // Joined by hand, because a JSON library would not write the bad value. The rest is
            // dumped as {"acrossScreens":false,...}, loses its opening brace through sliced(1) and
            // follows the bad pair, giving {"snowballs": NaN, "acrossScreens":false,...}. With the
            // damage in front, every other setting has to be read from beyond it.
            const QByteArray text = "{\"" + QByteArray(spoiled.key) + "\": " + bad + ", "
                + QByteArray::fromStdString(rest.dump()).sliced(1);
            QTemporaryDir folder;
            m_folder.swap(folder);
            writeFile(text);
            AppSettings& s = launch();
            for (const StoredSetting& setting : settings) {
                // Both loops walk the same vector, so the address tells whether this is the
                // spoiled row. That row's own value is not checked, while the modes are expected
                // at their default because they were never assigned.
                if (&setting != &spoiled) {
                    SCOPED_TRACE(setting.key);
                    setting.expectHolds(s, !isMode(setting));
                }
            }
            // Recovering the other settings does not replace keeping the original: the damaged
            // file is set aside exactly once for the launch.
            EXPECT_EQ(QDir(m_folder.path()).entryList({u"defaults.json.corrupt-*"_s}).size(), 1);
        }
    }
}

TEST_F(AppSettingsTest, AFileThatIsNotJsonGivesAFirstLaunch)
{
    // The weather's pair is complete, but the text breaks off without a closing brace. Here
    // nothing is recovered, not even the snow, and the store starts from its defaults.
    writeFile("{\"weather\": \"snow\", garbage");
    AppSettings& s = launch();
    EXPECT_EQ(s.weather(), std::nullopt);
    EXPECT_TRUE(s.lightning());
    const QStringList aside = QDir(m_folder.path()).entryList({u"defaults.json.corrupt-*"_s});
    EXPECT_EQ(aside.size(), 1) << "the unreadable file is kept aside, not overwritten";
}

} // namespace
} // namespace nivola::core
