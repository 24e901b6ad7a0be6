// The snowman figure and what it holds, the two snowman scenes, the mock-up menu, switch row and
// two computers, the friend row and the train.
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
#include <QtMath>
#include <algorithm>

namespace nivola::news {

using namespace artkit;
using namespace Qt::StringLiterals;

namespace {

const QColor eyeColour = QColor::fromRgbF(0.1F, 0.1F, 0.12F);
const QColor noseOrange = QColor::fromRgbF(1.0F, 0.55F, 0.15F);
const QColor armBrown = QColor::fromRgbF(0.45F, 0.3F, 0.16F);
const QColor pineScarf = QColor::fromRgbF(0.13F, 0.5F, 0.3F);
const QColor pinkScarf = QColor::fromRgbF(0.95F, 0.45F, 0.6F);
const QColor heartPink = QColor::fromRgbF(0.9F, 0.25F, 0.35F);
const QColor envelope = QColor::fromRgbF(0.98F, 0.98F, 1.0F);
const QColor envelopeEdge = QColor::fromRgbF(0.75F, 0.82F, 0.92F);
const QColor rowBlue = QColor::fromRgbF(0.92F, 0.96F, 1.0F);
const QColor darkInk = QColor::fromRgbF(0.09F, 0.14F, 0.3F);
const QColor avatarTop = QColor::fromRgbF(0.55F, 0.78F, 1.0F);
const QColor avatarBottom = QColor::fromRgbF(0.25F, 0.5F, 0.9F);
const QColor onlineGreen = QColor::fromRgbF(0.2F, 0.78F, 0.35F);

// Nominal room for one figure, used for spacing only; nothing is clipped to it. The snowballs
// reach 96 up, and a held gift reaches 56 out from the middle, past half this width.
constexpr QSizeF figureFrame{96, 100};
constexpr double figureBottom = 18;
// menuFrame sizes the menu with these measures and paintMenu steps through the rows with them, so
// both have to keep using the same ones.
constexpr double menuRowHeight = 28;
constexpr double menuRowSpacing = 2;
constexpr double menuPadding = 5;
constexpr double menuIconSide = 14;
constexpr double menuTextSize = 13;
constexpr QSizeF switchFrame{236, 48};
constexpr QSizeF switchTrack{40, 24};
// Drawn as it stands in every language, unlike the row's other texts, which come from the strings.
const QString sampleFriend = u"Mila"_s;

// The gradient runs from corner to corner of the ball's box, which puts the light at the upper
// left. In a mirrored figure the light changes sides with the rest.
void paintSnowball(QPainter& painter, QPointF centre, double diameter)
{
    const QRectF box = centredAt(centre, {diameter, diameter});
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, snowWhite());
    const QPainterPath ball = circle(box);
    painter.fillPath(ball, shade);
    strokeInside(painter, ball, snowEdge(), 1);
}

void fillCapsule(QPainter& painter, QPointF centre, QSizeF size, const QColor& colour)
{
    painter.fillPath(capsule(centredAt(centre, size)), colour);
}

QFont menuFont()
{
    return font(menuTextSize, QFont::DemiBold);
}

// Must match the steps in paintMenu, which starts 9 in and moves on by 14 + 8 after the icon. The
// fixed parts come to 48, so a title 60 wide needs a row of 108.
double menuRowWidth(const NewsMenuRow& row)
{
    // Padding, the icon and its spacing, the text, the spacer's least room, padding.
    return 9 + menuIconSide + 8 + textWidth(row.title, menuFont()) + 8 + 9;
}

} // namespace

// Leaves its gold pen and an empty brush set on the painter. paintSnowmanFigure calls it inside
// its own save and restore; a caller that draws on afterwards has to do the same or set both anew.
void paintGiftBox(QPainter& painter, QPointF centre)
{
    const QRectF box = centredAt(centre, {24, 22});
    const QPainterPath shape = continuousRect(box, 4);
    paintShadow(painter, shape, black(0.15), 2, {0, 1});
    painter.fillPath(shape, giftRed());
    painter.fillRect(centredAt(centre, {5, 22}), gold());
    painter.fillRect(centredAt(centre, {24, 5}), gold());
    painter.setPen(QPen(gold(), 2.5));
    painter.setBrush(Qt::NoBrush);
    // The loops' centres lie 13 above the box's centre, and its top edge is only 11 above, so each
    // loop of radius 3.5 dips 1.5 into the box and looks tied to it.
    for (const double dx : {-4.0, 4.0})
        painter.drawEllipse(centredAt(centre + QPointF(dx, -13), {7, 7}));
}

