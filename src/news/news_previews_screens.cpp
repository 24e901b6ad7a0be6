// The pictures of screens and the dock: the wallpaper tiles over their switch, the resolution
// chip, the wide screen, the rainbow, the struck dock, the turned decorations, the dock moving to
// another screen and a new language.
#include "core/language_choice.h"
#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"
#include "news/news_symbols.h"
#include "texts/strings.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <array>

namespace nivola::news {

using namespace artkit;
using namespace Qt::StringLiterals;

namespace {

constexpr double deskHeight = 156;
constexpr QSizeF tileSize{66, 41};

const QColor boltYellow = QColor::fromRgbF(1.0F, 0.93F, 0.45F);
const QColor boltGlow = QColor::fromRgbF(1.0F, 0.9F, 0.4F);
const QColor badgeBlue = QColor::fromRgbF(0.2F, 0.42F, 0.85F);
const QColor standardGrey = QColor::fromRgbF(0.56F, 0.56F, 0.58F);
const std::array<QColor, 6> rainbow{QColor::fromRgbF(0.93F, 0.3F, 0.33F), QColor::fromRgbF(0.98F, 0.6F, 0.25F),
    QColor::fromRgbF(0.99F, 0.85F, 0.3F), QColor::fromRgbF(0.4F, 0.8F, 0.45F), QColor::fromRgbF(0.3F, 0.6F, 0.95F),
    QColor::fromRgbF(0.55F, 0.42F, 0.9F)};
struct DockIcon {
    NewsSymbol symbol = NewsSymbol::message;
    QColor colour;
};
const std::array<DockIcon, 4> dockIcons{DockIcon{NewsSymbol::message, QColor::fromRgbF(0.3F, 0.78F, 0.4F)},
    DockIcon{NewsSymbol::musicNote, QColor::fromRgbF(0.98F, 0.3F, 0.4F)},
    DockIcon{NewsSymbol::camera, QColor::fromRgbF(0.35F, 0.55F, 0.95F)},
    DockIcon{NewsSymbol::document, QColor::fromRgbF(0.98F, 0.7F, 0.2F)}};
constexpr std::size_t struckIcon = 2;
const std::array<QColor, 5> dockDots{QColor::fromRgbF(1.0F, 0.23F, 0.19F), QColor::fromRgbF(1.0F, 0.58F, 0.0F),
    QColor::fromRgbF(0.2F, 0.78F, 0.35F), QColor::fromRgbF(0.0F, 0.48F, 1.0F), QColor::fromRgbF(0.69F, 0.32F, 0.87F)};
struct Flake {
    double x = 0;
    double y = 0;
    double size = 0;
};
constexpr std::array<Flake, 7> screenFlakes{
    {{14, 12, 3}, {40, 30, 2.5}, {70, 10, 3.5}, {92, 40, 2}, {24, 52, 2.5}, {58, 60, 3}, {84, 70, 2.5}}};

// The platform's standard gradient of a colour: lighter at the top.
QLinearGradient standardGradient(const QColor& colour, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, colour.lighter(118));
    gradient.setColorAt(1, colour);
    return gradient;
}

QPen dashed(const QColor& colour, double width, double on, double off)
{
    QPen pen(colour, width * 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in pen widths; the stroke is twice as wide because half is cut off.
    pen.setDashPattern({on / (width * 2), off / (width * 2)});
    return pen;
}

void strokeDashedInside(QPainter& painter, const QPainterPath& shape, const QPen& pen)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, pen);
    painter.restore();
}

// A screen showing `thumbnail` (or its pale fill alone) in a continuous rectangle of `radius`,
// with a white border `border` wide inside its edge.
void screen(QPainter& painter, const QRectF& rect, double radius, double border, const std::optional<QImage>& thumbnail)
{
    const QPainterPath shape = continuousRect(rect, radius);
    painter.fillPath(shape, white(0.4));
    if (thumbnail) {
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        drawFilled(painter, *thumbnail, rect);
        painter.restore();
    }
    strokeInside(painter, shape, Qt::white, border);
}

