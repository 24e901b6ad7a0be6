#pragma once

#include "news/layer.h"
#include "texts/language.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace nivola::news {

// One novelty of a release: its picture's art id over a title and a line.
struct NewsCard {
    QString art;
    QString title;
    QString line;
    bool operator==(const NewsCard&) const = default;
};

// This release's cards in their order, in `language`.
std::vector<NewsCard> christmasNewsCards(Language language);

// The pictures a card's stage can show. Each is drawn by a picture of its own that arrives with
// the news pictures; until then a stage shows its sky, snow and bank alone.
enum class NewsPicture {
    gifts,
    couple,
    friendRow,
    train,
    menu,
    switchRow,
    twoComputersTrain,
    trust,
    deck,
    stretch,
    behind,
    rainbow,
    dockStrike,
    wide,
    lightsEnds,
    turn,
    language,
    dockMove,
    folders,
    christmasPapers,
    newTrims,
    screenSaver,
    game,
    ages,
    whereToPlay,
    sendFriend,
    gaming,
    deeperSnow,
    elves,
    yetiHit,
    campfire,
    newWear,
    daylong,
    resolution,
    followWeather,
    dressUp,
    itemGift,
};

// A status-menu row of the menu picture: its title, icon name and tint.
struct NewsMenuRow {
    QString title;
    QString icon;
    QColor tint;
    bool operator==(const NewsMenuRow&) const = default;
};

// Where the screen-saver picture takes its image from.
enum class SaverPictureSource {
    desktop, // the user's own desktop picture, else the forest
    forest, // the saver's forest picture
};

// What a card's art id shows: the picture and its arguments, those it does not take left empty.
struct NewsArt {
    NewsPicture picture = NewsPicture::gifts;
    std::vector<NewsMenuRow> rows{}; // menu
    double width = 0; // menu, points
    QString title{}; // switch row
    bool on = false; // switch row
    QString hello{}; // language
    std::optional<Language> language{}; // language
    QStringList ids{}; // wallpaper pair; the day-long paper's one id
    QStringList trims{}; // new trims, by their stored names
    int columns = 0; // new trims: fixed columns of `columnWidth`, `columnSpacing` apart
    double columnWidth = 0;
    double columnSpacing = 0;
    std::optional<SaverPictureSource> saverPicture{}; // screen saver
    bool snowSwitch = false; // screen saver
};

// The catalogue: the picture of art id `art` with its texts in `language`; none for an id it
// does not know (compared exactly, case included).
std::optional<NewsArt> newsArt(const QString& art, Language language);

// The 46 art ids the catalogue knows, in its order.
const QStringList& newsArtIds();

} // namespace nivola::news
