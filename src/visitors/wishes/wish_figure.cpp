/*
 * Draws the note, the present and the spark of a wish's trip, and measures the first two for
 * whoever lays them out. The measuring and the drawing share the same fonts, line wrapping and
 * margins, so a size asked for beforehand matches the picture; a margin changed in one has to
 * change in the other. The note's text goes through the wrapping twice: once to find the room for
 * four lines, and again after it has been shortened to that room.
 */
#include "visitors/wishes/wish_figure.h"

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/rgb.h"
#include "visitors/gift/gift_figure.h"
#include "visitors/gift/quote_card.h"
#include "visitors/layer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace nivola::visitors::wish_figure {

namespace {

// The tag's 8.5-point text is drawn at twice the size on a canvas scaled by half, since fonts
// come in whole pixel sizes.
constexpr double tagFontScale = 2;

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QFont sized(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The lines of `text` wrapped at the note's column: each line's text, width and baseline from
// the column's top.
struct Line {
    QString text;
    double width = 0;
    double baseline = 0;
    double bottom = 0;
};

std::vector<Line> lines(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the column is broken inside rather than left to run over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<Line> result;
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what fills the line with text; its range, width and height are read
        // after that.
        line.setLineWidth(textWidth);
        line.setPosition({0, y});
        result.push_back({text.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth(),
            y + line.ascent(), y + line.height()});
        y += line.height();
    }
    layout.endLayout();
    return result;
}

// The height the note gives its text: its first four lines as laid out, or all of them when
// fewer.
double shownHeight(const QString& text, const QFont& font)
{
    const std::vector<Line> laid = lines(text, font);
    if (laid.empty())
        return 0;
    // Six lines give index 3, the fourth line's bottom; two lines give index 1, the second's.
    return laid[std::min(laid.size(), std::size_t(noteLines)) - 1].bottom;
}

} // namespace

QFont noteFont()
{
    return sized(13, QFont::Medium);
}

QFont tagFont()
{
    // This makes 17 pixels, so whoever measures with this font divides by `tagFontScale` to get
    // points.
    return sized(int(8.5 * tagFontScale), QFont::Bold);
}

QString noteText(const QString& text)
{
    const QFont font = noteFont();
    // The room is the height of the text's own first four lines, so a longer text has to be cut to
    // it.
    return QuoteCard::fit(text, font, textWidth, shownHeight(text, font));
}

double noteHeight(const QString& text)
{
    // A text 61.2 points high gives 62 + 32 = 94. `note` takes the same 32 off again to find the
    // text's room.
    return std::ceil(shownHeight(text, noteFont())) + 26 + 6;
}

QImage note(const QString& text, double scale)
{
    const double n = noteHeight(text);
    Canvas canvas({noteWidth, n}, scale);
    canvas.setShadow({0, -1}, 2, withAlpha(Qt::black, 0.25));
    // The paper stays 2 points inside the picture on each side, which leaves its shadow some room.
    canvas.fill(FigurePath::roundedRect({2, 2, 172, n - 4}, 9), rgb(1, 0.99, 0.96));
    // Cleared before the pin and the words are drawn, or they would cast the shadow too.
    canvas.clearShadow();
    canvas.fill(FigurePath::ellipse({85, n - 11, 6, 6}), rgb(0.84, 0.13, 0.17));
    const QFont font = noteFont();
    const double top = n - 13; // the text column's top, y up
    canvas.setFillColor(rgb(0.09, 0.17, 0.33));
    for (const Line& line : lines(noteText(text), font)) {
        if (line.baseline > n - 32 + QFontMetricsF(font).ascent())
            break;
        canvas.drawText(line.text, {13 + (textWidth - line.width) / 2, top - line.baseline}, font);
    }
    return canvas.takeImage();
}

double presentWidth(const QString& tag)
{
    // The 14 is the tag's room beside its text, 9 before it and 5 after. A text 81 wide at the
    // double size gives 41 + 14 = 55 for the tag and 123 for the picture.
    return std::ceil(QFontMetricsF(tagFont()).horizontalAdvance(tag) / tagFontScale) + 14 + 68;
}

QImage present(const QString& tag, double scale)
{
    const double tagWidth = presentWidth(tag) - 68;
    Canvas canvas({tagWidth + 68, presentHeight}, scale);
    gift_figure::drawPresentBox(canvas,
        {.paper = rgb(0.36, 0.64, 0.94),
            .paperShade = rgb(0.22, 0.46, 0.8),
            .ribbon = rgb(0.99, 0.99, 1),
            .ribbonShade = rgb(0.8, 0.86, 0.95)});
    // The points are the corners of the dots' boxes: the first dot, 2.8 across, is centred on (20,
    // 24).
    for (const QPointF dot : {QPointF(18.6, 22.6), QPointF(45.6, 13.6), QPointF(19.6, 7.6), QPointF(44.6, 23.6),
             QPointF(15.6, 33.6), QPointF(49.6, 34.6)})
        canvas.fill(FigurePath::ellipse({dot, QSizeF(2.8, 2.8)}), withAlpha(Qt::white, 0.75));

    const QColor string = rgb(0.85, 0.7, 0.45);
    canvas.save();
    canvas.translate(62, 27);
    canvas.rotate(-0.18);
    canvas.stroke(FigurePath::quadCurve({-26, 16}, {-10, 2}, {3, 0}), string, 0.9);
    const FigurePath tagShape = FigurePath::polygon({{0, 0}, {5, 7}, {tagWidth, 7}, {tagWidth, -7}, {5, -7}});
    canvas.fill(tagShape, rgb(1, 0.96, 0.86));
    canvas.stroke(tagShape, string, 1);
    canvas.fill(FigurePath::ellipse({3.2, -1.2, 2.4, 2.4}), string);
    const QFont font = tagFont();
    const QFontMetricsF metrics(font);
    const double textHeight = (metrics.ascent() + metrics.descent()) / tagFontScale;
    // From here on coordinates count double, which is why the text's point is multiplied by
    // `tagFontScale`.
    canvas.scale(1 / tagFontScale, 1 / tagFontScale);
    canvas.setFillColor(rgb(0.72, 0.12, 0.18));
    // The text's box bottom at 0.5 − height / 2, its baseline a descent above.
    const double baseline = 0.5 - textHeight / 2 + metrics.descent() / tagFontScale;
    canvas.drawText(tag, QPointF(9, baseline) * tagFontScale, font);
    canvas.restore();
    return canvas.takeImage();
}

const QImage& spark()
{
    static const QImage picture = [] {
        Canvas canvas({sparkSize, sparkSize}, pictureScale);
        // The star and its core are written for a 12-point square, so a new `sparkSize` needs new
        // points here.
        canvas.fill(
            FigurePath::polygon({{6, 0}, {7.2, 4.8}, {12, 6}, {7.2, 7.2}, {6, 12}, {4.8, 7.2}, {0, 6}, {4.8, 4.8}}),
            rgb(1, 0.9, 0.55));
        canvas.fill(FigurePath::ellipse({4.8, 4.8, 2.4, 2.4}), withAlpha(Qt::white, 0.9));
        return canvas.takeImage();
    }();
    return picture;
}

} // namespace nivola::visitors::wish_figure
