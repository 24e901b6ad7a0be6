#include "build_paths.h"
#include "core/language_choice.h"
#include "platform/case_names.h"
#include "wallpapers/heif_daylong.h"
#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_files.h"
#include "wallpapers/wallpaper_list.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>
#include <numeric>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

// What the build painted and the install ships.
const QDir shippedFolder(shippedWallpapersFolder());

// Holds the whole catalogue, files included: a user with no reachable server has nothing else.
std::vector<WallpaperList::Entry> shippedEntries()
{
    auto list = WallpaperList::read(shippedFolder.filePath(u"wallpapers.json"_s), 1 << 20);
    return list ? list->wallpapers : std::vector<WallpaperList::Entry>{};
}

TEST(ShippedWallpapers, TheCatalogueDecodesStrictlyAndListsTheElevenWallpapersWithTheirWeathers)
{
    const auto entries = shippedEntries();
    // The tab titles these ids; the weather wallpaper picks snow, rain, stars, autumn, fireflies and sky.
    const std::vector<std::pair<QString, ScreenWeather>> expected{{u"snow"_s, ScreenWeather::snow},
        {u"rain"_s, ScreenWeather::rain}, {u"autumn"_s, ScreenWeather::leaves}, {u"lake"_s, ScreenWeather::snow},
        {u"fireflies"_s, ScreenWeather::fireflies}, {u"stars"_s, ScreenWeather::sakura},
        {u"sky"_s, ScreenWeather::starfall}, {u"village"_s, ScreenWeather::snow}, {u"santa"_s, ScreenWeather::snow},
        {u"skating"_s, ScreenWeather::snow}, {u"cottages"_s, ScreenWeather::snow}};
    const auto papers = makePapers(entries, u"/wallpapers"_s);
    ASSERT_EQ(papers.size(), expected.size());
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(papers[i].id, expected[i].first);
        EXPECT_EQ(papers[i].weather, expected[i].second);
        EXPECT_EQ(papers[i].picture, u"/wallpapers/wheel-%1.jpg"_s.arg(papers[i].id));
        EXPECT_EQ(papers[i].normalPicture, u"/wallpapers/wheel-%1-normal.jpg"_s.arg(papers[i].id));
        for (const char* key : {"picture", "normalPicture"})
            EXPECT_TRUE(entries[i].files.at(QString::fromLatin1(key)).preview.has_value()) << key;
    }
}

// Each of the program's own wallpapers is named in the interface's language, never by its id.
TEST(ShippedWallpapers, EveryWallpaperHasItsOwnTitleInEveryLanguage)
{
    const auto papers = makePapers(shippedEntries(), u"/wallpapers"_s);
    for (const Language language : allCases<Language>()) {
        if (language == Language::en)
            continue; // where "Lake" is the lake's name
        setCurrentLanguage(language);
        for (const Paper& paper : papers) {
            SCOPED_TRACE(rawValue(language).toStdString() + " " + paper.id.toStdString());
            EXPECT_NE(title(paper), paper.name);
            EXPECT_FALSE(title(paper).isEmpty());
        }
    }
    setCurrentLanguage(Language::en);
    const std::map<QString, QString> english{{u"skating"_s, u"Ice Skating"_s}, {u"cottages"_s, u"Red Cottages"_s}};
    for (const Paper& paper : papers) {
        if (english.contains(paper.id)) {
            EXPECT_EQ(title(paper), english.at(paper.id));
        }
    }
}

TEST(ShippedWallpapers, EveryListedFileIsThereAtItsSizeAndSum)
{
    std::vector<Item> items;
    std::vector<Item> previews; // under the name the store looks for among the shipped files
    for (const auto& entry : shippedEntries()) {
        for (const auto& [key, file] : entry.files) {
            items.push_back(Item::of(file));
            Item preview = Item::previewOf(file, *file.preview);
            preview.name = QFileInfo(preview.name).completeBaseName() + u".heic"_s;
            previews.push_back(preview);
        }
    }
    // Two files a wallpaper, four where the build made the day-long versions too.
    const std::size_t perWallpaper = shippedEntries().front().files.contains(u"daylong"_s) ? 4 : 2;
    ASSERT_EQ(items.size(), 11 * perWallpaper);
    // What the install ships stays modest.
    qint64 bytes = 0;
    for (const auto& listed : {items, previews})
        bytes += std::accumulate(
            listed.begin(), listed.end(), qint64(0), [](qint64 sum, const Item& item) { return sum + item.size; });
    EXPECT_LT(bytes, qint64(60) << 20);
    for (const auto& listed : {items, previews}) {
        const FileCheck check = checkFiles(listed, {}, shippedFolder.path());
        QStringList missing;
        for (const Item& item : check.missing)
            missing << item.name;
        EXPECT_EQ(missing, QStringList());
        EXPECT_EQ(check.found.size(), listed.size());
    }
}

TEST(ShippedWallpapers, PicturesAreWideAndNormalAndPreviewsReadByTheirContent)
{
    for (const auto& entry : shippedEntries()) {
        for (const auto& [key, file] : entry.files) {
            SCOPED_TRACE(file.name.toStdString());
            const bool daylong = key.endsWith(u"aylong"_s);
            QSize size = QImageReader(shippedFolder.filePath(file.name)).size();
            if (daylong) {
                // Eight parts of the day, the last one read in full.
                const HeifDaylong reader;
                size = reader.image(shippedFolder.filePath(file.name), 7).size();
                EXPECT_TRUE(reader.image(shippedFolder.filePath(file.name), 8).isNull());
            }
            const double aspect = double(size.width()) / size.height();
            if (key == u"normalPicture"_s || key == u"normalDaylong"_s)
                EXPECT_EQ(size, QSize(3840, 2160));
            else
                EXPECT_NEAR(aspect, 32.0 / 9.0, 0.01);
            // JPEG under the extension the shipped previews carry.
            QImageReader preview(
                shippedFolder.filePath(u"preview-"_s + QFileInfo(file.name).completeBaseName() + u".heic"_s));
            const QImage small = preview.read();
            ASSERT_FALSE(small.isNull()) << preview.errorString().toStdString();
            EXPECT_LE(small.width(), 1024);
            EXPECT_NEAR(double(small.width()) / small.height(), aspect, 0.02);
        }
    }
}

} // namespace
} // namespace nivola::wallpapers
