#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace nivola::saverpictures {

class Dice;

// How a fir looks: its size, its colours in this light and how much snow its boughs hold.
struct Fir {
    QPointF base; // where the trunk meets the ground
    double height = 300;
    double width = 120;
    QColor needles; // the shaded side
    QColor lit; // the side towards the light
    QColor snow;
    QColor snowShade;
    double snowDepth = 1; // 0: bare boughs
    double light = -1; // where the light comes from: -1 left, 1 right
};

// Paints one fir of tiers of drooping boughs, bottom to top, with snow lying on each tier.
void paintFir(QPainter& painter, Dice& dice, const Fir& fir);

} // namespace nivola::saverpictures
