/*
 * Paints a snowman at dusk, back to front on one image: sky and stars, hills, pines with a string
 * of lights, the near hill, a blurred shadow, the snowman, then a vignette and grain over the
 * whole. One Dice, started from the fixed seed, is handed down through the helpers, so the order
 * of those calls is part of the picture: an extra throw early on changes what is random after it.
 * The shapes share one painter and leave its pen off for each other, since the balls and coals set
 * just a brush. Large shapes are measured in fractions of the picture, while the bulbs and the
 * shadow's blur are in plain pixels.
 */
#include "dice.h"
#include "fir_tree.h"
#include "paint_kit.h"
#include "ridge.h"
#include "scenes.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace nivola::saverpictures {

namespace {

constexpr std::uint32_t seed = 1712;

const QColor snowLit(232, 238, 250);
const QColor snowShade(120, 140, 196);
const QColor warm(255, 190, 120);

// A ball of snow, lit by the sky from the upper left and warmed on its right by the lights.
void ball(QPainter& painter, QPointF centre, double radius)
{
    // The gradient's centre lies about 0.53 radius up and left of the ball's, so with its reach of
    // 1.5 radii the far lower right edge, some 1.53 radii away, gets the darkest stop, while the
    // near edge at 0.47 is still pale.
    QRadialGradient body(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.5);
    body.setColorAt(0, QColor(248, 250, 255));
    body.setColorAt(0.45, QColor(214, 224, 244));
    body.setColorAt(0.8, QColor(140, 160, 210));
    body.setColorAt(1, QColor(96, 112, 170));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius * 1.02, radius * 0.97);
    // Centred 0.9 radius to the right with the same reach, this light runs out at the ball's
    // middle and leaves the left half cold.
    QRadialGradient rim(centre + QPointF(radius * 0.9, radius * 0.2), radius * 0.9);
    rim.setColorAt(0, faded(warm, 0.35));
    rim.setColorAt(1, faded(warm, 0));
    painter.setBrush(rim);
    painter.drawEllipse(centre, radius * 1.02, radius * 0.97);
}

void coal(QPainter& painter, QPointF at, double radius)
{
    QRadialGradient lump(at - QPointF(radius * 0.3, radius * 0.35), radius * 1.2);
    lump.setColorAt(0, QColor(90, 90, 100));
    lump.setColorAt(0.35, QColor(30, 30, 38));
    lump.setColorAt(1, QColor(8, 8, 12));
    painter.setBrush(lump);
    painter.drawEllipse(at, radius, radius * 0.92);
}

// A bare stick with two twigs, from `from` towards `to`.
void stickArm(QPainter& painter, QPointF from, QPointF to, double thickness)
{
    // The normal is not scaled to length 1: it is as long as the arm, so each factor below is a
    // fraction of the arm's length. For an arm of 100 pixels the bend's control point lies 6
    // pixels off the straight line, and the curve itself passes 3 pixels off it at the middle.
    const QPointF d = to - from;
    const QPointF normal(-d.y(), d.x());
    QPainterPath arm;
    arm.moveTo(from);
    arm.quadTo(from + d * 0.5 + normal * 0.06, to);
    const QPointF fork1 = from + d * 0.62 + normal * 0.04;
    const QPointF fork2 = from + d * 0.82 + normal * 0.03;
    arm.moveTo(fork1);
    arm.lineTo(fork1 + d * 0.22 + normal * 0.2);
    arm.moveTo(fork2);
    arm.lineTo(fork2 + d * 0.18 - normal * 0.16);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(70, 44, 30), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arm);
    painter.setPen(QPen(QColor(120, 82, 56), thickness * 0.35, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from + normal * 0.01, from + d * 0.5 + normal * 0.035);
    // The pen goes off again because the shapes painted next are filled without an outline.
    painter.setPen(Qt::NoPen);
}

