/*
 * Holds the table from art ids to picture descriptions, and the list of Christmas cards that refer
 * to those ids. `newsArt` finds an id in the table and runs its maker with the strings of the
 * language asked for, giving a `NewsArt` that says what to paint without painting it. The cards
 * carry ids and texts and no art, so a card's id must match a table entry exactly for its picture
 * to be found.
 */
#include "news/news_cards.h"

#include "news/layer.h"
#include "texts/strings.h"

#include <functional>
#include <utility>

namespace nivola::news {

using namespace Qt::StringLiterals;

namespace {

// Menu pictures are all described with this one width, whatever the length of their texts.
constexpr double leastMenuWidth = 214;

// For pictures that need no details of their own: the other fields keep their defaults.
NewsArt plain(NewsPicture picture)
{
    return NewsArt{.picture = picture};
}

NewsArt menu(std::vector<NewsMenuRow> rows)
{
    // Named fields must stand in the order the struct declares them, or this does not compile; the
    // same holds for the other makers here.
    return NewsArt{.picture = NewsPicture::menu, .rows = std::move(rows), .width = leastMenuWidth};
}

// The language travels with the greeting, so "Olá!" is painted as Portuguese even when the panel
// is in another language.
NewsArt greeting(QString hello, Language language)
{
    return NewsArt{.picture = NewsPicture::language, .hello = std::move(hello), .language = language};
}

// The ids name wallpapers and are not art ids, though "lake" serves as both further down.
NewsArt papers(QStringList ids)
{
    return NewsArt{.picture = NewsPicture::christmasPapers, .ids = std::move(ids)};
}

// The source picks whose picture lies behind the card; the desktop one still ends at the forest
// when no desktop picture is found.
NewsArt saver(SaverPictureSource source, bool snow)
{
    return NewsArt{.picture = NewsPicture::screenSaver, .saverPicture = source, .snowSwitch = snow};
}

using Entry = std::pair<QString, std::function<NewsArt(const Strings&)>>;

// Built on the first call and kept for the life of the program. The makers capture nothing and
// take their texts from the strings passed in, so one table serves every language and a change of
// language needs no rebuild. Its order is the order `newsArtIds` gives, and since the search stops
// at the first match, a second entry with the same id would never be reached.
const std::vector<Entry>& catalogue()
{
    static const std::vector<Entry> entries{
        {u"gifts"_s, [](const Strings&) { return plain(NewsPicture::gifts); }},
        {u"couple"_s, [](const Strings&) { return plain(NewsPicture::couple); }},
        {u"invite"_s, [](const Strings&) { return plain(NewsPicture::friendRow); }},
        {u"train"_s, [](const Strings&) { return plain(NewsPicture::train); }},
        {u"season"_s,
            [](const Strings& s) {
                // Rain and thunderstorm share this blue and the one icon name, and differ in their
                // text alone.
                const QColor blue = QColor::fromRgbF(0.25F, 0.5F, 0.98F);
                return menu({{s.menu.matchSeasonChecked, u"sakura"_s, QColor::fromRgbF(0.95F, 0.45F, 0.65F)},
                    {s.weather.rain, u"rain"_s, blue}, {s.weather.thunderstorm, u"rain"_s, blue}});
            }},
        {u"visitors"_s,
            [](const Strings& s) {
                // The switch takes its title from the settings' own strings, so the card and the
                // setting read the same in each language.
                return NewsArt{.picture = NewsPicture::switchRow, .title = s.settings.oftenVisits, .on = true};
            }},
        {u"mac-train"_s, [](const Strings&) { return plain(NewsPicture::twoComputersTrain); }},
        {u"trust"_s, [](const Strings&) { return plain(NewsPicture::trust); }},
        {u"deck"_s, [](const Strings&) { return plain(NewsPicture::deck); }},
        {u"stretch"_s, [](const Strings&) { return plain(NewsPicture::stretch); }},
        {u"behind"_s, [](const Strings&) { return plain(NewsPicture::behind); }},
        {u"rainbow"_s, [](const Strings&) { return plain(NewsPicture::rainbow); }},
        {u"dock-strike"_s, [](const Strings&) { return plain(NewsPicture::dockStrike); }},
        {u"wide"_s, [](const Strings&) { return plain(NewsPicture::wide); }},
        {u"lights-ends"_s, [](const Strings&) { return plain(NewsPicture::lightsEnds); }},
        {u"turn"_s, [](const Strings&) { return plain(NewsPicture::turn); }},
        {u"portuguese"_s, [](const Strings&) { return greeting(u"Olá!"_s, Language::pt); }},
        {u"italian"_s, [](const Strings&) { return greeting(u"Ciao!"_s, Language::it); }},
        {u"turkish"_s, [](const Strings&) { return greeting(u"Merhaba!"_s, Language::tr); }},
        {u"dutch"_s, [](const Strings&) { return greeting(u"Hallo!"_s, Language::nl); }},
        {u"polish"_s, [](const Strings&) { return greeting(u"Cześć!"_s, Language::pl); }},
        {u"ukrainian"_s, [](const Strings&) { return greeting(u"Привіт!"_s, Language::uk); }},
        {u"chinese"_s, [](const Strings&) { return greeting(u"你好！"_s, Language::zh); }},
        {u"dock-move"_s, [](const Strings&) { return plain(NewsPicture::dockMove); }},
        {u"folders"_s, [](const Strings&) { return plain(NewsPicture::folders); }},
        {u"skating-cottages"_s,
            [](const Strings&) {
                // The art id joins two wallpapers, while the picture needs them one by one, in the
                // order they are listed here.
                return papers({u"skating"_s, u"cottages"_s});
            }},
        {u"new-trims"_s,
            [](const Strings&) {
                // Six trims in three columns make two rows. Three columns of 64 with two gaps of
                // 14 come to 220 points, which leaves 60 of the stage's 280; a fourth column would
                // need 298 and be cut.
                return NewsArt{.picture = NewsPicture::newTrims,
                    .trims
                    = {u"goldBows"_s, u"silverBows"_s, u"presents"_s, u"mittens"_s, u"stockings"_s, u"snowmen"_s},
                    .columns = 3,
                    .columnWidth = 64,
                    .columnSpacing = 14};
            }},
        {u"saver-desktop"_s, [](const Strings&) { return saver(SaverPictureSource::desktop, true); }},
        {u"glacivar"_s, [](const Strings&) { return plain(NewsPicture::game); }},
        {u"five-ages"_s, [](const Strings&) { return plain(NewsPicture::ages); }},
        {u"where-to-play"_s, [](const Strings&) { return plain(NewsPicture::whereToPlay); }},
        {u"christmas-papers"_s,
            [](const Strings&) {
                return papers({u"village"_s, u"santa"_s});
            }},
        {u"screen-saver"_s, [](const Strings&) { return saver(SaverPictureSource::forest, false); }},
        {u"send-friend"_s, [](const Strings&) { return plain(NewsPicture::sendFriend); }},
        {u"pause-gaming"_s, [](const Strings&) { return plain(NewsPicture::gaming); }},
        {u"deeper-snow"_s, [](const Strings&) { return plain(NewsPicture::deeperSnow); }},
        {u"elves"_s, [](const Strings&) { return plain(NewsPicture::elves); }},
        {u"yeti-hit"_s, [](const Strings&) { return plain(NewsPicture::yetiHit); }},
        {u"campfire"_s, [](const Strings&) { return plain(NewsPicture::campfire); }},
        {u"new-wear"_s, [](const Strings&) { return plain(NewsPicture::newWear); }},
        {u"lake"_s, [](const Strings&) { return NewsArt{.picture = NewsPicture::daylong, .ids = {u"lake"_s}}; }},
        {u"resolution"_s, [](const Strings&) { return plain(NewsPicture::resolution); }},
        {u"follow-weather"_s, [](const Strings&) { return plain(NewsPicture::followWeather); }},
        {u"dress-up"_s, [](const Strings&) { return plain(NewsPicture::dressUp); }},
        {u"item-gift"_s, [](const Strings&) { return plain(NewsPicture::itemGift); }},
        {u"trees-moved"_s,
            [](const Strings& s) {
                // Texts come from two groups of strings, decor and menu, and each row has its own
                // icon name and colour.
                return menu({{s.decor.button, u"tree"_s, QColor::fromRgbF(0.13F, 0.55F, 0.33F)},
                    {s.menu.sendSnowplough, u"plough"_s, QColor::fromRgbF(0.95F, 0.55F, 0.15F)},
                    {s.menu.sendSnowmen, u"snowman"_s, QColor::fromRgbF(0.1F, 0.66F, 0.76F)}});
            }},
    };
    return entries;
}

} // namespace

// The cards are returned in the order listed, with texts in the language given. Nothing is kept
// here, so a call after a change of language gives the new texts.
std::vector<NewsCard> christmasNewsCards(Language language)
{
    const Strings::News& texts = strings(language).news;
    // Each first field is an id from the table above. A misspelt one still compiles, but `newsArt`
    // then gives nothing and the art cache a null image.
    return {
        {u"folders"_s, texts.foldersTitle, texts.foldersLine},
        {u"skating-cottages"_s, texts.newPapersTitle, texts.newPapersLine},
        {u"new-trims"_s, texts.newTrimsTitle, texts.newTrimsLine},
        {u"saver-desktop"_s, texts.saverDesktopTitle, texts.saverDesktopLine},
    };
}

// Describes the picture for one art id: "lake" gives the day-long picture with that wallpaper's
// id, and an unknown or empty id gives nothing. Just the matching maker is run, so the rest of the
// table costs no more than comparing names.
std::optional<NewsArt> newsArt(const QString& art, Language language)
{
    // A plain walk from the top is enough for a table this short; the comparison is exact, upper
    // and lower case included.
    for (const auto& [id, make] : catalogue()) {
        if (id == art)
            return make(strings(language));
    }
    return std::nullopt;
}

const QStringList& newsArtIds()
{
    // Collected from the table on the first call and then kept, so the list cannot drift from what
    // `newsArt` knows, and the reference returned stays valid until the program ends.
    static const QStringList ids = [] {
        QStringList list;
        for (const auto& entry : catalogue())
            list.append(entry.first);
        return list;
    }();
    return ids;
}

} // namespace nivola::news
