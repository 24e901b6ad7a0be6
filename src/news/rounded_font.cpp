#include "news/rounded_font.h"

#include "news/layer.h"

#include <QStringList>

namespace nivola::news {

using namespace Qt::StringLiterals;

QFont roundedFont(double size, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(QStringList{u"Comfortaa"_s, u"Noto Sans CJK SC"_s, u"DejaVu Sans"_s});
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

} // namespace nivola::news