void paintLetter(QPainter& painter, QPointF centre)
{
    painter.save();
    painter.translate(centre);
    // Negative angles turn anticlockwise in Qt. In a mirrored figure the tilt is mirrored too.
    painter.rotate(-8);
    // Centred on the origin, so the letter turns about its own middle and the flap's point is
    // simply (0, 0).
    const QRectF body(-13, -9, 26, 18);
    const QPainterPath shape = continuousRect(body, 3);
    paintShadow(painter, shape, black(0.12), 2, {0, 1});
    painter.fillPath(shape, envelope);
    strokeInside(painter, shape, envelopeEdge, 1);
    painter.setPen(QPen(envelopeEdge, 1));
    painter.drawPolyline(QPolygonF{body.topLeft(), QPointF(0, 0), body.topRight()});
    drawSymbolAt(painter, NewsSymbol::heart, {0, 2}, 8, giftRed());
    painter.restore();
}

// Everything is measured from the feet at (0, 0), with y negative upwards and the figure looking
// right. The flip for a mirrored figure therefore takes arm, scarf and held thing along, and no
// position below needs a second version.
void paintSnowmanFigure(QPainter& painter, QPointF bottomCentre, Holding holding, bool mirrored, const QColor& scarf)
{
    painter.save();
    painter.translate(bottomCentre);
    if (mirrored)
        painter.scale(-1, 1);
    // From the bottom up, each ball covers the top of the one below. They span 0 to -48, -38 to
    // -76 and -66 to -96, so neighbours overlap by 10.
    paintSnowball(painter, {0, -24}, 48);
    paintSnowball(painter, {0, -57}, 38);
    paintSnowball(painter, {0, -81}, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(eyeColour);
    // The eyes sit either side of x = 3, not 0, and the nose reaches 17.5 where the head ends at
    // 15; this turns the face to the right.
    painter.drawEllipse(centredAt({-2.5, -86}, {4, 4}));
    painter.drawEllipse(centredAt({8.5, -86}, {4, 4}));
    fillCapsule(painter, {11, -80.5}, {13, 5}, noseOrange);
    fillCapsule(painter, {0, -67.5}, {30, 7}, scarf);
    fillCapsule(painter, {10, -60}, {7, 16}, scarf);
    // Only the arm may be turned. Without this inner pair the gift or letter would be placed in
    // the arm's rotated coordinates. The arm's raised end comes to about (40, -60), which lies
    // inside the thing held around (44, -67).
    painter.save();
    painter.translate(29, -53.5);
    painter.rotate(-28);
    fillCapsule(painter, {0, 0}, {26, 3}, armBrown);
    painter.restore();
    if (holding == Holding::gift)
        paintGiftBox(painter, {44, -67});
    else if (holding == Holding::letter)
        paintLetter(painter, {44, -67});
    painter.restore();
}

void paintGifts(QPainter& painter)
{
    const double bottom = stageSize.height() - figureBottom;
    // Two frames of 96 that overlap by 6 make a pair 186 wide, centred on the stage; the figures
    // stand 48 and 138 from its left, 90 apart.
    const double left = (stageSize.width() - (2 * figureFrame.width() - 6)) / 2;
    paintSnowmanFigure(painter, {left + 48, bottom}, Holding::gift, false, giftRed());
    // Mirrored to face the giver, and painted second, so its arm lies over the edge of the gift
    // held out to it.
    paintSnowmanFigure(painter, {left + 96 - 6 + 48, bottom}, Holding::nothing, true, pineScarf);
}

void paintCouple(QPainter& painter)
{
    const double bottom = stageSize.height() - figureBottom;
    const double middle = stageSize.width() / 2;
    // Moves the origin to the feet before turning, so a figure leans about the point it stands on
    // and its feet stay on the ground. Positive degrees turn clockwise: +5 on the left and -5 on
    // the right tip the two heads together.
    const auto leaning = [&](double x, double degrees, Holding holding, bool mirrored, const QColor& scarf) {
        painter.save();
        painter.translate(x, bottom);
        painter.rotate(degrees);
        paintSnowmanFigure(painter, {0, 0}, holding, mirrored, scarf);
        painter.restore();
    };
    leaning(middle - 48, 5, Holding::letter, false, giftRed());
    leaning(middle + 48, -5, Holding::nothing, true, pinkScarf);
    struct Heart {
        QPointF offset;
        double size = 0;
    };
    for (const Heart& heart : {Heart{{-18, -104}, 11}, Heart{{2, -120}, 15}, Heart{{22, -102}, 9}}) {
        const QSizeF size = symbolSize(NewsSymbol::heart, heart.size);
        // An offset is counted from the midpoint between the figures' feet, and its y gives the
        // heart's lower edge, hence the half height taken off. The offset (2, -120) puts that edge
        // 120 above the ground, 2 right of the middle.
        const QPointF centre(middle + heart.offset.x(), bottom + heart.offset.y() - size.height() / 2);
        drawSymbolAt(painter, NewsSymbol::heart, centre, heart.size, heartPink);
    }
}

// The given width is a minimum that a long title can widen. Three rows give a height of 10 + 3 *
// 28 + 2 * 2 = 98. Without rows the count less one would be negative, so it is held at 0 and only
// the padding of 10 remains.
QRectF menuFrame(const std::vector<NewsMenuRow>& rows, double width)
{
    double widest = 0;
    for (const NewsMenuRow& row : rows)
        widest = std::max(widest, menuRowWidth(row));
    const double count = double(rows.size());
    const QSizeF size(std::max(width, widest + 2 * menuPadding),
        2 * menuPadding + count * menuRowHeight + std::max(0.0, count - 1) * menuRowSpacing);
    return bottomCentred(size, 16);
}

void paintMenu(QPainter& painter, const std::vector<NewsMenuRow>& rows, double width)
{
    const QRectF menu = menuFrame(rows, width);
    // Its centre is 5 + 11 above the menu, and 11 is half its height, which leaves a gap of 5
    // between the two.
    const QRectF icon = centredAt({menu.center().x(), menu.top() - 5 - 11}, {30, 22});
    painter.fillPath(continuousRect(icon, 7), white(0.75));
    drawSymbolAt(painter, NewsSymbol::snowflake, icon.center(), 12, ink());
    paintPanelLook(painter, menu);
    double y = menu.top() + menuPadding;
    for (const NewsMenuRow& row : rows) {
        const QRectF box(menu.left() + menuPadding, y, menu.width() - 2 * menuPadding, menuRowHeight);
        painter.fillPath(continuousRect(box, 8), rowBlue);
        double x = box.left() + 9;
        // Without a picture the title moves left to the row's padding; the width reserved in
        // menuRowWidth stays, so the title still fits.
        if (auto picture = keptIcon(row.icon, row.tint, int(menuIconSide), painter.device()->devicePixelRatioF())) {
            painter.drawImage(QRectF(x, box.center().y() - menuIconSide / 2, menuIconSide, menuIconSide), *picture);
            x += menuIconSide + 8;
        }
        drawLine(painter, QRectF(x, box.top(), box.right() - x, box.height()), row.title, menuFont(), ink());
        y += menuRowHeight + menuRowSpacing;
    }
}

QRectF switchRowFrame(double bottom)
{
    return bottomCentred(switchFrame, bottom);
}

void paintSwitchRow(QPainter& painter, const QString& title, bool on, double bottom)
{
    const QRectF frame = switchRowFrame(bottom);
    paintPanelLook(painter, frame);
    // Placed from the right edge, so the title's room follows from it: 236 - 14 - 40 - 8 - 14 =
    // 160.
    const QRectF track(frame.right() - 14 - switchTrack.width(), frame.center().y() - switchTrack.height() / 2,
        switchTrack.width(), switchTrack.height());
    const QFont face = font(14, QFont::DemiBold);
    const double room = track.left() - 8 - (frame.left() + 14);
    // A title too long for one line takes two, as the row is high enough for them.
    painter.save();
    painter.setFont(face);
    painter.setPen(ink());
    painter.drawText(QRectF(frame.left() + 14, frame.top(), room, frame.height()),
        int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), title);
    painter.restore();
    painter.fillPath(capsule(track), on ? switchBlue() : withOpacity(ink(), 0.18));
    // The knob of 19 with 2.5 on either side fills the track's height of 24. Being on or off only
    // decides which end keeps that same 2.5.
    const QRectF knob = on ? QRectF(track.right() - 2.5 - 19, track.top() + 2.5, 19, 19)
                           : QRectF(track.left() + 2.5, track.top() + 2.5, 19, 19);
    paintShadow(painter, circle(knob), black(0.15), 1.5, {0, 1});
    painter.fillPath(circle(knob), Qt::white);
}

