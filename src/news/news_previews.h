#pragma once

#include "news/layer.h"
#include "news/news_cards.h"
#include "texts/language.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QPainter;

namespace nivola::news {

struct NewsArtSources;

// The card pictures, each painted on the 280 × 196 point stage (y down) by the catalogue.

// The pictures of the desk stand in a frame 280 × 156 at the stage's bottom.
inline constexpr double deskTop = 40;
// The dark green edge of a handle's white ring.
inline const QColor ringGreen = QColor::fromRgbF(0.1F, 0.24F, 0.14F);

// What the snowman of the news pictures holds out on its arm.
enum class Holding { nothing, gift, letter };
// The snowman of circles and capsules: its 96 × 100 frame stands with its bottom centre on
// `bottomCentre`; mirrored, its arm and what it holds are on its left.
void paintSnowmanFigure(QPainter& painter, QPointF bottomCentre, Holding holding, bool mirrored, const QColor& scarf);
// The red gift box (24 × 22) and the letter (26 × 18) centred on `centre`.
void paintGiftBox(QPainter& painter, QPointF centre);
void paintLetter(QPainter& painter, QPointF centre);

void paintGifts(QPainter& painter);
void paintCouple(QPainter& painter);
// The menu of `rows` at least `width` wide under the highlighted tray icon.
void paintMenu(QPainter& painter, const std::vector<NewsMenuRow>& rows, double width);
// The menu's panel: at least `width` wide, wider where a row's text needs it.
QRectF menuFrame(const std::vector<NewsMenuRow>& rows, double width);
// A settings row with its switch; its panel's bottom stands `bottom` above the stage's bottom.
void paintSwitchRow(QPainter& painter, const QString& title, bool on, double bottom = 40);
// The switch row's panel, 236 × 48, its bottom `bottom` above the stage's.
QRectF switchRowFrame(double bottom = 40);
void paintTwoComputersTrain(QPainter& painter);
void paintFriendRow(QPainter& painter, Language language);
void paintTrain(QPainter& painter, const NewsArtSources& sources);

// One strip of the day-long picture: its part of the stage and its badge's centre.
struct DaylongStrip {
    int imageIndex = 0;
    QRectF strip;
    QPointF badge;
};
std::vector<DaylongStrip> daylongStrips(QSizeF area);
// The three white dividers between the strips.
std::vector<QRectF> daylongDividers(QSizeF area);
void paintDaylong(QPainter& painter, const QString& id, const NewsArtSources& sources);
void paintDeck(QPainter& painter, const NewsArtSources& sources);
// The three handles over the stretched lights: the two ends, then the dip; `image` the lights'
// picture size (230 × 88 where it is drawn; the same without it).
std::vector<QPointF> stretchHandles(QSizeF image);
void paintStretch(QPainter& painter, const NewsArtSources& sources);

void paintBehind(QPainter& painter, const NewsArtSources& sources);
void paintDeeperSnow(QPainter& painter);
void paintTrust(QPainter& painter, Language language);
void paintGaming(QPainter& painter, Language language);

// The saver picture's flakes: x and y as shares of the screen, and a diameter in points.
struct SaverFlake {
    double x = 0;
    double y = 0;
    double diameter = 0;
};
const std::vector<SaverFlake>& saverFlakes();
void paintChristmasPapers(QPainter& painter, const QStringList& ids, const NewsArtSources& sources);
void paintScreenSaver(QPainter& painter, const std::optional<QImage>& picture, bool snowSwitch, Language language);
// The Christmas folders' frames in a row of `count`: the second one 68 square, the others 54.
std::vector<QRectF> christmasFolderFrames(int count);
void paintFolders(QPainter& painter, const NewsArtSources& sources);

void paintNewTrims(QPainter& painter, const QStringList& trims, int columns, double columnWidth, double columnSpacing,
    const NewsArtSources& sources);
// The send-to-a-friend picture's snowman: 46.8 × 109.28 points at `scale`.
QImage sendFriendSnowman(double scale);
void paintSendFriend(QPainter& painter, Language language);

void paintElves(QPainter& painter, const NewsArtSources& sources);
void paintYetiHit(QPainter& painter, const NewsArtSources& sources);
void paintCampfire(QPainter& painter, const NewsArtSources& sources);
// The grips over the lights with movable ends: left end, right end, middle, for a lights picture
// `height` high whose lowest point lies `lowest` below its left end.
std::vector<QPointF> lightsEndsGrips(double height, double lowest);
void paintLightsEnds(QPainter& painter, const NewsArtSources& sources);

void paintNewWear(QPainter& painter);
void paintDressUp(QPainter& painter);
void paintItemGift(QPainter& painter, const NewsArtSources& sources);

// The rainbow's six bands, outermost first: their circles' rectangles (they share one centre).
std::vector<QRectF> rainbowRings();
void paintRainbow(QPainter& painter, Language language);
void paintDockStrike(QPainter& painter);

void paintFollowWeather(QPainter& painter, Language language, const NewsArtSources& sources);
void paintResolution(QPainter& painter, Language language, const NewsArtSources& sources);
void paintWide(QPainter& painter, const NewsArtSources& sources);

void paintGame(QPainter& painter, const NewsArtSources& sources);
void paintAges(QPainter& painter, const NewsArtSources& sources);
void paintWhereToPlay(QPainter& painter, Language language, const NewsArtSources& sources);

void paintTurn(QPainter& painter, const NewsArtSources& sources);
void paintDockMove(QPainter& painter, const NewsArtSources& sources);
void paintLanguage(QPainter& painter, const QString& hello, Language language);

} // namespace nivola::news
