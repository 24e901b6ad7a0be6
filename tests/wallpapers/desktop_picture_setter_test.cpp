/*
 * Checks how a wallpaper is named, chosen, cut from its day-long picture, put up and later kept
 * right. Two fake screens stand in for the desktop: DP-1 takes the normal version and DP-2 the
 * ultrawide one. State passes through the stored settings and m_pictures.shown: set() writes both,
 * while the tests of followSpace(), followTime() and repair() fill them by hand and then compare
 * the number of screens changed with what is shown. Many tests are tables run on one fixture, so
 * settings, pictures and events outlive a row unless the loop resets or counts them. The tests of
 * the next change and of wall times need no fixture, just a date, a time and a zone.
 */
#include "support/layer.h"
#include "wallpapers/desktop_picture_setter.h"

#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "wallpapers/setter_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// A name has to fit whole. Plain and day-long pictures begin with "wheel-" and cut parts do not,
// so "wheel-snow-dusk.jpg" and "snow-day.heic" both fail. The folder plays no role here:
// "/elsewhere/snow-morning-normal.jpg" is still the snow wallpaper's morning.
TEST_F(DesktopPictureSetterTest, RecognizesOnlyExactNamesOfTheWallpapers)
{
    const struct {
        const char* file = nullptr;
        const char* paper = nullptr; // none: not recognised
        // The name without folder, "wheel-", "-normal" and extension, so
        // "wheel-snow-day-normal.heic" gives "snow-day".
        const char* base = nullptr;
        bool normal = false;
    } rows[] = {
        {"wheel-snow-day-normal.heic", "snow", "snow-day", true},
        {"wheel-snow.jpg", "snow", "snow"},
        {"snow-dusk.jpg", "snow", "snow-dusk"},
        {"/elsewhere/snow-morning-normal.jpg", "snow", "snow-morning", true},
        {"snow.heic"},
        {"snow-day.heic"},
        {"wheel-snow-dusk.jpg"},
        {"snow-noon.jpg"},
        {"wheel-snowy.jpg"},
        // "sky" comes first but is no prefix match for the longer id
        {"wheel-skyline.jpg", "skyline", "skyline"},
        {"wheel-skyline-day.heic", "skyline", "skyline-day"},
        {"skyline-dusk.jpg", "skyline", "skyline-dusk"},
        {"wheel-sky.jpg", "sky", "sky"},
        {"wheel-sky-day.jpg", "sky", "sky-day"},
    };
    for (const auto& row : rows) {
        const auto found = setter().recognize(QString::fromLatin1(row.file));
        // Rows without a wallpaper end here, as there is no result to look into.
        if (!row.paper) {
            EXPECT_FALSE(found) << row.file;
            continue;
        }
        // Stops the test on an empty result, which the next lines would otherwise dereference.
        ASSERT_TRUE(found) << row.file;
        EXPECT_EQ(found->paper.id, QLatin1StringView(row.paper)) << row.file;
        EXPECT_EQ(found->base, QLatin1StringView(row.base)) << row.file;
        EXPECT_EQ(found->normal, row.normal) << row.file;
    }
}

// Three things decide: the stored resolution, the screen's proportions, and whether the wallpaper
// has a normal picture for this variant. A stored "normal" cannot bring up a picture that does not
// exist, as the skyline row shows.
TEST_F(DesktopPictureSetterTest, NormalVersionGoesToScreensOfNormalProportionsUnlessChosenOtherwise)
{
    const struct {
        const char* name = nullptr;
        const char* paper = nullptr;
        const char* variant = nullptr;
        // The limit is a width of twice the height, itself included: 2000 by 1000 still counts as
        // normal, 2001 by 1000 does not.
        QSizeF size{};
        const char* resolution = nullptr; // stored choice; null for none
        bool normal{};
    } rows[] = {
        {"twice as wide", "snow", "snow", {2000, 1000}, nullptr, true},
        {"a pixel wider", "snow", "snow", {2001, 1000}, nullptr, false},
        {"auto stored", "snow", "snow", {1920, 1080}, "auto", true},
        {"normal on wide", "snow", "snow", {5120, 1440}, "normal", true},
        {"ultrawide on normal", "snow", "snow", {1920, 1080}, "ultrawide", false},
        {"no normal picture", "skyline", "skyline", {1920, 1080}, "normal", false},
        {"day-long has normal", "snow", "snow-day", {1920, 1080}, nullptr, true},
        {"kept part", "snow", "snow-dusk", {1920, 1080}, nullptr, true},
        {"no normal day-long", "sky", "sky-day", {1920, 1080}, nullptr, false},
    };
    for (const auto& row : rows) {
        // The choice is stored for the wallpaper and not for the variant, so "snow", "snow-day"
        // and "snow-dusk" share one key.
        const QString key = u"wallpaperResolution."_s + QLatin1StringView(row.paper);
        // A row without a choice must remove the key. Otherwise the "ultrawide" stored a few rows
        // earlier would still hold for "day-long has normal" and turn its result to false.
        if (row.resolution)
            defaults().setText(key, QString::fromLatin1(row.resolution));
        else
            defaults().remove(key);
        EXPECT_EQ(setter().usesNormal(
                      paper(QLatin1StringView(row.paper)), QString::fromLatin1(row.variant), {u"X"_s, {}, row.size}),
            row.normal)
            << row.name;
    }
}

