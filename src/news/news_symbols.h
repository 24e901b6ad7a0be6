#pragma once

#include "news/layer.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace nivola::news {

// The small symbols the card pictures show, drawn by code.
enum class NewsSymbol {
    heart,
    laptop,
    tram,
    sunrise, // these four in their own colours, whatever colour is asked
    sun,
    sunset,
    moonStars,
    leftRight,
    upDown,
    move,
    arrowRight,
    turnClockwise,
    shield,
    gameController,
    pauseCircle, // the disc in the colour, the bars in the second colour
    hat,
    smile,
    hand,
    shirt,
    message,
    musicNote,
    camera,
    document,
    aspectRatio,
    chevronDown,
    chevronRight,
    battery,
    wifi,
    toggles,
    snowflake,
};

// How wide and high `symbol` stands at a text size of `size` points.
QSizeF symbolSize(NewsSymbol symbol, double size);
// `symbol` centred in `box`, as large as its proportions let it be, in `colour`; `second` is the
// colour of the parts cut out of a filled symbol (the background shows there when it is clear).
void drawSymbol(QPainter& painter, NewsSymbol symbol, const QRectF& box, const QColor& colour,
    const QColor& second = Qt::transparent);

// `symbol` as it stands in text of `size` points, centred on `centre`.
void drawSymbolAt(QPainter& painter, NewsSymbol symbol, QPointF centre, double size, const QColor& colour,
    const QColor& second = Qt::transparent);

} // namespace nivola::news
