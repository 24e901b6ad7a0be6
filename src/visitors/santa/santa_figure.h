#pragma once

#include "visitors/layer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <array>

namespace nivola::visitors {

// Santa's team as drawn by code: the sleigh with or without Santa, his throwing arm, a reindeer
// with or without the hat, the whole team as one still; and the motions the panels apply to it
// (the gallop, the arm's throw). Pictures are y up in points, drawn at `scale` pixels a point.
namespace santa_figure {

constexpr double teamWidth = 266;
constexpr double teamHeight = 86;
constexpr double deerWidth = 58;
constexpr double deerHeight = 66;
constexpr double armWidth = 14;
constexpr double armHeight = 34;
constexpr double legWidth = 4.5;
constexpr double legLength = 20;
constexpr double hoofHeight = 4;
constexpr QPointF shoulder{50, 45}; // in the team
constexpr double deerY = 2; // the reindeer's lowest bob
constexpr double leaderX = 208; // the reindeer that wears the hat
// Left edges of the three reindeer in the team, and the middles of a reindeer's four legs.
constexpr std::array<double, 3> deerOffsets{96, 152, 208};
constexpr std::array<double, 4> legOffsets{13, 19, 33, 39};
constexpr double hipY = 22;

QImage sleigh(bool withSanta, double scale);
QImage deer(bool withHat, double scale);
QImage arm(double scale);
// The whole team still, the arm unturned.
QImage team(double scale);

// The shared stills, drawn once a process: Santa in his sleigh without the team, his arm at
// rest, and a hatless reindeer's body and head (at three pixels a point), the team (at two).
const QImage& sleighPicture();
const QImage& deerBodyPicture();
const QImage& deerHeadPicture();
const QImage& teamPicture();

// The near (odd) legs are lighter than the far ones.
QColor legColour(int leg);
QColor hoofColour();

// The gallop at time `t`: leg `n` (0 to 11, four a reindeer) turns this much about its hip, and
// reindeer `k` bobs to this height.
double legAngle(int n, double t);
double deerBob(int k, double t);

// The arm's turn (radians, anticlockwise from straight up) `s` seconds after the throw (large
// before it) and `u` seconds before the hand reaches the release point (−1 without a throw).
double armAngle(double s, double u);

} // namespace santa_figure

} // namespace nivola::visitors
