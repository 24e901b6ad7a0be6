#pragma once

#include "support/layer.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What a text looks like where no font has a glyph for one of its characters: the box a font
// draws in its place.
namespace nivola::test {

// The characters of `text` (spaces aside) that neither `font` nor any font Qt falls back to for
// them has a glyph for, each once, in order.
QStringList missingGlyphs(const QString& text, const QFont& font);

// The box `font` draws for a character no font has, dark on light and cut to the box, once for
// each quarter-pixel the text painter may place it at. Empty if nothing is drawn.
QList<QImage> missingGlyphBoxes(const QFont& font);

// Whether `picture` (dark text on a light ground) shows one of `boxes` somewhere: a place where a
// box's ink, and the ground inside and around it, match the picture's.
bool showsBox(const QImage& picture, const QList<QImage>& boxes);

// `lines` drawn in `font`, dark on light, one under another, each starting `left` pixels in.
QImage drawnText(const QStringList& lines, const QFont& font, double left = 10);

} // namespace nivola::test
