/*
 * Draws the yeti's pictures in code, arranges them as a tree of layers in a small window, and
 * turns each frame it is given into layer transforms, opacities and a window position. The
 * pictures are painted on first use and shared by the panels. `pose` asks `yetiPosture` for plain
 * numbers, writes them to the layers, repaints, then moves the window. Coordinates run y up from
 * the soles of the feet, so the still picture, the layer tree and the gait share the same offsets,
 * such as feet at 23 and 41 and a trunk 4 above the ground.
 */
#include "visitors/yeti/yeti_panel.h"

#include "core/app_settings.h"
#include "core/settings_mirrors.h"
#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"
#include "visitors/visitor_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::visitors {

namespace {

constexpr double yetiPictureScale = 3;
constexpr QSizeF trunkSize{64, 70};
constexpr double armAnchor = 13.0 / 15.0; // the shoulder, 4 pt below the arm's top
constexpr double blinkPeriod = 2.8;
constexpr double blinkShut = 0.11;
constexpr double blinkSquash = 0.12;
// Floor for the scales of the snowball and the exclamation mark: a scale of 0 has no inverse, so a
// hidden one is shrunk to this and made clear by its opacity.
constexpr double smallestScale = 0.01;

const QColor furShade = rgb(0.5, 0.62, 0.84);
const QColor padBlue = rgb(0.56, 0.72, 1);
const QColor armWhite = rgb(0.95, 0.97, 1);
const QColor ink = rgb(0.16, 0.2, 0.38);
const QColor pupil = rgb(0.09, 0.11, 0.24);
const QColor white = rgb(1, 1, 1);
// Both lie 8.4 from the trunk's middle at x 32, so the face stays symmetrical.
constexpr std::array<double, 2> eyeCentres{23.6, 40.4};

void drawFoot(Canvas& canvas)
{
    canvas.fill(FigurePath::ellipse({1.4, 0.4, 15.2, 9.2}), furShade);
    canvas.fill(FigurePath::ellipse({2.5, 1.5, 13, 7}), padBlue);
}

void drawArm(Canvas& canvas)
{
    canvas.fill(FigurePath::ellipse({1.8, 4.5, 14.4, 22}), furShade);
    canvas.fill(FigurePath::ellipse({3, 5.7, 12, 19.6}), armWhite);
    canvas.fill(FigurePath::ellipse({4.6, 6.2, 8.8, 6.8}), padBlue); // the palm
}

void drawSnowball(Canvas& canvas)
{
    canvas.fill(FigurePath::ellipse({1, 1, 22, 22}), rgb(0.45, 0.53, 0.66, 0.6));
    canvas.fill(FigurePath::ellipse({1.8, 1.8, 20.4, 20.4}), rgb(0.96, 0.975, 1));
    canvas.fill(FigurePath::ellipse({4.5, 10, 10, 10}), white);
}

void drawAxe(Canvas& canvas)
{
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(FigurePath::line({18, 32}, {18, 4}), rgb(0.5, 0.33, 0.18), 3);
    FigurePath head;
    head.moveTo({20, 13});
    head.lineTo({13, 13});
    head.quadTo({7, 14}, {3, 16});
    head.quadTo({0, 8}, {3, 0});
    head.quadTo({7, 3}, {13, 4});
    head.lineTo({20, 4});
    head.close();
    canvas.fill(head, rgb(0.72, 0.77, 0.84));
    // The bright edge repeats the outer curve of the head, (3, 16) through (0, 8) to (3, 0), so a
    // change to one must be made to the other.
    FigurePath edge;
    edge.moveTo({3, 16});
    edge.quadTo({0, 8}, {3, 0});
    edge.lineTo({6, 2});
    edge.quadTo({3.5, 8}, {6, 14});
    edge.close();
    canvas.fill(edge, rgb(0.93, 0.95, 0.98));
}

void drawCarrot(Canvas& canvas)
{
    canvas.fill(FigurePath::rect({0, 3.8, 4, 4.4}), rgb(0.3, 0.68, 0.32));
    canvas.fill(FigurePath::polygon({{3, 10}, {23, 6}, {3, 2}}), rgb(0.96, 0.5, 0.12));
}

void drawBang(Canvas& canvas)
{
    const FigurePath bar = FigurePath::roundedRect({4.6, 10.5, 6.8, 17.5}, 3.2);
    canvas.setLineJoin(Qt::RoundJoin);
    // White goes down first and larger by 1.5 on each side: half of the 3 pt stroke falls outside
    // the bar, and the dot is 10.4 wide against 7.4. Red on top leaves that as the outline.
    canvas.stroke(bar, white, 3);
    canvas.fill(FigurePath::ellipse({2.8, -0.7, 10.4, 10.4}), white);
    const QColor red = rgb(0.96, 0.27, 0.22);
    canvas.fill(bar, red);
    canvas.fill(FigurePath::ellipse({4.3, 0.8, 7.4, 7.4}), red);
}

// One path of a big ellipse, a ring of small circles centred on its rim for the tufts, and three
// more circles for the crown. It serves both as the stroked outline and as the clip for the fur.
FigurePath bodyOutline()
{
    FigurePath body;
    body.addEllipse({8.5, 4, 47, 44});
    constexpr int tufts = 22;
    for (int i = 0; i < tufts; ++i) {
        const double angle = 2 * std::numbers::pi * i / tufts;
        const double radius = i % 2 == 0 ? 3.8 : 3.1;
        // The centre walks the ellipse's own rim, with radii 23.5 and 22 round (32, 26). For i = 0
        // it is (55.5, 26) and the 3.8 radius reaches x 59.3, still inside the 64 pt trunk
        // picture.
        const QPointF centre(32 + 23.5 * std::cos(angle), 26 + 22 * std::sin(angle));
        body.addEllipse({centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius});
    }
    body.addEllipse({23.9, 45.9, 7.2, 7.2});
    body.addEllipse({27.6, 47.1, 8.8, 8.8});
    body.addEllipse({32.9, 45.9, 7.2, 7.2});
    return body;
}

void drawFur(Canvas& canvas)
{
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    // The horns come before the body so that the fur covers their roots at y 44. Each is stroked
    // twice, 7.4 then 5.2 wide, which leaves a darker rim of 1.1 on either side.
    for (const auto& [from, control, to] : {std::array<QPointF, 3>{QPointF(19, 44), {16.5, 46.5}, {15.5, 50.5}},
             std::array<QPointF, 3>{QPointF(45, 44), {47.5, 46.5}, {48.5, 50.5}}}) {
        const FigurePath horn = FigurePath::quadCurve(from, control, to);
        canvas.stroke(horn, rgb(0.74, 0.58, 0.38), 7.4);
        canvas.stroke(horn, rgb(1, 0.89, 0.66), 5.2);
    }

    const FigurePath body = bodyOutline();
    // Stroked before the fill: the gradient then covers the inner half of the line and the seams
    // between the circles, leaving about 1.1 pt of rim outside.
    canvas.stroke(body, furShade, 2.2);
    canvas.save();
    canvas.clip(body);
    // Runs from the top down. The crown reaches y 55.9 and the lowest tuft about 0.4, both beyond
    // the gradient's ends at 54 and 1, so it must extend both ways or those slivers would stay
    // unpainted. The face below spans 13.5 to 40 and fits its gradient without that.
    canvas.drawLinearGradient(
        {{0, white}, {0.6, rgb(0.96, 0.98, 1)}, {1, rgb(0.82, 0.88, 0.99)}}, {{0, 54}, {0, 1}}, GradientExtend::both);
    canvas.restore();

    FigurePath face;
    face.addEllipse({14.5, 13.5, 35, 25});
    face.addEllipse({15.5, 21, 19, 19});
    face.addEllipse({29.5, 21, 19, 19});
    canvas.save();
    canvas.clip(face);
    canvas.drawLinearGradient({{0, rgb(0.76, 0.87, 1)}, {1, rgb(0.63, 0.78, 1)}}, {{0, 40}, {0, 13}});
    canvas.restore();

    const QColor cheek = rgb(1, 0.56, 0.68, 0.85);
    canvas.fill(FigurePath::ellipse({15.1, 20.3, 7.4, 4.6}), cheek);
    canvas.fill(FigurePath::ellipse({41.5, 20.3, 7.4, 4.6}), cheek);

    FigurePath mouth;
    mouth.moveTo({28.6, 21.8});
    mouth.quadTo({30.2, 19.2}, {32, 21.2});
    mouth.quadTo({33.8, 19.2}, {35.4, 21.8});
    canvas.stroke(mouth, ink, 1.3);
    canvas.fill(FigurePath::polygon({{33.2, 20.2}, {35.4, 20.9}, {34.8, 18.1}}), white); // the fang
}

void drawOpenEyes(Canvas& canvas)
{
    for (const double x : eyeCentres) {
        canvas.fill(FigurePath::ellipse({x - 5, 22.4, 10, 11.2}), pupil);
        canvas.fill(FigurePath::ellipse({x - 0.5, 28, 4.2, 4.6}), white);
        canvas.fill(FigurePath::ellipse({x - 2.6, 24.9, 2, 2}), rgb(1, 1, 1, 0.9));
    }
}

void drawHappyEyes(Canvas& canvas)
{
    canvas.setLineCap(Qt::RoundCap);
    for (const double x : eyeCentres)
        canvas.stroke(FigurePath::quadCurve({x - 4.4, 26.4}, {x, 33}, {x + 4.4, 26.4}), pupil, 2.1);
}

void drawWorriedEyes(Canvas& canvas)
{
    drawOpenEyes(canvas);
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(FigurePath::line({19.6, 35}, {26.6, 37.2}), ink, 1.5); // the inner ends raised
    canvas.stroke(FigurePath::line({44.4, 35}, {37.4, 37.2}), ink, 1.5);
    canvas.fill(FigurePath::ellipse({18, 21, 2.8, 4}), rgb(0.5, 0.78, 1, 0.95)); // a drop
}

// The draw functions work in points; the canvas multiplies by three, so the 64 × 70 trunk becomes
// 192 × 210 pixels.
template <typename Draw>
QImage drawn(QSizeF size, Draw draw)
{
    Canvas canvas(size, yetiPictureScale);
    draw(canvas);
    return canvas.takeImage();
}

struct YetiPictures {
    QImage foot = drawn({18, 10}, drawFoot);
    QImage arm = drawn({18, 30}, drawArm);
    QImage snowball = drawn({24, 24}, drawSnowball);
    QImage axe = drawn({28, 36}, drawAxe);
    QImage carrot = drawn({24, 12}, drawCarrot);
    QImage bang = drawn({16, 30}, drawBang);
    QImage fur = drawn(trunkSize, drawFur);
};

// Drawn once for every panel.
const YetiPictures& yetiPictures()
{
    // Built at the first call rather than at program start, when the colours above might not be
    // set up yet.
    static const YetiPictures shared;
    return shared;
}

// Paints by hand what the constructor builds from layers, in the same back-to-front order. An arm
// at (1, -2) is where the layer's shoulder anchor (9, 26) lands on (10, 24), so moving a part in
// one place means moving it in the other.
QImage stillPicture()
{
    const YetiPictures& look = yetiPictures();
    Canvas canvas(QSizeF(64, 76), yetiPictureScale);
    canvas.drawImage({23 - 9, 0, 18, 10}, look.foot);
    canvas.drawImage({41 - 9, 0, 18, 10}, look.foot);
    canvas.translate(0, 4);
    canvas.drawImage({1, -2, 18, 30}, look.arm); // the back arm
    canvas.drawImage({{0, 0}, trunkSize}, look.fur);
    canvas.drawImage({{0, 0}, trunkSize}, YetiPanel::eyeImages()[0]);
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(FigurePath::line({19.1, 37.6}, {27.1, 34}), ink, 2); // angry brows
    canvas.stroke(FigurePath::line({44.9, 37.6}, {36.9, 34}), ink, 2);
    canvas.drawImage({45, -2, 18, 30}, look.arm); // the front arm
    // Still inside the 4 pt shift above, so this is relative to the trunk. The ball shrinks from
    // 24 to 14 pt and sits 2 pt in from the arm picture's corner.
    canvas.translate(45 + 2, -2 + 2);
    canvas.scale(7.0 / 12.0, 7.0 / 12.0);
    canvas.drawImage({0, 0, 24, 24}, look.snowball);
    return canvas.takeImage();
}

// Springs up from nothing, a little past its size and back, in 0.16 s.
double pop(double seconds)
{
    // `v` runs from -1 to 0, giving 1 - 2.7 + 1.7 = 0 at the start and 1 from 0.16 s on. In
    // between it peaks near 1.1 at about 0.09 s.
    const double v = std::clamp(seconds / 0.16, 0.0, 1.0) - 1;
    return 1 + 2.7 * v * v * v + 1.7 * v * v;
}

// `position` is where the anchor point lands in the parent, not the layer's corner; the anchor is
// also the point that transforms turn and scale about. A null picture leaves the layer as a bare
// container.
std::unique_ptr<Layer> layer(QSizeF size, QPointF anchor, QPointF position, const QImage& contents = {})
{
    auto made = std::make_unique<Layer>();
    made->setBounds({{0, 0}, size});
    made->setAnchorPoint(anchor);
    made->setPosition(position);
    if (!contents.isNull())
        made->setContents(contents);
    return made;
}

} // namespace