void snowman(QPainter& painter, Dice& dice, QPointF base, double size)
{
    // The balls are stacked upwards from the base, each centre nearer to the next than their two
    // radii together, so they look pressed into one another. The centres end up about 0.20, 0.54
    // and 0.79 of the size above the base, and the hat's top a little above 1.0, so the size is
    // roughly the whole figure's height.
    const double r1 = size * 0.24;
    const double r2 = size * 0.175;
    const double r3 = size * 0.13;
    const QPointF bottom = base - QPointF(0, r1 * 0.85);
    const QPointF middle = bottom - QPointF(size * 0.01, r1 * 0.8 + r2 * 0.82);
    const QPointF head = middle - QPointF(-size * 0.01, r2 * 0.8 + r3 * 0.85);

    // Arms go behind the body.
    stickArm(painter, middle + QPointF(-r2 * 0.7, -r2 * 0.2), middle + QPointF(-r2 * 2.6, -r2 * 1.3), size * 0.014);
    stickArm(painter, middle + QPointF(r2 * 0.7, -r2 * 0.1), middle + QPointF(r2 * 2.5, -r2 * 0.55), size * 0.014);

    painter.setPen(Qt::NoPen);
    ball(painter, bottom, r1);
    ball(painter, middle, r2);
    // The head's shadow on the middle ball and the middle's on the bottom.
    for (const auto& [under, radius] : {std::pair{middle, r2}, {bottom, r1}}) {
        // Each shadow is centred near the top of the ball it falls on. The clip keeps it from
        // spilling past that ball onto the scenery, and the save and restore around it stop the
        // clip from cutting off what is painted next.
        QRadialGradient shadow(under - QPointF(0, radius * 0.95), radius * 0.75);
        shadow.setColorAt(0, QColor(40, 50, 110, 60));
        shadow.setColorAt(1, QColor(40, 50, 110, 0));
        painter.setBrush(shadow);
        painter.save();
        QPainterPath clip;
        clip.addEllipse(under, radius, radius);
        painter.setClipPath(clip);
        painter.drawEllipse(under - QPointF(0, radius * 0.95), radius * 0.75, radius * 0.75);
        painter.restore();
    }
    // The head waits until the shadows are done, so that it covers the part of the middle ball's
    // shadow lying behind it.
    ball(painter, head, r3);

    // Buttons and face.
    for (int i = 0; i < 3; ++i)
        coal(painter, middle + QPointF(r2 * 0.05, -r2 * 0.45 + i * r2 * 0.42), size * 0.014);
    for (int i = 0; i < 3; ++i)
        coal(painter, bottom + QPointF(0, -r1 * 0.55 + i * r1 * 0.35), size * 0.015);
    coal(painter, head + QPointF(-r3 * 0.35, -r3 * 0.22), size * 0.015);
    coal(painter, head + QPointF(r3 * 0.3, -r3 * 0.24), size * 0.015);
    // The mouth's five coals run from about 40 to 140 degrees in steps of 25. As y grows
    // downwards, the middle coal at 90 degrees is the lowest, which makes a smile.
    for (int i = 0; i < 5; ++i) {
        const double a = std::numbers::pi * (0.22 + 0.14 * i);
        coal(painter, head + QPointF(std::cos(a) * r3 * 0.55, std::sin(a) * r3 * 0.45 + r3 * 0.12), size * 0.007);
    }
    // The carrot, pointing a little to the right and down.
    const QPointF noseAt = head + QPointF(-r3 * 0.02, r3 * 0.05);
    QPainterPath carrot;
    carrot.moveTo(noseAt + QPointF(0, -r3 * 0.13));
    carrot.quadTo(noseAt + QPointF(r3 * 0.5, -r3 * 0.06), noseAt + QPointF(r3 * 0.95, r3 * 0.12));
    carrot.quadTo(noseAt + QPointF(r3 * 0.5, r3 * 0.1), noseAt + QPointF(0, r3 * 0.12));
    carrot.closeSubpath();
    QLinearGradient orange(noseAt - QPointF(0, r3 * 0.13), noseAt + QPointF(0, r3 * 0.12));
    orange.setColorAt(0, QColor(255, 160, 70));
    orange.setColorAt(1, QColor(200, 84, 20));
    painter.setBrush(orange);
    painter.drawPath(carrot);
    painter.setPen(QPen(QColor(150, 60, 16, 160), size * 0.003));
    for (const double s : {0.25, 0.45, 0.65})
        painter.drawLine(noseAt + QPointF(r3 * s, -r3 * 0.1 + s * r3 * 0.1), noseAt + QPointF(r3 * s, r3 * 0.02));
    painter.setPen(Qt::NoPen);

    // A knitted red scarf with cream stripes, one end hanging down the front.
    const QRectF neck(head.x() - r3 * 1.05, head.y() + r3 * 0.62, r3 * 2.1, r3 * 0.5);
    QPainterPath wrap;
    // Both long edges have their control points below their ends, so the scarf sags in front and
    // seems to go round the neck.
    wrap.moveTo(neck.left(), neck.top() + neck.height() * 0.2);
    wrap.quadTo(neck.center().x(), neck.top() + neck.height() * 0.75, neck.right(), neck.top() + neck.height() * 0.1);
    wrap.lineTo(neck.right() + r3 * 0.05, neck.bottom() - neck.height() * 0.1);
    wrap.quadTo(neck.center().x(), neck.bottom() + neck.height() * 0.7, neck.left() - r3 * 0.05, neck.bottom());
    wrap.closeSubpath();
    QPainterPath end;
    const QPointF knot(head.x() + r3 * 0.55, neck.bottom() - neck.height() * 0.2);
    end.moveTo(knot);
    end.lineTo(knot + QPointF(r3 * 0.45, 0));
    end.lineTo(knot + QPointF(r3 * 0.62, r3 * 1.45));
    end.lineTo(knot + QPointF(r3 * 0.1, r3 * 1.5));
    end.closeSubpath();
    // One gradient serves both the hanging end and the wrap, so the two are shaded as a single
    // cloth. The end is painted first and the wrap goes over its upper edge.
    QLinearGradient wool(neck.topLeft(), neck.bottomRight() + QPointF(0, r3));
    wool.setColorAt(0, QColor(214, 40, 48));
    wool.setColorAt(1, QColor(130, 16, 34));
    painter.setBrush(wool);
    painter.drawPath(end);
    painter.save();
    // The stripes are drawn wider than the cloth, and the clip trims them to its slanted outline.
    painter.setClipPath(end);
    painter.setBrush(QColor(245, 230, 210));
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRectF(knot.x() - r3, knot.y() + r3 * (0.35 + i * 0.3), r3 * 3, r3 * 0.1));
    painter.restore();
    painter.setPen(QPen(QColor(190, 30, 44), size * 0.004, Qt::SolidLine, Qt::RoundCap));
    // The seven threads of the fringe follow the cloth's lower edge, which rises from 1.5 to 1.45
    // head radii below the knot as it goes right. They are the only throws of the dice in the
    // snowman, so a different number of threads also changes the grain laid on at the end.
    for (int i = 0; i < 7; ++i) {
        const QPointF from = knot + QPointF(r3 * (0.1 + i * 0.075), r3 * (1.5 - i * 0.007));
        painter.drawLine(from, from + QPointF(dice.between(-2, 2), r3 * 0.13));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(wool);
    painter.drawPath(wrap);
    painter.save();
    painter.setClipPath(wrap);
    painter.setBrush(QColor(245, 230, 210));
    for (int i = 0; i < 5; ++i)
        painter.drawRect(QRectF(neck.left() + r3 * (0.2 + i * 0.42), neck.top() - r3, r3 * 0.1, r3 * 2));
    painter.restore();

    // A black top hat with a green band and a sprig of holly, tipped a little.
    painter.save();
    // The hat is painted in its own coordinates, with the origin at the brim's centre and the
    // crown going up into negative y. That way the single turn of 7 degrees to the left tips band,
    // snow and holly along with it.
    painter.translate(head + QPointF(r3 * 0.05, -r3 * 0.72));
    painter.rotate(-7);
    const double brim = r3 * 1.1;
    const double crown = r3 * 0.72;
    const double tall = r3 * 1.2;
    QLinearGradient felt(QPointF(-crown, 0), QPointF(crown, 0));
    felt.setColorAt(0, QColor(52, 54, 70));
    felt.setColorAt(0.35, QColor(26, 26, 34));
    felt.setColorAt(1, QColor(10, 10, 14));
    painter.setBrush(felt);
    // The brim comes before the crown, which hides its back half. The lid's ellipse then rounds
    // off the flat top of the crown's rectangle.
    painter.drawEllipse(QPointF(0, 0), brim, brim * 0.22);
    painter.drawRect(QRectF(-crown, -tall, crown * 2, tall));
    painter.setBrush(QColor(40, 40, 52));
    painter.drawEllipse(QPointF(0, -tall), crown, crown * 0.2);
    painter.setBrush(QColor(30, 110, 70));
    painter.drawRect(QRectF(-crown, -tall * 0.32, crown * 2, tall * 0.2));
    // Snow on the brim and the crown.
    painter.setBrush(snowLit);
    painter.drawEllipse(QPointF(-crown * 0.3, -tall - crown * 0.04), crown * 0.75, crown * 0.14);
    painter.drawEllipse(QPointF(-brim * 0.75, -brim * 0.05), brim * 0.22, brim * 0.07);
    // The band spans 0.32 to 0.12 of the crown's height, so 0.22 puts the holly on its middle
    // line.
    const QPointF sprig(crown * 0.55, -tall * 0.22);
    painter.setBrush(QColor(30, 120, 60));
    for (const double a : {-30.0, 20.0}) {
        painter.save();
        painter.translate(sprig);
        painter.rotate(a);
        // The leaf's centre is as far out as its half length, so one end stays on the sprig's
        // point while the rotation swings the other.
        painter.drawEllipse(QPointF(r3 * 0.16, 0), r3 * 0.16, r3 * 0.06);
        painter.restore();
    }
    for (const QPointF& berry : {QPointF(0, 0), QPointF(r3 * 0.06, r3 * 0.06), QPointF(-r3 * 0.05, r3 * 0.05)}) {
        QRadialGradient red(sprig + berry - QPointF(r3 * 0.015, r3 * 0.015), r3 * 0.06);
        red.setColorAt(0, QColor(255, 120, 110));
        red.setColorAt(1, QColor(180, 10, 20));
        painter.setBrush(red);
        painter.drawEllipse(sprig + berry, r3 * 0.045, r3 * 0.045);
    }
    painter.restore();
}

