/*
 * Drives the wallpapers tab with real mouse clicks and checks what reaches the desktop's pictures,
 * the stored choice, the toast and the marks on the tiles. The fixture writes a catalogue into a
 * temporary folder and builds the store, the weather wallpaper and their shared parts on it. The
 * tab itself is built on first use, so a test can first change files, screens or stored values.
 * Pictures already in the Wallpapers folder are set at once; others are fetched from a local HTTP
 * server once the store is started. Further tests cover the effects tab's tiles, the tab bar's
 * badge and the download ring.
 */
#include "windows/wallpapers_tab.h"

#include "core/json_record.h"
#include "core/language_choice.h"
#include "core/saved_mirrors.h"
#include "kit/capsule_button.h"
#include "kit/chips.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/switch_row.h"
#include "kit/toast.h"
#include "kit/toggle_switch.h"
#include "network/request_runner.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "support/text_fits.h"
#include "support/wait.h"
#include "tab_services.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/heif_daylong.h"
#include "wallpapers/setter_fixture.h"
#include "wallpapers/wallpaper_store.h"
#include "wallpapers/wallpaper_thumbnails.h"
#include "wallpapers/weather_wallpaper.h"
#include "windows/day_times.h"
#include "windows/dock_access.h"
#include "windows/download_ring.h"
#include "windows/effects_tab.h"
#include "windows/home_view.h"
#include "windows/layer.h"
#include "windows/resolution_button.h"
#include "windows/tab_bar.h"
#include "windows/tile_capsule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;
using test::MemoryPictures;
using Tab = HomeView::Tab;

// These are the English texts whatever the current language is, so comparisons with them hold only
// while the tab runs in English.
const Strings::Home& home()
{
    return strings(Language::en).home;
}

// The wallpapers tab on a real store, setter and weather wallpaper: the catalogue lists snow
// (normal and extra-wide, day-long), rain (one picture) and a catalogue-only wallpaper, its files
// served by an HTTP server on 127.0.0.1; the desktop's pictures are kept in memory.
class WallpapersTabTest : public TabTest {
protected:
    WallpapersTabTest()
    {
        // QFile creates a file but not its folder, so both folders must exist before the catalogue
        // or any picture is written.
        QDir().mkpath(wallpapers());
        QDir().mkpath(shipped());
        const std::vector<core::Json> entries{
            entry("snow", "snow",
                {{"picture", file(u"wheel-snow.jpg"_s)}, {"normalPicture", file(u"wheel-snow-normal.jpg"_s)},
                    {"daylong", file(u"wheel-snow-day.heic"_s)}}),
            entry("rain", "rain", {{"picture", file(u"wheel-rain.jpg"_s)}}),
            core::Json{{"id", "north-pole"}, {"weather", "snow"}, {"names", {{"de", "Nordpol"}}},
                {"files", {{"picture", file(u"wheel-north.jpg"_s)}}}},
        };
        useCatalogue(entries);
        // Both names are given from the start, though `screens` begins with DP-1 alone. A test
        // that needs the second screen adds only its entry to `screens`.
        pictures.names = {u"DP-1"_s, u"DP-2"_s};
        screens = {{u"DP-1"_s, u"uuid-1"_s, {2560, 1440}}};
    }

    ~WallpapersTabTest() override
    {
        // The tab holds on to the parts, the toast and the thumbnails, so it has to go before the
        // members are destroyed.
        delete m_tab;
        // The base class waits for the pool too, but only after the members of this class are
        // gone. Work still running could be using them, hence the wait here.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Ships `entries` as the catalogue and makes the store and what stands on it anew.
    void useCatalogue(const std::vector<core::Json>& entries)
    {
        QFile list(QDir(shipped()).filePath(u"wallpapers.json"_s));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QByteArray::fromStdString(core::Json{{"wallpapers", entries}}.dump()));
        // Closing flushes the list to disk before the new store is built on that folder.
        list.close();
        // The parts refer to the store and the weather wallpaper, so they go first and the store
        // is replaced last. Call this before the first tab(): a tab already built would keep
        // referring to the old parts.
        partsOwner.reset();
        weatherOwner.reset();
        storeOwner = std::make_unique<WallpaperStore>(WallpaperStore::Services{runner, defaults, clock, events, setter},
            WallpaperStore::Places{wallpapers(), shipped()});
        // The callbacks go through storeOwner each time they are called, so they reach the store
        // in place at that moment.
        weatherOwner = std::make_unique<WeatherWallpaper>(WeatherWallpaper::Services{settings, defaults, setter,
            [this]() -> const std::vector<Paper>& { return storeOwner->papers(); },
            [this](const Paper& paper, const QString& variant, const QString& how) {
                return storeOwner->request(paper, variant, how, std::nullopt);
            }});
        partsOwner = std::make_unique<WallpaperParts>(
            WallpaperParts{*storeOwner, setter, *weatherOwner, [this] { return choices; }});
    }

