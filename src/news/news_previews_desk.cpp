// The pictures of things on the desktop: the day-long wallpaper, the decorations, the stretched
// lights, windows with things behind them and snow on them, the trust and gaming panels.
#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_previews.h"
#include "news/news_symbols.h"
#include "texts/strings.h"

#include <QPainter>
#include <array>

namespace nivola::news {

using namespace artkit;
using namespace Qt::StringLiterals;

namespace {

const QColor shieldGreen = QColor::fromRgbF(0.13F, 0.55F, 0.33F);
const QColor controllerViolet = QColor::fromRgbF(0.55F, 0.36F, 0.92F);
const std::array<QColor, 3> windowDots{
    QColor::fromRgbF(1.0F, 0.37F, 0.34F), QColor::fromRgbF(1.0F, 0.74F, 0.18F), QColor::fromRgbF(0.16F, 0.79F, 0.25F)};

// The size the lights are drawn at, and the one the handles are worked out from; its width equals
// the length in the hang below, so the two change together.
constexpr QSizeF stretchLightsSize{230, 88};
const LightsHang stretchLights{.length = 230, .dip = 42, .rise = 0, .shift = 0};

// Turns a point of the desk frame into one of the stage by adding the 40 points above the desk:
// (140, 22) becomes (140, 62).
QPointF onDesk(QPointF point)
{
    return point + QPointF(0, deskTop);
}

// A decoration's picture scaled to `height` (or `width`) with its centre on `centre`.
void decorationAt(QPainter& painter, const NewsArtSources& sources, const QString& kind, QPointF centre, double height,
    double width = 0)
{
    // A decoration the sources cannot give is left out, and the rest of the picture is still
    // painted.
    const auto picture = sources.decoration(kind);
    if (!picture)
        return;
    // A width above 0 wins and the height is then ignored, which is why the lights can pass a
    // height of 0.
    const QSizeF size = width > 0 ? widthFitted(*picture, width) : heightFitted(*picture, height);
    drawFitted(painter, *picture, centredAt(centre, size));
}

// A white badge of `symbol` in a capsule (or circle) of its size plus 4 on each side.
void symbolBadge(QPainter& painter, NewsSymbol symbol, QPointF centre, bool round)
{
    const QSizeF size = symbolSize(symbol, 9);
    QSizeF badge = size + QSizeF(8, 8);
    if (round)
        badge = QSizeF(std::max(badge.width(), badge.height()), std::max(badge.width(), badge.height()));
    const QRectF box = centredAt(centre, badge);
    painter.fillPath(round ? circle(box) : capsule(box), white(0.9));
    drawSymbol(painter, symbol, centredAt(centre, size), ink());
}

void grip(QPainter& painter, QPointF centre)
{
    const QPainterPath ring = circle(centredAt(centre, {13, 13}));
    painter.fillPath(ring, Qt::white);
    strokeInside(painter, ring, ringGreen, 2);
}

// The measures of a painted window. The two looks below fill the fields by position, so a field
// added or moved here must be added or moved there as well.
struct WindowLook {
    QSizeF size;
    double radius = 0;
    double barHeight = 0;
    double barSide = 0;
    double barTop = 0;
    double dot = 0;
    double line = 0;
    double unit = 0;
    double padding = 0;
    double shadowRadius = 0;
    double shadowDrop = 0;
};

constexpr WindowLook largeWindow{{140, 96}, 9, 18, 8, 0, 7, 6, 110, 10, 8, 4};
constexpr WindowLook smallWindow{{96, 66}, 8, 20, 7, 4, 6, 5, 70, 9, 7, 3};

void paintAppWindow(QPainter& painter, const WindowLook& look, QPointF topLeft)
{
    const QRectF frame(topLeft, look.size);
    const QPainterPath body = continuousRect(frame, look.radius);
    paintShadow(painter, body, shadowNavy(0.25), look.shadowRadius, {0, look.shadowDrop});
    painter.fillPath(body, Qt::white);
    // The middle of the bar below its top margin: 0 + 18 / 2 = 9 under the frame's top for the
    // large window, 4 + (20 - 4) / 2 = 12 for the small one.
    const double barMiddle = frame.top() + look.barTop + (look.barHeight - look.barTop) / 2;
    painter.setPen(Qt::NoPen);
    double x = frame.left() + look.barSide;
    for (const QColor& dot : windowDots) {
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(x, barMiddle - look.dot / 2, look.dot, look.dot));
        x += look.dot + 4;
    }
    // Three bars stand in for text. In the large window they start 28, 39 and 50 below the top and
    // are 99, 77 and 88 wide, shares of its unit of 110.
    double y = frame.top() + look.barHeight + look.padding;
    for (const double share : {0.9, 0.7, 0.8}) {
        painter.fillPath(
            capsule(QRectF(frame.left() + look.padding, y, share * look.unit, look.line)), withOpacity(ink(), 0.12));
        y += look.line + 5;
    }
}

} // namespace