// A pure function of its arguments, so equal inputs give equal postures. The braces fill the
// fields in declaration order: tilt, front arm, back arm, squash, ball, mark, hop.
YetiPosture yetiPosture(const YetiPose& pose, double stride, double now)
{
    using Kind = YetiPose::Kind;
    // `pose` divides by the same 13 to place the feet, so both must change together to keep arms
    // and feet in step. A full cycle takes 2π × 13, about 82 points of walking.
    const double phi = stride / 13;
    const double e = pose.value;
    switch (pose.kind) {
    case Kind::stand:
        return {0, 0.18, 0.04 * std::sin(2 * now) - 0.18, 1 + 0.02 * std::sin(3 * now), 0, 0, 0};
    case Kind::walk:
        return {0.05 * std::sin(phi / 2) - 0.14, 0.7 * std::sin(phi) + 0.8, 0.7 * std::sin(phi) - 0.8, 1, 0, 0, 0};
    case Kind::cheer: {
        const double wave = 0.25 * std::sin(16 * now);
        return {0, 2.7 + wave, wave - 2.7, 1, 0, 0, 9 * std::abs(std::sin(9 * now))};
    }
    case Kind::shrug:
        return {0.07 * std::sin(15 * now), 0.05, -0.05, 0.95, 0, 0, 0};
    case Kind::peek:
        // One hop only: the sine comes back to zero at π / 10.5, about 0.299 s, so the cut at 0.3
        // s falls where the yeti has landed and shows no jump. The top, 8 points, is at 0.15 s.
        return {0, 2.4, -2.4, 1, 0, pop(e), e < 0.3 ? 8 * std::abs(std::sin(10.5 * e)) : 0};
    case Kind::scoop:
        return {0, 0.85, -0.85, 0.86, std::clamp(e, 0.0, 1.0), 0, 0};
    case Kind::raise: {
        const double w = smooth(e);
        // At full weight the front arm stands at 0.85 + 2.6 = 3.45, the angle `fling` starts from;
        // keep the two equal or the arm jumps between the poses. `fling` has ball 0, so the
        // snowball leaves the hand in its first frame.
        return {0.12 * w, 0.85 + 2.6 * w, -0.5, 1, 1, 0, 0};
    }
    case Kind::fling:
        return {-0.18 * (1 - smooth(e / 0.3)), 3.45 - 2.55 * smooth(e / 0.14), -0.5, 1, 0, 0, 0};
    case Kind::hurt: {
        const double l = smooth(e / 0.4);
        // A half sine that is zero at both 0.4 s and 0.7 s, so it joins the finished fall
        // smoothly. At 0.55 s it lifts the tilt from 1.5 to 1.38 radians, a small bounce.
        const double wobble = e > 0.4 && e < 0.7 ? 0.12 * std::sin((e - 0.4) / 0.3 * std::numbers::pi) : 0;
        return {1.5 * l - wobble, 0.9 + 1.6 * l, -0.9 - 1.6 * l, 1 - 0.08 * l, 0, e < 0.35 ? pop(e) : 0, 0};
    }
    }
    // Reached only by a value outside the enum, since each kind returns above; it gives the
    // neutral posture with squash 1.
    return {};
}