    QString wallpapers() const { return m_root.filePath(u"Nivola/Wallpapers"_s); }
    QString shipped() const { return m_root.filePath(u"shipped"_s); }
    QString inFolder(const QString& name) const { return QDir(wallpapers()).filePath(name); }

    // Puts a small body on the server and returns the catalogue record that matches it. For
    // "wheel-rain.jpg" the body is "picture wheel-rain.jpg", so the size is 22 and the hash is
    // taken from the same 22 bytes. Body and record must change together.
    core::Json file(const QString& name)
    {
        const QByteArray bytes = "picture " + name.toUtf8();
        m_server.respond("/files/" + name.toUtf8(), {200, bytes});
        return {{"name", name.toStdString()}, {"url", m_server.url(u"/files/"_s + name).toString().toStdString()},
            {"size", bytes.size()},
            {"sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()}};
    }
    static core::Json entry(const char* id, const char* weather, core::Json files)
    {
        return {{"id", id}, {"weather", weather}, {"files", std::move(files)}};
    }
    // Puts every file of the catalogue in the Wallpapers folder, as if fetched.
    void fetchAll()
    {
        // The bytes are not those the catalogue describes: each file holds just "picture",
        // whatever size and hash are listed. The tests that call this never start the store, and
        // for them it is enough that the files exist under their names.
        for (const char* name :
            {"wheel-snow.jpg", "wheel-snow-normal.jpg", "wheel-snow-day.heic", "wheel-rain.jpg", "wheel-north.jpg"}) {
            QFile out(inFolder(QString::fromLatin1(name)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("picture");
        }
    }

    WallpapersTab& tab()
    {
        // Built on first use and then kept, so whatever the tab reads while being built must be in
        // place before the first call to tab() or cell(). It is shown because the tests click it
        // and ask whether its rings are visible.
        if (!m_tab) {
            m_tab = new WallpapersTab(*partsOwner, settings, events, toast, thumbnails, clock);
            m_tab->resize(900, 700);
            m_tab->show();
        }
        return *m_tab;
    }
    // Builds the tab if need be. The id must be one of the catalogue's, since the search result is
    // dereferenced as it is.
    const WallpapersTab::Cell& cell(const QString& id)
    {
        const auto& cells = tab().cells();
        return *std::ranges::find_if(cells, [&](const WallpapersTab::Cell& each) { return each.paper.id == id; });
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    std::optional<QString> shown(const QString& name) { return pictures.pictureFile(name); }

    QTemporaryDir m_root;
    test::HttpServer m_server;
    RequestRunner runner{{m_server.base(), std::nullopt}, clock, events};
    MemoryPictures pictures;
    test::FlatDaylong daylong;
    // What the setter sees as connected, read through a callback, so a change here counts from its
    // next call.
    std::vector<PictureScreen> screens;
    // What the tab offers as targets. It is a list apart from `screens`, and a test that adds a
    // second target keeps the uuids of both in step.
    std::vector<ScreenChoice> choices{{u"uuid-1"_s, u"Left"_s}};
    QStringList reviews;
    WallpaperStore::Setter* setterView = nullptr;
    // The setter and the store need each other: the store takes the setter, and the setter asks
    // for the store's papers. The callback breaks the circle by reading storeOwner only when it is
    // called, so it must not be called before useCatalogue has run.
    std::unique_ptr<DesktopPictureSetter> setterOwner
        = std::make_unique<DesktopPictureSetter>(DesktopPictureSetter::Services{pictures, defaults, clock, events,
            daylong, [this] { return screens; }, [this]() -> const std::vector<Paper>& { return storeOwner->papers(); },
            [this](const QString& reason, bool, double) { reviews << reason; }, wallpapers()});
    DesktopPictureSetter& setter = *setterOwner;
    // Made once the shipped catalogue is written.
    std::unique_ptr<WallpaperStore> storeOwner;
    // Members are destroyed in reverse order, so the parts and the weather wallpaper go before the
    // store they use, and the store before the setter.
    std::unique_ptr<WeatherWallpaper> weatherOwner;
    std::unique_ptr<WallpaperParts> partsOwner;
    Toast toast{clock};
    // Owned by the fixture and deleted in its destructor.
    WallpapersTab* m_tab = nullptr;
};

TEST_F(WallpapersTabTest, EveryWallpaperHasATileWithItsTitleAndOnlyTheButtonsItsPicturesAllow)
{
    fetchAll();
    ASSERT_EQ(tab().cells().size(), 3u);
    EXPECT_EQ(cell(u"snow"_s).title->text(), home().winter);
    EXPECT_EQ(cell(u"north-pole"_s).title->text(), u"North-pole"_s) << "no English title: its name";
    EXPECT_EQ(cell(u"rain"_s).withWeather->text(), u"With rain"_s);
    // Only snow lists a day-long picture and a second version. Rain has a single picture, so both
    // of its pointers stay null.
    EXPECT_TRUE(cell(u"snow"_s).dayAndNight && cell(u"snow"_s).resolution);
    EXPECT_FALSE(cell(u"rain"_s).dayAndNight || cell(u"rain"_s).resolution);
    // The main screen is of normal proportions: the snow tile shows the normal picture.
    EXPECT_EQ(cell(u"snow"_s).tile->picture().file, inFolder(u"wheel-snow-normal.jpg"_s));
    EXPECT_EQ(cell(u"rain"_s).tile->picture().file, inFolder(u"wheel-rain.jpg"_s));
    // One screen: nothing to aim at.
    EXPECT_EQ(tab().screensRow(), nullptr);
    EXPECT_EQ(tab().title()->text(), (home().wallpapersTitle).toUpper());
}

// The effects tab's tiles show the catalogue's wallpaper of their weather; a weather whose
// wallpaper the catalogue lacks keeps its empty look.
TEST_F(WallpapersTabTest, EffectTilesShowTheirWeathersWallpaper)
{
    DockAccess dockAccess{[] { return true; }};
    // The base fixture fills `services` without the wallpaper parts, so they are added before the
    // effects tab is made.
    services.wallpapers = partsOwner.get();
    EffectsTab effects(services, dockAccess);
    // Nothing was fetched, yet the tiles already name the files. North-pole has the weather snow
    // too, but the tile takes the wallpaper called snow.
    EXPECT_EQ(effects.picture(ScreenWeather::snow)->picture().file, inFolder(u"wheel-snow.jpg"_s));
    EXPECT_EQ(effects.picture(ScreenWeather::rain)->picture().file, inFolder(u"wheel-rain.jpg"_s));
    for (const ScreenWeather weather : {ScreenWeather::sakura, ScreenWeather::starfall})
        EXPECT_EQ(effects.picture(weather)->picture().file, std::nullopt) << rawValue(weather).toStdString();
}

TEST_F(WallpapersTabTest, AClickSetsAPresentWallpaperAtOnceOnEveryScreen)
{
    fetchAll();
    // At 5120 by 1440 this screen is 32:9 and the first is 16:9, so one click has to choose a
    // different file for each.
    screens.push_back({u"DP-2"_s, u"uuid-2"_s, {5120, 1440}});
    click(cell(u"snow"_s).tile);

    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-snow-normal.jpg"_s));
    EXPECT_EQ(shown(u"DP-2"_s), inFolder(u"wheel-snow.jpg"_s)) << "the extra-wide screen";
    EXPECT_EQ(toast.text(), home().wallpaperSet);
    EXPECT_EQ(tab().picked(), u"snow"_s);
    EXPECT_TRUE(cell(u"snow"_s).tile->picked());
    EXPECT_FALSE(cell(u"snow"_s).dayAndNight->marked()) << "the plain picture";
    // A choice for all screens is stored under the bare key. One for a single screen has the
    // screen's uuid added to the key.
    EXPECT_EQ(defaults.text(u"lastWallpaper"_s), u"snow"_s);

    // A set the desktop refuses changes no mark.
    pictures.refuse = true;
    click(cell(u"rain"_s).tile);
    EXPECT_EQ(toast.text(), home().wallpaperFailed);
    EXPECT_EQ(tab().picked(), u"snow"_s);
}

TEST_F(WallpapersTabTest, TheTargetScreenChipAimsTheClickAndMarksThatScreensChoice)
{
    fetchAll();
    screens.push_back({u"DP-2"_s, u"uuid-2"_s, {2560, 1440}});
    choices.push_back({u"uuid-2"_s, u"Right"_s});
    // Stored before the first tab() call, so the tab finds it as the second screen's earlier
    // choice.
    defaults.setText(u"lastWallpaper.uuid-2"_s, u"rain"_s);
    ASSERT_NE(tab().screenChips(), nullptr);

    // One chip stands before those of the two screens, so index 2 is "Right". The target checked
    // next confirms it.
    click(tab().screenChips()->findChildren<Chip*>().at(2));
    EXPECT_EQ(tab().target(), u"uuid-2"_s);
    EXPECT_EQ(tab().title()->text(), (home().wallpapersTitleOn(u"Right"_s)).toUpper());
    EXPECT_TRUE(cell(u"rain"_s).tile->picked()) << "that screen's stored choice";

    click(cell(u"snow"_s).tile);
    EXPECT_EQ(shown(u"DP-2"_s), inFolder(u"wheel-snow-normal.jpg"_s));
    EXPECT_EQ(shown(u"DP-1"_s), std::nullopt) << "the other screen is left alone";
    EXPECT_EQ(defaults.text(u"lastWallpaper.uuid-2"_s), u"snow"_s);

    // The screen unplugged: back to all screens.
    choices.pop_back();
    // Changing the list by itself tells the tab nothing, so it is told here. The target goes back
    // to the empty string, which means all screens.
    tab().screensChanged();
    EXPECT_EQ(tab().target(), QString());
    EXPECT_EQ(tab().screensRow(), nullptr);
    EXPECT_EQ(tab().title()->text(), (home().wallpapersTitle).toUpper());
}

// A choice marks the tile of the wallpaper it names exactly, and that tile's day-and-night button
// for the whole day or one part: "skyline" is not a variant of "sky".
TEST_F(WallpapersTabTest, MarksFollowTheWallpaperAChoiceNamesExactly)
{
    useCatalogue(
        {entry("sky", "snow", {{"picture", file(u"wheel-sky.jpg"_s)}, {"daylong", file(u"wheel-sky-day.heic"_s)}}),
            entry("skyline", "snow",
                {{"picture", file(u"wheel-skyline.jpg"_s)}, {"daylong", file(u"wheel-skyline-day.heic"_s)}})});
    screens.push_back({u"DP-2"_s, u"uuid-2"_s, {2560, 1440}});
    choices.push_back({u"uuid-2"_s, u"Right"_s});
    ASSERT_EQ(tab().cells().size(), 2u);

    struct Case {
        const char* choice;
        bool sky, skyButton, skyline, skylineButton;
    };
    // A bare id marks only the tile; an id with "-day" or the name of a part marks the button as
    // well. "sky-line-dusk" begins with "sky-", but "line-dusk" is no part, so nothing is marked.
    // "skyline-noon" fails the same way, since "noon" is no part.
    for (const Case& each : {Case{"skyline", false, false, true, false}, Case{"skyline-day", false, false, true, true},
             Case{"skyline-dusk", false, false, true, true}, Case{"sky", true, false, false, false},
             Case{"sky-day", true, true, false, false}, Case{"sky-dusk", true, true, false, false},
             Case{"sky-line-dusk", false, false, false, false}, Case{"skyline-noon", false, false, false, false}}) {
        defaults.setText(u"lastWallpaper.uuid-2"_s, QString::fromLatin1(each.choice));
        // From the second round on this is already the target. Setting it again must still read
        // the stored choice anew, or each later case would see the one before it.
        tab().setTarget(u"uuid-2"_s);
        // picked() gives back the stored text even when it matches no tile, as in the last two
        // cases.
        ASSERT_EQ(tab().picked(), QString::fromLatin1(each.choice));
        EXPECT_EQ(cell(u"sky"_s).tile->picked(), each.sky) << each.choice;
        EXPECT_EQ(cell(u"sky"_s).dayAndNight->marked(), each.skyButton) << each.choice;
        EXPECT_EQ(cell(u"skyline"_s).tile->picked(), each.skyline) << each.choice;
        EXPECT_EQ(cell(u"skyline"_s).dayAndNight->marked(), each.skylineButton) << each.choice;
    }
}

// The screens are read again on any change of theirs, not only when one comes or goes.
TEST_F(WallpapersTabTest, TheScreensAreReadAgainOnAnyChangeOfTheirs)
{
    QScreen* main = QGuiApplication::primaryScreen();
    ASSERT_NE(main, nullptr);
    screens.push_back({u"DP-2"_s, u"uuid-2"_s, {2560, 1440}});
    // This call also builds the tab while there is one choice, so the row that appears later can
    // only come from the signal.
    ASSERT_EQ(tab().screensRow(), nullptr);

    choices.push_back({u"uuid-2"_s, u"Right"_s});
    // The real screen does not change. Qt's signals are public, so the test emits this one itself
    // with the geometry as it stands.
    Q_EMIT main->geometryChanged(main->geometry());
    ASSERT_NE(tab().screensRow(), nullptr) << "a screen moved or resized";
    tab().setTarget(u"uuid-2"_s);

    choices.pop_back();
    Q_EMIT qApp->primaryScreenChanged(main);
    EXPECT_EQ(tab().screensRow(), nullptr) << "another main screen";
    EXPECT_EQ(tab().target(), QString());
}

TEST_F(WallpapersTabTest, MissingPicturesAreFetchedFirstWithARingThenSet)
{
    // fetchAll was not called, so the picture is missing and the click becomes a request. The
    // choice is not marked until the file has arrived and been set.
    click(cell(u"rain"_s).tile);
    EXPECT_EQ(toast.text(), home().wallpaperDownloading);
    EXPECT_TRUE(cell(u"rain"_s).ring->isVisible());
    EXPECT_FALSE(cell(u"snow"_s).ring->isVisible());
    EXPECT_EQ(tab().picked(), std::nullopt);

    // Started only after the waiting state has been checked, so the download cannot finish before
    // those checks.
    storeOwner->start(false);
    ASSERT_TRUE(test::waitUntil([&] { return tab().picked() == u"rain"_s; }));
    EXPECT_EQ(toast.text(), home().wallpaperSet);
    EXPECT_FALSE(cell(u"rain"_s).ring->isVisible());
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-rain.jpg"_s));
}

TEST_F(WallpapersTabTest, TheDayAndNightChooserFollowsTheDayOrKeepsOnePart)
{
    fetchAll();
    // 16:00 falls in the part called golden, and the next part, sunset, begins at 17:00. The file
    // names and the line of text expected below rest on this time.
    clock.setWallNow(QDateTime(QDate(2026, 12, 16), QTime(16, 0)));
    click(cell(u"snow"_s).dayAndNight);
    DayTimes* chooser = tab().dayTimes();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->followsDay());
    EXPECT_EQ(chooser->line()->text(), home().dayAndNightHelp);
    ASSERT_EQ(chooser->tiles().size(), 8u);
    // A tile's place is not its picture's place in the file: the first tile, dawn, takes image 1.
    EXPECT_EQ(chooser->tiles().at(0)->picture().index, 1) << "dawn";

    click(chooser->button());
    EXPECT_EQ(defaults.text(u"lastWallpaper"_s), u"snow-day"_s);
    // fetchAll wrote no such file. It comes from the day-long picture, and its name is the
    // wallpaper's id and the part.
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"snow-golden.jpg"_s));
    // The line names the next change, not the part now showing: sunset at 17:00, in the locale's
    // short format.
    const QString line
        = home().dayOn(home().times.value(u"sunset"_s), QLocale().toString(QTime(17, 0), QLocale::ShortFormat));
    EXPECT_EQ(toast.text(), line);
    EXPECT_TRUE(chooser->followsDay());
    EXPECT_EQ(chooser->line()->text(), line);
    EXPECT_TRUE(cell(u"snow"_s).dayAndNight->marked());
    EXPECT_FALSE(std::ranges::any_of(chooser->tiles(), &PictureTile::picked)) << "the whole day marks no part";

    // Turning it off keeps the part now showing.
    click(chooser->button());
    EXPECT_EQ(tab().picked(), u"snow-golden"_s);
    // Tile 4 is golden, the part that was up when following was turned off.
    EXPECT_TRUE(chooser->tiles().at(4)->picked());
    EXPECT_FALSE(chooser->followsDay());

    click(chooser->tiles().at(6));
    EXPECT_EQ(defaults.text(u"lastWallpaper"_s), u"snow-dusk"_s);
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"snow-dusk.jpg"_s));
}

