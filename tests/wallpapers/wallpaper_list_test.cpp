/*
 * Checks how a catalogue of wallpapers in JSON becomes the papers a user can pick. The decoding
 * cases share one path: a good catalogue is parsed, changed in one place, dumped to bytes and
 * given to WallpaperList::decode, which returns a list or nothing. The later tests skip the JSON
 * and build entries or papers directly, so that combine, makePapers, capitalisedWords and title
 * are each checked without a decoding step before them.
 */
#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_list.h"

#include "core/json_record.h"
#include "core/language_choice.h"
#include "core/saved_mirrors.h"
#include "support/qt_printers.h"
#include "texts/strings.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

// A catalogue of one wallpaper with a picture and its preview, every field filled.
Json goodCatalogue()
{
    // The sums "ab" and "cd" are far shorter than a real SHA-256 in hex and still pass: the case
    // "complete" expects this very text to be accepted.
    return Json::parse(R"({"wallpapers": [{
        "id": "snow", "weather": "snow", "names": {"en": "Snow", "de": "Schnee"},
        "files": {"picture": {"name": "snow.jpg", "url": "https://files.example/snow.jpg", "size": 12,
                              "sha256": "ab", "preview": {"url": "https://files.example/p.jpg", "size": 3,
                                                          "sha256": "cd"}}}}]})");
}

// Returns a reference into the catalogue, so a case edits the document in place. It reaches index
// 0, which leaves the second entry that the test adds as it was.
Json& entry(Json& catalogue)
{
    return catalogue["wallpapers"][0];
}

Json& picture(Json& catalogue)
{
    return entry(catalogue)["files"]["picture"];
}

// One change to a good catalogue, and whether the whole list still decodes after it.
struct Decoding {
    const char* name;
    std::function<void(Json&)> change;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Decoding. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const Decoding& decoding, std::ostream* out)
{
    *out << decoding.name;
}

class DecodingTest : public ::testing::TestWithParam<Decoding> { };

TEST_P(DecodingTest, OneBadFieldFailsTheWholeList)
{
    Json catalogue = goodCatalogue();
    catalogue["wallpapers"].push_back(goodCatalogue()["wallpapers"][0]);
    // The copy gets an id of its own, so the two entries do not share one. The change comes after
    // this and touches the first entry or the list itself, so a refusal shows that a good
    // neighbour does not save the list.
    catalogue["wallpapers"][1]["id"] = "lake";
    GetParam().change(catalogue);

    const std::optional<WallpaperList> list = WallpaperList::decode(QByteArray::fromStdString(catalogue.dump()));

    EXPECT_EQ(list.has_value(), GetParam().accepted);
    if (list) {
        // An accepted list must keep both entries; one dropped in silence would fail here.
        EXPECT_EQ(list->wallpapers.size(), 2u);
    }
}

