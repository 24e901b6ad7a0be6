// The pictures of this release's cards: the wallpaper pair, the screen saver, the folders and
// the new tree trims.
#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"
#include "news/news_symbols.h"
#include "texts/strings.h"

#include <QPainter>
#include <cmath>

namespace nivola::news {

using namespace artkit;
using namespace Qt::StringLiterals;

namespace {

const QColor screenNight = QColor::fromRgbF(0.1F, 0.14F, 0.24F);
const QColor bezelSlate = QColor::fromRgbF(0.13F, 0.16F, 0.24F);
const QColor arrowRed = QColor::fromRgbF(0.85F, 0.2F, 0.3F);
const QColor snowmenTileBlue = QColor::fromRgbF(0.8F, 0.88F, 0.98F);

constexpr double stripGap = 1.5;
constexpr double badgeSymbol = 13;
// The lit area alone; with bezel, neck and foot the whole monitor comes to 208 by 116.
constexpr QSizeF saverScreen{198, 86};
constexpr double bezel = 5;
constexpr QSizeF neck{26, 14};
constexpr QSizeF foot{70, 6};
constexpr double saverBottom = 16;
constexpr double plainFolderSide = 52;
constexpr double folderOverlap = 10;
constexpr double rowSpacing = 8;
constexpr double trimTile = 64;
constexpr double trimIconSide = 58;
constexpr double trimRowSpacing = 10;

// The sun and the moon in a dark pill, its bottom `bottom` above the stage's.
void paintDayNightBadge(QPainter& painter, double bottom)
{
    const QSizeF sun = symbolSize(NewsSymbol::sun, badgeSymbol);
    const QSizeF moon = symbolSize(NewsSymbol::moonStars, badgeSymbol);
    // The sun is placed from the left end and the moon from the right, and this sum is what leaves
    // exactly 8 between them.
    const double width = 10 + sun.width() + 8 + moon.width() + 10;
    const QRectF pill = bottomCentred({width, 26}, bottom);
    painter.fillPath(capsule(pill), black(0.35));
    drawSymbol(painter, NewsSymbol::sun, QRectF(QPointF(pill.left() + 10, pill.center().y() - sun.height() / 2), sun),
        Qt::white);
    drawSymbol(painter, NewsSymbol::moonStars,
        QRectF(QPointF(pill.right() - 10 - moon.width(), pill.center().y() - moon.height() / 2), moon), Qt::white);
}

} // namespace

void paintChristmasPapers(QPainter& painter, const QStringList& ids, const NewsArtSources& sources)
{
    std::vector<QImage> thumbnails;
    for (const QString& id : ids) {
        // Papers without a thumbnail are dropped before the widths are worked out, so the others
        // share the whole stage and no gap is left.
        if (auto thumbnail = sources.wallpaperThumbnail(id, 0))
            thumbnails.push_back(*thumbnail);
    }
    // Also keeps the division by the count away from zero; without any thumbnail only the badge is
    // painted.
    if (!thumbnails.empty()) {
        const double count = double(thumbnails.size());
        // For a stage 280 wide, two papers get (280 - 1.5) / 2 = 139.25 each.
        const double cell = (stageSize.width() - stripGap * (count - 1)) / count;
        // This white shows through as the thin lines between the papers.
        painter.fillRect(QRectF(QPointF(0, 0), stageSize), Qt::white);
        for (std::size_t i = 0; i < thumbnails.size(); ++i)
            drawFilled(painter, thumbnails[i], QRectF(double(i) * (cell + stripGap), 0, cell, stageSize.height()));
    }
    paintDayNightBadge(painter, 10);
}

// Made once, on the first call, and kept until the program ends, so the reference stays valid.
// Nothing here is random: the same flakes come back each time. Positions are fractions of the
// screen from 0 up to but not including 1, while diameters are in the painter's units and do not
// grow with the screen.
const std::vector<SaverFlake>& saverFlakes()
{
    static const std::vector<SaverFlake> flakes = [] {
        std::vector<SaverFlake> made;
        for (int i = 0; i < 90; ++i) {
            double whole = 0;
            // Only the fraction is kept, which wraps the growing products back into the screen.
            // For i = 2, x is 0.2360678 and y is 1.6397552 less 1, so 0.6397552.
            const double x = std::modf(i * 0.6180339, &whole);
            const double y = std::modf(i * 0.7548776 + 0.13, &whole);
            // The remainder runs through five sizes, from 1.6 to 3.8: i = 1 gives 2 * 0.55 + 1.6 =
            // 2.7.
            made.push_back({x, y, ((7 * i) % 5) * 0.55 + 1.6});
        }
        return made;
    }();
    return flakes;
}

void paintScreenSaver(QPainter& painter, const std::optional<QImage>& picture, bool snowSwitch, Language language)
{
    // The monitor is laid out as one column from the top: bezel, neck, foot. Each part starts at
    // the bottom of the one before, so changing one height moves the rest.
    const double height = saverScreen.height() + 2 * bezel + neck.height() + foot.height();
    const QRectF column = bottomCentred({saverScreen.width() + 2 * bezel, height}, saverBottom);
    const QRectF bezelRect(column.topLeft(), QSizeF(column.width(), saverScreen.height() + 2 * bezel));
    const QRectF neckRect(QPointF(column.center().x() - neck.width() / 2, bezelRect.bottom()), neck);
    const QRectF footRect(QPointF(column.center().x() - foot.width() / 2, neckRect.bottom()), foot);
    const QRectF screen = bezelRect.adjusted(bezel, bezel, -bezel, -bezel);

    // The three parts are joined into one outline for the shadow, so that none of them throws its
    // own onto the next. They are then filled separately because the neck is paler.
    QPainterPath stand = continuousRect(bezelRect, 9);
    stand.addRect(neckRect);
    stand.addPath(capsule(footRect));
    paintShadow(painter, stand.simplified(), shadowNavy(0.25), 8, {0, 4});
    painter.fillPath(continuousRect(bezelRect, 9), bezelSlate);
    painter.fillRect(neckRect, withOpacity(bezelSlate, 0.85));
    painter.fillPath(capsule(footRect), bezelSlate);

    painter.save();
    // Flakes are placed by their centres, and the first has x = 0, so half of it would otherwise
    // land on the bezel.
    painter.setClipPath(continuousRect(screen, 4), Qt::IntersectClip);
    // Stays visible as the night sky when there is no picture.
    painter.fillRect(screen, screenNight);
    if (picture)
        drawFilled(painter, *picture, screen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.9));
    for (const SaverFlake& flake : saverFlakes()) {
        const QPointF centre = screen.topLeft() + QPointF(flake.x * screen.width(), flake.y * screen.height());
        painter.drawEllipse(centre, flake.diameter / 2, flake.diameter / 2);
    }
    // Ends the clip before the badge, which is drawn without it.
    painter.restore();

