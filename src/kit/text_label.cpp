#include "kit/text_label.h"

#include "kit/layer.h"

#include <QLabel>

namespace nivola::kit {

QLabel* textLabel(const QString& text, int size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(weight);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace nivola::kit
