/*
 * Turns a card's description into its drawing. `newsArtPicture` makes a transparent image of the
 * stage and hands a painter on it to `paintNewsArt`, which sets the clip and smoothing once and
 * then picks one painting function by `art.picture`. That function gets just what it needs of the
 * card's fields, the language and the borrowed pictures. The painter's state is saved before and
 * restored after, so a caller can go on drawing with its own settings.
 */
#include "news/news_art.h"

#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"

#include <QPainter>
#include <cmath>
#include <memory>

namespace nivola::news {

void paintNewsArt(QPainter& painter, const NewsArt& art, Language language, const NewsArtSources& sources)
{
    // What this returns is held until the function ends, so it spans the lookups the painting
    // makes; dropped sooner, they would list the wallpapers anew. The test comes first because
    // calling an empty std::function throws.
    const std::shared_ptr<void> picture = sources.onePicture ? sources.onePicture() : nullptr;
    painter.save();
    // Intersecting narrows a clip the caller has set instead of replacing it.
    painter.setClipRect(QRectF(QPointF(0, 0), artkit::stageSize), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    // There is no default: a value without a case paints nothing and still reaches the restore
    // below.
    switch (art.picture) {
    case NewsPicture::gifts:
        paintGifts(painter);
        break;
    case NewsPicture::couple:
        paintCouple(painter);
        break;
    case NewsPicture::friendRow:
        paintFriendRow(painter, language);
        break;
    case NewsPicture::train:
        paintTrain(painter, sources);
        break;
    case NewsPicture::menu:
        paintMenu(painter, art.rows, art.width);
        break;
    case NewsPicture::switchRow:
        paintSwitchRow(painter, art.title, art.on);
        break;
    case NewsPicture::twoComputersTrain:
        paintTwoComputersTrain(painter);
        break;
    case NewsPicture::trust:
        paintTrust(painter, language);
        break;
    case NewsPicture::deck:
        paintDeck(painter, sources);
        break;
    case NewsPicture::stretch:
        paintStretch(painter, sources);
        break;
    case NewsPicture::behind:
        paintBehind(painter, sources);
        break;
    case NewsPicture::rainbow:
        paintRainbow(painter, language);
        break;
    case NewsPicture::dockStrike:
        paintDockStrike(painter);
        break;
    case NewsPicture::wide:
        paintWide(painter, sources);
        break;
    case NewsPicture::lightsEnds:
        paintLightsEnds(painter, sources);
        break;
    case NewsPicture::turn:
        paintTurn(painter, sources);
        break;
    case NewsPicture::language:
        // A greeting card brings its own language, which wins over the panel's.
        paintLanguage(painter, art.hello, art.language.value_or(language));
        break;
    case NewsPicture::dockMove:
        paintDockMove(painter, sources);
        break;
    case NewsPicture::folders:
        paintFolders(painter, sources);
        break;
    case NewsPicture::christmasPapers:
        paintChristmasPapers(painter, art.ids, sources);
        break;
    case NewsPicture::newTrims:
        paintNewTrims(painter, art.trims, art.columns, art.columnWidth, art.columnSpacing, sources);
        break;
    case NewsPicture::screenSaver:
        paintScreenSaver(painter,
            art.saverPicture == SaverPictureSource::desktop ? sources.desktopThumbnail() : sources.forestThumbnail(),
            art.snowSwitch, language);
        break;
    case NewsPicture::game:
        paintGame(painter, sources);
        break;
    case NewsPicture::ages:
        paintAges(painter, sources);
        break;
    case NewsPicture::whereToPlay:
        paintWhereToPlay(painter, language, sources);
        break;
    case NewsPicture::sendFriend:
        paintSendFriend(painter, language);
        break;
    case NewsPicture::gaming:
        paintGaming(painter, language);
        break;
    case NewsPicture::deeperSnow:
        paintDeeperSnow(painter);
        break;
    case NewsPicture::elves:
        paintElves(painter, sources);
        break;
    case NewsPicture::yetiHit:
        paintYetiHit(painter, sources);
        break;
    case NewsPicture::campfire:
        paintCampfire(painter, sources);
        break;
    case NewsPicture::newWear:
        paintNewWear(painter);
        break;
    case NewsPicture::daylong:
        // `value(0)` gives an empty string for a card without ids, where indexing would run past
        // the list's end.
        paintDaylong(painter, art.ids.value(0), sources);
        break;
    case NewsPicture::resolution:
        paintResolution(painter, language, sources);
        break;
    case NewsPicture::followWeather:
        paintFollowWeather(painter, language, sources);
        break;
    case NewsPicture::dressUp:
        paintDressUp(painter);
        break;
    case NewsPicture::itemGift:
        paintItemGift(painter, sources);
        break;
    }
    painter.restore();
}

QImage newsArtPicture(const NewsArt& art, Language language, double scale, const NewsArtSources& sources)
{
    // Rounded up so that a part pixel at the right or bottom edge is kept: at scale 1.33 the
    // stage's 372.4 × 260.68 pixels become 373 × 261. The scale must be above zero, as an empty
    // image cannot be painted on.
    const QSize pixels(
        int(std::ceil(artkit::stageSize.width() * scale)), int(std::ceil(artkit::stageSize.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it draws in points and the painting functions need
    // not know the scale.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintNewsArt(painter, art, language, sources);
    return image;
}

} // namespace nivola::news