    if (!snowSwitch)
        return;
    const QString snow = strings(language).saver.snow;
    const QFont face = font(9, QFont::Bold);
    const QSizeF flake = symbolSize(NewsSymbol::snowflake, 9);
    const QSizeF toggle(20, 12);
    // Matches the steps of x below: padding, flake, 5, text, 5, switch, padding. A longer word in
    // another language makes the badge grow to the left, as its right edge is fixed.
    const double width = 7 + flake.width() + 5 + textWidth(snow, face) + 5 + toggle.width() + 7;
    const QRectF badge(screen.right() - 5 - width, screen.bottom() - 5 - 20, width, 20);
    painter.fillPath(capsule(badge), black(0.45));
    double x = badge.left() + 7;
    drawSymbol(
        painter, NewsSymbol::snowflake, QRectF(QPointF(x, badge.center().y() - flake.height() / 2), flake), Qt::white);
    x += flake.width() + 5;
    const double text = textWidth(snow, face);
    drawLine(painter, QRectF(x, badge.top(), text + 1, badge.height()), snow, face, Qt::white);
    x += text + 5;
    const QRectF track(QPointF(x, badge.center().y() - toggle.height() / 2), toggle);
    painter.fillPath(capsule(track), switchBlue());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Radius 4.5 and a margin of 1.5 fill the track's height of 12; sitting at the right end shows
    // the switch as on.
    painter.drawEllipse(QPointF(track.right() - 1.5 - 4.5, track.center().y()), 4.5, 4.5);
}