void paintTwoComputersTrain(QPainter& painter)
{
    const QSizeF laptop = symbolSize(NewsSymbol::laptop, 34);
    const QSizeF tram = symbolSize(NewsSymbol::tram, 18);
    // The sum repeats the steps of x below, and both must change together to keep the margins
    // equal. With laptops 40 wide and a tram of 16 the panel is 160 wide and the centres lie at
    // 38, 80 and 122.
    const double width = 18 + laptop.width() + 14 + tram.width() + 14 + laptop.width() + 18;
    const QRectF panel = bottomCentred({width, 70}, 26);
    paintPanelLook(painter, panel);
    const double y = panel.center().y();
    double x = panel.left() + 18;
    drawSymbolAt(painter, NewsSymbol::laptop, {x + laptop.width() / 2, y}, 34, ink());
    x += laptop.width() + 14;
    drawSymbolAt(painter, NewsSymbol::tram, {x + tram.width() / 2, y}, 18, giftRed());
    x += tram.width() + 14;
    drawSymbolAt(painter, NewsSymbol::laptop, {x + laptop.width() / 2, y}, 34, ink());
}

void paintFriendRow(QPainter& painter, Language language)
{
    const Strings::Friends& texts = strings(language).friends;
    const QRectF row = bottomCentred({244, 54}, 38);
    const QPainterPath shape = continuousRect(row, 12);
    paintShadow(painter, shape, shadowNavy(0.25), 9, {0, 4});
    painter.fillPath(shape, darkInk);

    const QRectF avatar(row.left() + 12, row.center().y() - 16, 32, 32);
    QLinearGradient sky(avatar.topLeft(), avatar.bottomLeft());
    sky.setColorAt(0, avatarTop);
    sky.setColorAt(1, avatarBottom);
    painter.fillPath(circle(avatar), sky);
    painter.save();
    // The clip is set before moving and scaling because the avatar's circle is in stage
    // coordinates. Intersecting keeps a clip the caller may already have set.
    painter.setClipPath(circle(avatar), Qt::IntersectClip);
    painter.translate(avatar.center() + QPointF(0, 4));
    painter.scale(0.3, 0.3);
    // At a scale of 0.3 the feet land 4 + 50 * 0.3 = 19 below the avatar's centre. The circle's
    // radius is 16, so it cuts the feet off and shows a portrait.
    paintSnowmanFigure(painter, {0, figureFrame.height() / 2}, Holding::nothing, false, giftRed());
    painter.restore();
    const QRectF dot(avatar.right() - 10, avatar.bottom() - 10, 10, 10);
    painter.fillPath(circle(dot), onlineGreen);
    // A ring in the row's own colour, which makes the dot look cut out of the avatar.
    strokeInside(painter, circle(dot), darkInk, 2);

    const double x = avatar.right() + 10;
    const QFont name = font(12, QFont::DemiBold, false);
    const QFont status = font(10, QFont::Normal, false);
    const double nameHeight = QFontMetricsF(name).height();
    const double statusHeight = QFontMetricsF(status).height();
    // Centres both lines as one block with a gap of 1: heights of 15 and 12 make 28, so the block
    // starts 14 above the row's middle.
    const double top = row.center().y() - (nameHeight + 1 + statusHeight) / 2;

    const QFont label = font(11, QFont::Bold);
    const QSizeF tram = symbolSize(NewsSymbol::tram, 11);
    // The button is measured before the texts are placed, since its label changes with the
    // language and the name and status get only what it leaves free.
    const double buttonWidth = 10 + tram.width() + 5 + textWidth(texts.sendTrain, label) + 10;
    const QRectF button(row.right() - 12 - buttonWidth, row.center().y() - 13, buttonWidth, 26);
    const double room = button.left() - 10 - x;
    drawLine(painter, QRectF(x, top, room, nameHeight), sampleFriend, name, Qt::white);
    drawLine(painter, QRectF(x, top + nameHeight + 1, room, statusHeight), texts.online, status, onlineGreen);
    painter.fillPath(capsule(button), giftRed());
    drawSymbolAt(
        painter, NewsSymbol::tram, {button.left() + 10 + tram.width() / 2, button.center().y()}, 11, Qt::white);
    drawLine(painter, QRectF(button.left() + 10 + tram.width() + 5, button.top(), button.width(), button.height()),
        texts.sendTrain, label, Qt::white);
}

void paintTrain(QPainter& painter, const NewsArtSources& sources)
{
    // Without the picture nothing at all is painted, and the stage stays as the caller left it.
    const auto train = sources.train();
    if (!train)
        return;
    const QSizeF size = widthFitted(*train, 290);
    drawFitted(painter, *train, bottomCentred(size, 20));
}

} // namespace nivola::news