// The thumbnails the program reads its tiles from: previews, day-long pictures through libheif.
class FolderThumbnails final : public ThumbnailSource {
public:
    FolderThumbnails(QString folder, QString shipped)
        : m_thumbnails(std::move(folder), std::move(shipped))
    {
    }
    QString thumbnailKey(const std::optional<QString>& picture) const override
    {
        return m_thumbnails.thumbnailKey(picture);
    }
    std::optional<QImage> thumbnail(const QString& picture, int index, int side) const override
    {
        return m_thumbnails.thumbnail(picture, index, side);
    }

private:
    WallpaperThumbnails m_thumbnails;
};

// Each part's tile shows that part, from the day-long picture as the build ships it (a thumbnail
// an image, and a preview of the midday image alone), and says when the part begins.
TEST_F(WallpapersTabTest, EachDayPartTileShowsItsOwnPartAndTheTimeItBegins)
{
    fetchAll();
    // Eight images get hues from 20 to 300 in steps of 40. The check below allows a difference of
    // 12, so a neighbouring part's picture cannot pass.
    const auto hueOf = [](int index) { return 20 + index * 40; };
    std::vector<QImage> parts;
    std::vector<QImage> small;
    for (int index = 0; index < int(dayParts.size()); ++index) {
        QImage part(320, 180, QImage::Format_RGB32);
        part.fill(QColor::fromHsv(hueOf(index), 255, 230));
        // The position in this vector becomes the image's index in the file, which is what
        // part.index refers to.
        parts.push_back(part);
        small.push_back(part.scaled(240, 135));
    }
    // Replaces the placeholder from fetchAll, which libheif could not read.
    ASSERT_TRUE(writeHeif(parts, inFolder(u"wheel-snow-day.heic"_s), 90, small));
    // The preview as large as the tiles ask for, as the shipped ones are.
    ASSERT_TRUE(parts.at(4).scaled(853, 480).save(QDir(shipped()).filePath(u"preview-wheel-snow-day.heic"_s), "JPEG"));

    FolderThumbnails source(wallpapers(), shipped());
    // tab() always uses the fixture's thumbnails, so this test builds its own tab on `source`.
    // Being declared after `source`, the tab is destroyed first.
    WallpapersTab own(*partsOwner, settings, events, toast, source, clock);
    own.resize(900, 700);
    own.show();
    const auto snow = std::ranges::find_if(own.cells(), [](const auto& each) { return each.paper.id == u"snow"_s; });
    ASSERT_NE(snow, own.cells().end());
    click(snow->dayAndNight);
    DayTimes* chooser = own.dayTimes();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->tiles().size(), dayParts.size());
    ASSERT_EQ(chooser->times().size(), dayParts.size());
    for (std::size_t i = 0; i < dayParts.size(); ++i) {
        const DayPart& part = dayParts.at(i);
        SCOPED_TRACE(part.name);
        const PictureTile* tile = chooser->tiles().at(i);
        // Tiles get their images later, from another thread, so each is waited for before its
        // colour is read.
        ASSERT_TRUE(test::waitUntil([&] { return tile->image().has_value(); }));
        const QImage& image = *tile->image();
        // Compared by the part's index in the file and not by `i`, because tiles and images are in
        // different orders.
        EXPECT_NEAR(image.pixelColor(image.rect().center()).hsvHue(), hueOf(part.index), 12);
        EXPECT_EQ(chooser->times().at(i)->text(), DayTimes::startTime(part));
    }
    // In the interface language's way of writing a time, never with seconds.
    EXPECT_TRUE(chooser->times().front()->text().startsWith(u"6:00"_s))
        << chooser->times().front()->text().toStdString();
    // Only the two ends of the text are checked, so it does not matter which kind of space stands
    // before AM.
    EXPECT_TRUE(chooser->times().front()->text().endsWith(u"AM"_s));
    setCurrentLanguage(Language::de);
    EXPECT_EQ(DayTimes::startTime(dayParts.front()), u"06:00"_s);
    EXPECT_EQ(DayTimes::startTime(dayParts.back()), u"19:30"_s);
    // The language is shared by the whole program. Left in German, it would upset later tests that
    // expect English texts.
    setCurrentLanguage(Language::en);
    chooser->close();
}