// A string of little bulbs hung in loops, each lit with a soft glow.
void fairyLights(QPainter& painter, Dice& dice, const std::vector<QPointF>& hooks, double sag)
{
    const QColor colours[] = {QColor(255, 196, 110), QColor(255, 120, 90), QColor(140, 210, 255), QColor(255, 230, 150),
        QColor(150, 255, 170)};
    painter.setBrush(Qt::NoBrush);
    QPainterPath wire;
    std::vector<QPointF> bulbs;
    // Comparing i + 1 with the size, rather than i with the size less one, keeps an empty list
    // from wrapping round; fewer than two hooks give no wire and no bulbs.
    for (std::size_t i = 0; i + 1 < hooks.size(); ++i) {
        const QPointF a = hooks[i];
        const QPointF b = hooks[i + 1];
        wire.moveTo(a);
        const int steps = 24;
        for (int k = 1; k <= steps; ++k) {
            // The term 4 * s * (1 - s) is 0 at both hooks and 1 halfway, so the sag is the
            // greatest drop below the straight line, in pixels: 72 for the scene's 0.05 of a
            // height of 1440.
            const double s = double(k) / steps;
            const QPointF at = a + (b - a) * s + QPointF(0, sag * 4 * s * (1 - s));
            wire.lineTo(at);
            // Bulbs sit at steps 3, 6 and so on up to 21, seven to a loop. Step 24 is left out
            // because it is the hook itself.
            if (k % 3 == 0 && k < steps)
                bulbs.push_back(at);
        }
    }
    painter.setPen(QPen(QColor(20, 26, 40, 200), 2));
    painter.drawPath(wire);
    painter.setPen(Qt::NoPen);
    for (const QPointF& at : bulbs) {
        // The range has to match the colours above, indices 0 to 4 for five entries. The bulb's
        // centre lies 6 pixels below the wire and its half height is 6, so its top just touches
        // the wire.
        const QColor colour = colours[dice.whole(0, 4)];
        glow(painter, at + QPointF(0, 6), 70, faded(colour, 0.35));
        glow(painter, at + QPointF(0, 6), 18, faded(colour, 0.9));
        painter.setBrush(mix(colour, Qt::white, 0.55));
        painter.drawEllipse(at + QPointF(0, 6), 4, 6);
    }
}

} // namespace