// A choice for all screens replaces everything known before: the choices of single screens, the
// mark of the user's own picture and the list of replaced pictures.
TEST_F(DesktopPictureSetterTest, SetOnAllScreensGivesEachItsVersionAndRecordsTheChoice)
{
    m_pictures.shown = {{u"DP-1"_s, u"/home/u/cat.png"_s}, {u"DP-2"_s, u"/home/u/dog.png"_s}};
    // This screen's own choice has to go, or it would keep hiding the new choice for all screens.
    // The event still names "skyline" as the previous one, from the key for all screens.
    defaults().setText(u"lastWallpaper.uuid-1"_s, u"sky"_s);
    defaults().setText(u"lastWallpaper"_s, u"skyline"_s);
    defaults().setInteger(u"wallpaperChanges"_s, 4);
    defaults().setBoolean(u"ownWallpaper"_s, true);
    // The half second shows that the event reports whole seconds: 90.5 becomes 90.
    defaults().setReal(u"lastWallpaperAt"_s, m_clock.wallNow().toSecsSinceEpoch() - 90.5);

    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow"_s, u"tile"_s, std::nullopt));

    EXPECT_EQ(m_pictures.shown[u"DP-1"_s], inFolder(u"wheel-snow-normal.jpg"_s));
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"wheel-snow.jpg"_s));
    EXPECT_EQ(defaults().text(u"lastWallpaper"_s), u"snow"_s);
    EXPECT_FALSE(defaults().contains(u"lastWallpaper.uuid-1"_s));
    EXPECT_FALSE(defaults().contains(u"ownWallpaper"_s));
    EXPECT_EQ(defaults().integer(u"wallpaperChanges"_s), 5);
    // Both foreign pictures are remembered, because followSpace() may cover a picture replaced
    // lately but must leave other pictures of the user alone.
    EXPECT_EQ(defaults().texts(u"replacedWallpapers"_s), (QStringList{u"/home/u/cat.png"_s, u"/home/u/dog.png"_s}));
    EXPECT_EQ(defaults().real(u"lastWallpaperAt"_s), double(m_clock.wallNow().toSecsSinceEpoch()));
    EXPECT_TRUE(setter().isActive());
    // Stops here if the count is wrong, since the next lines read the first event.
    ASSERT_EQ(events().size(), 1U);
    EXPECT_EQ(events()[0].name, u"wallpaper set"_s);
    // Where the screens differ, the event joins their kinds and versions with a plus sign. The
    // count is the stored 4 plus this change.
    EXPECT_EQ(events()[0].properties,
        (QVariantMap{{u"wallpaper"_s, u"snow"_s}, {u"picture"_s, u"snow"_s}, {u"how"_s, u"tile"_s},
            {u"effect"_s, u"snow"_s}, {u"resolution"_s, u"auto"_s}, {u"screen_kind"_s, u"normal+ultrawide"_s},
            {u"screens"_s, u"all"_s}, {u"version"_s, u"normal+ultrawide"_s}, {u"previous"_s, u"skyline"_s},
            {u"changes"_s, qint64(5)}, {u"seconds_since_last"_s, qint64(90)}}));
    EXPECT_EQ(reviews, QStringList{u"wallpaper 40"_s});

    // Changes made by the weather go through the same set(), and the "how" text alone sets this
    // call apart from a tile the user chose.
    ASSERT_TRUE(setter().set(paper(u"sky"_s), u"sky"_s, u"follows weather"_s, std::nullopt));
    EXPECT_EQ(reviews.size(), 1) << "the weather's own choice asks for no review";
}

