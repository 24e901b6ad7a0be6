/*
 * Paints a lamplit cottage among snowy firs at evening and returns it as an image. cottageScene
 * works from back to front: sky, stars and far hills, the snowfield, the firs, the smoke, the
 * cottage, then lamplight, path and sparkle. Later layers cover earlier ones, so the order of the
 * calls is part of the picture. Positions are mainly fractions of the width and height, and one
 * set of Cottage measurements places the house, its smoke and its light. A single Dice is passed
 * along by reference, so an added or removed draw changes what is painted after it.
 */
#include "dice.h"
#include "fir_tree.h"
#include "paint_kit.h"
#include "ridge.h"
#include "scenes.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

namespace nivola::saverpictures {

namespace {

// The fixed seed makes the random shapes repeat from run to run; another value gives other firs,
// puffs and icicles.
constexpr std::uint32_t seed = 3141;

const QColor lamp(255, 196, 110);
const QColor lampDeep(240, 130, 50);
const QColor snowLit(226, 230, 248);
const QColor snowShade(126, 136, 190);

// Where the cottage stands: its front gable wall and the side wall going back to the right,
// drawn in a simple oblique view (further back is a little higher).
struct Cottage {
    double left, right, back; // x of the front wall's sides and of the back corner
    double ground, eaves, ridge; // y of the front wall's foot, its top and the gable's apex
    double rise; // how much higher the back corner stands
    // Moves a point of the front plane to its match on the back plane. With right 530, back 650
    // and rise 30, (530, 655) becomes (650, 625); y grows downwards, so the rise is subtracted.
    QPointF backOf(QPointF front) const { return front + QPointF(back - right, -rise); }
};

// Fills a wall with horizontal logs, each a vertical gradient that is lightest near its top, and
// clips them to the wall's shape. The span from top to bottom holds nine logs and sets their
// thickness, but the fill covers the whole bounding box, so a gable above `top` gets logs of the
// same size.
void logs(QPainter& painter, const QPolygonF& wall, double top, double bottom, const QColor& light, const QColor& dark)
{
    // Saving the state keeps the wall's clip from cutting off what the caller draws next.
    painter.save();
    QPainterPath clip;
    clip.addPolygon(wall);
    painter.setClipPath(clip);
    const QRectF box = wall.boundingRect();
    const double log = (bottom - top) / 9;
    // The rows start one log above the box, so one extra row makes up for that and another for the
    // fraction int() drops. The front wall is 0.225h high with logs of 0.115h / 9, which is 17.6
    // logs, so 19 rows are drawn.
    const int count = int(box.height() / log) + 2;
    for (int i = 0; i < count; ++i) {
        const double y = box.top() - log + i * log;
        QLinearGradient round(QPointF(0, y), QPointF(0, y + log));
        round.setColorAt(0, dark);
        round.setColorAt(0.3, light);
        round.setColorAt(0.85, mix(light, dark, 0.5));
        round.setColorAt(1, mix(dark, Qt::black, 0.3));
        painter.fillRect(QRectF(box.left(), y, box.width(), log), round);
    }
    painter.restore();
}

// A window lit from inside: glass glowing warm, crossbars, a frame and snow on its sill.
void window(QPainter& painter, const QPolygonF& pane)
{
    // The corners must come as top left, top right, bottom right, bottom left, because the
    // crossbars and the sill pick them by index.
    const QRectF box = pane.boundingRect();
    QRadialGradient light(box.center(), box.width() * 0.8);
    light.setColorAt(0, QColor(255, 236, 180));
    light.setColorAt(0.6, lamp);
    light.setColorAt(1, lampDeep);
    painter.setPen(QPen(QColor(196, 170, 140), box.width() * 0.07, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(light);
    painter.drawPolygon(pane);
    painter.setPen(QPen(QColor(70, 40, 24), box.width() * 0.05));
    // Midpoints of the pane's own edges, not of its box, let the crossbars follow the slant of a
    // side-wall window.
    const QPointF midTop = (pane[0] + pane[1]) / 2;
    const QPointF midBottom = (pane[3] + pane[2]) / 2;
    const QPointF midLeft = (pane[0] + pane[3]) / 2;
    const QPointF midRight = (pane[1] + pane[2]) / 2;
    painter.drawLine(midTop, midBottom);
    painter.drawLine(midLeft, midRight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(snowLit);
    QPainterPath sill;
    sill.moveTo(pane[3] + QPointF(-box.width() * 0.12, box.height() * 0.04));
    // A quadratic curve goes only halfway to its control point, so the 14% here, with the left end
    // 4% low, leaves the snow covering about 6% of the pane's height in the middle.
    sill.quadTo((pane[3] + pane[2]) / 2 + QPointF(0, -box.height() * 0.14), pane[2] + QPointF(box.width() * 0.12, 0));
    sill.lineTo(pane[2] + QPointF(box.width() * 0.12, box.height() * 0.07));
    sill.lineTo(pane[3] + QPointF(-box.width() * 0.12, box.height() * 0.1));
    sill.closeSubpath();
    painter.drawPath(sill);
}

// Paints the walls first, then the roof and gable edge over their tops, the icicles and chimney,
// and last the door and windows. It leaves the painter without a pen and with the brush of the
// last window's sill.
void cottage(QPainter& painter, Dice& dice, const Cottage& c, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    painter.setPen(Qt::NoPen);
    const QPolygonF side{
        {c.right, c.ground}, c.backOf({c.right, c.ground}), c.backOf({c.right, c.eaves}), {c.right, c.eaves}};
    const QPolygonF front{{c.left, c.ground}, {c.right, c.ground}, {c.right, c.eaves},
        {(c.left + c.right) / 2, c.ridge}, {c.left, c.eaves}};
    logs(painter, side, c.eaves, c.ground, QColor(112, 70, 50), QColor(50, 30, 26));
    logs(painter, front, c.eaves, c.ground, QColor(140, 92, 64), QColor(62, 38, 30));
    // The side wall lies in the evening shade.
    painter.setBrush(QColor(20, 20, 60, 90));
    painter.drawPolygon(side);

    // The roof: the slope towards us is covered in thick snow that hangs over the eaves.
    const double over = w * 0.012;
    // The snow's apex is 0.012h above the wall's, and the eave sticks out past the wall by `over`,
    // so the roof overlaps the walls instead of ending flush with them.
    const QPointF apex((c.left + c.right) / 2, c.ridge - h * 0.012);
    const QPointF eaveFront(c.right + over, c.eaves + over * 0.6);
    const QPointF apexBack = c.backOf(apex) + QPointF(over, 0);
    const QPointF eaveBack = c.backOf(eaveFront) + QPointF(over, 0);
    QPainterPath roof;
    roof.moveTo(apex);
    roof.lineTo(apexBack);
    roof.lineTo(eaveBack);
    // The snow's hanging lip, lumpy along the eave.
    const int lumps = 9;
    // The eave runs from back to front, continuing the path from eaveBack. Each curve ends on the
    // straight eave line, with its control point midway and 0.012h to 0.02h lower, so the lump
    // sags by half that much.
    for (int i = 1; i <= lumps; ++i) {
        const double s = double(i) / lumps;
        const QPointF at = eaveBack + (eaveFront - eaveBack) * s;
        const QPointF mid = eaveBack + (eaveFront - eaveBack) * (s - 0.5 / lumps);
        roof.quadTo(mid + QPointF(0, h * dice.between(0.012, 0.02)), at);
    }
    roof.closeSubpath();
    QLinearGradient roofSnow(apex, eaveFront + QPointF(0, h * 0.02));
    roofSnow.setColorAt(0, QColor(236, 238, 252));
    roofSnow.setColorAt(0.7, QColor(198, 204, 238));
    roofSnow.setColorAt(1, QColor(150, 156, 210));
    painter.setBrush(roofSnow);
    painter.drawPath(roof);
    // The gable's edge: a thick roll of snow over the front of the roof, and the other slope's.
    QPainterPath gable;
    gable.moveTo(c.left - over, c.eaves + over * 0.6);
    gable.lineTo(apex);
    gable.lineTo(eaveFront);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 36, 28), h * 0.012, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(gable);
    painter.setPen(QPen(snowLit, h * 0.014, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Shifting the snow up by 0.009h leaves the lower part of the dark line visible as the roof's
    // edge.
    painter.drawPath(gable.translated(0, -h * 0.009));
    painter.setPen(Qt::NoPen);
    // Icicles along the eave.
    for (int i = 0; i < 16; ++i) {
        const double s = dice.between(0.03, 0.97);
        const QPointF at = eaveBack + (eaveFront - eaveBack) * s + QPointF(0, h * 0.012);
        const double length = h * dice.between(0.008, 0.03);
        QLinearGradient ice(at, at + QPointF(0, length));
        ice.setColorAt(0, QColor(220, 230, 255, 220));
        ice.setColorAt(1, QColor(160, 190, 255, 40));
        painter.setBrush(ice);
        painter.drawPolygon(QPolygonF{at + QPointF(-3, 0), at + QPointF(3, 0), at + QPointF(0, length)});
    }

    // The chimney of stones, capped with snow, on the roof near the back.
    const QPointF chimneyFoot = apex + (apexBack - apex) * 0.72 + QPointF(0, h * 0.04);
    const QRectF chimney(chimneyFoot.x() - w * 0.012, chimneyFoot.y() - h * 0.09, w * 0.024, h * 0.085);
    QLinearGradient stone(chimney.topLeft(), chimney.topRight());
    stone.setColorAt(0, QColor(120, 100, 110));
    stone.setColorAt(1, QColor(60, 50, 66));
    painter.setBrush(stone);
    painter.drawRect(chimney);
    painter.setPen(QPen(QColor(40, 32, 44, 160), 2));
    // Starting at 1 leaves out a line along the top edge. A chimney 40 high gets lines at 16 and
    // 32.
    for (int course = 1; course * 16 < chimney.height(); ++course) {
        const double y = chimney.top() + course * 16;
        painter.drawLine(QPointF(chimney.left(), y), QPointF(chimney.right(), y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(snowLit);
    // Taking off the full height brings the lower edge back to the top, so the cap is 16 high,
    // half above the stones, and overhangs them by 6 on both sides.
    painter.drawRoundedRect(chimney.adjusted(-6, -8, 6, -chimney.height() + 8), 8, 8);
    // The gradient is tied to the painter's coordinates, not to the shape, so this drift takes the
    // roof's shade at the same spot.
    painter.setBrush(roofSnow);
    painter.drawEllipse(QPointF(chimneyFoot.x(), chimneyFoot.y() - h * 0.006), w * 0.02, h * 0.012);

    // Windows and the door.
    const double fw = c.right - c.left;
    const double wallHeight = c.ground - c.eaves;
    // 0.25 and 0.75 of the wall's height add up to 1, so the door ends at the ground. Its middle
    // is at 0.56 + 0.12 = 0.68 of the front, the figure cottageScene starts the trodden path from;
    // change both together.
    const QRectF door(c.left + fw * 0.56, c.eaves + wallHeight * 0.25, fw * 0.24, wallHeight * 0.75);
    painter.setBrush(QColor(76, 44, 30));
    painter.drawRect(door);
    painter.setBrush(QColor(50, 28, 20));
    for (int i = 1; i < 4; ++i)
        painter.drawRect(QRectF(door.left() + door.width() * i / 4 - 1.5, door.top(), 3, door.height()));
    painter.setBrush(lamp);
    painter.drawEllipse(QPointF(door.left() + door.width() * 0.8, door.center().y()), 4, 4);
    window(painter,
        QPolygonF{{c.left + fw * 0.14, c.eaves + wallHeight * 0.3}, {c.left + fw * 0.44, c.eaves + wallHeight * 0.3},
            {c.left + fw * 0.44, c.eaves + wallHeight * 0.68}, {c.left + fw * 0.14, c.eaves + wallHeight * 0.68}});
    const double depth = c.back - c.right;
    for (const double at : {0.2, 0.6}) {
        // `s` goes from 0 at the front corner to 1 at the back and lifts the point by the same
        // share of the rise. The panes cover 0.2 to 0.42 and 0.6 to 0.82, and the glows in
        // cottageScene sit at their middles, 0.31 and 0.71.
        const auto point = [&](double s, double y) { return QPointF(c.right + depth * s, y - c.rise * s); };
        window(painter,
            QPolygonF{point(at, c.eaves + wallHeight * 0.3), point(at + 0.22, c.eaves + wallHeight * 0.3),
                point(at + 0.22, c.eaves + wallHeight * 0.68), point(at, c.eaves + wallHeight * 0.68)});
    }
}

// Smoke curling up from the chimney and drifting left: soft puffs that grow and fade.
void smoke(QPainter& painter, Dice& dice, QSizeF size, QPointF from)
{
    // The puffs get a layer of their own so that the blur softens them and not the scene already
    // painted.
    QImage puffs = layer(size.toSize());
    {
        // The inner block ends this painter before blur works on the image it paints on.
        QPainter p(&puffs);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 28; ++i) {
            const double t = i / 28.0;
            // The drift grows with the square of t, so halfway up it is only a quarter of 0.16
            // widths. The sway is multiplied by t as well and vanishes at the chimney, which keeps
            // the foot of the plume in place.
            const QPointF at
                = from + QPointF(-t * t * size.width() * 0.16 + std::sin(t * 9) * 14 * t, -t * size.height() * 0.3);
            const double radius = size.height() * (0.012 + 0.05 * t) * dice.between(0.8, 1.25);
            QRadialGradient puff(at, radius);
            const QColor grey = mix(QColor(210, 200, 214), QColor(150, 150, 190), t);
            puff.setColorAt(0, faded(grey, 0.3 * (1 - t)));
            puff.setColorAt(0.6, faded(grey, 0.18 * (1 - t)));
            puff.setColorAt(1, faded(grey, 0));
            p.setBrush(puff);
            p.drawEllipse(at, radius, radius);
        }
    }
    blur(puffs, 10);
    lay(painter, puffs);
}

} // namespace

QImage cottageScene(QSize pixels)
{
    Dice dice(seed);
    const QSizeF size(pixels);
    const double w = size.width();
    const double h = size.height();
    // QImage leaves its pixels uninitialised, so the first layer, the sky, is given the whole
    // picture and opaque colours.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Evening: deep blue above, violet, the last amber glow along the hills.
    sky(painter, QRectF(0, 0, w, h),
        {{0, QColor(18, 24, 62)}, {0.28, QColor(44, 52, 110)}, {0.45, QColor(112, 90, 150)},
            {0.55, QColor(220, 140, 120)}, {0.6, QColor(250, 186, 120)}});
    stars(painter, dice, QRectF(0, 0, w, h * 0.3), 300, 0.6);
    glow(painter, QPointF(w * 0.3, h * 0.6), w * 0.45, QColor(255, 160, 90, 70), 1.4);

    paintFarHills(painter, dice, size,
        {w * 0.45, h * 0.56, h * 0.05, h * 0.025, h * 0.06, QColor(92, 78, 128), QColor(62, 54, 100),
            QColor(74, 64, 110)});
    // A band of haze over the feet of the hills, clear at its top. It is strongest at 0.62h, the
    // base height of the snow painted next.
    sky(painter, QRectF(0, h * 0.52, w, h * 0.1), {{0, QColor(230, 160, 150, 0)}, {1, QColor(230, 160, 150, 90)}});

    // The snowy clearing the cottage stands in.
    const Ridge ground(dice, w * 0.5, 4, 0.4);
    // The area goes 10 past the left, right and lower borders, so those edges stay out of the
    // picture.
    const QPainterPath snow = crestArea(ground, -10, w + 10, h * 0.62, h * 0.02, h + 10);
    QLinearGradient snowFill(QPointF(0, h * 0.6), QPointF(0, h));
    snowFill.setColorAt(0, QColor(206, 196, 226));
    snowFill.setColorAt(0.35, QColor(160, 162, 212));
    snowFill.setColorAt(1, QColor(96, 104, 164));
    painter.setBrush(snowFill);
    painter.drawPath(snow);

    // Firs behind and beside the cottage.
    for (const auto& [x, tall] : {std::pair{0.3, 0.34}, {0.35, 0.26}, {0.7, 0.4}, {0.76, 0.3}, {0.06, 0.66},
             {0.15, 0.48}, {0.9, 0.56}, {0.98, 0.74}}) {
        Fir fir;
        // Firs taller than 0.45h stand lower, at 0.67h instead of 0.63h, and so look nearer. They
        // come last in the list because they must cover the smaller ones.
        fir.base = {w * x, h * (0.63 + (tall > 0.45 ? 0.04 : 0))};
        fir.height = h * tall;
        fir.width = fir.height * 0.42;
        fir.needles = QColor(16, 30, 50);
        fir.lit = QColor(70, 66, 90);
        fir.snow = QColor(232, 226, 244);
        fir.snowShade = QColor(120, 126, 180);
        fir.snowDepth = 0.9;
        fir.light = -1;
        paintFir(painter, dice, fir);
        mound(painter, fir.base, fir.width * 0.45, h * 0.012, QColor(214, 206, 236), QColor(140, 146, 200), -1);
    }

    const Cottage home{w * 0.41, w * 0.53, w * 0.65, h * 0.655, h * 0.54, h * 0.43, h * 0.03};
    // The smoke starts at 0.37h, below the chimney's top at about 0.346h, so it has to be painted
    // before the cottage, whose chimney then hides its beginning.
    smoke(painter, dice, size,
        QPointF(home.backOf({(home.left + home.right) / 2, home.ridge}).x() - w * 0.02, home.ridge - h * 0.06));
    cottage(painter, dice, home, size);
    // Snow banked against the walls.
    mound(painter, QPointF((home.left + home.right) / 2, home.ground + h * 0.005), (home.right - home.left) * 1.2,
        h * 0.012, snowLit, snowShade, -1);

    // Lamplight: glows round the windows and warm pools on the snow below them.
    QImage light = layer(pixels);
    {
        QPainter p(&light);
        p.setRenderHint(QPainter::Antialiasing);
        const double fw = home.right - home.left;
        glow(p, QPointF(home.left + fw * 0.29, home.eaves + (home.ground - home.eaves) * 0.5), h * 0.09,
            faded(lamp, 0.45));
        for (const double at : {0.31, 0.71})
            glow(p,
                QPointF(home.right + (home.back - home.right) * at,
                    home.eaves + (home.ground - home.eaves) * 0.5 - home.rise * at),
                h * 0.08, faded(lamp, 0.4));
        // Set only now, the clip holds the two pools to the snow but leaves the window glows above
        // free to spill over the walls.
        p.setClipPath(snow);
        glow(p, QPointF(home.left + fw * 0.3, home.ground + h * 0.04), h * 0.16, faded(lamp, 0.3), 1.6);
        glow(p, QPointF((home.right + home.back) / 2, home.ground + h * 0.03), h * 0.2, faded(lamp, 0.25), 1.6);
    }
    lay(painter, light, true);

    // A trodden path from the door down to the bottom left, in soft blue shadow.
    QPainterPath path;
    const double door = home.left + (home.right - home.left) * 0.68;
    // The path is 0.03w wide at the door and 0.14w at the bottom, which brings its near end
    // towards the viewer. It closes at h + 10, out of sight.
    path.moveTo(door - w * 0.015, home.ground);
    path.cubicTo(door - w * 0.03, h * 0.75, w * 0.28, h * 0.82, w * 0.16, h + 10);
    path.lineTo(w * 0.3, h + 10);
    path.cubicTo(w * 0.36, h * 0.82, door + w * 0.02, h * 0.75, door + w * 0.015, home.ground);
    path.closeSubpath();
    QImage track = layer(pixels);
    {
        QPainter p(&track);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 96, 160, 110));
        p.drawPath(path);
    }
    blur(track, 5);
    lay(painter, track);
    sparkle(painter, dice, snow, 320, QColor(255, 240, 230, 170));

    // The painter has to let go of the image before vignette and grain work on it directly.
    painter.end();
    vignette(image, 0.4);
    grain(image, dice, 2);
    return image;
}

} // namespace nivola::saverpictures