QImage snowmanScene(QSize pixels)
{
    Dice dice(seed);
    const QSizeF size(pixels);
    const double w = size.width();
    const double h = size.height();
    // A new QImage holds undefined pixels, so the sky, which is given the whole picture, has to be
    // painted before anything else.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Blue dusk: deep blue above, the last pink light low over the hills.
    sky(painter, QRectF(0, 0, w, h),
        {{0, QColor(16, 30, 76)}, {0.3, QColor(40, 66, 132)}, {0.48, QColor(108, 126, 186)},
            {0.58, QColor(200, 168, 196)}, {0.64, QColor(236, 190, 180)}});
    stars(painter, dice, QRectF(0, 0, w, h * 0.32), 260, 0.6);
    glow(painter, QPointF(w * 0.7, h * 0.62), w * 0.5, QColor(255, 190, 170, 60), 1.5);

    // Far hills with a dark fringe of pines, then the near slope the snowman stands on.
    paintFarHills(painter, dice, size,
        {w * 0.5, h * 0.56, h * 0.05, h * 0.03, h * 0.07, QColor(120, 130, 186), QColor(70, 80, 136),
            QColor(84, 94, 150)});
    // The haze keeps one colour and gains just opacity downwards, so the feet of the far hills
    // fade while their crests stay clear. It has to come before the middle hill, which stands in
    // front of it.
    sky(painter, QRectF(0, h * 0.52, w, h * 0.1), {{0, QColor(200, 180, 210, 0)}, {1, QColor(200, 180, 210, 110)}});

    const Ridge middle(dice, w * 0.35, 4, 0.45);
    const QPainterPath midHill = crestArea(middle, -10, w + 10, h * 0.63, h * 0.035, h);
    QLinearGradient midSnow(QPointF(0, h * 0.58), QPointF(0, h * 0.75));
    midSnow.setColorAt(0, QColor(190, 196, 232));
    midSnow.setColorAt(1, QColor(130, 146, 200));
    painter.setBrush(midSnow);
    painter.drawPath(midHill);
    // Pines behind the snowman, lit faintly warm on their right.
    const std::pair<double, double> pines[] = {
        {0.08, 0.5}, {0.16, 0.36}, {0.22, 0.28}, {0.58, 0.3}, {0.66, 0.42}, {0.76, 0.56}, {0.87, 0.38}, {0.94, 0.62}};
    std::vector<QPointF> tops;
    for (const auto& [x, tall] : pines) {
        Fir fir;
        // This repeats the height and swing given to crestArea for the middle hill, so the two
        // must be changed together or the pines float or sink. The extra 12 pixels set each foot
        // into the snow.
        fir.base = {w * x, h * 0.63 - h * 0.035 * middle.at(w * x) + 12};
        fir.height = h * tall;
        fir.width = fir.height * 0.42;
        fir.needles = QColor(18, 36, 58);
        fir.lit = QColor(54, 80, 110);
        fir.snow = QColor(228, 234, 250);
        fir.snowShade = QColor(128, 140, 196);
        fir.snowDepth = 0.9;
        fir.light = -1;
        paintFir(painter, dice, fir);
        mound(painter, fir.base, fir.width * 0.45, h * 0.012, QColor(210, 216, 244), QColor(140, 152, 204), -1);
        // The hook for the lights is 0.55 of the way up the tree, not its tip: about 333 pixels
        // above the foot for the pine of height 0.42. The lights pick hooks by index, 3 to 7, so
        // the list of pines must keep its order and at least eight entries.
        tops.push_back(fir.base - QPointF(0, fir.height * 0.55));
    }
    // Lights looped from pine to pine on the right.
    fairyLights(painter, dice, {tops[3], tops[4], tops[5], tops[6], tops[7]}, h * 0.05);

    // The snowman's hill in front: smooth, bright, its crest to the left.
    const Ridge near(dice, w * 0.7, 3, 0.4);
    QPainterPath hill;
    hill.moveTo(-10, h * 0.66);
    // The crest is set every 6 pixels as a height measured downwards. It starts from 0.66 of the
    // picture, is raised by up to 0.03 in a smooth bump around x = 0.33, and falls away on the
    // right to about 0.73 at the edge, with a small ripple from the ridge.
    for (int step = 0; step * 6 <= w + 10; ++step) {
        const double x = step * 6;
        // The max with 0 is needed because a negative number raised to 1.6 is not a number, which
        // would spoil the path left of x = 0.35.
        hill.lineTo(x,
            h * 0.66 + h * 0.07 * std::pow(std::max(0.0, (x - w * 0.35) / (w * 0.65)), 1.6)
                - h * 0.03 * std::exp(-std::pow((x - w * 0.33) / (w * 0.2), 2)) - h * 0.01 * near.at(x));
    }
    hill.lineTo(w + 10, h + 10);
    hill.lineTo(-10, h + 10);
    hill.closeSubpath();
    QLinearGradient hillSnow(QPointF(0, h * 0.62), QPointF(0, h));
    hillSnow.setColorAt(0, QColor(236, 236, 250));
    hillSnow.setColorAt(0.3, QColor(196, 204, 238));
    hillSnow.setColorAt(1, QColor(120, 136, 196));
    painter.setBrush(hillSnow);
    painter.drawPath(hill);
    // Warm light from the lights pooled on the snow below them.
    glow(painter, QPointF(w * 0.76, h * 0.7), w * 0.22, QColor(255, 180, 120, 50), 1.6);
    sparkle(painter, dice, hill, 260, QColor(255, 250, 240, 170));

    const QPointF base(w * 0.36, h * 0.665);
    // The shadow gets a layer of its own so that the blur softens it alone and leaves the hill
    // sharp.
    QImage shadow = layer(pixels);
    {
        // The inner block ends this painter before the blur works on the layer's pixels.
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 60, 130, 150));
        p.drawEllipse(base + QPointF(h * 0.04, -h * 0.005), h * 0.14, h * 0.02);
    }
    blur(shadow, 12);
    lay(painter, shadow);
    snowman(painter, dice, base, h * 0.5);
    // The bottom ball reaches about 0.03 of its size below the base, some 21 pixels here. This
    // snow goes on after the snowman to bury that edge.
    mound(painter, base + QPointF(0, h * 0.007), h * 0.26, h * 0.017, QColor(238, 240, 252), QColor(176, 186, 230), -1);

    // The painter has to let go of the image before the last two passes work on its pixels
    // directly.
    painter.end();
    vignette(image, 0.35);
    grain(image, dice, 2);
    return image;
}

} // namespace nivola::saverpictures