// A choice for one screen is stored under that screen's identity. The choice for all stays and
// still answers for screens without one of their own.
TEST_F(DesktopPictureSetterTest, SetOnOneScreenKeepsTheChoiceForAllAndAddsToWhatWasReplaced)
{
    m_pictures.shown = {{u"DP-1"_s, u"/home/u/cat.png"_s}, {u"DP-2"_s, u"/home/u/dog.png"_s}};
    defaults().setText(u"lastWallpaper"_s, u"sky"_s);
    // The dog picture is already listed and is about to be replaced again, so the list must not
    // end up holding it twice.
    defaults().setTexts(u"replacedWallpapers"_s, {u"/home/u/old.png"_s, u"/home/u/dog.png"_s});

    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow"_s, u"tile"_s, u"uuid-2"_s));
    EXPECT_EQ(m_pictures.shown[u"DP-1"_s], u"/home/u/cat.png"_s);
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"wheel-snow.jpg"_s));
    EXPECT_EQ(defaults().text(u"lastWallpaper.uuid-2"_s), u"snow"_s);
    EXPECT_EQ(defaults().text(u"lastWallpaper"_s), u"sky"_s);
    // DP-2 has a choice of its own by now; DP-1 has none and falls back to the choice for all.
    EXPECT_EQ(setter().lastWallpaper(screens[1]), u"snow"_s);
    EXPECT_EQ(setter().lastWallpaper(screens[0]), u"sky"_s);
    QStringList replaced = defaults().texts(u"replacedWallpapers"_s).value_or(QStringList());
    // Sorted because the order of the merged list is not part of the rule.
    replaced.sort();
    EXPECT_EQ(replaced, (QStringList{u"/home/u/dog.png"_s, u"/home/u/old.png"_s}));
    EXPECT_EQ(events().back().properties[u"screens"_s], u"one"_s);
    // DP-2 had no choice of its own before, so its previous wallpaper is the one for all screens.
    EXPECT_EQ(events().back().properties[u"previous"_s], u"sky"_s);
    EXPECT_EQ(events().back().properties[u"version"_s], u"ultrawide"_s);

    // A screen without an identity is recorded as the choice for all screens.
    screens[0].uuid.reset();
    // Without an identity the screen is addressed by its name. There is no key to store its choice
    // under, so it is recorded for all and the choice kept for uuid-2 is dropped, although DP-2
    // keeps its picture.
    ASSERT_TRUE(setter().set(paper(u"sky"_s), u"sky"_s, u"tile"_s, u"DP-1"_s));
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"wheel-snow.jpg"_s)) << "only the given screen changes";
    EXPECT_EQ(defaults().text(u"lastWallpaper"_s), u"sky"_s);
    EXPECT_FALSE(defaults().contains(u"lastWallpaper.uuid-2"_s));
    // Recording for all starts the list anew: the old and dog pictures are gone, and what DP-1
    // showed until now is the single entry.
    EXPECT_EQ(defaults().texts(u"replacedWallpapers"_s), QStringList{u"/home/u/cat.png"_s});
}

// Each row breaks a different step: finding the variant, putting up the picture, reading the
// day-long picture, finding the screen. In each case set() returns false and sends one event, and
// no choice or count is stored.
TEST_F(DesktopPictureSetterTest, FailedSetStoresNothingAndReportsTheFailure)
{
    const struct {
        const char* name = nullptr;
        const char* variant = nullptr;
        // Makes the fakes fail for this row. It is empty where the arguments alone cause the
        // failure.
        std::function<void()> arrange;
        const char* screen = nullptr;
    } rows[] = {
        {"no such part", "snow-noon", [] {}},
        {"desktop refuses", "snow", [this] { m_pictures.refuse = true; }},
        {"unreadable day-long", "snow-dusk", [this] { m_daylong.missing = true; }},
        {"screen gone", "snow", [] {}, "uuid-9"},
    };
    for (const auto& row : rows) {
        // Undoes the arrangement of the row before, so that a row fails for its own reason alone.
        m_pictures.refuse = false;
        m_daylong.missing = false;
        row.arrange();
        // Events pile up over the rows, so each row compares with the count before its own call.
        const std::size_t before = events().size();
        // No value means all screens. An identity that matches no screen is a failure, unlike
        // having no screens at all, which the next test covers.
        const std::optional<QString> screen
            = row.screen ? std::optional(QString::fromLatin1(row.screen)) : std::nullopt;
        EXPECT_FALSE(setter().set(paper(u"snow"_s), QString::fromLatin1(row.variant), u"tile"_s, screen)) << row.name;
        ASSERT_EQ(events().size(), before + 1) << row.name;
        EXPECT_EQ(events().back().name, u"wallpaper failed"_s) << row.name;
        EXPECT_EQ(events().back().properties[u"version"_s], u"none"_s) << row.name;
        EXPECT_EQ(events().back().properties[u"changes"_s], qint64(0)) << row.name;
    }
    // Checked after the loop, so this holds for all the rows together.
    EXPECT_FALSE(defaults().contains(u"lastWallpaper"_s));
    EXPECT_FALSE(defaults().contains(u"wallpaperChanges"_s));
    EXPECT_FALSE(setter().isActive());
    EXPECT_TRUE(reviews.isEmpty());
}

