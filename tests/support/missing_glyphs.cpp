#include "support/missing_glyphs.h"

#include "support/layer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

namespace nivola::test {

namespace {

// A character of a private plane that no font covers.
constexpr char32_t uncovered = 0x10FFFD;
// Ink is darker than this grey.
constexpr int inkLevel = 128;
// The share of a box's cells (its ink, its ground and a ring of ground around it) that may differ
// from the picture where it stands: the antialiasing between two quarter-pixel positions.
constexpr double tolerance = 0.05;
// The positions the boxes are drawn at, within a pixel.
constexpr double quarters[] = {0, 0.25, 0.5, 0.75};

bool isInk(QRgb pixel)
{
    return qGray(pixel) < inkLevel;
}

} // namespace

QStringList missingGlyphs(const QString& text, const QFont& font)
{
    QStringList missing;
    for (char32_t character : text.toUcs4()) {
        const QString one = QString::fromUcs4(&character, 1);
        if (QChar::isSpace(character) || missing.contains(one))
            continue;
        QTextLayout layout(one, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (run.glyphIndexes().contains(0))
                missing.append(one);
        }
    }
    return missing;
}

QImage drawnText(const QStringList& lines, const QFont& font, double left)
{
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    QImage image(width + 20, int(lines.size()) * metrics.height() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(left, 10 + double(i) * metrics.height() + metrics.ascent()), lines[i]);
    return image;
}

QList<QImage> missingGlyphBoxes(const QFont& font)
{
    QList<QImage> boxes;
    for (double quarter : quarters) {
        const QImage drawn = drawnText({QString::fromUcs4(&uncovered, 1)}, font, 10 + quarter);
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (isInk(drawn.pixel(x, y)))
                    ink |= QRect(x, y, 1, 1);
            }
        }
        if (!ink.isEmpty())
            boxes.append(drawn.copy(ink));
    }
    return boxes;
}

namespace {

// Whether `box`, with a ring of ground around it so that a stroke of a larger glyph does not
// count, stands in `picture` with its top left corner at `corner`.
bool standsAt(const QImage& picture, const QImage& box, QPoint corner)
{
    const int width = box.width() + 2;
    const int height = box.height() + 2;
    const int allowed = int(tolerance * width * height);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool boxInk
                = x > 0 && y > 0 && x <= box.width() && y <= box.height() && isInk(box.pixel(x - 1, y - 1));
            if (boxInk != isInk(picture.pixel(corner.x() + x, corner.y() + y)) && ++differing > allowed)
                return false;
        }
    }
    return true;
}

} // namespace

bool showsBox(const QImage& picture, const QList<QImage>& boxes)
{
    for (const QImage& box : boxes) {
        for (int top = 0; top + box.height() + 2 <= picture.height(); ++top) {
            for (int left = 0; left + box.width() + 2 <= picture.width(); ++left) {
                if (standsAt(picture, box, {left, top}))
                    return true;
            }
        }
    }
    return false;
}

} // namespace nivola::test
