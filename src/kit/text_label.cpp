#include "kit/text_label.h"

#include "kit/layer.h"

#include <QPaintEvent>
#include <QPainter>

namespace nivola::kit {

TextLabel::TextLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void TextLabel::paintEvent(QPaintEvent* event)
{
    if (m_drawing || hasSelectedText()) {
        QLabel::paintEvent(event);
        return;
    }
    const std::size_t state = qHashMulti(0, text(), qHash(font()), palette().color(QPalette::WindowText).rgba64(),
        int(alignment()), wordWrap(), margin(), indent(), isEnabled(), int(textFormat()));
    QPainter painter(this);
    m_cache.draw(*this, painter, state, [this](QPainter& picture) {
        // The label draws itself on the picture through the same paint event, as a plain label.
        // Qt marks the widget as painting for this whole event and would take the nested paint
        // for a recursive repaint: the mark is lifted while the picture is drawn.
        m_drawing = true;
        setAttribute(Qt::WA_WState_InPaintEvent, false);
        render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        setAttribute(Qt::WA_WState_InPaintEvent, true);
        m_drawing = false;
    });
}

TextLabel* textLabel(const QString& text, int size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new TextLabel(text, parent);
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