// The first six cases must pass: names may be missing or null, a preview may be missing, unknown
// keys are skipped, and plain HTTP is allowed to this computer. The others must fail. The one with
// a NUL gives its length, 9, because a std::string made from the bare literal would end after
// "snow" and never hold the NUL. The id that is too long has 65 letters.
INSTANTIATE_TEST_SUITE_P(Catalogues, DecodingTest,
    ::testing::Values(Decoding{"complete", [](Json&) {}, true},
        Decoding{"namesAbsent", [](Json& c) { entry(c).erase("names"); }, true},
        Decoding{"namesNull", [](Json& c) { entry(c)["names"] = nullptr; }, true},
        Decoding{"noPreview", [](Json& c) { picture(c).erase("preview"); }, true},
        Decoding{"unknownKeysIgnored", [](Json& c) { entry(c)["colour"] = "blue"; }, true},
        Decoding{"httpToThisComputer", [](Json& c) { picture(c)["url"] = "http://127.0.0.1:8080/snow.jpg"; }, true},
        Decoding{"previewWithoutSum", [](Json& c) { picture(c)["preview"].erase("sha256"); }, false},
        Decoding{"entryWithoutFiles", [](Json& c) { entry(c).erase("files"); }, false},
        Decoding{"entryWithoutWeather", [](Json& c) { entry(c).erase("weather"); }, false},
        Decoding{"sizeAsText", [](Json& c) { picture(c)["size"] = "12"; }, false},
        Decoding{"sizeWithFraction", [](Json& c) { picture(c)["size"] = 1.5; }, false},
        Decoding{"sizeAsFlag", [](Json& c) { picture(c)["size"] = true; }, false},
        Decoding{"negativeSize", [](Json& c) { picture(c)["size"] = -1; }, false},
        Decoding{"titleNotText", [](Json& c) { entry(c)["names"]["fr"] = 3; }, false},
        Decoding{"malformedUrl", [](Json& c) { picture(c)["url"] = "https://exa mple/x"; }, false},
        Decoding{"plainHttpElsewhere", [](Json& c) { picture(c)["url"] = "http://files.example/snow.jpg"; }, false},
        Decoding{"previewOverFtp", [](Json& c) { picture(c)["preview"]["url"] = "ftp://files.example/p.jpg"; }, false},
        Decoding{"urlWithoutHost", [](Json& c) { picture(c)["url"] = "https:///snow.jpg"; }, false},
        Decoding{"nameUpwards", [](Json& c) { picture(c)["name"] = "../snow.jpg"; }, false},
        Decoding{"nameInFolder", [](Json& c) { picture(c)["name"] = "a/snow.jpg"; }, false},
        Decoding{"nameWithBackslash", [](Json& c) { picture(c)["name"] = "a\\snow.jpg"; }, false},
        Decoding{"nameHidden", [](Json& c) { picture(c)["name"] = ".snow.jpg"; }, false},
        Decoding{"nameWithNul", [](Json& c) { picture(c)["name"] = std::string("snow\0.jpg", 9); }, false},
        Decoding{"nameEmpty", [](Json& c) { picture(c)["name"] = ""; }, false},
        Decoding{"idUpwards", [](Json& c) { entry(c)["id"] = ".."; }, false},
        Decoding{"idInFolder", [](Json& c) { entry(c)["id"] = "snow/day"; }, false},
        Decoding{"idUpperCase", [](Json& c) { entry(c)["id"] = "Snow"; }, false},
        Decoding{"idTooLong", [](Json& c) { entry(c)["id"] = std::string(65, 'a'); }, false},
        Decoding{"wallpapersNotAList", [](Json& c) { c["wallpapers"] = Json::object(); }, false},
        Decoding{"tooManyWallpapers",
            [](Json& c) {
                // These join the two entries already there, which makes 502.
                for (int i = 0; i < 500; ++i)
                    c["wallpapers"].push_back(c["wallpapers"][0]);
            },
            false},
        Decoding{"nestedTooDeep",
            [](Json& c) {
                Json deep = Json::array();
                // Each pass wraps the array once more: the empty one and 100 wrappers make 101
                // levels.
                for (int i = 0; i < 100; ++i)
                    deep = Json::array({deep});
                // An unknown key is ignored elsewhere, so here it is the depth alone that must
                // fail the list.
                entry(c)["extra"] = deep;
            },
            false}));

TEST(WallpaperListTest, NotACatalogueAtAllGivesNothing)
{
    EXPECT_FALSE(WallpaperList::decode("").has_value());
    EXPECT_FALSE(WallpaperList::decode("[]").has_value());
    EXPECT_FALSE(WallpaperList::decode(R"({"papers": []})").has_value());
    // An empty list is still a list to decode; it is the store that declines to put one in place
    // of its cached list.
    ASSERT_TRUE(WallpaperList::decode(R"({"wallpapers": []})").has_value());
}

// Builds an entry with the weather "snow", no names and a single file under "picture", listed with
// a size of 1.
WallpaperList::Entry named(const QString& id, const QString& file)
{
    return {id, u"snow"_s, std::nullopt, {{u"picture"_s, {file, QUrl(u"https://files.example/"_s + file), 1, {}, {}}}}};
}

TEST(WallpaperListTest, NewerEntriesFollowTheShippedOnesTheyDoNotReplace)
{
    const std::vector<WallpaperList::Entry> shipped{
        named(u"b"_s, u"old-b.jpg"_s), named(u"c"_s, u"c.jpg"_s), named(u"d"_s, u"d.jpg"_s)};
    const std::vector<WallpaperList::Entry> newer{named(u"a"_s, u"a.jpg"_s), named(u"b"_s, u"new-b.jpg"_s)};

    // The id b is in both lists, so its shipped entry drops out. What remains of the shipped ones,
    // c and d, comes first in its own order, then a and b from the newer list.
    const std::vector<WallpaperList::Entry> entries = combine(newer, shipped);

    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].id, u"c"_s);
    EXPECT_EQ(entries[1].id, u"d"_s);
    EXPECT_EQ(entries[2].id, u"a"_s);
    // Compares the whole entry, so b must come with new-b.jpg and not old-b.jpg.
    EXPECT_EQ(entries[3], newer[1]);
    EXPECT_EQ(combine(std::nullopt, shipped), shipped);
    EXPECT_EQ(combine(std::vector<WallpaperList::Entry>{}, shipped), shipped);
}

