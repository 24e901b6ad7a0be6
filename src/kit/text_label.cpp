#include "kit/text_label.h"

#include "kit/layer.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace nivola::kit {

namespace {

// The kinds of size a label is asked for.
enum class Asked : quint8 { hint, minimum, heightForWidth };

constexpr qsizetype keptSizes = 4096; // then all are forgotten and measured again

// The labels' sizes by what decides them. GUI thread.
QHash<std::size_t, QSize>& keptSizesTable()
{
    static QHash<std::size_t, QSize> kept;
    return kept;
}

template <typename Measure>
QSize keptSize(std::size_t key, Measure measure)
{
    QHash<std::size_t, QSize>& kept = keptSizesTable();
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    const QSize size = measure();
    if (kept.size() >= keptSizes)
        kept.clear();
    kept.insert(key, size);
    return size;
}

// What a font lays text out with, beyond what its own hash covers.
std::size_t fontState(const QFont& font)
{
    return qHashMulti(qHash(font), font.family(), font.letterSpacing(), int(font.letterSpacingType()),
        font.wordSpacing(), int(font.capitalization()), font.kerning(), int(font.hintingPreference()));
}

} // namespace

TextLabel::TextLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

std::size_t TextLabel::sizeState() const
{
    const QMargins margins = contentsMargins();
    return qHashMulti(fontState(font()), text(), int(textFormat()), int(alignment()), wordWrap(), margin(), indent(),
        frameWidth(), margins.left(), margins.top(), margins.right(), margins.bottom(), minimumWidth(), maximumWidth(),
        int(layoutDirection()), buddy() != nullptr, pixmap().cacheKey(), logicalDpiY());
}

QSize TextLabel::sizeHint() const
{
    ensurePolished();
    return keptSize(qHashMulti(sizeState(), int(Asked::hint)), [this] { return QLabel::sizeHint(); });
}

QSize TextLabel::minimumSizeHint() const
{
    ensurePolished();
    return keptSize(qHashMulti(sizeState(), int(Asked::minimum)), [this] { return QLabel::minimumSizeHint(); });
}

int TextLabel::heightForWidth(int width) const
{
    return keptSize(qHashMulti(sizeState(), int(Asked::heightForWidth), width), [this, width] {
        return QSize(width, QLabel::heightForWidth(width));
    }).height();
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
