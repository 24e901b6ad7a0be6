// The game's pictures: the battle between the igloos, the five ages and where to play, each
// drawn with the game's own sprites.
#include "kit/kit_colours.h"
#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"
#include "news/news_symbols.h"
#include "texts/strings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <array>

namespace nivola::news {

using namespace artkit;
using namespace Qt::StringLiterals;

namespace {

const QColor treeTint = QColor::fromRgbF(0.13F, 0.55F, 0.33F);
const QColor gameTint = QColor::fromRgbF(0.85F, 0.15F, 0.2F);
// Height of the ground line above the stage's bottom edge; the three painters below derive their
// floor from it, so a change moves their figures together.
constexpr double floorPadding = 10;

// A sprite at `height`, its width in its picture's proportions (square for a picture without
// height); none for a sprite that is missing, which then takes no room.
struct Sprite {
    // Layout reads the size and drawing reads the picture, and the two are independent: a size
    // without a picture takes up room but draws nothing, which paintGame uses for one entry of its
    // row.
    std::optional<QImage> picture;
    QSizeF size;
};

Sprite sprite(const NewsArtSources& sources, const QString& name, double height)
{
    const auto picture = sources.sprite(name);
    // The size stays a default QSizeF, which is invalid and has a width of -1, not 0. Code that
    // lays sprites out in a row therefore has to test for widths above 0, not for widths other
    // than 0.
    if (!picture)
        return {};
    return {picture, heightFitted(*picture, height)};
}

// `s` with its bottom centre on `bottomCentre`, mirrored about its own middle when `facingLeft`.
void drawSprite(QPainter& painter, const Sprite& s, QPointF bottomCentre, bool facingLeft)
{
    if (!s.picture)
        return;
    painter.save();
    // With the origin at the feet, the flip below mirrors about the sprite's own vertical middle.
    // Without this step it would mirror about the painter's x = 0 and throw the sprite to the
    // other side of it.
    painter.translate(bottomCentre);
    if (facingLeft)
        painter.scale(-1, 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The rectangle ends at y = 0, the feet: a 40 by 64 sprite covers x -20 to 20 and y -64 to 0.
    painter.drawImage(QRectF(QPointF(-s.size.width() / 2, -s.size.height()), s.size), *s.picture);
    painter.restore();
}

// An empty icon name means a row without a picture: no room is kept for one and the title is
// painted fainter. The tint counts only for rows that have an icon and are not highlighted.
struct MenuRow {
    QString title;
    QString icon;
    QColor tint;
    bool highlighted = false;
};

// Measuring and painting both take the font from here; if they differed, boxes would no longer fit
// their titles.
QFont rowFont()
{
    return font(11, QFont::DemiBold, false);
}

// Adds up the same steps that paintMenuBox takes along a row, so a change to either belongs in
// both. A title 60 wide with an icon and no chevron gives 5 + 60 + 5 + 18 = 88, without the box's
// own margin of 3 on each side.
double rowWidth(const MenuRow& row, bool chevron)
{
    double width = 5 + textWidth(row.title, rowFont()) + 5;
    if (!row.icon.isEmpty())
        width += 13 + 5;
    if (chevron && row.highlighted)
        width += 5 + symbolSize(NewsSymbol::chevronRight, 9).width();
    return width;
}

// The least width is meant for the whole box, so the margins of 3 + 3 come off before the
// comparison and go back on afterwards. With a least of 112, a widest row of 88 leaves the box at
// 112, while a row of 120 makes it 126.
double menuWidth(const std::vector<MenuRow>& rows, bool chevrons, double least)
{
    double width = least - 6;
    for (const MenuRow& row : rows)
        width = std::max(width, rowWidth(row, chevrons));
    return width + 6;
}

// Expects a box already sized for its rows: the width from menuWidth with the same chevrons flag,
// the height 3 + 23 per row + 1 between rows + 3. The height is not checked here, so extra rows
// would run out below the box.
void paintMenuBox(QPainter& painter, const std::vector<MenuRow>& rows, bool chevrons, const QRectF& box)
{
    const QPainterPath shape = continuousRect(box, 9);
    paintShadow(painter, shape, shadowNavy(0.25), 8, {0, 3});
    painter.fillPath(shape, Qt::white);
    double y = box.top() + 3;
    for (const MenuRow& row : rows) {
        const QRectF rect(box.left() + 3, y, box.width() - 6, 23);
        if (row.highlighted)
            painter.fillPath(continuousRect(rect, 5), switchBlue());
        const QColor ink90 = row.icon.isEmpty() ? withOpacity(ink(), 0.4) : withOpacity(ink(), 0.9);
        const QColor foreground = row.highlighted ? QColor(Qt::white) : ink90;
        double x = rect.left() + 5;
        if (!row.icon.isEmpty()) {
            // The title moves right only when a picture was really obtained; otherwise it starts
            // at the row's padding, although rowWidth has counted the icon's 18.
            if (auto icon = keptIcon(row.icon, row.highlighted ? QColor(Qt::white) : row.tint, 13,
                    painter.device()->devicePixelRatioF())) {
                painter.drawImage(QRectF(x, rect.center().y() - 6.5, 13, 13), *icon);
                x += 13 + 5;
            }
        }
        // Right limit of the title, pulled in further when a chevron takes the end of the row.
        double right = rect.right() - 5;
        if (chevrons && row.highlighted) {
            const QSizeF chevron = symbolSize(NewsSymbol::chevronRight, 9);
            drawSymbolAt(
                painter, NewsSymbol::chevronRight, {right - chevron.width() / 2, rect.center().y()}, 9, foreground);
            right -= chevron.width() + 5;
        }
        // In a box from menuWidth the room is at least the measured title, and the extra 1 is
        // slack, so a title that fits exactly is not shortened over a rounding difference.
        const QString shown = QFontMetricsF(rowFont()).elidedText(row.title, Qt::ElideRight, right - x + 1);
        drawLine(painter, QRectF(x, rect.top(), right - x + 1, rect.height()), shown, rowFont(), foreground);
        y += 23 + 1;
    }
}

} // namespace

void paintGame(QPainter& painter, const NewsArtSources& sources)
{
    const double floor = stageSize.height() - floorPadding;
    const Sprite santaIgloo = sprite(sources, u"santa_igloo_1"_s, 184);
    // Adding half the width pins the left edge at -62 whatever the picture's proportions, so the
    // igloo is cut by the stage's edge. The other igloo is pinned by its right edge, 40 past the
    // stage.
    drawSprite(painter, santaIgloo, {-62 + santaIgloo.size.width() / 2, floor}, false);
    const Sprite krampusIgloo = sprite(sources, u"krampus_igloo_1"_s, 184);
    drawSprite(painter, krampusIgloo, {stageSize.width() + 40 - krampusIgloo.size.width() / 2, floor}, true);

    struct Unit {
        Sprite sprite;
        bool facingLeft = false;
    };
    // Listed from left to right. The entry without a picture is counted and stepped over like a
    // unit: its width of 2 less the overlap of 2 moves x by 0.
    const std::vector<Unit> units{{sprite(sources, u"santa_1_ranged_idle"_s, 64), false},
        {sprite(sources, u"santa_1_heavy_idle"_s, 72), false}, {sprite(sources, u"santa_1_melee_idle"_s, 70), false},
        {Sprite{std::nullopt, QSizeF(2, 0)}, false}, {sprite(sources, u"krampus_1_melee_idle"_s, 70), true},
        {sprite(sources, u"krampus_1_ranged_idle"_s, 64), true}};
    double width = 0;
    int shown = 0;
    for (const Unit& unit : units) {
        // Missing sprites have a width of -1 and must stay out of both the sum and the count. The
        // drawing loop skips by the same test, which keeps the row centred on what is really
        // drawn.
        if (unit.sprite.size.width() > 0) {
            width += unit.sprite.size.width();
            ++shown;
        }
    }
    // Neighbours overlap by 2, one overlap fewer than there are entries: six entries totalling 232
    // make a row of 222.
    width -= 2 * std::max(0, shown - 1);
    double x = (stageSize.width() - width) / 2 + 2;
    for (const Unit& unit : units) {
        if (unit.sprite.size.width() <= 0)
            continue;
        drawSprite(painter, unit.sprite, {x + unit.sprite.size.width() / 2, floor - 2}, unit.facingLeft);
        x += unit.sprite.size.width() - 2;
    }
    // The shots come last, so they lie over igloos and units.
    drawSprite(painter, sprite(sources, u"santa_1_ranged_shot"_s, 20), {140 - 26, floor - 112}, false);
    drawSprite(painter, sprite(sources, u"krampus_1_ranged_shot"_s, 20), {140 + 44, floor - 98}, true);
}

void paintAges(QPainter& painter, const NewsArtSources& sources)
{
    const double floor = stageSize.height() - floorPadding;
    // The back row goes first: its feet stand 62 above the floor and the front row is 66 high, so
    // the front sprites cover the lowest 4 of it.
    for (int n = 1; n <= 5; ++n) {
        // Fixed columns of 56, with centres at 28, 84, 140, 196 and 252. A missing sprite leaves
        // its column empty and does not shift the others.
        const double centre = 28 + 56 * (n - 1);
        drawSprite(painter, sprite(sources, u"santa_%1_ranged_idle"_s.arg(n), 70), {centre, floor - 62}, false);
    }
    for (int n = 1; n <= 5; ++n) {
        const double centre = 28 + 56 * (n - 1);
        drawSprite(painter, sprite(sources, u"santa_%1_melee_idle"_s.arg(n), 66), {centre, floor}, false);
    }
}

void paintWhereToPlay(QPainter& painter, Language language, const NewsArtSources& sources)
{
    const double floor = stageSize.height() - floorPadding;
    const Sprite santa = sprite(sources, u"santa_owner_idle"_s, 66);
    drawSprite(painter, santa, {6 + santa.size.width() / 2, floor}, false);
    const Sprite krampus = sprite(sources, u"krampus_owner_idle"_s, 66);
    drawSprite(painter, krampus, {stageSize.width() - 6 - krampus.size.width() / 2, floor}, true);

    painter.fillRect(QRectF(0, 0, stageSize.width(), 24), white(0.7));
    const QFont status = font(12, QFont::DemiBold, false);
    const QColor statusInk = withOpacity(ink(), 0.85);
    // Starts 8 to the right of the highlighted icon, which ends at 132 + 28 = 160. Each symbol
    // then moves x on by its own width and 11, and the clock gets whatever is left.
    double x = 168;
    for (const NewsSymbol symbol : {NewsSymbol::battery, NewsSymbol::wifi, NewsSymbol::toggles}) {
        const QSizeF size = symbolSize(symbol, 12);
        drawSymbolAt(painter, symbol, {x + size.width() / 2, 12}, 12, statusInk);
        x += size.width() + 11;
    }
    drawLine(painter, QRectF(x, 0, stageSize.width() - x, 24), u"9:41"_s, status, statusInk);
    const QRectF icon(132, 2, 28, 20);
    const QPainterPath iconShape = continuousRect(icon, 5);
    // Without an offset the shadow spreads evenly on all sides and reads as a glow.
    paintShadow(painter, iconShape, withOpacity(switchBlue(), 0.7), 5, {0, 0});
    painter.fillPath(iconShape, switchBlue());
    drawSymbolAt(painter, NewsSymbol::snowflake, icon.center(), 12, Qt::white);

    const Strings& texts = strings(language);
    // These rows have no icon, so their tint is never used and transparent merely fills the field.
    const std::vector<MenuRow> submenu{{texts.game.againstComputer, {}, Qt::transparent, true},
        {texts.game.againstFriend, {}, Qt::transparent, false}};
    const std::vector<MenuRow> main{
        {texts.decor.button, u"tree"_s, treeTint, false}, {texts.game.playGame, u"game"_s, gameTint, true}};
    const double mainWidth = menuWidth(main, true, 112);
    const double subWidth = menuWidth(submenu, false, 0);
    const QRectF mainBox(278 - mainWidth, 26, mainWidth, 3 + 2 * 23 + 1 + 3);
    // The top is 24 lower than the main box's, exactly one row and its gap. The first row here and
    // the highlighted second row there thus both start at y = 53. The right edge reaches 6 into
    // the main box.
    const QRectF subBox(mainBox.left() + 6 - subWidth, 26 + 24, subWidth, 3 + 2 * 23 + 1 + 3);
    // Painted before the main menu, so that the main box covers the 6 they share.
    paintMenuBox(painter, submenu, false, subBox);
    paintMenuBox(painter, main, true, mainBox);
}

} // namespace nivola::news