TEST_F(WallpapersTabTest, TurningFollowWeatherOnPutsTheShownWeathersWallpaperUp)
{
    fetchAll();
    // Set while following is still off, so the wallpaper has to change when the switch is turned
    // and not because the weather changed.
    settings.setWeather(ScreenWeather::rain);
    click(tab().followRow()->toggle());
    EXPECT_TRUE(settings.wallpaperFollowsWeather());
    EXPECT_EQ(tab().picked(), u"rain"_s);
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-rain.jpg"_s));

    // Turning it off only stops the following: the wallpaper and its mark stay as they are.
    click(tab().followRow()->toggle());
    EXPECT_FALSE(settings.wallpaperFollowsWeather());
    EXPECT_EQ(tab().picked(), u"rain"_s);
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-rain.jpg"_s));
}

TEST_F(WallpapersTabTest, TheWithWeatherLinkSetsTheWallpaperAndItsWeather)
{
    fetchAll();
    click(cell(u"rain"_s).withWeather);
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-rain.jpg"_s));
    EXPECT_EQ(settings.weather(), ScreenWeather::rain);
}

TEST_F(WallpapersTabTest, AResolutionChoicePutsTheFittingVersionOnTheScreensShowingIt)
{
    fetchAll();
    click(cell(u"snow"_s).tile);
    // With no resolution chosen, the 16:9 screen gets the normal version. That makes the switch to
    // the wide file below visible.
    ASSERT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-snow-normal.jpg"_s));
    ResolutionButton* button = cell(u"snow"_s).resolution;
    EXPECT_FALSE(button->capsule()->marked());

    button->choose(Resolution::ultrawide);
    // The resolution is kept for each wallpaper, under a key that ends in its id.
    EXPECT_EQ(defaults.text(u"wallpaperResolution.snow"_s), u"ultrawide"_s);
    EXPECT_EQ(shown(u"DP-1"_s), inFolder(u"wheel-snow.jpg"_s));
    EXPECT_EQ(toast.text(), home().wallpaperSet);
    EXPECT_TRUE(button->capsule()->marked());
    EXPECT_EQ(cell(u"snow"_s).tile->picture().file, inFolder(u"wheel-snow.jpg"_s)) << "the tile follows";

    // The same choice again does nothing.
    const auto reported = events.events.size();
    button->choose(Resolution::ultrawide);
    EXPECT_EQ(events.events.size(), reported);
}