const std::array<QImage, 3>& YetiPanel::eyeImages()
{
    // The order is the index that `pose` picks by, and the constructor starts with entry 0.
    static const std::array<QImage, 3> faces{
        drawn(trunkSize, drawOpenEyes), drawn(trunkSize, drawHappyEyes), drawn(trunkSize, drawWorriedEyes)};
    return faces;
}

const QImage& YetiPanel::picture()
{
    static const QImage still = stillPicture();
    return still;
}

// `m_tree` is declared before `m_panel` and so is already built when passed here. The first level
// comes from `currentThingsBehindWindows`, later ones from the signal connected below. Sublayers
// are added back to front: the back arm before the fur, the front arm after the face and the
// carrot.
YetiPanel::YetiPanel(const FigureWindow::Services& services, const CoordinateSpace& space, const AppSettings* settings)
    : m_panel(m_tree, services, space, FigurePlace::ground, currentThingsBehindWindows)
{
    const YetiPictures& look = yetiPictures();
    m_tree.root().setBounds({{0, 0}, size});
    Layers& l = m_layers;
    // Anchored at the bottom centre, 3.96 above the window's lower edge; `pose` subtracts the same
    // 3.96 when it places the window. Scaling by 0.66 and tilting therefore happen about the foot
    // point.
    l.figure = &m_tree.root().addSublayer(layer({64, 74}, {0.5, 0}, {size.width() / 2, 3.96}));
    l.leftFoot = &l.figure->addSublayer(layer({18, 10}, {0.5, 0}, {23, 0}, look.foot));
    l.rightFoot = &l.figure->addSublayer(layer({18, 10}, {0.5, 0}, {41, 0}, look.foot));
    l.trunk = &l.figure->addSublayer(layer(trunkSize, {0.5, 0}, {32, 4}));
    l.backArm = &l.trunk->addSublayer(layer({18, 30}, {0.5, armAnchor}, {10, 24}, look.arm));
    auto fur = std::make_unique<Layer>();
    fur->setFrame({{0, 0}, trunkSize});
    fur->setContents(look.fur);
    l.fur = &l.trunk->addSublayer(std::move(fur));
    // The anchor is at 0.4 × 70 = 28, the height of the eyes' centres, so a blink closes them
    // towards their middle instead of sliding them down the face.
    l.eyes = &l.trunk->addSublayer(layer(trunkSize, {0.5, 0.4}, {32, 28}, eyeImages()[0]));
    auto carrot = std::make_unique<Layer>();
    carrot->setFrame({33, 16.5, 18, 9});
    carrot->setContents(look.carrot);
    l.carrot = &l.trunk->addSublayer(std::move(carrot));
    l.frontArm = &l.trunk->addSublayer(layer({18, 30}, {0.5, armAnchor}, {54, 24}, look.arm));
    // The ball and the axe are children of the front arm, so they swing with it without any sums
    // of their own.
    l.snowball = &l.frontArm->addSublayer(layer({24, 24}, {0.5, 0.5}, {9, 5}, look.snowball));
    // The anchor is (18, 32) in the axe's picture, the end of its handle, which is pinned to the
    // hand at (9, 6).
    l.axe = &l.frontArm->addSublayer(layer({28, 36}, {9.0 / 14.0, 8.0 / 9.0}, {9, 6}, look.axe));
    // A child of the figure, not of the trunk, so the squash leaves it alone. It grows upwards
    // from y 66; at the 1.1 overshoot its top is at 99 × 0.66 + 3.96, about 69.3, inside the
    // window's 73.92.
    l.bang = &l.figure->addSublayer(layer({16, 30}, {0.5, 0}, {32, 66}, look.bang));
    for (Layer* hidden : {l.snowball, l.axe, l.carrot, l.bang})
        hidden->setOpacity(0);

    if (settings) {
        // The connection has no receiver object that Qt could watch, so its handle is kept for the
        // destructor. Without settings the handle stays empty.
        m_level = QObject::connect(
            settings, &AppSettings::thingsBehindWindowsChanged, [this](bool behind) { applyLevel(behind); });
    }
}

