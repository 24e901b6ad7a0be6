// The pictures with snowmen and visitors: the friend's snowman, the elves, the yeti, the
// campfire row, the lights with movable ends, the outfits and the item gift.
#include "kit/capsule.h"
#include "kit/figure/canvas.h"
#include "kit/kit_colours.h"
#include "kit/sag_range.h"
#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"
#include "news/news_symbols.h"
#include "news/snowman_picture.h"
#include "texts/strings.h"

#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <deque>
#include <utility>

namespace nivola::news {

using namespace artkit;
using namespace Qt::StringLiterals;

namespace {

using Look = SnowmanLook;

const QColor cardSlate = QColor::fromRgbF(0.12F, 0.15F, 0.24F);
const QColor sendGreen = QColor::fromRgbF(0.16F, 0.66F, 0.36F);
const QColor glowViolet = QColor::fromRgbF(0.75F, 0.55F, 1.0F);

constexpr QSizeF snowmanSize{55.8, 127.42};
constexpr QSizeF friendSnowmanSize{46.8, 109.28};
constexpr QSizeF elfSize{44, 58};

// The standard snowman picture of `look`, made once per look and scale and kept.
const QImage& keptSnowman(const Look& look, double scale)
{
    static std::deque<std::pair<std::pair<Look, double>, QImage>> kept; // its pictures stay where they are
    for (const auto& [key, picture] : kept) {
        if (key.first == look && key.second == scale)
            return picture;
    }
    kept.emplace_back(std::pair{look, scale}, snowmanPicture(look, scale));
    return kept.back().second;
}

double pictureScale(const QPainter& painter)
{
    return std::max(1.0, painter.device()->devicePixelRatioF());
}

// `picture` at its size (or `size` where it is missing, left empty) with its bottom centre on
// `bottomCentre`, scaled by `scale` about that point and mirrored about its own middle.
void standing(QPainter& painter, const std::optional<QImage>& picture, QSizeF size, QPointF bottomCentre,
    double scale = 1, bool mirrored = false)
{
    if (!picture)
        return;
    painter.save();
    painter.translate(bottomCentre);
    painter.scale(mirrored ? -scale : scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height()), size), *picture);
    painter.restore();
}

// Pictures side by side on one bottom line, `spacing` apart, the row centred on the stage with
// its bottom `bottom` above the stage's; each at its own scale about its bottom centre.
struct Standing {
    std::optional<QImage> picture;
    QSizeF size;
    double scale = 1;
    bool mirrored = false;
};

void row(QPainter& painter, const std::vector<Standing>& figures, double spacing, double bottom)
{
    double width = -spacing;
    for (const Standing& figure : figures)
        width += figure.size.width() + spacing;
    double x = (stageSize.width() - width) / 2;
    for (const Standing& figure : figures) {
        standing(painter, figure.picture, figure.size, {x + figure.size.width() / 2, stageSize.height() - bottom},
            figure.scale, figure.mirrored);
        x += figure.size.width() + spacing;
    }
}

void threeSnowmen(QPainter& painter, const std::array<Look, 3>& looks)
{
    const double scale = pictureScale(painter);
    row(painter,
        {{keptSnowman(looks[0], scale), snowmanSize, 0.94}, {keptSnowman(looks[1], scale), snowmanSize, 1.08},
            {keptSnowman(looks[2], scale), snowmanSize, 0.94}},
        6, 12);
}

} // namespace

QImage sendFriendSnowman(double scale)
{
    Canvas canvas(friendSnowmanSize, scale);
    const Look look{Look::Hat::santa, Look::Face::happy, Look::Arms::waving, Look::Outfit::scarf};
    drawSnowmanPicture(&canvas, look, friendSnowmanSize.width(), 18, 13, 10);
    return canvas.takeImage();
}

