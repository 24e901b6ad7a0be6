/*
 * Works out and paints an animated winter scene in which every position comes from the time passed
 * in, with no state carried from frame to frame. pose, snowballAt and reindeer turn a time into
 * positions; paint, area and look all start from these, so what is drawn, what is repainted and
 * what counts as a change agree for the same time. A new moving part therefore has to go into all
 * three. Only pictures are kept between calls.
 */
#include "windows/ground_life.h"

#include "kit/figure/rgb.h"
#include "kit/kit_colours.h"
#include "kit/snowman_figure.h"
#include "windows/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace nivola::windows {

namespace {

// The walk in, per snowman.
constexpr std::array walkStart{0.4, 1.2}; // s
// Snowman 0 walks from 0.4 to 3.0 s and snowman 1 from 1.2 to 2.8 s. Both have to arrive before
// fightStart, as the ball's path is laid out for their final spots.
constexpr std::array walkLength{2.6, 1.6}; // s
constexpr std::array stopX{790.0, 915.0};
constexpr double enterX = 1030; // beyond the scene's right edge
constexpr double hopHeight = 5;
constexpr double hopTilt = 5; // degrees
constexpr double hopPace = 9; // radians a second

constexpr double swayTilt = 1.5; // degrees
constexpr double fightStart = 4.2; // s
constexpr double fightCycle = 2.4; // s
constexpr double windUpEnd = 0.15; // of a cycle
// Has to stay twice windUpEnd: pose divides by windUpEnd in the swing as well, which fits only
// while both phases are equally long.
constexpr double throwEnd = 0.3;
constexpr double windUpTilt = 8;
constexpr double throwSwing = 14;
// The same moment as ballLanding, so the knock begins just as the ball disappears.
constexpr double hitStart = 0.55;
constexpr double hitEnd = 0.8;
constexpr double hitLift = 6;
constexpr double hitTilt = 10;
constexpr double ballLanding = 0.55; // the ball flies from the throw until here
constexpr double ballFrom = 812; // snowman 0 throws from here
// The flight ends at 812 + 81 = 893, 22 short of snowman 1 at 915, as 812 is 22 past snowman 0 at
// 790. Moving a stop means moving these too.
constexpr double ballDistance = 81;
constexpr double ballLow = 38; // how high it leaves and lands
constexpr double ballArc = 42; // how much higher it peaks

// The reindeer, in the sleigh's canvas: where each stands, and its four legs within it.
constexpr std::array deerX{96.0, 152.0, 208.0};
constexpr double deerY = 18;
// The last reindeer's frame ends at 208 + 58 = 266, exactly the sleigh canvas's width, and at 18 +
// 66 = 84 of its 86 in height. area covers only that canvas and a small margin.
constexpr QSizeF deerFrame{58, 66};
constexpr double deerPhase = 1.7; // between one reindeer and the next
constexpr std::array legX{13.0, 19.0, 33.0, 39.0};
constexpr double legTop = 44;
constexpr QRectF leg{-2.25, 0, 4.5, 20};
constexpr double legRadius = 2;
constexpr QRectF hoof{-2.25, 16, 4.5, 4};
constexpr double hoofRadius = 1.5;
constexpr int kickingLeg = 3;
constexpr double kickEvery = 5; // s
constexpr double kickLength = 0.6; // s
constexpr double kickAngle = 0.35; // radians
constexpr double bobDepth = 0.6;
constexpr double bobPace = 1.6; // radians a second
constexpr QPointF neck{41, 24}; // the head turns about it
constexpr double headSway = 0.035; // radians
constexpr double headPace = 0.9; // radians a second
constexpr double nodEvery = 7; // s
constexpr double nodLength = 1.2; // s
constexpr double nodAngle = 0.16; // radians

constexpr double figureWidth = 0.8 * GroundLife::figureSize; // the kit's figure
constexpr double figureHeight = 1.1 * GroundLife::figureSize; // with room for its cap

QColor twigBrown()
{
    return rgb(0.42, 0.28, 0.18);
}

// The far legs (0 and 2) darker than the near ones.
QColor legColour(std::size_t i)
{
    return i % 2 == 0 ? rgb(0.42, 0.27, 0.16) : rgb(0.55, 0.36, 0.21);
}

// The direction away from the other snowman: a tilt times this leans snowman 0 to the left and
// snowman 1 to the right.
double sign(int k)
{
    return k == 0 ? -1.0 : 1.0;
}

// The 2 * k sets the two snowmen two radians apart, so they don't rock in step.
GroundPose sway(int k, double x, double t)
{
    return {x, 0, swayTilt * std::sin(2 * k + 2 * t), k == 1, false};
}

} // namespace

GroundLife::GroundLife(SleighTeam team)
    : m_team(std::move(team))
{
}

