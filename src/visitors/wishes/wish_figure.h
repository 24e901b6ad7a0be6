#pragma once

#include "visitors/layer.h"

#include <QFont>
#include <QImage>
#include <QString>

// The pictures of a wish's trip, y up in points, drawn at `scale` pixels a point: the pinned note
// with the wish, the wrapped present with its tag, and one spark of the trail.
namespace nivola::visitors::wish_figure {

constexpr double pictureScale = 3;
constexpr double noteWidth = 176;
constexpr double textWidth = 150; // the note's text column
constexpr int noteLines = 4; // at most this many lines show
constexpr double presentHeight = 62;
constexpr double sparkSize = 12;

QFont noteFont();
QFont tagFont();

// The note's height for `text`: its text wrapped at 150 points, at most four lines, and room
// for the pin and the edges.
double noteHeight(const QString& text);
// `text` as the note shows it: the lines that fit in four, the last one elided.
QString noteText(const QString& text);
QImage note(const QString& text, double scale = pictureScale);

// The present's width with a tag reading `tag`, and the present.
double presentWidth(const QString& tag);
QImage present(const QString& tag, double scale = pictureScale);

// The spark, drawn once a process.
const QImage& spark();

} // namespace nivola::visitors::wish_figure
