/*
 * Builds the fonts and the wrapping label shared by pages that draw in the rounded face.
 */
#include "news/rounded_font.h"

#include "news/layer.h"

#include <QLabel>
#include <QPalette>
#include <QStringList>

namespace nivola::news {

using namespace Qt::StringLiterals;

QFont roundedFont(double size, QFont::Weight weight)
{
    QFont font;
    // Qt tries the families in order, so the CJK face serves only glyphs the first one lacks.
    font.setFamilies(QStringList{u"Comfortaa"_s, u"Noto Sans CJK SC"_s, u"DejaVu Sans"_s});
    // setPixelSize takes whole pixels, hence the rounding: 12.6 becomes 13.
    font.setPixelSize(qRound(size)); // the windows count a point as a pixel
    font.setWeight(weight);
    return font;
}

QFont emojiFont(double size)
{
    QFont font;
    font.setFamilies(QStringList{u"Noto Color Emoji"_s});
    font.setPixelSize(qRound(size));
    return font;
}

QLabel* wrappingLabel(int size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Stops Qt from detecting rich text, so markup characters appear as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(roundedFont(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace nivola::news