// A longer choice's name widens the resolution chip at once, its end and chevron shown and
// taking clicks; its chooser is opaque.
TEST_F(WallpapersTabTest, TheResolutionChipGrowsWithItsChoiceAndItsChooserIsOpaque)
{
    fetchAll();
    ResolutionButton* button = cell(u"snow"_s).resolution;
    ASSERT_NE(button, nullptr);
    auto* chip = button->findChild<TileCapsule*>();
    ASSERT_NE(chip, nullptr);
    const int automatic = chip->width();
    button->choose(Resolution::ultrawide);
    // Handling a layout request can post another one to the parent's layout. Several passes let
    // the new width travel up through the nested widgets.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(chip->width(), automatic);
    EXPECT_EQ(chip->width(), chip->sizeHint().width());
    const QWidget* controls = button->parentWidget();
    // Moved into the parent's coordinates, since the mask it is compared with is in those. If
    // anything is left after subtracting the mask, part of the chip is neither drawn nor
    // clickable.
    const QRect shown(chip->mapTo(controls, QPoint()), chip->size());
    EXPECT_TRUE((QRegion(shown) - controls->mask()).isEmpty()) << "the chip is cut";
    EXPECT_TRUE(test::everyTextFits(*cell(u"snow"_s).tile));

    button->open();
    ASSERT_NE(button->chips(), nullptr);
    QWidget* chooser = button->chips()->window();
    // The image starts fully transparent, so an alpha of 255 can only come from what the chooser
    // paints. Its children are left out of the rendering, so they cannot cover up a see-through
    // background.
    QImage picture(chooser->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    chooser->render(&picture, {}, {}, QWidget::DrawWindowBackground);
    EXPECT_EQ(picture.pixelColor(chooser->width() / 2, 4).alpha(), 255) << "opaque inside its rounded edge";
    chooser->close();
}

TEST_F(WallpapersTabTest, TheTabsBadgeCountsThePapersNotSeenAndFollowsTheCatalogue)
{
    const BadgeSources sources{.wallpapers = storeOwner.get()};
    // A missing value and an empty one differ: missing stands for the fresh installation's list,
    // empty for nothing seen, so all three count. Empty items between commas are skipped:
    // ",snow,,north-pole," leaves only rain, which makes 1.
    const std::vector<std::pair<std::optional<QString>, int>> cases{
        {std::nullopt, 1}, // a fresh installation has seen six papers, snow and rain among them
        {QString(), 3},
        {u",snow,,north-pole,"_s, 1},
        {u"snow,rain,north-pole"_s, 0},
    };
    for (const auto& [seen, count] : cases) {
        SCOPED_TRACE(seen.value_or(u"(none)"_s).toStdString());
        if (seen)
            defaults.setText(u"seenWallpapers"_s, *seen);
        else
            defaults.remove(u"seenWallpapers"_s);
        EXPECT_EQ(newItemCount(Tab::wallpapers, sources, defaults), count);
    }
    EXPECT_EQ(newItemCount(Tab::wallpapers, {}, defaults), 0) << "no catalogue, nothing new";

    // Back to the state of a fresh installation, in which only north-pole is new, so the bar
    // starts with a badge of 1.
    defaults.remove(u"seenWallpapers"_s);
    const std::vector<HomeView::Entry> entries{
        {Tab::effects, u"Effects"_s, {}}, {Tab::wallpapers, u"Wallpapers"_s, {}}};
    TabBar bar(entries, Tab::effects, defaults, events, clock, sources);
    bar.show();
    EXPECT_EQ(bar.button(Tab::wallpapers)->badge(), 1);
    // Opening the tab is what marks its papers as seen. It stores every id in the catalogue, and
    // going back to the effects tab does not bring the badge back.
    bar.setSelection(Tab::wallpapers);
    EXPECT_EQ(bar.button(Tab::wallpapers)->badge(), 0);
    EXPECT_EQ(defaults.text(u"seenWallpapers"_s), u"snow,rain,north-pole"_s) << "the catalogue's order";
    EXPECT_EQ(events.names().count(u"new items seen"_s), 1);
    bar.setSelection(Tab::effects);
    EXPECT_EQ(bar.button(Tab::wallpapers)->badge(), 0);

    // The server's catalogue lists one more.
    const std::vector<core::Json> listed{
        entry("snow", "snow", {{"picture", file(u"wheel-snow.jpg"_s)}}),
        entry("rain", "rain", {{"picture", file(u"wheel-rain.jpg"_s)}}),
        entry("north-pole", "snow", {{"picture", file(u"wheel-north.jpg"_s)}}),
        entry("harbour", "rain", {{"picture", file(u"wheel-harbour.jpg"_s)}}),
    };
    // The three known papers are listed again with harbour added. Only harbour is missing from the
    // stored list, so the badge goes to 1 and not 4.
    m_server.respond("/api/wallpapers", {200, QByteArray::fromStdString(core::Json{{"wallpapers", listed}}.dump())});
    storeOwner->start(false);
    EXPECT_TRUE(test::waitUntil([&] { return bar.button(Tab::wallpapers)->badge() == 1; }));
}

// Both choosers open tall enough for their texts and chips in every language.
TEST_F(WallpapersTabTest, TheChoosersFitTheirTextsInEveryLanguage)
{
    const test::SavedMirrors saved;
    fetchAll();
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        // The tab is built in the first round and kept, so in later rounds the same tab must
        // follow the change of language.
        setCurrentLanguage(language);
        ResolutionButton* button = cell(u"snow"_s).resolution;
        button->open();
        ASSERT_NE(button->chips(), nullptr);
        QWidget* resolutions = button->chips()->window();
        EXPECT_TRUE(test::everyTextFits(*resolutions)) << "resolution";
        resolutions->close();
        click(cell(u"snow"_s).dayAndNight);
        ASSERT_NE(tab().dayTimes(), nullptr);
        EXPECT_TRUE(test::everyTextFits(*tab().dayTimes())) << "day and night";
        tab().dayTimes()->close();
        // Lets the events posted by closing both choosers be handled before the next language is
        // set.
        QCoreApplication::processEvents();
    }
}