// With no screen connected the choice still counts as made. The event's version is then empty and
// not "none", which stands for a failed set.
TEST_F(DesktopPictureSetterTest, SetWithNoScreensRecordsTheChoice)
{
    screens.clear();
    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow-day"_s, u"changes with day"_s, std::nullopt));
    EXPECT_EQ(defaults().text(u"lastWallpaper"_s), u"snow-day"_s);
    EXPECT_EQ(events().back().properties[u"version"_s], QString());
    EXPECT_EQ(m_pictures.sets, 0);
}

// A part of the day lies inside a day-long picture and is cut into a file of its own. That file is
// reused until its source has a later modification time; m_daylong.reads counts the cuts.
TEST_F(DesktopPictureSetterTest, DayPartIsCutOnceIntoAJpegOfItsOwnAndAgainWhenItsSourceChanges)
{
    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow-day"_s, u"changes with day"_s, std::nullopt));
    // 09:00 is the morning, image 3; the wide screen's comes from the plain day-long picture.
    const QString normal = inFolder(u"snow-morning-normal.jpg"_s);
    const QString wide = inFolder(u"snow-morning.jpg"_s);
    EXPECT_EQ(m_pictures.shown[u"DP-1"_s], normal);
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], wide);
    // One read for each version, since the two screens need different day-long pictures.
    EXPECT_EQ(m_daylong.reads, 2);
    const QImage cut(wide, "jpeg");
    ASSERT_FALSE(cut.isNull());
    // JPEG loses some detail, so a red of 87 to 93 passes.
    EXPECT_NEAR(qRed(cut.pixel(10, 10)), 90, 3);
    // The filter takes names with ".jpg" anywhere in them, so a half-written file named after its
    // target would show up too. The expected order is that of sorted names, where "-" comes before
    // ".".
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).filter(u".jpg"_s),
        (QStringList{normal, wide}).replaceInStrings(folder() + u'/', QString()))
        << "nothing left aside";

    // At 09:00 the kept morning and the current part of "snow-day" are the same files, so nothing
    // new is cut.
    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow-morning"_s, u"kept time"_s, std::nullopt));
    EXPECT_EQ(m_daylong.reads, 2) << "a part newer than its source is reused";

    QFile source(inFolder(u"wheel-snow-day.heic"_s));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    // A minute ahead makes the source newer than the part just cut, without waiting for the file
    // system's clock to move on.
    ASSERT_TRUE(source.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    source.close();
    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow-day"_s, u"changes with day"_s, std::nullopt));
    // The wide screen's source alone was touched, so the count goes from 2 to 3 and the normal
    // part is reused.
    EXPECT_EQ(m_daylong.reads, 3) << "only the changed source is cut again";
}

// When the desktop holds one picture for all screens, a request for a single screen cannot be met.
// Asking for uuid-2 therefore acts as a choice for all, with the version that suits DP-1.
TEST_F(DesktopPictureSetterTest, OneDesktopPictureForAllScreensTakesTheMainScreensVersion)
{
    m_pictures.separate = false;
    EXPECT_EQ(setter().filesNeeded(u"snow"_s, paper(u"snow"_s)), std::vector{inFolder(u"wheel-snow-normal.jpg"_s)});
    ASSERT_TRUE(setter().set(paper(u"snow"_s), u"snow"_s, u"tile"_s, u"uuid-2"_s));
    EXPECT_EQ(m_pictures.sets, 1);
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"wheel-snow-normal.jpg"_s));
    EXPECT_EQ(defaults().text(u"lastWallpaper"_s), u"snow"_s) << "a choice for all screens";
    EXPECT_EQ(events().back().properties[u"screens"_s], u"all"_s);
}