void paintSendFriend(QPainter& painter, Language language)
{
    static std::map<double, QImage> snowmen;
    const double scale = pictureScale(painter);
    if (!snowmen.contains(scale))
        snowmen.emplace(scale, sendFriendSnowman(scale));

    const QString send = strings(language).friends.sendToFriend;
    const QFont label = font(12, QFont::DemiBold, false);
    const QSizeF tram = symbolSize(NewsSymbol::tram, 12);
    const double buttonWidth = 12 + tram.width() + 5 + textWidth(send, label) + 12;
    constexpr double chipsWidth = 4 * 26 + 3 * 6;
    const QSizeF card(std::max(chipsWidth, buttonWidth) + 24, 12 + 22 + 10 + 26 + 12);
    const double width = friendSnowmanSize.width() + 6 + card.width();
    const double left = (stageSize.width() - width) / 2;
    standing(
        painter, snowmen.at(scale), friendSnowmanSize, {left + friendSnowmanSize.width() / 2, stageSize.height() - 14});

    const QRectF body(
        left + friendSnowmanSize.width() + 6, stageSize.height() - 50 - card.height(), card.width(), card.height());
    painter.fillPath(continuousRect(body, 12), cardSlate);
    const std::array chips{NewsSymbol::hat, NewsSymbol::smile, NewsSymbol::hand, NewsSymbol::shirt};
    double x = body.left() + 12;
    for (const NewsSymbol chip : chips) {
        const QRectF box(x, body.top() + 12, 26, 22);
        painter.fillPath(continuousRect(box, 6), white(0.12));
        drawSymbolAt(painter, chip, box.center(), 11, white(0.75));
        x += 26 + 6;
    }
    const QRectF button(body.left() + 12, body.top() + 12 + 22 + 10, buttonWidth, 26);
    painter.fillPath(capsule(button), sendGreen);
    drawSymbolAt(
        painter, NewsSymbol::tram, {button.left() + 12 + tram.width() / 2, button.center().y()}, 12, Qt::white);
    drawLine(painter, QRectF(button.left() + 12 + tram.width() + 5, button.top(), button.width(), button.height()),
        send, label, Qt::white);
}

void paintElves(QPainter& painter, const NewsArtSources& sources)
{
    const Look look{Look::Hat::bobble, Look::Face::happy, Look::Arms::mittens, Look::Outfit::scarf};
    row(painter,
        {{sources.elf(ElfPose::cheerA), elfSize}, {keptSnowman(look, pictureScale(painter)), snowmanSize, 1.1},
            {sources.elf(ElfPose::cheerB), elfSize, 1, true}, {sources.elf(ElfPose::cheerC), elfSize, 1, true}},
        4, 12);
}

void paintYetiHit(QPainter& painter, const NewsArtSources& sources)
{
    const double floor = stageSize.height();
    if (const auto yeti = sources.yeti()) {
        const QSizeF size = heightFitted(*yeti, 92);
        painter.save();
        painter.translate(40 + size.width() / 2, floor - 12);
        painter.rotate(-12);
        painter.scale(-1, 1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height()), size), *yeti);
        painter.restore();
    }
    const QRectF ball(128, floor - 78 - 16, 16, 16);
    paintShadow(painter, circle(ball), black(0.15), 2, {0, 1});
    painter.fillPath(circle(ball), Qt::white);
    strokeInside(painter, circle(ball), snowEdge(), 1.2);
    for (int i = 0; i < 3; ++i) {
        const double width = 18 - 4 * i;
        painter.fillPath(capsule(QRectF(148 + 6 * i, floor - (80 + 6 * i) - 3, width, 3)), white(0.8));
    }
    standing(painter, sources.elf(ElfPose::walkA), elfSize, {178 + elfSize.width() / 2, floor - 12}, 1, true);
    standing(painter, sources.elf(ElfPose::walkB), elfSize, {220 + elfSize.width() / 2, floor - 12}, 1, true);
}

void paintCampfire(QPainter& painter, const NewsArtSources& sources)
{
    std::vector<Standing> figures;
    for (const auto& [kind, height] : std::array<std::pair<QString, double>, 4>{
             {{u"reindeer"_s, 84}, {u"campfire"_s, 92}, {u"penguin"_s, 70}, {u"greenGift"_s, 44}}}) {
        const auto picture = sources.decoration(kind);
        figures.push_back({picture, heightFitted(picture.value_or(QImage()), height)});
    }
    row(painter, figures, 6, 12);
}

