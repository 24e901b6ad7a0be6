#pragma once

#include "snowman/layer.h"

#include <optional>

namespace nivola::snowman {

// One frame of one fighter of a snowman fight, as the fight's story computes it and the fight's
// panel shows it. Stage points, y up from the floor; angles in radians, anticlockwise.
struct Pose {
    // The fight's faces and the signs above a fighter's head, in their pictures' order.
    enum class Face { normal, blink, happy, shock, dizzy, angry, sly, sad };
    enum class Emote { alert, question, heart };
    static constexpr int faceCount = 8;
    static constexpr int emoteCount = 3;

    double x = 0; // the figure's bottom centre; global in the fight, less the offset on the stage
    double way = 1; // facing: +1 right, -1 left (mirrors the figure)
    double lift = 0; // height of the bottom centre above the floor
    double lean = 0; // tips the figure towards the side it faces
    double squash = 1; // vertical scale
    std::optional<double> wide; // horizontal scale; when absent the width follows the squash
    double front = 0; // front arm; 0 points straight up, positive turns anticlockwise unmirrored
    double back = 0; // back arm, likewise
    Face face = Face::normal;
    std::optional<Emote> emote;
    double bubble = 0; // size of the speech bubble; 0 or less hides it
    bool holding = false; // a snowball in the front mitten
    bool flag = false; // the white flag in the front mitten
    bool hat = true; // the hat sits on the head
    bool visible = true;
};

} // namespace nivola::snowman