// These are the files set() must find on disk. For a part of the day that is the day-long picture
// it is cut from, not the cut itself, so "snow-dusk" needs the "snow-day" files.
TEST_F(DesktopPictureSetterTest, FilesNeededAreEachScreensVersionOnce)
{
    EXPECT_EQ(setter().filesNeeded(u"snow"_s, paper(u"snow"_s)),
        (std::vector{inFolder(u"wheel-snow-normal.jpg"_s), inFolder(u"wheel-snow.jpg"_s)}));
    EXPECT_EQ(setter().filesNeeded(u"snow-dusk"_s, paper(u"snow"_s)),
        (std::vector{inFolder(u"wheel-snow-day-normal.heic"_s), inFolder(u"wheel-snow-day.heic"_s)}));
    EXPECT_EQ(setter().filesNeeded(u"sky"_s, paper(u"sky"_s)),
        (std::vector{inFolder(u"wheel-sky-normal.jpg"_s), inFolder(u"wheel-sky.jpg"_s)}));
    // This wallpaper has no normal version, so both screens need the same file and it is listed
    // once.
    EXPECT_EQ(setter().filesNeeded(u"skyline-day"_s, paper(u"skyline"_s)),
        std::vector{inFolder(u"wheel-skyline-day.heic"_s)});
    screens.clear();
    EXPECT_TRUE(setter().filesNeeded(u"snow"_s, paper(u"snow"_s)).empty());
}

// A workspace may come up with an older picture. followSpace() covers it with the current choice
// if it is a wallpaper from the program's folder or was replaced lately, and leaves other pictures
// alone.
TEST_F(DesktopPictureSetterTest, FollowSpaceCoversOnlyTheProgramsAndRecentlyReplacedPictures)
{
    // With one screen left, the number of screens changed is 0 or 1 in each row.
    screens.resize(1);
    const double now = double(m_clock.wallNow().toSecsSinceEpoch());
    const struct {
        const char* name = nullptr;
        const char* choice = nullptr;
        QString shown{};
        // The row "replaced long ago" uses 2 * 86400 + 1, one second more than two days. By then
        // the dog picture counts as the user's again.
        double setAgo{}; // seconds since the last set
        // Stored as ownWallpaper. When true it wins even over a file from the program's own
        // folder.
        bool own = false;
        const char* expected = nullptr; // what the screen shows after; none: left alone
    } rows[] = {
        {"plain picture", "snow", inFolder(u"wheel-sky.jpg"_s), 60, false, "wheel-snow-normal.jpg"},
        {"user's picture", "snow", u"/home/u/cat.png"_s, 60},
        {"replaced lately", "snow", u"/home/u/dog.png"_s, 60, false, "wheel-snow-normal.jpg"},
        {"replaced long ago", "snow", u"/home/u/dog.png"_s, 2 * 86400 + 1},
        {"own picture put back", "snow", inFolder(u"wheel-sky.jpg"_s), 60, true},
        {"program's name elsewhere", "snow", u"/home/u/wheel-sky.jpg"_s, 60},
        {"day part", "snow-day", inFolder(u"wheel-sky.jpg"_s), 60, false, "snow-morning-normal.jpg"},
        // "sky" is listed first and begins the choice, but the choice is the longer wallpaper's
        {"exact id", "skyline-dusk", inFolder(u"wheel-sky.jpg"_s), 60, false, "skyline-dusk.jpg"},
        {"unknown choice", "skies", inFolder(u"wheel-sky.jpg"_s), 60},
    };
    for (const auto& row : rows) {
        defaults().setText(u"lastWallpaper"_s, QString::fromLatin1(row.choice));
        defaults().setReal(u"lastWallpaperAt"_s, now - row.setAgo);
        defaults().setTexts(u"replacedWallpapers"_s, {u"/home/u/dog.png"_s});
        defaults().setBoolean(u"ownWallpaper"_s, row.own);
        m_pictures.shown[u"DP-1"_s] = row.shown;
        // A row that expects nothing checks that the picture is still the one it started with.
        const QString expected = row.expected ? inFolder(QString::fromLatin1(row.expected)) : row.shown;
        EXPECT_EQ(setter().followSpace(), row.expected ? 1 : 0) << row.name;
        EXPECT_EQ(m_pictures.shown[u"DP-1"_s], expected) << row.name;
    }
}

