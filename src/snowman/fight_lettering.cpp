/*
 * Builds lettering as one outline path that can be measured as well as filled. The font is looked
 * up on the first call and reused; each call lays the glyphs side by side, turns them y up, slants
 * them and moves them into place.
 */
#include "snowman/fight_lettering.h"

#include "snowman/layer.h"
#include "snowman/snowman_log.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

namespace nivola::snowman {

namespace {

// Installed with the program's packages (fonts-lato).
const QString blackFamily = QStringLiteral("Lato");

QFont letteringFont()
{
    QFont font(blackFamily);
    font.setWeight(QFont::Black);
    const QRawFont raw = QRawFont::fromFont(font);
    // Font matching silently substitutes another family or weight, so what was really loaded is
    // checked.
    if (raw.isValid() && raw.familyName() == blackFamily && raw.weight() >= QFont::ExtraBold)
        return font;
    static bool told = false;
    if (!told) {
        qCWarning(lcSnowman) << "No black-weight font" << blackFamily << "found; the fight's lettering is set in bold";
        told = true;
    }
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fallback.setWeight(QFont::Bold);
    return fallback;
}

} // namespace

FigurePath letteringPath(const QString& text, double size, double slant, QPointF position)
{
    static const QFont font = letteringFont();
    QRawFont raw = QRawFont::fromFont(font);
    QPainterPath outline;
    if (raw.isValid()) {
        // The size must be set before the advances are read, as they scale with it.
        raw.setPixelSize(size);
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QPointF pen;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            outline.addPath(raw.pathForGlyph(glyphs[i]).translated(pen));
            pen += advances[i];
        }
    }
    // The glyphs come y down from the baseline; the canvas counts y up.
    const QTransform toCanvas(1, 0, slant, 1, 0, 0);
    // The flip comes first, so the slant leans upwards: at 0.2, a point 10 above the baseline
    // arrives as y -10, becomes 10 and moves 2 to the right.
    return FigurePath::fromPath(
        QTransform(1, 0, 0, -1, 0, 0).map(outline) * toCanvas * QTransform::fromTranslate(position.x(), position.y()));
}

} // namespace nivola::snowman