std::vector<DaylongStrip> daylongStrips(QSizeF area)
{
    const double w = area.width() * 0.25;
    std::vector<DaylongStrip> strips;
    // The image of the wallpaper each strip shows, from left to right. The order pairs with the
    // badges in paintDaylong(): sunrise, sun, sunset, then moon and stars.
    const std::array<int, 4> indexes{1, 4, 6, 0};
    strips.reserve(indexes.size());
    // On the 280 × 196 stage each strip is 70 wide. The first badge is centred on (35, 173): its
    // radius of 13 and a margin of 10 up from the bottom.
    for (int i = 0; i < 4; ++i)
        strips.push_back({indexes.at(std::size_t(i)), QRectF(i * w, 0, w, area.height()),
            QPointF(i * w + w / 2, area.height() - 10 - 13)});
    return strips;
}

std::vector<QRectF> daylongDividers(QSizeF area)
{
    const double w = area.width() * 0.25;
    // Each divider is 1.5 wide and centred on a border between strips; the first runs from 69.25
    // to 70.75 on the stage.
    return {QRectF(w - 0.75, 0, 1.5, area.height()), QRectF(2 * w - 0.75, 0, 1.5, area.height()),
        QRectF(3 * w - 0.75, 0, 1.5, area.height())};
}

void paintDaylong(QPainter& painter, const QString& id, const NewsArtSources& sources)
{
    const QRectF area(QPointF(0, 0), stageSize);
    const std::array<NewsSymbol, 4> badges{
        NewsSymbol::sunrise, NewsSymbol::sun, NewsSymbol::sunset, NewsSymbol::moonStars};
    std::size_t i = 0;
    for (const DaylongStrip& strip : daylongStrips(stageSize)) {
        // A missing thumbnail leaves its strip without an image, but the badge is still painted.
        if (auto picture = sources.wallpaperThumbnail(id, strip.imageIndex)) {
            painter.save();
            painter.setClipRect(strip.strip, Qt::IntersectClip);
            // Each image fills the whole stage and is clipped to its strip, so the strips together
            // read as one view at four times of day rather than four squeezed pictures.
            drawFilled(painter, *picture, area);
            painter.restore();
        }
        painter.fillPath(circle(centredAt(strip.badge, {26, 26})), black(0.3));
        // The strips and badges advance together; a fifth strip without a fifth badge would make
        // at() throw.
        drawSymbolAt(painter, badges.at(i++), strip.badge, 13 * 1.1, Qt::white);
    }
    for (const QRectF& divider : daylongDividers(stageSize))
        painter.fillRect(divider, white(0.85));
}

void paintDeck(QPainter& painter, const NewsArtSources& sources)
{
    decorationAt(painter, sources, u"lights"_s, onDesk({140, 22}), 0, 250);
    decorationAt(painter, sources, u"redBauble"_s, onDesk({40, 62}), 70);
    // The heights and centres put the candle and the gift on one ground line: 112 + 62 / 2 and 120
    // + 46 / 2 are both 143 on the desk. The boat ends at 142.
    decorationAt(painter, sources, u"candle"_s, onDesk({88, 112}), 62);
    decorationAt(painter, sources, u"gift"_s, onDesk({140, 120}), 46);
    decorationAt(painter, sources, u"boat"_s, onDesk({200, 114}), 56);
    decorationAt(painter, sources, u"star"_s, onDesk({244, 72}), 40);
}

// The points are in the desk's frame, so a caller still has to pass them through onDesk(). For 230
// × 88 they are (29, 34), (251, 34) and (140, 76).
std::vector<QPointF> stretchHandles(QSizeF image)
{
    const double x0 = (stageSize.width() - image.width()) * 0.5;
    return {{x0 + 4, 34}, {x0 + image.width() - 4, 34}, {140, image.height() + 26 - 38}};
}

