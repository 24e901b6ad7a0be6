/*
 * Shows one placed decoration as a tree of layers and turns pointer events into moving, resizing,
 * turning, reshaping or removing it. Layers are built once; redraw renders their pictures and
 * arrange places them, while tick plays the animations for the time it is given. A gesture keeps
 * its starting state from press to release, changes the zoom, turn or wire as the pointer moves,
 * and resizes the panel to match. Callbacks report the outcome to the owner. Coordinates run with
 * y up, in the view's own points or in global ones.
 */
#include "decorations/decoration_view.h"

#include "core/random_source.h"
#include "decorations/decoration_panel.h"
#include "decorations/decoration_part.h"
#include "decorations/layer.h"
#include "kit/figure/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::decorations {

namespace {

using Motion = DecorationPart::Motion;

// The channels a part's motion plays.
enum Channel { opacity, scaleX, scaleY, rotation, moveX, moveY };

// These indexes must match GripSide's values, because the loops over the grips cast their index to
// GripSide.
constexpr int leftGrip = 0;
constexpr int middleGrip = 2;
constexpr int cornerGrip = 3;
constexpr int turnGrip = 4;
constexpr double gripSide = 12;
constexpr double turnGripSide = 18;
constexpr double maskAlpha = 61; // of 255: where a decoration counts as drawn
constexpr int maskReach = 3; // points around the pointer looked at
constexpr double zoomStep = 0.004; // smaller resizes are not shown
constexpr double popFrom = 0.2;
constexpr double shrunkScale = 0.1;
constexpr double popStiffness = 220;
constexpr double popDamping = 9;
// The phase counts in cycles, so each track multiplies it by its own length and decorations placed
// together do not move in step.
constexpr double phaseRange = 2;

// The rock: one damped swing in the first 42 % of a long cycle.
const std::vector<double> rockShape{0, 1, -0.75, 0.45, -0.2, 0, 0};
const std::vector<double> rockTimes{0, 0.08, 0.17, 0.26, 0.34, 0.42, 1};
constexpr double shortestRock = 11;
constexpr double longestRock = 17;

constexpr double blinkCycle = 1.8;
constexpr double sparkCycle = 1.6;

const QColor buttonColour = QColor::fromRgbF(0.1F, 0.1F, 0.14F, 0.82F);
const QColor gripFill = QColor::fromRgbF(1, 1, 1, 0.95F);
const QColor gripEdge = QColor::fromRgbF(0.1F, 0.24F, 0.14F);

// Makes an endless track. Its begin time stays 0 until buildLayers sets it to the moment the view
// was made.
KeyframeTrack track(std::vector<double> values, double duration, double offset, std::vector<double> keyTimes = {})
{
    return {.values = std::move(values),
        .keyTimes = std::move(keyTimes),
        .curves = {},
        .duration = duration,
        .repeatCount = KeyframeTrack::forever,
        .timeOffset = offset,
        .beginTime = 0};
}

// The tracks of one part's motion, each under the channel it plays.
std::vector<std::pair<int, KeyframeTrack>> motionTracks(const Motion& motion, double phase)
{
    // `seconds` means different things by kind: glow takes it as the cycle's length, blink, blaze
    // and spark add it to the offset so that parts run apart, and flicker and steam do not use it.
    const double v = motion.seconds;
    switch (motion.kind) {
    case Motion::Kind::blink:
        // With phase 0.5 and 0.3 seconds the offset is 0.9 + 0.3 = 1.2 seconds, two thirds through
        // the cycle and so in the dim stretch between 0.5 and 0.92.
        return {{opacity, track({1, 1, 0.12, 0.12, 1}, blinkCycle, blinkCycle * phase + v, {0, 0.42, 0.5, 0.92, 1})}};
    case Motion::Kind::glow:
        return {{opacity, track({0.65, 1, 0.75, 0.95, 0.65}, v, v * phase)}};
    case Motion::Kind::blaze:
        // The three lengths differ so that the flame does not visibly loop: 0.8, 0.65 and 1.3
        // seconds come together again only after 10.4.
        return {{scaleY, track({1, 1.14, 0.9, 1.08, 0.94, 1}, 0.8, 0.8 * phase + v)},
            {scaleX, track({1, 0.9, 1.06, 0.95, 1}, 0.65, 0.65 * phase + v)},
            {rotation, track({0, 0.06, -0.05, 0.04, -0.03, 0}, 1.3, 1.3 * phase + v)}};
    case Motion::Kind::spark:
        // All three channels need the same length and offset: the jump from 40 back to -14 then
        // falls where the opacity is 0 and is not seen.
        return {{opacity, track({0, 1, 0.8, 0}, sparkCycle, sparkCycle * phase + v)},
            {moveY, track({-14, 40}, sparkCycle, sparkCycle * phase + v)},
            {moveX, track({0, 4, -3, 2}, sparkCycle, sparkCycle * phase + v)}};
    case Motion::Kind::flicker:
        return {{scaleY, track({1, 1.1, 0.93, 1.06, 0.96, 1}, 1.1, 1.1 * phase)},
            {scaleX, track({1, 0.93, 1.04, 0.97, 1}, 0.9, 0.9 * phase)},
            {rotation, track({0, 0.05, -0.04, 0.03, -0.02, 0}, 1.7, 1.7 * phase)}};
    case Motion::Kind::steam:
        // Here too the opacity is 0 at both ends, which hides the jump from 5 back to -2.
        return {{opacity, track({0, 0.9, 0}, 2.8, 2.8 * phase)}, {moveY, track({-2, 5}, 2.8, 2.8 * phase)}};
    }
    return {};
}

// The close button's cross, white on the button's own background.
QImage crossPicture(double scale)
{
    const int side = int(std::ceil(DecorationView::buttonSide * scale));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so the coordinates below are points whatever the scale.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(12, 12));
    painter.drawLine(QPointF(12, 6), QPointF(6, 12));
    return image;
}