// At 09:00 both screens already show their morning, each in its own version. That must be settled
// before a day-long picture is read, or each switch of workspace would cost a cut.
TEST_F(DesktopPictureSetterTest, FollowSpaceCutsNothingForAScreenShowingItsPart)
{
    defaults().setText(u"lastWallpaper"_s, u"snow-day"_s);
    m_pictures.shown
        = {{u"DP-1"_s, inFolder(u"snow-morning-normal.jpg"_s)}, {u"DP-2"_s, inFolder(u"snow-morning.jpg"_s)}};
    EXPECT_EQ(setter().followSpace(), 0);
    EXPECT_EQ(m_daylong.reads, 0);
    EXPECT_EQ(m_pictures.sets, 0);
}

} // namespace
} // namespace nivola::test

namespace nivola::test {
namespace {

// Just a choice that changes with the day follows the clock, and just over a part of the same
// wallpaper. A kept part such as "snow-dusk", a plain picture and another wallpaper's part all
// stay.
TEST_F(DesktopPictureSetterTest, FollowTimePutsUpTheCurrentPartWhereAnotherPartOfTheChoiceShows)
{
    // 09:00: the morning. DP-1 is of normal proportions, DP-2 extra-wide.
    const struct {
        const char* name = nullptr;
        const char* choice = nullptr;
        const char* shows = nullptr; // in the Wallpapers folder
        // Removes the shown file. The path is then right but the file is not there, so it must be
        // cut and put up again.
        bool deleteShown = false;
        const char* expected = nullptr; // none: left alone
    } rows[] = {
        {"earlier part", "snow-day", "snow-sunrise-normal.jpg", false, "snow-morning-normal.jpg"},
        {"kept part", "snow-dusk", "snow-sunrise-normal.jpg"},
        {"plain picture", "snow-day", "wheel-snow-normal.jpg"},
        {"another wallpaper's part", "snow-day", "skyline-dawn.jpg"},
        {"right part", "snow-day", "snow-morning-normal.jpg"},
        {"right part deleted", "snow-day", "snow-morning-normal.jpg", true, "snow-morning-normal.jpg"},
        {"wrong version", "snow-day", "snow-morning.jpg", false, "snow-morning-normal.jpg"},
    };
    screens.resize(1);
    for (const auto& row : rows) {
        defaults().setText(u"lastWallpaper"_s, QString::fromLatin1(row.choice));
        const QString shown = inFolder(QString::fromLatin1(row.shows));
        // Creates the file, so that a missing file is what sets the "deleted" row apart from
        // "right part".
        touch(shown);
        if (row.deleteShown)
            QFile::remove(shown);
        m_pictures.shown[u"DP-1"_s] = shown;
        const std::size_t before = events().size();
        // For the deleted part the path is the same before and after, so this count and the event
        // below are what prove the repair.
        EXPECT_EQ(setter().followTime(u"clock"_s), row.expected ? 1 : 0) << row.name;
        EXPECT_EQ(m_pictures.shown[u"DP-1"_s], row.expected ? inFolder(QString::fromLatin1(row.expected)) : shown)
            << row.name;
        EXPECT_EQ(events().size(), before + (row.expected ? 1 : 0)) << row.name;
        // A cut left behind would be reused by the next row, so each one starts without it.
        QFile::remove(inFolder(u"snow-morning-normal.jpg"_s));
    }
}

// The screens start from two different parts, yet one event covers them. Its "from" is the sunrise
// that DP-1, the first screen, was showing.
TEST_F(DesktopPictureSetterTest, FollowTimeReportsAllScreensChangedInOneEvent)
{
    defaults().setText(u"lastWallpaper"_s, u"snow-day"_s);
    m_pictures.shown = {{u"DP-1"_s, inFolder(u"snow-sunrise-normal.jpg"_s)}, {u"DP-2"_s, inFolder(u"snow-dawn.jpg"_s)}};
    ASSERT_EQ(setter().followTime(u"wake"_s), 2);
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"snow-morning.jpg"_s));
    ASSERT_EQ(events().size(), 1U);
    EXPECT_EQ(events()[0].name, u"wallpaper time changed"_s);
    EXPECT_EQ(events()[0].properties,
        (QVariantMap{{u"wallpaper"_s, u"snow-morning"_s}, {u"picture"_s, u"snow"_s}, {u"from"_s, u"snow-sunrise"_s},
            {u"reason"_s, u"wake"_s}, {u"screens_changed"_s, 2}, {u"screen_kind"_s, u"normal+ultrawide"_s}}));