void paperTile(QPainter& painter, const QRectF& rect, const std::optional<QImage>& thumbnail)
{
    const QPainterPath shape = continuousRect(rect, 8);
    paintShadow(painter, shape, shadowNavy(0.2), 5, {0, 2});
    screen(painter, rect, 8, 1.5, thumbnail);
}

// `text` whose soft shadow falls behind it.
void shadowedText(QPainter& painter, QPointF baseline, const QString& text, const QFont& face, const QColor& colour,
    const QColor& shadow, double radius, double drop)
{
    QPainterPath path;
    path.addText(baseline, face, text);
    paintShadow(painter, path, shadow, radius, {0, drop});
    painter.setFont(face);
    painter.setPen(colour);
    painter.drawText(baseline, text);
}

} // namespace

void paintFollowWeather(QPainter& painter, Language language, const NewsArtSources& sources)
{
    paintSwitchRow(painter, strings(language).home.followWeather, true, 32);
    const QRectF row = switchRowFrame(32);
    const double width = 3 * tileSize.width() + 2 * 8;
    double x = (stageSize.width() - width) / 2;
    for (const QString& id : {u"snow"_s, u"rain"_s, u"autumn"_s}) {
        const auto file = sources.paperPicture(id);
        paperTile(painter, QRectF(QPointF(x, row.top() - 8 - tileSize.height()), tileSize),
            file ? sources.paperThumb(*file) : std::nullopt);
        x += tileSize.width() + 8;
    }
}

void paintResolution(QPainter& painter, Language language, const NewsArtSources& sources)
{
    const QRectF rect = centredAt({140, deskTop + deskHeight / 2 - 6}, {236, 132});
    paintShadow(painter, continuousRect(rect, 8), shadowNavy(0.25), 6, {0, 3});
    screen(painter, rect, 8, 2, sources.keptWallpaperThumbnail(u"lake"_s, 4));

    const Strings::Dictionary& choices = strings(language).home.resolutions;
    const QString automatic = choices.value(u"auto"_s, u"Auto"_s);
    const QFont face = font(11, QFont::DemiBold, false);
    const QSizeF aspect = symbolSize(NewsSymbol::aspectRatio, 11);
    const QSizeF chevron = symbolSize(NewsSymbol::chevronDown, 8);
    const double text = textWidth(automatic, face);
    const double height = std::max(QFontMetricsF(face).height(), aspect.height()) + 10;
    const QRectF chip(
        rect.left() + 8, rect.bottom() - 8 - height, 9 + aspect.width() + 4 + text + 4 + chevron.width() + 9, height);
    painter.fillPath(capsule(chip), black(0.45));
    double x = chip.left() + 9;
    drawSymbolAt(painter, NewsSymbol::aspectRatio, {x + aspect.width() / 2, chip.center().y()}, 11, Qt::white);
    x += aspect.width() + 4;
    drawLine(painter, QRectF(x, chip.top(), text + 1, chip.height()), automatic, face, Qt::white);
    x += text + 4;
    drawSymbolAt(painter, NewsSymbol::chevronDown, {x + chevron.width() / 2, chip.center().y()}, 8, Qt::white);
}

void paintWide(QPainter& painter, const NewsArtSources& sources)
{
    const QPointF centre(140, deskTop + deskHeight / 2 - 10);
    const QRectF wide = centredAt(centre, {252, 108});
    const QRectF normal = centredAt(centre, {166, 104});
    QPainterPath outline = continuousRect(wide, 8).united(continuousRect(normal, 4));
    paintShadow(painter, outline, shadowNavy(0.25), 6, {0, 3});
    screen(painter, wide, 8, 2, sources.keptWallpaperThumbnail(u"snow"_s, 4));
    strokeDashedInside(painter, continuousRect(normal, 4), dashed(white(0.9), 1.5, 5, 4));
}

std::vector<QRectF> rainbowRings()
{
    const QPointF centre(140, stageSize.height() - 6);
    std::vector<QRectF> rings;
    for (int i = 0; i < 6; ++i) {
        const double side = 230 - 14 * i;
        rings.push_back(centredAt(centre, {side, side}));
    }
    return rings;
}