// The turn grip's arrow, 10 points across inside its 3.5 point inset.
QImage turnArrowPicture(double scale)
{
    QImage image(int(std::ceil(turnGripSide * scale)), int(std::ceil(turnGripSide * scale)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    drawTurnArrow(painter, QRectF(4, 4, 10, 10), gripEdge);
    return image;
}

} // namespace

// Draws a ring with an arrowhead, all in shares of the box's width, so the box should be square.
// The head's tip stands 14 % above the box, and callers need to leave room for it: 1.4 points for
// a box of 10.
void drawTurnArrow(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = box.width();
    const QRectF ring = box.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05);
    painter.setPen(QPen(colour, side * 0.16, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree. The 280 degrees leave a gap of 80 at the
    // upper right, where the head sits.
    painter.drawArc(ring, 100 * 16, 280 * 16); // y down: from the top, round the right
    QPainterPath head;
    head.moveTo(box.left() + side * 0.59, box.top() - side * 0.14);
    head.lineTo(box.left() + side * 0.84, box.top() + side * 0.06);
    head.lineTo(box.left() + side * 0.56, box.top() + side * 0.24);
    head.closeSubpath();
    painter.fillPath(head, colour);
    painter.restore();
}

// Lights take only the wire and everything else only the zoom and turn; the values that do not
// apply are dropped. Without a wire, lights get the default Stretch.
DecorationView::DecorationView(Decoration kind, std::optional<Stretch> wire, double zoom, double turn,
    double renderScale, RandomSource& random, double now)
    : m_kind(kind)
    , m_renderScale(renderScale)
{
    if (kind == Decoration::lights) {
        if (wire)
            m_wire = wire->clamped();
    } else {
        m_zoom = std::clamp(zoom, decorationGestures::minZoom, decorationGestures::maxZoom);
        m_turn = decorationGestures::normalizedTurn(turn);
    }
    // Must come before buildLayers, which works the phase into the tracks.
    m_phase = random.uniform(0, phaseRange);
    buildLayers(random, now);
    redraw();
}

QSizeF DecorationView::outerSize() const
{
    return decorationGestures::outerSize(decorationCanvasSize(m_kind, m_wire), m_zoom, m_turn);
}

// Nests the layers by what moves them: the rig carries zoom, turn and hover growth, the sway
// inside it carries the rock, and the parts inside that play their own motion. The button and
// grips hang from the root, so they neither grow nor turn with the picture. The tree owns the
// layers; the members only point at them.
void DecorationView::buildLayers(RandomSource& random, double now)
{
    Layer& root = m_tree.root();
    m_rig = &root.addSublayer(std::make_unique<Layer>());
    m_sway = &m_rig->addSublayer(std::make_unique<Layer>());

    const std::vector<DecorationPart> parts = decorationParts(m_kind, m_wire);
    // The part is remembered by its index, and redraw looks it up in a fresh list. A kind's list
    // must therefore keep its length and order whatever the wire's shape.
    for (int i = 0; i < int(parts.size()); ++i)
        m_moving.push_back({i, nullptr, motionTracks(parts[std::size_t(i)].motion, m_phase), {}});
    // Sublayers stack in the order they are added, hence two passes with the body between them. A
    // part still without a layer in the second pass belongs in front.
    for (PartLayer& moving : m_moving) {
        if (parts[std::size_t(moving.part)].behind)
            moving.layer = &m_sway->addSublayer(std::make_unique<Layer>());
    }
    m_base = &m_sway->addSublayer(std::make_unique<Layer>());
    for (PartLayer& moving : m_moving) {
        if (!moving.layer)
            moving.layer = &m_sway->addSublayer(std::make_unique<Layer>());
    }

    const double amplitude = decorationPivot(m_kind, m_wire).amplitude;
    // A decoration with no amplitude gets no rock at all, and tick then leaves its sway layer
    // alone.
    if (amplitude != 0) {
        std::vector<double> values;
        values.reserve(rockShape.size());
        for (double share : rockShape)
            values.push_back(share * amplitude);
        const double duration = random.uniform(shortestRock, longestRock);
        // The random offset starts the cycle anywhere, so a new decoration may rest for a while
        // before it rocks.
        KeyframeTrack rock = track(values, duration, random.uniform(0, duration), rockTimes);
        rock.curves = {TimingCurve::easeInEaseOut()};
        rock.beginTime = now;
        m_rock = rock;
    }
    for (PartLayer& moving : m_moving) {
        for (auto& [channel, partTrack] : moving.tracks)
            partTrack.beginTime = now;
    }

    m_button = &root.addSublayer(std::make_unique<Layer>());
    for (Layer*& grip : m_grips)
        grip = &root.addSublayer(std::make_unique<Layer>());
    styleHandles();
}

// Needed once only, as the handles keep their size and render scale through every zoom. They start
// invisible and showHover fades them in.
void DecorationView::styleHandles()
{
    m_button->setBounds(QRectF(0, 0, buttonSide, buttonSide));
    m_button->setCornerRadius(buttonSide / 2);
    m_button->setBackgroundColor(buttonColour);
    m_button->setBorder(QColor::fromRgbF(1, 1, 1, 0.9F), 1.5);
    m_button->setContents(crossPicture(m_renderScale));
    m_button->setOpacity(0);
    for (int i = 0; i < gripCount; ++i) {
        const double side = i == turnGrip ? turnGripSide : gripSide;
        Layer& grip = *m_grips[std::size_t(i)];
        grip.setBounds(QRectF(0, 0, side, side));
        grip.setCornerRadius(side / 2);
        grip.setBackgroundColor(gripFill);
        grip.setBorder(gripEdge, 2);
        grip.setOpacity(0);
    }
    m_grips[turnGrip]->setContents(turnArrowPicture(m_renderScale));
}

Stretch DecorationView::shape() const
{
    return m_wire.value_or(Stretch{});
}

// Height of the wire's left end above the bottom of the natural box. If the wire sags to 30 below
// that end, the end stands at roomBelow + 30, which keeps roomBelow free under the lowest point.
double DecorationView::wireBase() const
{
    const Stretch wire = shape();
    return Stretch::roomBelow - sagRange(wire.dip, wire.rise).low;
}

// Maps a point of the zoomed, unturned canvas into the view by turning it about the canvas's
// centre, which lies at the view's centre. At a quarter turn, a point 10 to the right of the
// centre lands 10 above it.
QPointF DecorationView::handle(QPointF onCanvas) const
{
    const QSizeF canvas = decorationCanvasSize(m_kind, m_wire) * m_zoom;
    const QSizeF outer = outerSize();
    const double dx = onCanvas.x() - canvas.width() / 2;
    const double dy = onCanvas.y() - canvas.height() / 2;
    const double c = std::cos(m_turn);
    const double s = std::sin(m_turn);
    return {outer.width() / 2 + dx * c - dy * s, outer.height() / 2 + dx * s + dy * c};
}

QPointF DecorationView::gripPosition(GripSide side) const
{
    const double z = m_zoom;
    const QSizeF natural = decorationSize(m_kind, m_wire);
    const QSizeF zoomed = decorationCanvasSize(m_kind, m_wire) * z;
    const Stretch wire = shape();
    const double y0 = wireBase();
    switch (side) {
    case GripSide::left:
        return handle({16 * z, (y0 + 13) * z});
    case GripSide::right:
        return handle({(natural.width() + 8) * z, (y0 + wire.rise + 13) * z});
    case GripSide::middle: {
        const QPointF start(6, y0);
        const QPointF control(wire.length / 2 + wire.shift, y0 + wire.rise / 2 - 2 * wire.dip);
        const QPointF end(wire.length - 6, y0 + wire.rise);
        const QPointF margin(decorationMargin, decorationMargin);
        // The weights give a quadratic curve's point halfway along. The doubled dip in the control
        // point makes that point hang exactly `dip` below the middle of the straight line between
        // the ends: with dip 40 and rise 0 it is at y0 - 40.
        return handle((0.25 * start + 0.5 * control + 0.25 * end + margin) * z);
    }
    case GripSide::corner:
        // The limits keep the grip 7 points inside the canvas when it is small: at zoom 0.5 the
        // height 12 × z would be 6, so 7 is used.
        return handle({std::min(zoomed.width() - 7, (natural.width() + 12) * z), std::max(7.0, 12 * z)});
    case GripSide::turn:
        return handle({std::max(9.0, 12 * z), std::min(zoomed.height() - 9, (natural.height() + 12) * z)});
    }
    return {};
}

// Lights show the three wire grips, indexes 0 to 2; other kinds show the corner and turn grips.
bool DecorationView::inGripSet(int index) const
{
    return m_kind == Decoration::lights ? index <= middleGrip : index >= cornerGrip;
}

// The scale the rig rests at. Hover growth is left out while resizing, so that the picture's size
// follows the pointer exactly.
double DecorationView::rigScale() const
{
    const bool grown = m_hovered && m_kind != Decoration::lights && !m_sizing;
    return grown ? m_zoom * hoverGrowth : m_zoom;
}

// An even scale and a rotation, nothing else. Other methods rely on this to get the scale back as
// the square root of the determinant.
QTransform DecorationView::rigTransform(double scale) const
{
    return QTransform().rotateRadians(m_turn).scale(scale, scale);
}

// Renders all pictures again and then arranges. It is needed when the wire changes, or when a zoom
// has settled; a turn needs only arrange.
void DecorationView::redraw()
{
    const QSizeF canvas = decorationCanvasSize(m_kind, m_wire);
    // Rendering at the zoomed scale keeps the picture sharp, since the layers hold unzoomed bounds
    // that the rig enlarges.
    const double scale = m_renderScale * m_zoom;
    const DecorationPivot pivot = decorationPivot(m_kind, m_wire);
    const std::vector<DecorationPart> parts = decorationParts(m_kind, m_wire);
    const QRectF bounds(QPointF(0, 0), canvas);
    const QPointF margin(decorationMargin, decorationMargin);
    const auto anchorAt = [&](QPointF point) {
        return QPointF((point.x() + margin.x()) / canvas.width(), (point.y() + margin.y()) / canvas.height());
    };

    m_rig->setBounds(bounds);
    m_sway->setBounds(bounds);
    // Anchor and position name the same point, one as a share of the canvas and the other in
    // points. The layer thus stays in place but rotates about that point.
    m_sway->setAnchorPoint(anchorAt(pivot.point));
    m_sway->setPosition(pivot.point + margin);
    m_base->setFrame(bounds);
    m_base->setContents(decorationBodyImage(m_kind, m_wire, scale));
    for (PartLayer& moving : m_moving) {
        const DecorationPart& part = parts[std::size_t(moving.part)];
        moving.layer->setBounds(bounds);
        moving.layer->setAnchorPoint(anchorAt(part.anchor));
        moving.layer->setPosition(part.anchor + margin);
        moving.layer->setContents(decorationPartImage(part, m_kind, m_wire, scale));
    }
    m_swayExtent = m_base->drawnExtent();
    for (const PartLayer& moving : m_moving)
        m_swayExtent = m_swayExtent.united(moving.layer->drawnExtent());
    // The mask belongs to the old shape; hits makes a new one when it is next asked.
    m_mask.reset();
    arrange();
}

// Places the rig, button and grips for the present zoom, turn and wire without rendering anything,
// which makes it cheap enough for each step of a drag.
void DecorationView::arrange()
{
    const QSizeF outer = outerSize();
    const double z = m_zoom;
    m_tree.root().setBounds(QRectF(QPointF(0, 0), outer));
    m_rig->setPosition(QPointF(outer.width() / 2, outer.height() / 2));
    // A running animation sets the transform itself in tick, and setting it here would make the
    // picture jump.
    if (!m_pop && !m_shrink && !m_hoverScale)
        m_rig->setTransform(rigTransform(rigScale()));

    QPointF buttonCentre;
    if (m_kind == Decoration::lights) {
        const double y0 = wireBase();
        // Lights have their button 6 points, before zoom, above the middle of the line between the
        // wire's ends.
        buttonCentre = {outer.width() / 2, ((y0 + y0 + shape().rise) / 2 + decorationMargin + 6) * z};
    } else {
        const QSizeF natural = decorationSize(m_kind, m_wire);
        const QSizeF zoomed = decorationCanvasSize(m_kind, m_wire) * z;
        buttonCentre = handle({std::min(zoomed.width() - 10, (natural.width() + 10) * z),
            std::min(zoomed.height() - 10, (natural.height() + 10) * z)});
    }
    m_buttonFrame = QRectF(buttonCentre - QPointF(buttonSide / 2, buttonSide / 2), QSizeF(buttonSide, buttonSide));
    m_button->setFrame(m_buttonFrame);
    for (int i = 0; i < gripCount; ++i)
        m_grips[std::size_t(i)]->setPosition(gripPosition(GripSide(i)));
}

// Undoes the turn and zoom to find the canvas point under the pointer, then looks at nine mask
// points around it. The hover growth is not counted. The reach is in canvas points, so 3 of them
// cover 6 on screen at zoom 2.
bool DecorationView::hits(QPointF point)
{
    // Made on first use, because drawing a mask costs a whole picture and many redraws are never
    // followed by a hit test.
    if (!m_mask)
        m_mask = decorationMask(m_kind, m_wire);
    const QSizeF canvas = decorationCanvasSize(m_kind, m_wire);
    const QSizeF outer = outerSize();
    const double vx = point.x() - outer.width() / 2;
    const double vy = point.y() - outer.height() / 2;
    const double c = std::cos(m_turn);
    const double s = std::sin(m_turn);
    const double mx = std::trunc((c * vx + s * vy) / m_zoom + canvas.width() / 2);
    const double my = std::trunc((c * vy - s * vx) / m_zoom + canvas.height() / 2);
    for (int i = -maskReach; i <= maskReach; i += maskReach) {
        for (int j = -maskReach; j <= maskReach; j += maskReach) {
            if (m_mask->at(mx + i, my + j) >= maskAlpha)
                return true;
        }
    }
    return false;
}

// Starts the fade and growth towards what m_hovered says, so that must be set first. Both begin
// from what is shown now, and a pointer that leaves halfway turns them back without a jump.
void DecorationView::showHover(double now)
{
    const double handles = m_hovered ? 1 : 0;
    m_hoverFade = Tween{m_button->opacity(), handles, now, hoverSeconds, TimingCurve::easeInEaseOut()};
    // The determinant of a turned, even scale is its square: 1.44 gives 1.2 at any angle.
    const double from = std::sqrt(std::abs(m_rig->transform().determinant()));
    m_hoverScale = Tween{from, rigScale(), now, hoverSeconds, TimingCurve::easeInEaseOut()};
    m_cursor = m_hovered ? std::optional(Qt::OpenHandCursor) : std::nullopt;
    tick(now);
}

// Springs from a fifth of the zoom up to the full zoom. Critical damping for this stiffness and
// mass would be about 29.7, so a damping of 9 lets it overshoot and bounce.
void DecorationView::pop(double now)
{
    m_pop.emplace(popFrom * m_zoom, m_zoom, now,
        SpringAnimation::Physics{.mass = 1, .stiffness = popStiffness, .damping = popDamping, .initialVelocity = 0});
    tick(now);
}

// Drops the other animations, which would otherwise stay unfinished, because tick returns early
// while shrinking. The steps and the call to `done` come from later ticks.
void DecorationView::shrinkAway(double now, std::function<void()> done)
{
    m_pop.reset();
    m_hoverFade.reset();
    m_hoverScale.reset();
    m_shrink = Shrink{now, std::move(done)};
}

// Shows the state at `now`, which must be on the same clock as the times given to the constructor
// and the animations. The rock and part motions go on through everything else, including the
// shrinking.
void DecorationView::tick(double now)
{
    // The pixels of the canvas a point of the parts moves over.
    const double pixels = m_renderScale * std::sqrt(std::abs(m_rig->transform().determinant()));
    if (m_rock) {
        const QTransform rock = QTransform().rotateRadians(m_rock->value(now).value_or(0));
        m_rockStep.show(*m_sway, {rock, m_sway->opacity()}, m_swayExtent, pixels);
    }
    for (PartLayer& moving : m_moving) {
        // Resting values in the order of Channel: opacity and scales 1, rotation and moves 0. A
        // channel without a track or value keeps its own.
        std::array<double, 6> values{1, 1, 1, 0, 0, 0};
        for (const auto& [channel, partTrack] : moving.tracks) {
            if (const std::optional<double> value = partTrack.value(now))
                values[std::size_t(channel)] = *value;
        }
        // QTransform applies the last call first, so a part is scaled, then turned, then moved,
        // all about its anchor.
        const QTransform transform = QTransform()
                                         .translate(values[moveX], values[moveY])
                                         .rotateRadians(values[rotation])
                                         .scale(values[scaleX], values[scaleY]);
        moving.step.show(
            *moving.layer, {transform, std::clamp(values[opacity], 0.0, 1.0)}, moving.layer->drawnExtent(), pixels);
    }

    if (m_shrink) {
        const double share = std::clamp((now - m_shrink->beginTime) / shrinkSeconds, 0.0, 1.0);
        const double eased = TimingCurve::easeInEaseOut().progress(share);
        // Ends at 0.1 whatever the zoom. From a scale of 1, halfway through the easing gives 0.55.
        const double scale = rigScale() + (shrunkScale - rigScale()) * eased;
        m_rig->setTransform(rigTransform(scale));
        m_rig->setOpacity(1 - eased);
        // Taking the smaller value lets visible handles fade out with the picture and keeps hidden
        // ones from appearing.
        m_button->setOpacity(std::min(m_button->opacity(), 1 - eased));
        for (Layer* grip : m_grips)
            grip->setOpacity(std::min(grip->opacity(), 1 - eased));
        if (share >= 1 && m_shrink->done) {
            // Moved out and cleared before the call, so it runs once even if it leads to another
            // tick. No member is used after it returns.
            const std::function<void()> done = std::move(m_shrink->done);
            m_shrink->done = nullptr;
            done();
        }
        return;
    }

    if (m_hoverFade) {
        const double value = m_hoverFade->value(now);
        m_button->setOpacity(value);
        for (int i = 0; i < gripCount; ++i)
            m_grips[std::size_t(i)]->setOpacity(inGripSet(i) ? value : 0);
        if (m_hoverFade->finished(now))
            m_hoverFade.reset();
    }
    // Later choices win: the resting scale, then the hover growth, then the pop. A finished
    // animation is still shown this once, and the next tick falls back to what is left.
    double scale = rigScale();
    if (m_hoverScale) {
        scale = m_hoverScale->value(now);
        if (m_hoverScale->finished(now))
            m_hoverScale.reset();
    }
    if (m_pop) {
        if (const std::optional<double> springing = m_pop->value(now))
            scale = *springing;
        if (m_pop->finished(now))
            m_pop.reset();
    }
    m_rig->setTransform(rigTransform(scale));
}

// Returns the first grip of this kind's set whose reach holds the point, so where two overlap the
// lower index wins. It goes by position alone, whether or not the grips are visible.
std::optional<GripSide> DecorationView::gripAt(QPointF point) const
{
    for (int i = 0; i < gripCount; ++i) {
        if (!inGripSet(i))
            continue;
        const QPointF grip = m_grips[std::size_t(i)]->position();
        if (std::abs(point.x() - grip.x()) < gripReachX && std::abs(point.y() - grip.y()) < gripReachY)
            return GripSide(i);
    }
    return std::nullopt;
}

void DecorationView::setFrame(const QRectF& frame)
{
    if (m_panel)
        m_panel->setFrame(frame);
}

void DecorationView::updateCursor(QPointF point)
{
    // A gesture under way keeps the cursor it set when it began.
    if (!m_hovered || busy())
        return;
    if (const std::optional<GripSide> side = gripAt(point)) {
        m_cursor = *side == GripSide::corner ? Qt::SizeFDiagCursor
            : *side == GripSide::turn        ? rotateCursor
                                             : Qt::CrossCursor;
        return;
    }
    m_cursor = m_buttonFrame.contains(point) ? Qt::ArrowCursor : Qt::OpenHandCursor;
}

// The callback goes first, so the cursor is chosen by any hover change it makes.
void DecorationView::mouseMoved(QPointF point)
{
    if (pointer)
        pointer();
    updateCursor(point);
}

void DecorationView::mouseExited()
{
    if (pointer)
        pointer();
}

// Decides which gesture a press begins and stores its starting state. Gestures measure in global
// points, because the panel moves or resizes under the pointer and local ones would shift with it.
void DecorationView::mouseDown(QPointF point, QPointF global)
{
    const QRectF buttonArea = m_buttonFrame.adjusted(-buttonReach, -buttonReach, buttonReach, buttonReach);
    // The button counts only while hovered, when it can be seen. The removal waits for the
    // release, and `pressed` is not called.
    if (m_hovered && buttonArea.contains(point)) {
        m_pressingButton = true;
        return;
    }
    if (pressed)
        pressed();
    const QRectF frame = m_panel ? m_panel->frame() : QRectF();
    const std::optional<GripSide> side = gripAt(point);
    if (!side) {
        m_drag = Drag{global, frame.topLeft(), false};
        m_cursor = Qt::ClosedHandCursor;
        return;
    }
    switch (*side) {
    case GripSide::turn: {
        const QPointF centre = frame.center();
        m_turning = Turning{centre, std::atan2(global.y() - centre.y(), global.x() - centre.x()), m_turn, m_turn};
        m_cursor = rotateCursor;
        return;
    }
    case GripSide::corner:
        m_sizing = Sizing{global, frame, m_zoom};
        m_cursor = Qt::SizeFDiagCursor;
        return;
    case GripSide::left:
    case GripSide::right:
    case GripSide::middle:
        // Both shapes start equal: `from` stays as the base of the pull, while `drawn` follows the
        // last shape rendered.
        m_pulling = Pulling{*side, global, frame, shape(), shape()};
        m_cursor = Qt::CrossCursor;
        return;
    }
}

// Works out each step from the gesture's starting state rather than from the step before, so
// rounding and skipped steps do not add up.
void DecorationView::mouseDragged(QPointF global)
{
    if (!m_panel)
        return;
    if (m_turning && m_turning->grab) {
        const QPointF centre = m_turning->center;
        // Adds the angle travelled since the grab to the starting turn: grabbed at 0.5, now at 0.8
        // and begun at 0.2, it gives 0.5 radians.
        turnTo(std::atan2(global.y() - centre.y(), global.x() - centre.x()) + m_turning->from - *m_turning->grab);
    } else if (m_sizing) {
        const QSizeF canvas = decorationCanvasSize(m_kind, m_wire);
        const double zoom = decorationGestures::resizedZoom(m_sizing->from, global - m_sizing->start, canvas);
        if (std::abs(zoom - m_zoom) <= zoomStep)
            return;
        m_zoom = zoom;
        const QSizeF outer = outerSize();
        const QRectF& frame = m_sizing->frame;
        // Only arranged, so the old pictures are stretched during the drag and mouseUp renders
        // them at the final zoom.
        arrange();
        // With y up this holds the top left corner still: a frame at y 100 and 200 high that grows
        // to 260 moves to y 40, and its upper edge stays at 300.
        setFrame({frame.x(), frame.y() + frame.height() - outer.height(), outer.width(), outer.height()});
    } else if (m_pulling) {
        const Stretch next
            = decorationGestures::pulledWire(m_pulling->side, m_pulling->from, global - m_pulling->start);
        if (!decorationGestures::worthDrawing(m_pulling->drawn, next))
            return;
        m_pulling->drawn = next;
        // The new wire must be in place before outerSize is asked, which measures the canvas from
        // it.
        m_wire = next;
        const QSizeF outer = outerSize();
        const QRectF frame
            = decorationGestures::pulledFrame(m_pulling->side, m_pulling->frame, m_pulling->from, next, outer);
        redraw();
        setFrame(frame);
    } else if (m_drag) {
        const QPointF offset = global - m_drag->start;
        // The threshold keeps a slightly shaky click from moving the decoration. Once passed it no
        // longer applies, so the picture can be dragged back to where it began.
        if (!m_drag->moved && std::hypot(offset.x(), offset.y()) <= dragThreshold)
            return;
        m_drag->moved = true;
        const QSizeF size = m_panel->frame().size();
        setFrame(QRectF(m_drag->origin + offset, size));
    }
}

// Snaps the angle and turns about the centre stored when the turning began. The centre of the
// present frame could drift as the outer size changes from step to step.
void DecorationView::turnTo(double angle)
{
    if (!m_panel || !m_turning)
        return;
    const double turn = decorationGestures::snappedTurn(angle);
    if (turn == m_turn)
        return;
    m_turn = turn;
    const QSizeF outer = outerSize();
    arrange();
    setFrame(QRectF(m_turning->center - QPointF(outer.width() / 2, outer.height() / 2), outer));
}

// Ends the gesture and reports it only if something changed. The gesture's state is cleared before
// any callback, so the owner finds the view idle.
void DecorationView::mouseUp(QPointF point)
{
    if (m_pressingButton) {
        m_pressingButton = false;
        const QRectF buttonArea = m_buttonFrame.adjusted(-buttonReach, -buttonReach, buttonReach, buttonReach);
        // Sliding off the button before letting go cancels the removal.
        if (buttonArea.contains(point) && remove)
            remove(QStringLiteral("button"));
        return;
    }
    if (m_turning) {
        const double from = m_turning->from;
        m_turning.reset();
        if (m_turn != from && turned)
            turned();
    } else if (m_sizing) {
        const double from = m_sizing->from;
        m_sizing.reset();
        if (m_zoom != from) {
            // Comes after m_sizing is cleared, so the rig's scale may take up the hover growth
            // again.
            redraw();
            if (stretched)
                stretched();
        }
    } else if (m_pulling) {
        const bool changed = m_pulling->drawn != m_pulling->from;
        m_pulling.reset();
        if (changed && stretched)
            stretched();
    } else {
        const bool dragged = m_drag && m_drag->moved;
        m_drag.reset();
        m_cursor = Qt::OpenHandCursor;
        if (dragged && moved)
            moved();
    }
    // The pointer may have ended up off the decoration during the gesture, so the owner is asked
    // to look again.
    if (pointer)
        pointer();
}

// Turns by steps in degrees instead of by a held grip, reporting once at the end. Lights cannot be
// turned.
void DecorationView::rotate(double degrees, bool begins, bool ends)
{
    if (m_kind == Decoration::lights || !m_panel)
        return;
    // A missing start is made up for, so a first step without `begins` still works. No grab angle
    // is set, which makes mouseDragged pass this turning by.
    if (!m_turning || begins)
        m_turning = Turning{m_panel->frame().center(), std::nullopt, m_turn, m_turn};
    // A step that does not begin a gesture leaves a turn held by the mouse alone.
    if (m_turning->grab)
        return;
    // Steps add up unsnapped. Adding them to the snapped turn instead could lose small ones, as
    // each might snap back to the same angle.
    m_turning->raw += degrees * std::numbers::pi / 180;
    turnTo(m_turning->raw);
    if (!ends)
        return;
    const double from = m_turning->from;
    m_turning.reset();
    if (m_turn != from && turned)
        turned();
    if (pointer)
        pointer();
}

// Asks the owner for removal as the button does, but names the menu as the source; the view does
// not remove itself.
void DecorationView::takeDown()
{
    if (remove)
        remove(QStringLiteral("menu"));
}

} // namespace nivola::decorations