TEST(WallpaperListTest, OnlyEntriesOfAKnownWeatherWithAPictureBecomeWallpapers)
{
    WallpaperList::Entry snow = named(u"snow"_s, u"snow.jpg"_s);
    snow.names = std::map<QString, QString>{{u"de"_s, u"Schnee"_s}};
    snow.files[u"daylong"_s] = {u"snow-day.heic"_s, QUrl(u"https://files.example/d"_s), 1, {}, {}};
    // No field of the expected paper holds this file: a kind that makePapers does not know is
    // passed over without costing the entry its place.
    snow.files[u"other"_s] = {u"snow.mov"_s, QUrl(u"https://files.example/m"_s), 1, {}, {}};
    WallpaperList::Entry hail = named(u"hail"_s, u"hail.jpg"_s);
    hail.weather = u"hail"_s;
    WallpaperList::Entry bare = named(u"bare"_s, u"bare.jpg"_s);
    // The right side copies the file before the assignment replaces the map. The entry then has a
    // file, but none under "picture".
    bare.files = {{u"normalPicture"_s, bare.files.at(u"picture"_s)}};
    WallpaperList::Entry lake = named(u"lake"_s, u"lake.jpg"_s);
    lake.weather = u"rain"_s;

    const std::vector<Paper> papers = makePapers({snow, hail, bare, lake}, u"/data/Wallpapers"_s);

    ASSERT_EQ(papers.size(), 2u);
    // The name "Snow" is made from the id, while the catalogue's German name stays apart in names.
    // Paths are the folder, a slash and the listed file name.
    EXPECT_EQ(papers[0],
        (Paper{u"snow"_s, u"Snow"_s, {{u"de"_s, u"Schnee"_s}}, u"/data/Wallpapers/snow.jpg"_s, ScreenWeather::snow,
            u"/data/Wallpapers/snow-day.heic"_s, std::nullopt, std::nullopt}));
    EXPECT_EQ(papers[1].id, u"lake"_s);
    EXPECT_TRUE(papers[1].names.empty());
    EXPECT_EQ(papers[1].weather, ScreenWeather::rain);
}

TEST(WallpaperListTest, EachWordOfAnIdIsCapitalised)
{
    EXPECT_EQ(capitalisedWords(u"snow"_s), u"Snow"_s);
    EXPECT_EQ(capitalisedWords(u"winter lake"_s), u"Winter Lake"_s);
    // Words are split at spaces and not at hyphens, and letters after the first are lowered, so
    // "day" keeps its small d.
    EXPECT_EQ(capitalisedWords(u"sNOW-day"_s), u"Snow-day"_s);
    EXPECT_EQ(capitalisedWords(QString()), QString());
}

// Every screen that names a wallpaper (the tab, the first-run pages) shows one title for it: the
// program's own in the interface language, else the catalogue's in that language or English.
TEST(WallpaperListTest, TitlesFollowTheInterfaceLanguage)
{
    const test::SavedMirrors saved;
    setCurrentLanguage(Language::ru);
    const auto paper = [](const QString& id, std::map<QString, QString> names) {
        Paper made;
        made.id = id;
        made.name = capitalisedWords(id);
        made.names = std::move(names);
        return made;
    };
    const Paper snow = paper(u"snow"_s, {{u"ru"_s, u"Снег"_s}});
    const Paper skyline = paper(u"skyline"_s, {{u"en"_s, u"City"_s}, {u"ru"_s, u"Город"_s}});
    const Paper english = paper(u"north-pole"_s, {{u"en"_s, u"North Pole"_s}});
    const Paper bare = paper(u"north-pole"_s, {});
    // Four steps of the fallback: the program's own title beats the catalogue's "Снег"; without
    // one, the Russian name beats the English; then English alone; and with no names at all, the
    // name made from the id.
    EXPECT_EQ(title(snow), strings(Language::ru).home.winter);
    EXPECT_EQ(title(skyline), u"Город"_s);
    EXPECT_EQ(title(english), u"North Pole"_s);
    EXPECT_EQ(title(bare), u"North-pole"_s);
}

} // namespace
} // namespace nivola::wallpapers