    // Choosing the normal version for every screen puts it on the wide one at the next run.
    defaults().setText(u"wallpaperResolution.snow"_s, u"normal"_s);
    // DP-1 already shows the normal morning, so the count is 1, for DP-2 alone.
    EXPECT_EQ(setter().followTime(u"clock"_s), 1);
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"snow-morning-normal.jpg"_s));
}

// A part that begins this very minute counts as begun: at 19:30 the next change is 06:00 tomorrow,
// 630 minutes away. After the last part of a day the search goes on to the next day, also over the
// end of a year.
TEST(NextChangeTest, NextPartBeginsTodayOrTomorrowMorningInTheLocalZone)
{
    const struct {
        const char* zone = nullptr;
        QDate day{};
        QTime now{};
        QDateTime expected{}; // wall time in the zone
        // Real time passed, not the difference on the wall clock. From 19:30 to 06:00 is 630
        // minutes, but 570 in Berlin's spring night and 690 in its autumn one. Lord Howe moves its
        // clocks by half an hour, so 540 becomes 510.
        int minutes{}; // from now
    } rows[] = {
        {"Europe/Berlin", {2026, 12, 16}, {19, 29}, {{2026, 12, 16}, {19, 30}}, 1},
        {"Europe/Berlin", {2026, 12, 16}, {19, 30}, {{2026, 12, 17}, {6, 0}}, 630},
        {"Europe/Berlin", {2026, 12, 16}, {5, 0}, {{2026, 12, 16}, {6, 0}}, 60},
        {"Europe/Berlin", {2026, 12, 16}, {6, 0, 30}, {{2026, 12, 16}, {7, 0}}, 59},
        {"Europe/Berlin", {2026, 12, 31}, {23, 59}, {{2027, 1, 1}, {6, 0}}, 361},
        // the clocks go forward in the night: an hour less to wait
        {"Europe/Berlin", {2026, 3, 28}, {19, 30}, {{2026, 3, 29}, {6, 0}}, 570},
        {"Europe/Berlin", {2026, 10, 24}, {19, 30}, {{2026, 10, 25}, {6, 0}}, 690},
        {"America/New_York", {2026, 3, 7}, {20, 0}, {{2026, 3, 8}, {6, 0}}, 540},
        {"Australia/Lord_Howe", {2026, 10, 3}, {21, 0}, {{2026, 10, 4}, {6, 0}}, 510},
        {"UTC", {2026, 6, 1}, {12, 0}, {{2026, 6, 1}, {15, 30}}, 210},
    };
    for (const auto& row : rows) {
        const QTimeZone zone(row.zone);
        // Zone names depend on the time-zone data at hand, and an unknown name would make the
        // later results meaningless.
        ASSERT_TRUE(zone.isValid()) << row.zone;
        const QDateTime now(row.day, row.now, zone);
        const QDateTime next = wallpapers::nextDayPartChange(now, zone);
        // Date and time are compared separately because the expected value carries no zone of its
        // own; comparing whole values would compare moments.
        EXPECT_EQ(next.date(), row.expected.date()) << row.zone << " " << row.now.toString().toStdString();
        EXPECT_EQ(next.time(), row.expected.time()) << row.zone << " " << row.now.toString().toStdString();
        // Whole minutes, rounded down: from 06:00:30 to 07:00 is 3570 seconds, which gives 59.
        EXPECT_EQ(now.secsTo(next) / 60, row.minutes) << row.zone << " " << row.day.toString().toStdString();
    }
}

// In Berlin's spring night 02:30 does not exist, and the answer is 03:00 summer time, the first
// moment after the gap, not 03:30. In autumn 02:30 comes twice, and the first is still in summer
// time, two hours ahead of UTC: 00:30.
TEST(NextChangeTest, AMissingTimeIsTheNextThatExistsAndATwiceTimeTheFirst)
{
    const QTimeZone berlin("Europe/Berlin");
    const struct {
        const char* name = nullptr;
        QDate day{};
        QTime time{};
        const char* utc = nullptr;
    } rows[] = {
        {"skipped", {2026, 3, 29}, {2, 30}, "2026-03-29T01:00:00Z"},
        {"twice", {2026, 10, 25}, {2, 30}, "2026-10-25T00:30:00Z"},
        {"plain", {2026, 12, 16}, {6, 0}, "2026-12-16T05:00:00Z"},
    };
    for (const auto& row : rows) {
        // Compared in UTC, because the wall time 02:30 in autumn would not tell which of the two
        // moments was found.
        EXPECT_EQ(wallpapers::wallMoment(row.day, row.time, berlin).toUTC().toString(Qt::ISODate),
            QString::fromLatin1(row.utc))
            << row.name;
    }
}

} // namespace
} // namespace nivola::test