// paintFolders draws into these frames and also finds the place of the plain folder and the arrow
// from the first one. A count of 0 gives no frames.
std::vector<QRectF> christmasFolderFrames(int count)
{
    // The row: the plain folder, the arrow, then the folders overlapping; centred on the stage.
    const QSizeF arrow = symbolSize(NewsSymbol::arrowRight, 15);
    std::vector<double> sides;
    double folders = 0;
    for (int i = 0; i < count; ++i) {
        // The second folder is the large one. Each folder after the first adds its side less the
        // overlap: three give 54 + 58 + 44 = 156.
        sides.push_back(i == 1 ? 68 : 54);
        folders += sides.back() - (i > 0 ? folderOverlap : 0);
    }
    const double width = plainFolderSide + rowSpacing + arrow.width() + (count > 0 ? rowSpacing + folders : 0);
    double x = (stageSize.width() - width) / 2 + plainFolderSide + rowSpacing + arrow.width() + rowSpacing;
    std::vector<QRectF> frames;
    for (const double side : sides) {
        frames.push_back(centredAt({x + side / 2, stageSize.height() / 2}, {side, side}));
        // The next folder starts 10 before this one ends, as already counted in the row's width.
        x += side - folderOverlap;
    }
    return frames;
}

void paintFolders(QPainter& painter, const NewsArtSources& sources)
{
    const std::vector<QImage> folders = sources.christmasFolders();
    const std::vector<QRectF> frames = christmasFolderFrames(int(folders.size()));
    const QSizeF arrow = symbolSize(NewsSymbol::arrowRight, 15);
    // Goes back from the first folder over the same pieces that christmasFolderFrames went
    // forward, which lands on the row's left end. Without folders there is no frame to start from,
    // so the plain folder and the arrow are centred alone.
    const double left = frames.empty()
        ? (stageSize.width() - plainFolderSide - rowSpacing - arrow.width()) / 2
        : frames.front().left() - rowSpacing - arrow.width() - rowSpacing - plainFolderSide;
    const double middle = stageSize.height() / 2;
    if (auto plain = sources.plainFolder())
        drawFitted(
            painter, *plain, centredAt({left + plainFolderSide / 2, middle}, {plainFolderSide, plainFolderSide}));
    drawSymbol(painter, NewsSymbol::arrowRight,
        centredAt({left + plainFolderSide + rowSpacing + arrow.width() / 2, middle}, arrow), arrowRed);
    // Painted in order, so each folder covers the edge of the one before. There is one frame per
    // folder, as the frames were asked for by this list's size.
    for (std::size_t i = 0; i < folders.size(); ++i)
        drawFitted(painter, folders[i], frames[i]);
}

void paintNewTrims(QPainter& painter, const QStringList& trims, int columns, double columnWidth, double columnSpacing,
    const NewsArtSources& sources)
{
    // Zero columns would divide by zero below.
    if (columns <= 0 || trims.isEmpty())
        return;
    const int count = int(trims.size());
    // Rounds up, so a partly filled last row counts: 7 trims in 3 columns give (7 + 2) / 3 = 3
    // rows, 3 * 64 + 2 * 10 = 212 high. That last row fills from the left and is not centred.
    const int rows = (count + columns - 1) / columns;
    const double gridWidth = columns * columnWidth + (columns - 1) * columnSpacing;
    const double gridHeight = rows * trimTile + (rows - 1) * trimRowSpacing;
    const QPointF origin((stageSize.width() - gridWidth) / 2, (stageSize.height() - gridHeight) / 2);
    for (int i = 0; i < count; ++i) {
        const QString& trim = trims.at(i);
        const int column = i % columns;
        const int line = i / columns;
        const QPointF cell
            = origin + QPointF(column * (columnWidth + columnSpacing), line * (trimTile + trimRowSpacing));
        // The tile keeps its 64 whatever the column's width and sits in its middle: a column of 80
        // leaves 8 on each side.
        const QRectF tile = centredAt(cell + QPointF(columnWidth / 2, trimTile / 2), {trimTile, trimTile});
        const QPainterPath shape = continuousRect(tile, 14);
        paintShadow(painter, shape, shadowNavy(0.12), 4, {0, 2});
        painter.fillPath(shape, trim == u"snowmen"_s ? snowmenTileBlue : QColor(Qt::white));
        // A trim without an icon still shows its empty tile, so the grid keeps its shape.
        if (auto icon = sources.trimIcon(trim))
            drawFitted(painter, *icon, centredAt(tile.center(), {trimIconSide, trimIconSide}));
    }
}

} // namespace nivola::news
