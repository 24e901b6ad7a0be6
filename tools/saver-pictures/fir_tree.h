#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace nivola::saverpictures {

class Dice;
class Ridge;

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

// A row of firs standing along a crest (y = baseY - rise * crest(x)) from `left` to `right`.
struct FirRow {
    const Ridge& crest;
    double baseY = 0;
    double rise = 0;
    double left = 0;
    double right = 0;
    double shortest = 0;
    double tallest = 0;
};

// Paints one fir of tiers of drooping boughs, bottom to top, with snow lying on each tier.
void paintFir(QPainter& painter, Dice& dice, const Fir& fir);
// Paints a row of firs with `look`'s colours, each a little sunk into the ground.
void paintFirRow(QPainter& painter, Dice& dice, const FirRow& row, const Fir& look);

// A far range of hills under a dark fringe of firs without snow, across a picture of `size`.
struct FarHills {
    double span = 0; // the crest's longest wave
    double baseY = 0;
    double rise = 0;
    double shortest = 0; // the firs' heights
    double tallest = 0;
    QColor hills, needles, lit;
};
void paintFarHills(QPainter& painter, Dice& dice, QSizeF size, const FarHills& far);

} // namespace nivola::saverpictures
