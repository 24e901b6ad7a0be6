#pragma once

#include "kit/layer.h"

#include <QFont>
#include <QStringList>

class QPainter;
class QRectF;

namespace nivola::kit {

// How a short name (a tile's title) is fitted to its width: on at most `lines` lines, at its
// font's size or smaller, down to `floor` times that size. `wrapFirst` takes a second line
// before a smaller size, else a smaller size comes before a second line.
struct FitRule {
    int lines = 1;
    double floor = 1;
    bool wrapFirst = true;
};

// A name fitted to its width: the font it is drawn in and its lines.
struct FittedText {
    QFont font;
    QStringList lines;

    // How tall its lines stand, one under another.
    double height() const;
};

// Fits `text` in `width` points by `rule`, starting from `font` (sized in pixels). Lines break
// between words; a word too wide for a line even at the floor is broken between its letters,
// with a hyphen where its script has them. Only what does not fit even so is cut, with "…".
FittedText fitText(const QString& text, const QFont& font, double width, const FitRule& rule);

// `text` in `width` points on at most `lines` lines of `font` at its size, broken as fitText
// breaks them and joined by line breaks: for a label whose text comes from outside, which must
// keep to its room rather than widen the window.
QString fittedLines(const QString& text, const QFont& font, double width, int lines);

// The most lines of `font` (sized in pixels) a tile makes room for under `rule`.
double fittedHeight(const QFont& font, const FitRule& rule);

// Paints `fitted` in `box`: each line centred across it, the lines from its top.
void drawFittedText(QPainter& painter, const QRectF& box, const FittedText& fitted);

} // namespace nivola::kit