std::vector<QPointF> lightsEndsGrips(double height, double lowest)
{
    const double x0 = (stageSize.width() - 230) / 2;
    const double c = 38 - lowest;
    const double y = height + 16 - c;
    return {{x0 + 6, y}, {x0 + 230 - 6, y - 40}, {x0 + 95, y + 14}};
}

void paintLightsEnds(QPainter& painter, const NewsArtSources& sources)
{
    const LightsHang stretch{.length = 230, .dip = 34, .rise = 40, .shift = -40};
    const SagRange sag = sagRange(stretch.dip, stretch.rise);
    const QSizeF size(230, sag.high - sag.low + 46);
    if (const auto lights = sources.lights(stretch))
        drawFitted(painter, *lights, centredAt({140, deskTop + size.height() / 2 + 16}, size));
    for (const QPointF& at : lightsEndsGrips(size.height(), sag.low)) {
        const QPointF centre = at + QPointF(0, deskTop);
        const QPainterPath ring = circle(centredAt(centre, {13, 13}));
        painter.fillPath(ring, Qt::white);
        strokeInside(painter, ring, ringGreen, 2);
        const QSizeF symbol = symbolSize(NewsSymbol::move, 9);
        const double side = std::max(symbol.width(), symbol.height()) + 8;
        const QPointF badge = centre + QPointF(0, 20);
        painter.fillPath(circle(centredAt(badge, {side, side})), white(0.9));
        drawSymbolAt(painter, NewsSymbol::move, badge, 9, ink());
    }
}

void paintNewWear(QPainter& painter)
{
    threeSnowmen(painter,
        {Look{Look::Hat::antlers, Look::Face::blush, Look::Arms::balloon, Look::Outfit::lights},
            Look{Look::Hat::elf, Look::Face::starEyes, Look::Arms::lantern, Look::Outfit::cape},
            Look{Look::Hat::pirate, Look::Face::mustache, Look::Arms::wand, Look::Outfit::overalls}});
}

void paintDressUp(QPainter& painter)
{
    threeSnowmen(painter,
        {Look{Look::Hat::viking, Look::Face::grumpy, Look::Arms::broom, Look::Outfit::sweater},
            Look{Look::Hat::santa, Look::Face::happy, Look::Arms::cocoa, Look::Outfit::scarf},
            Look{Look::Hat::topHat, Look::Face::cool, Look::Arms::waving, Look::Outfit::tuxedo}});
}

void paintItemGift(QPainter& painter, const NewsArtSources& sources)
{
    const Look look{std::nullopt, Look::Face::surprised, Look::Arms::mittens, Look::Outfit::stripedScarf};
    const double width = snowmanSize.width() + 18 + 92;
    const double left = (stageSize.width() - width) / 2;
    const double bottom = stageSize.height() - 14;
    standing(painter, keptSnowman(look, pictureScale(painter)), snowmanSize, {left + snowmanSize.width() / 2, bottom});

    const QRectF gift(left + snowmanSize.width() + 18, bottom - 92, 92, 92);
    // The glow: a violet ring fading out from 6 to 34 points of its 68-point picture, drawn 120 wide.
    const QRectF glow = centredAt(gift.center() - QPointF(0, 12), {120, 120});
    const double k = glow.width() / 68;
    const QPointF centre = glow.topLeft() + QPointF(34, 68 - 26) * k;
    QRadialGradient fade(centre, 34 * k, centre, 6 * k);
    QColor clear = glowViolet;
    clear.setAlphaF(0);
    fade.setColorAt(0, withOpacity(glowViolet, 0.8));
    fade.setColorAt(1, clear);
    QPainterPath ring = circle(centredAt(centre, {68 * k, 68 * k}));
    ring = ring.subtracted(circle(centredAt(centre, {12 * k, 12 * k})));
    painter.fillPath(ring, fade);
    if (const auto box = sources.itemGiftBox())
        drawFitted(painter, *box, gift);
}

} // namespace nivola::news