namespace nivola::test {
namespace {

// repair() goes by what each screen shows, not by the stored choice. It acts on wallpapers it
// recognises in the program's or the installed folder, and puts up the version that suits the
// screen.
TEST_F(DesktopPictureSetterTest, RepairPutsTheRightFileBackWhereTheShownOneIsGoneInstalledOrTheOtherVersion)
{
    // DP-1 is of normal proportions; DP-2 extra-wide.
    for (const char* name : {"wheel-snow.jpg", "wheel-snow-normal.jpg", "wheel-sky.jpg", "wheel-sky-normal.jpg"})
        touch(inFolder(QString::fromLatin1(name)));
    // The plain pictures made above are on disk, so the two rows with the wrong version report
    // nothing missing. The dusk part is not, and is put back under the same path.
    const struct {
        const char* name = nullptr;
        const char* screen = nullptr;
        QString shown{};
        const char* expected = nullptr; // in the Wallpapers folder; none: left alone
        // What the event must say about the file shown before the repair: whether it was gone, and
        // whether it lay in the installed folder.
        bool missing = false;
        bool installed = false;
    } rows[] = {
        {"right version", "DP-1", inFolder(u"wheel-snow-normal.jpg"_s)},
        {"wide on normal", "DP-1", inFolder(u"wheel-snow.jpg"_s), "wheel-snow-normal.jpg"},
        {"normal on wide", "DP-2", inFolder(u"wheel-snow-normal.jpg"_s), "wheel-snow.jpg"},
        {"gone", "DP-1", inFolder(u"wheel-snow-day-gone.jpg"_s)},
        {"part gone", "DP-2", inFolder(u"snow-dusk.jpg"_s), "snow-dusk.jpg", true},
        {"installed", "DP-2", u"/usr/share/nivola/wallpapers/wheel-sky.jpg"_s, "wheel-sky.jpg", true, true},
        {"user's own", "DP-1", u"/home/u/wheel-snow.jpg"_s},
        {"unknown name", "DP-1", inFolder(u"cat.jpg"_s)},
    };
    for (const auto& row : rows) {
        const QString screen = QString::fromLatin1(row.screen);
        m_pictures.shown[screen] = row.shown;
        const std::size_t before = events().size();
        EXPECT_EQ(setter().repair(std::nullopt), row.expected ? 1 : 0) << row.name;
        EXPECT_EQ(m_pictures.shown[screen], row.expected ? inFolder(QString::fromLatin1(row.expected)) : row.shown)
            << row.name;
        // Stops the test on a wrong count, as the checks below read the last event and there may
        // be none.
        ASSERT_EQ(events().size(), before + (row.expected ? 1 : 0)) << row.name;
        if (row.expected) {
            EXPECT_EQ(events().back().properties[u"missing"_s], row.missing) << row.name;
            EXPECT_EQ(events().back().properties[u"inside_app"_s], row.installed) << row.name;
        }
        // Each row is about one screen, so the other must not still show a picture from an earlier
        // row.
        m_pictures.shown.clear();
    }

    // For one wallpaper only, after its resolution changed; nothing is reported.
    defaults().setText(u"wallpaperResolution.snow"_s, u"ultrawide"_s);
    // DP-2 shows a normal picture on a wide screen, which a repair of everything would change. It
    // stays because this call is limited to the snow wallpaper.
    m_pictures.shown
        = {{u"DP-1"_s, inFolder(u"wheel-snow-normal.jpg"_s)}, {u"DP-2"_s, inFolder(u"wheel-sky-normal.jpg"_s)}};
    const std::size_t before = events().size();
    EXPECT_EQ(setter().repair(paper(u"snow"_s)), 1);
    EXPECT_EQ(m_pictures.shown[u"DP-1"_s], inFolder(u"wheel-snow.jpg"_s));
    EXPECT_EQ(m_pictures.shown[u"DP-2"_s], inFolder(u"wheel-sky-normal.jpg"_s));
    EXPECT_EQ(events().size(), before);
}

} // namespace
} // namespace nivola::test