void paintStretch(QPainter& painter, const NewsArtSources& sources)
{
    const auto lights = sources.lights(stretchLights);
    // The lights' top lies 26 below the desk's, the same 26 that stretchHandles() counts with;
    // changing one alone would part the handles from the lights. Without the lights the handles
    // are still painted.
    if (lights)
        drawFitted(
            painter, *lights, centredAt(onDesk({140, stretchLightsSize.height() * 0.5 + 26}), stretchLightsSize));
    const std::vector<QPointF> handles = stretchHandles(stretchLightsSize);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const QPointF at = onDesk(handles[i]);
        // Relies on stretchHandles() giving the dip last. Its badge goes 20 below the grip, those
        // of the ends 17 above theirs.
        const bool dip = i == 2;
        grip(painter, at);
        symbolBadge(painter, dip ? NewsSymbol::upDown : NewsSymbol::leftRight, at + QPointF(0, dip ? 20 : -17), false);
    }
}

void paintBehind(QPainter& painter, const NewsArtSources& sources)
{
    decorationAt(painter, sources, u"wreath"_s, onDesk({64, 62}), 62);
    decorationAt(painter, sources, u"goldBauble"_s, onDesk({214, 52}), 74);
    decorationAt(painter, sources, u"cocoa"_s, onDesk({232, 116}), 46);
    decorationAt(painter, sources, u"stocking"_s, onDesk({46, 116}), 58);
    // Painted last so that it covers the parts of the decorations it overlaps. The 70 and 48 are
    // half the large window's size, which centres it on (140, 74).
    paintAppWindow(painter, largeWindow, onDesk({140 - 70, 74 - 48}));
}

void paintDeeperSnow(QPainter& painter)
{
    const QSizeF arrow = symbolSize(NewsSymbol::arrowRight, 16);
    const double width = 2 * smallWindow.size.width() + 2 * 14 + arrow.width();
    const QRectF row = bottomCentred({width, smallWindow.size.height()}, 30);
    const auto capped = [&](double left, double capHeight, double offset) {
        const QPointF topLeft(left, row.top());
        paintAppWindow(painter, smallWindow, topLeft);
        // The cap is 106 wide over a window of 96, so it hangs over by 5 on each side. Heights 11
        // and 26 with offsets -6 and -21 both reach 5 below the window's top; only the snow above
        // it grows.
        const QRectF cap(left + smallWindow.size.width() / 2 - 53, row.top() + offset, 106, capHeight);
        const QPainterPath shape = snowCapPath(cap).translated(cap.topLeft());
        paintShadow(painter, shape, snowEdge(), 0.8, {0, -0.5});
        painter.fillPath(shape, Qt::white);
    };
    capped(row.left(), 11, -6);
    drawSymbolAt(painter, NewsSymbol::arrowRight,
        {row.left() + smallWindow.size.width() + 14 + arrow.width() / 2, row.bottom() - 30 - arrow.height() / 2}, 16,
        switchBlue());
    capped(row.right() - smallWindow.size.width(), 26, -21);
}

void paintTrust(QPainter& painter, Language language)
{
    const QString title = strings(language).settings.trust;
    const QFont face = font(15, QFont::Bold);
    const QSizeF shield = symbolSize(NewsSymbol::shield, 26);
    const double text = textWidth(title, face);
    // The panel grows with the translated title: with a shield 22 wide and a text of 60 it is 18 +
    // 22 + 10 + 60 + 18 = 128 wide.
    const QRectF pill = bottomCentred({18 + shield.width() + 10 + text + 18, 60}, 32);
    paintPanelLook(painter, pill);
    drawSymbolAt(
        painter, NewsSymbol::shield, {pill.left() + 18 + shield.width() / 2, pill.center().y()}, 26, shieldGreen);
    drawLine(painter, QRectF(pill.left() + 18 + shield.width() + 10, pill.top(), text + 1, pill.height()), title, face,
        ink());
}

void paintGaming(QPainter& painter, Language language)
{
    paintSwitchRow(painter, strings(language).settings.pauseWhileGaming, true, 40);
    // Needs the same bottom of 40 as the row painted above, since the controller is placed 10 over
    // this frame's top.
    const QRectF row = switchRowFrame(40);
    const QSizeF controller = symbolSize(NewsSymbol::gameController, 40);
    const QRectF pad = centredAt({140, row.top() - 10 - controller.height() / 2}, controller);
    drawSymbol(painter, NewsSymbol::gameController, pad, controllerViolet);
    const QSizeF pause = symbolSize(NewsSymbol::pauseCircle, 20);
    // The pause mark sticks out 12 to the right of the controller and 10 above it, and is painted
    // after it to lie on top.
    drawSymbol(painter, NewsSymbol::pauseCircle,
        QRectF(QPointF(pad.right() - pause.width() + 12, pad.top() - 10), pause), ink(), Qt::white);
}

} // namespace nivola::news