ReindeerPose GroundLife::reindeer(int k, double t)
{
    const double phase = deerPhase * k;
    // Different multiples of the phase keep the team out of step: kicks first start at 0, 1.6 and
    // 3.2 s for reindeer 0, 1 and 2, and nods at 0, 1.9 and 3.8 s.
    const double d = std::fmod(2 * phase + t, kickEvery);
    const double l = std::fmod(3 * phase + t, nodEvery);
    // Half a sine wave, zero at both ends, so the nod blends into the steady head sway without a
    // jump.
    const double nod = l < nodLength ? nodAngle * std::sin(std::numbers::pi * l / nodLength) : 0;
    return {d < kickLength ? kickAngle * std::sin(std::numbers::pi * d / kickLength) : 0,
        bobDepth * std::sin(bobPace * t + phase), headSway * std::sin(headPace * t + phase) + nod};
}

GroundPose GroundLife::pose(int k, double t)
{
    const auto i = std::size_t(k);
    // Clamping holds a snowman at enterX before its start and at its stop ever after.
    const double p = std::clamp((t - walkStart[i]) / walkLength[i], 0.0, 1.0);
    // Starts fast and slows to a halt. Snowman 0 at 1.7 s has p = 0.5, which eases to 0.75, so x =
    // 1030 - 240 * 0.75 = 850.
    const double x = enterX + (stopX[i] - enterX) * (1 - (1 - p) * (1 - p));
    if (p < 1) {
        const double hop = std::sin(hopPace * t);
        // The absolute value makes a hop of each half wave, one every pi / 9 = 0.35 s, while the
        // signed tilt leans to the other side on each hop.
        return {x, hopHeight * std::abs(hop), hopTilt * hop, true, false};
    }
    if (t < fightStart)
        return sway(k, x, t);

    const double cycles = (t - fightStart) / fightCycle;
    const double f = cycles - std::floor(cycles);
    const bool evenCycle = std::fmod(std::floor(cycles), 2.0) == 0;
    // Snowman 0 throws in even cycles and snowman 1 in odd ones; snowballAt has to use the same
    // parity. At 7.2 s cycles is 1.25, so snowman 1 is throwing, with f = 0.25.
    const bool throwing = (k == 0) == evenCycle;
    const double c = sign(k);
    if (throwing) {
        if (f < windUpEnd)
            return {x, 0, windUpTilt * c * f / windUpEnd, k == 1, true};
        // Swings from 8 degrees away from the other snowman to 14 - 8 = 6 degrees towards it.
        if (f < throwEnd)
            return {x, 0, c * (windUpTilt - throwSwing * (f - windUpEnd) / windUpEnd), k == 1, true};
        return sway(k, x, t);
    }
    if (f >= hitStart && f < hitEnd) {
        // The factor 4 is one over the hit's length of 0.25, which gives exactly half a wave: lift
        // and tilt peak at f = 0.675 and are back at zero at hitEnd. Changing either end means
        // changing the factor.
        const double s = std::sin(4 * std::numbers::pi * (f - hitStart));
        return {x, hitLift * s, c * hitTilt * s, k == 1, false};
    }
    return sway(k, x, t);
}

std::optional<QPointF> GroundLife::snowballAt(double t)
{
    if (t < fightStart)
        return std::nullopt;
    const double cycles = (t - fightStart) / fightCycle;
    const double f = cycles - std::floor(cycles);
    // The ball leaves as the forward swing begins, not when it ends.
    if (f < windUpEnd || f >= ballLanding)
        return std::nullopt;
    // Progress of the flight from 0 to 1. At f = 0.35 it is 0.5: the ball is halfway at x = 852.5
    // and at its peak of 38 + 42 = 80.
    const double q = (f - windUpEnd) / (ballLanding - windUpEnd);
    const bool evenCycle = std::fmod(std::floor(cycles), 2.0) == 0;
    const double x = evenCycle ? ballFrom + ballDistance * q : ballFrom + ballDistance - ballDistance * q;
    return QPointF(x, ballLow + ballArc * std::sin(std::numbers::pi * q));
}