// The ring moves on the program's clock, eased out: most of the way in the first half.
TEST(DownloadRing, EasesToTheShareThatHasComeOnTheClock)
{
    test::ManualClock clock;
    DownloadRing ring(clock);
    ring.setFraction(0.4);
    EXPECT_EQ(ring.shown(), 0.4) << "hidden, it stands where it will be shown";
    ring.show();
    ring.setFraction(0.8);
    // A new share does not move a visible ring by itself; it only sets where to go. The ring moves
    // when the clock does.
    EXPECT_EQ(ring.shown(), 0.4);
    clock.advance(DownloadRing::easeSeconds / 2);
    // The way is from 0.4 to 0.8. An even pace would stand at 0.6 after half the time, so being
    // above 0.7 means over three quarters is done.
    EXPECT_GT(ring.shown(), 0.7);
    EXPECT_LT(ring.shown(), 0.8);
    // Turned back on the way, it eases back from where it stands.
    const double midway = ring.shown();
    ring.setFraction(0.5);
    // One step of a sixtieth of a second is enough to show the direction: below `midway`, yet not
    // already at 0.5, as a jump would be.
    clock.advance(1.0 / 60);
    EXPECT_LT(ring.shown(), midway);
    EXPECT_GT(ring.shown(), 0.5);
    // A full easeSeconds on top of that step must bring the ring exactly to its goal, with the
    // drawn arc in agreement.
    clock.advance(DownloadRing::easeSeconds);
    EXPECT_DOUBLE_EQ(ring.shown(), 0.5);
    EXPECT_DOUBLE_EQ(ring.arc(), 0.5);
}

} // namespace
} // namespace nivola::windows