void paintRainbow(QPainter& painter, Language language)
{
    // The bands' outlines are worked out once: stroking six wide arcs costs more than filling them.
    static const std::vector<QPainterPath> bands = [] {
        std::vector<QPainterPath> made;
        QPainterPathStroker stroker;
        stroker.setWidth(7);
        stroker.setCapStyle(Qt::FlatCap);
        for (const QRectF& ring : rainbowRings()) {
            QPainterPath arc;
            arc.arcMoveTo(ring, 0);
            arc.arcTo(ring, 0, 180);
            made.push_back(stroker.createStroke(arc));
        }
        return made;
    }();
    for (std::size_t i = 0; i < bands.size(); ++i)
        painter.fillPath(bands[i], withOpacity(rainbow.at(i), 0.75));
    paintSwitchRow(painter, strings(language).home.rainbow, true, 40);
}

void paintDockStrike(QPainter& painter)
{
    constexpr double tile = 42;
    const double width = 4 * tile + 3 * 10 + 20;
    const QRectF dock = bottomCentred({width, tile + 20}, 12);
    const QPainterPath dockShape = continuousRect(dock, 16);
    painter.fillPath(dockShape, white(0.55));
    strokeInside(painter, dockShape, white(0.8), 1);
    for (std::size_t i = 0; i < dockIcons.size(); ++i) {
        const QRectF icon(dock.left() + 10 + double(i) * (tile + 10), dock.top() + 10, tile, tile);
        const QPainterPath shape = continuousRect(icon, 10);
        painter.fillPath(shape, standardGradient(dockIcons.at(i).colour, icon));
        drawSymbolAt(painter, dockIcons.at(i).symbol, icon.center(), 19, Qt::white);
        if (i != struckIcon)
            continue;
        painter.fillPath(shape, black(0.45));
        painter.save();
        painter.translate(icon.center());
        painter.rotate(20);
        painter.setPen(QPen(white(0.55), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(boltPath(QRectF(-8, -15, 16, 30)));
        painter.restore();
        // The smoke: a grey puff 24 across, blurred by 5.
        const QPointF puff = icon.center() + QPointF(6, -16);
        QRadialGradient smoke(puff, 17);
        QColor clear = standardGrey;
        clear.setAlphaF(0);
        smoke.setColorAt(0, withOpacity(standardGrey, 0.35));
        smoke.setColorAt(0.5, withOpacity(standardGrey, 0.3));
        smoke.setColorAt(1, clear);
        painter.fillRect(centredAt(puff, {34, 34}), smoke);
    }
    const QRectF bolt = bottomCentred({34, 104}).translated(26, -60);
    const QPainterPath shape = boltPath(bolt);
    paintShadow(painter, shape, boltGlow, 8, {0, 0});
    paintShadow(painter, shape, Qt::white, 3, {0, 0});
    painter.fillPath(shape, boltYellow);
}

void paintTurn(QPainter& painter, const NewsArtSources& sources)
{
    const auto turned = [&](const QString& kind, double height, double degrees, QPointF centre) {
        const auto picture = sources.decoration(kind);
        if (!picture)
            return;
        painter.save();
        painter.translate(centre + QPointF(0, deskTop));
        painter.rotate(degrees);
        drawFitted(painter, *picture, centredAt({0, 0}, heightFitted(*picture, height)));
        painter.restore();
    };
    turned(u"candyCane"_s, 74, -24, {52, 80});
    turned(u"gift"_s, 60, 14, {214, 92});

    const auto stocking = sources.decoration(u"stocking"_s);
    const QSizeF fitted = heightFitted(stocking.value_or(QImage()), 92);
    const QSizeF framed = fitted + QSizeF(12, 12);
    painter.save();
    painter.translate(136, 78 + deskTop);
    painter.rotate(18);
    const QRectF frame = centredAt({0, 0}, framed);
    if (stocking)
        drawFitted(painter, *stocking, centredAt({0, 0}, fitted));
    strokeDashedInside(painter, continuousRect(frame, 6), dashed(white(0.9), 1.5, 4, 3));
    const QRectF handle = centredAt(frame.topRight(), {22, 22});
    paintShadow(painter, circle(handle), black(0.15), 2, {0, 1});
    painter.fillPath(circle(handle), Qt::white);
    drawSymbolAt(painter, NewsSymbol::turnClockwise, handle.center(), 10, ink());
    painter.restore();
}

void paintDockMove(QPainter& painter, const NewsArtSources& sources)
{
    const QSizeF screenSize(112, 84);
    const QRectF stack
        = centredAt({140, deskTop + deskHeight / 2 - 6}, {2 * screenSize.width() + 14, screenSize.height()});
    const QSizeF arrow = symbolSize(NewsSymbol::arrowRight, 13);
    const double badgeSide = std::max(arrow.width(), arrow.height()) + 12;
    const QRectF badge = centredAt({stack.center().x(), stack.bottom() - 2 - badgeSide / 2}, {badgeSide, badgeSide});
    const QRectF left(stack.topLeft(), screenSize);
    const QRectF right(QPointF(stack.right() - screenSize.width(), stack.top()), screenSize);
    QPainterPath outline = continuousRect(left, 7).united(continuousRect(right, 7)).united(circle(badge));
    paintShadow(painter, outline, shadowNavy(0.25), 6, {0, 3});

    const auto snow = sources.keptWallpaperThumbnail(u"snow"_s, 4);
    for (const QRectF& rect : {left, right}) {
        const QPainterPath shape = continuousRect(rect, 7);
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        painter.fillPath(shape, white(0.4));
        if (snow)
            drawFilled(painter, *snow, rect);
        for (const Flake& flake : screenFlakes) {
            const QRectF dot(rect.left() + flake.x, rect.top() + flake.y, flake.size + 1, flake.size + 1);
            paintShadow(painter, circle(dot), black(0.35), 1, {0, 0});
            painter.fillPath(circle(dot), Qt::white);
        }
        if (rect == right) {
            const QRectF dock = centredAt({rect.center().x(), rect.bottom() - 5 - 6.5}, {5 + 5 * 7 + 4 * 3 + 5, 13});
            painter.fillPath(continuousRect(dock, 4), black(0.45));
            double x = dock.left() + 5;
            for (const QColor& dot : dockDots) {
                painter.fillPath(circle(QRectF(x, dock.center().y() - 3.5, 7, 7)), dot);
                x += 7 + 3;
            }
        } else {
            const QRectF place = centredAt({rect.center().x(), rect.bottom() - 5 - 6.5}, {55, 13});
            const QPainterPath empty = continuousRect(place, 4);
            painter.fillPath(empty, black(0.2));
            strokeDashedInside(painter, empty, dashed(Qt::white, 1.5, 3, 3));
        }
        painter.restore();
        strokeInside(painter, shape, Qt::white, 2);
    }
    painter.fillPath(circle(badge), badgeBlue);
    drawSymbolAt(painter, NewsSymbol::arrowRight, badge.center(), 13, Qt::white);
}

void paintLanguage(QPainter& painter, const QString& hello, Language language)
{
    const QFont greeting = font(30, QFont::Black);
    const QString name = flag(language) + u" "_s + nativeName(language);
    const QFont face = font(15, QFont::Bold);
    const QFontMetricsF greetingMetrics(greeting);
    const QRectF pill = bottomCentred({textWidth(name, face) + 32, 34}, 30);
    paintShadow(painter, capsule(pill), shadowNavy(0.18), 6, {0, 3});
    painter.fillPath(capsule(pill), Qt::white);
    drawLine(painter, pill, name, face, ink(), Qt::AlignHCenter);
    const double baseline = pill.top() - 10 - greetingMetrics.descent();
    shadowedText(painter, {140 - greetingMetrics.horizontalAdvance(hello) / 2, baseline}, hello, greeting, Qt::white,
        shadowNavy(0.3), 4, 2);
}

} // namespace nivola::news
