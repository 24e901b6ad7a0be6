#pragma once

#include "snowman/fight_pose.h"
#include "snowman/layer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <memory>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::snowman {

// The snowman fight's pictures, drawn once when its stage is made and then only moved, turned
// and scaled: four pixels per point so they stay sharp under the rig's scaling. Each is a
// premultiplied sRGB picture of its size in points (device pixel ratio 4).

// What a fighter wears: the hat, the scarf band and the mittens in the main colour, the hat's
// brim and the scarf's hanging end in the dark one.
struct FighterColours {
    QColor main;
    QColor dark;
};
// Fighter 0 wears blue, fighter 1 red.
FighterColours fighterColours(int index);

// A snowball of radius `r` lit from the upper left, (2r + 2) pt square; with two coal buttons on
// the side a snowman faces.
QImage fightBallImage(bool buttons, double r);
// An arm of 10 × 22 pt anchored at its shoulder (bottom centre), standing at `position`: a stick
// pointing straight up with a mitten in `colour`.
std::unique_ptr<Layer> makeArm(const QColor& colour, QPointF position);
// A scarf of 24 × 12 pt: its band in the main colour over its hanging end in the dark one.
QImage drawScarf(const FighterColours& colours);
// A knitted hat with a pompom, 24 × 16 pt.
QImage drawFightHat(const QColor& main, const QColor& dark);
// The face on a fighter's head, 38 × 26 pt, its carrot nose pointing right past the head.
QImage drawFightFace(Pose::Face face);
// A sign above the head, 14 × 18 pt.
QImage drawEmote(Pose::Emote emote);
// The spiky "PEACE!" shout bubble, 88 × 50 pt, its tail tip at the bottom centre.
QImage drawPeaceBubble();
// A white flag on its pole, 20 × 24 pt.
QImage drawWhiteFlag();
// What is left of a melted snowman, 62 × 22 pt.
QImage drawMound();
// Three rows of snow bricks, 28 × 30 pt.
QImage drawSnowWall();

} // namespace nivola::snowman