YetiPanel::~YetiPanel()
{
    // The lambda holds `this`; were it left connected, a later change of the setting would call
    // into a destroyed panel.
    QObject::disconnect(m_level);
}

void YetiPanel::applyLevel(bool thingsBehindWindows)
{
    m_panel.setPlace(FigurePlace::ground, thingsBehindWindows);
}

void YetiPanel::moveTo(QPointF origin)
{
    // `m_origin` is empty until the first call, so that one goes through even for (0, 0).
    if (m_origin == origin)
        return;
    m_origin = origin;
    m_panel.moveTo(origin);
}

void YetiPanel::setAlpha(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    m_tree.root().setOpacity(alpha);
}

void YetiPanel::commit()
{
    m_panel.commit();
}

// Raises again on each call, even when visible, unlike `orderOut`, which does nothing the second
// time.
void YetiPanel::orderFront()
{
    m_visible = true;
    m_panel.show();
    m_panel.raise();
}

void YetiPanel::orderOut()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_panel.window().hide();
}

// Writes the whole state of the moving layers each time, so no frame depends on the one before.
// Only the face, the opacity and the origin are compared with stored values to spare work.
void YetiPanel::pose(const Frame& frame)
{
    using Kind = YetiPose::Kind;
    const YetiPosture posture = yetiPosture(frame.pose, frame.stride, frame.now);
    const double phi = frame.stride / 13;
    const Layers& l = m_layers;

    double alpha = frame.shown ? 1 : 0;
    if (frame.pose.kind == Kind::hurt) // fades out from 1.7 s to 2.3 s after the hit
        alpha *= std::clamp(1 - (frame.pose.value - 1.7) / 0.6, 0.0, 1.0);
    setAlpha(alpha);

    QTransform figure;
    figure.scale(frame.way * figureScale, figureScale);
    figure.rotateRadians(posture.tilt); // turned before it is mirrored, so a left-facing yeti tilts mirrored
    l.figure->setTransform(figure);
    l.trunk->setPosition({32, frame.moving ? 4 + 2.5 * std::abs(std::sin(phi)) : 4});
    // The trunk widens by half of what it loses in height: squash 0.86 gives a width of 1.07. Its
    // anchor is at the bottom, so it sinks towards the feet.
    l.trunk->setTransform(QTransform::fromScale(1 + (1 - posture.squash) / 2, posture.squash));
    l.frontArm->setTransform(turned(posture.frontArm));
    l.backArm->setTransform(turned(posture.backArm));
    if (frame.moving) {
        // The feet move in opposite phase and only one lifts at a time. At phi = π/2 the left is
        // at (23, 5) in mid-step while the right is flat at (41, 0).
        l.leftFoot->setPosition({23 + 3 * std::cos(phi), 5 * std::max(std::sin(phi), 0.0)});
        l.rightFoot->setPosition({41 - 3 * std::cos(phi), 5 * std::max(-std::sin(phi), 0.0)});
    } else {
        // Layers keep their last position, so without this a yeti that stops in mid-step would
        // stand with a foot in the air.
        l.leftFoot->setPosition({23, 0});
        l.rightFoot->setPosition({41, 0});
    }
    const double ball = std::max(posture.ball, smallestScale);
    l.snowball->setOpacity(posture.ball > 0 && !frame.axe ? 1 : 0);
    l.snowball->setTransform(QTransform::fromScale(ball, ball));
    l.axe->setOpacity(frame.axe ? 1 : 0);
    l.carrot->setOpacity(frame.stole ? 1 : 0);
    const double mark = std::max(posture.mark, smallestScale);
    l.bang->setOpacity(posture.mark > 0 ? 1 : 0);
    // The figure is already mirrored by `way`; mirroring the mark again cancels that, so it shows
    // the same way round on either side.
    l.bang->setTransform(QTransform::fromScale(frame.way * mark, mark));

    const int eyes = frame.pose.kind == Kind::cheer                       ? 1
        : frame.pose.kind == Kind::shrug || frame.pose.kind == Kind::hurt ? 2
                                                                          : 0;
    // `m_eyes` knows only the changes made here. Whoever swaps the face through `layers()` must
    // not count on this test to notice it.
    if (eyes != m_eyes) {
        m_eyes = eyes;
        l.eyes->setContents(eyeImages()[std::size_t(eyes)]);
    }
    // Only the open eyes blink. At `now` = 5.65 the remainder is 0.05, under 0.11, so they are
    // shut.
    const bool blinking = eyes == 0 && std::fmod(frame.now, blinkPeriod) < blinkShut;
    l.eyes->setTransform(QTransform::fromScale(1, blinking ? blinkSquash : 1));

    commit();
    // Puts the figure's bottom centre on the foot point: foot (500, 100) without a hop gives the
    // origin (453.8, 96.04). The hop moves the window itself, so it counts in full screen points,
    // not scaled by 0.66.
    moveTo({frame.foot.x() - size.width() / 2, frame.foot.y() + posture.hop - 3.96});
}

} // namespace nivola::visitors