void GroundLife::paintSleigh(QPainter& painter, QPointF corner, double t) const
{
    painter.save();
    painter.translate(corner);
    if (!m_team.sleigh.isNull())
        painter.drawImage(QRectF(QPointF(0, 0), sleighSize), m_team.sleigh);
    // Body and head are needed together; if either is missing, the legs are left out too rather
    // than drawn alone.
    if (m_team.deerBody.isNull() || m_team.deerHead.isNull()) {
        painter.restore();
        return;
    }
    const QRectF frame(QPointF(0, 0), deerFrame);
    for (std::size_t k = 0; k < deerX.size(); ++k) {
        const ReindeerPose deer = reindeer(int(k), t);
        painter.save();
        painter.translate(deerX[k], deerY);
        painter.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < legX.size(); ++i) {
            painter.save();
            // Puts the origin at the top of the leg, so that the kick swings it from there.
            painter.translate(legX[i], legTop);
            if (i == kickingLeg)
                painter.rotate(qRadiansToDegrees(deer.kick));
            painter.setBrush(legColour(i));
            painter.drawRoundedRect(leg, legRadius, legRadius);
            painter.setBrush(rgb(0.16, 0.12, 0.1));
            painter.drawRoundedRect(hoof, hoofRadius, hoofRadius);
            painter.restore();
        }
        // Only after the legs are drawn, so the hooves stay put while body and head sink together.
        painter.translate(0, deer.bob);
        painter.drawImage(frame, m_team.deerBody);
        // Moves the neck to the origin and back again, so the head turns about it and not about
        // the frame's corner. The pose is in radians, QPainter wants degrees.
        painter.translate(neck);
        painter.rotate(qRadiansToDegrees(deer.head));
        painter.translate(-neck);
        painter.drawImage(frame, m_team.deerHead);
        painter.restore();
    }
    painter.restore();
}

void GroundLife::paint(QPainter& painter, QPointF bottomLeft, double t, double scale)
{
    paintSleigh(painter, bottomLeft + QPointF(sleighLeft, -sleighSize.height()), t);
    // Both pictures are always made together, so checking one is enough.
    if (m_standing.isNull() || m_standing.devicePixelRatio() != scale) {
        m_standing = SnowmanFigure(figureSize, false, accentBlue(), twigBrown()).picture(scale);
        m_waving = SnowmanFigure(figureSize, true, accentBlue(), twigBrown()).picture(scale);
    }
    for (int k = 0; k < 2; ++k) {
        const GroundPose figure = pose(k, t);
        painter.save();
        painter.translate(bottomLeft.x() + figure.x, bottomLeft.y() - figure.lift);
        // The tilt goes on before the flip: in this order mirroring changes the picture only, and
        // a positive tilt stays clockwise for both snowmen.
        painter.rotate(figure.tilt);
        if (figure.mirrored)
            painter.scale(-1, 1);
        painter.drawImage(
            QRectF(-figureWidth / 2, -figureHeight, figureWidth, figureHeight), figure.waving ? m_waving : m_standing);
        painter.restore();
    }
    if (const std::optional<QPointF> ball = snowballAt(t)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(
            bottomLeft.x() + ball->x() - ballSide / 2, bottomLeft.y() - ball->y() - ballSide, ballSide, ballSide));
    }
}

// Has to cover whatever paint draws at the same time, as a caller that repaints only this region
// would leave stale pixels outside it.
QRegion GroundLife::area(QPointF bottomLeft, double t)
{
    // The reindeer move a little all the time: the whole sleigh with them.
    const QRectF sleigh(bottomLeft + QPointF(sleighLeft, -sleighSize.height()), sleighSize);
    QRectF area;
    for (int k = 0; k < 2; ++k) {
        const GroundPose figure = pose(k, t);
        QTransform place;
        place.translate(bottomLeft.x() + figure.x, bottomLeft.y() - figure.lift);
        place.rotate(figure.tilt);
        // The box around the tilted figure. Mirroring can be left out, since the rectangle is
        // symmetrical about the feet.
        area |= place.mapRect(QRectF(-figureWidth / 2, -figureHeight, figureWidth, figureHeight));
    }
    if (const std::optional<QPointF> ball = snowballAt(t))
        area |= QRectF(
            bottomLeft.x() + ball->x() - ballSide / 2, bottomLeft.y() - ball->y() - ballSide, ballSide, ballSide);
    // A pixel more all round for the antialiased edges.
    return QRegion(sleigh.toAlignedRect().adjusted(-2, -2, 2, 2)) + area.toAlignedRect().adjusted(-2, -2, 2, 2);
}

std::size_t GroundLife::look(double t, double scale)
{
    // At scale 2, lifts of 1.3 and 1.4 become 2.6 and 2.8 and both count as 3, so they look alike.
    const auto pixels = [scale](double points) { return std::lround(points * scale); };
    std::size_t seen = 0;
    for (int k = 0; k < 2; ++k) {
        const GroundPose figure = pose(k, t);
        seen = qHashMulti(
            seen, pixels(figure.x), pixels(figure.lift), std::lround(4 * figure.tilt), figure.mirrored, figure.waving);
    }
    // y is included besides x, since the ball also rises and falls; with no ball nothing is added.
    if (const std::optional<QPointF> ball = snowballAt(t))
        seen = qHashMulti(seen, pixels(ball->x()), pixels(ball->y()));
    const auto quarterDegrees = [](double radians) { return std::lround(4 * qRadiansToDegrees(radians)); };
    for (int k = 0; k < int(deerX.size()); ++k) {
        const ReindeerPose deer = reindeer(k, t);
        seen = qHashMulti(seen, quarterDegrees(deer.kick), pixels(deer.bob), quarterDegrees(deer.head));
    }
    return seen;
}

} // namespace nivola::windows
