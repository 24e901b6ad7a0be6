#pragma once

#include "windows/layer.h"

#include <QImage>

namespace nivola::windows {

// Santa's sleigh and one reindeer of his team as the visitors draw them, each at three pixels a
// point: the sleigh 266 × 86 points, the reindeer's body (its lower 42 points) and head (its upper
// 26) each in a frame of 58 × 66. A null picture is one that could not be made.
struct SleighTeam {
    QImage sleigh;
    QImage deerBody;
    QImage deerHead;
};

} // namespace nivola::windows
