/*
 * Sizes, paints and hit-tests a button from one look. The font and text give the label's width,
 * that gives the size hint, and comparing the hint with the actual width decides between the title
 * and the symbol alone. Painting, clicks and the tooltip all follow that decision, and the area
 * drawn is also the area that takes clicks. The subclasses at the end only supply looks.
 */
#include "kit/capsule_button.h"

#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>

namespace nivola::kit {

namespace {

constexpr int labelSize = 13; // points

} // namespace

CapsuleButton::CapsuleButton(Look look, const QString& text, bool wide, QWidget* parent, Symbol symbol)
    : QAbstractButton(parent)
    , m_look(look)
    , m_symbol(symbol)
{
    setText(text);
    setFont(labelFont());
    // Maximum lets a layout shrink a button with a symbol below its size hint, down to the minimum
    // hint, but not stretch it past the hint. Fixed holds a narrow button without one at the hint.
    const QSizePolicy::Policy across = wide ? QSizePolicy::Expanding
        : symbol                            ? QSizePolicy::Maximum
                                            : QSizePolicy::Fixed;
    setSizePolicy(across, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QFont CapsuleButton::labelFont() const
{
    QFont font = QWidget::font();
    font.setPixelSize(labelSize);
    font.setWeight(m_look.weight);
    return font;
}

QSize CapsuleButton::sizeHint() const
{
    return {labelWidth() + 2 * m_look.padding, m_look.height};
}

int CapsuleButton::labelWidth() const
{
    // Measuring shapes the text, and each paint asks twice: kept while the text and font stay.
    const QString title = text();
    const QFont current = font();
    // A width of -1 forces the first measurement; an empty title measures 0, which is kept like
    // any other width.
    if (m_measured.width < 0 || m_measured.text != title || m_measured.font != current)
        m_measured = {title, current, QFontMetrics(current).horizontalAdvance(title)};
    return m_measured.width;
}

QSize CapsuleButton::minimumSizeHint() const
{
    return m_symbol ? QSize(m_look.height, m_look.height) : sizeHint();
}

QColor CapsuleButton::currentFill() const
{
    // A look without a fill takes the palette's text colour at the look's opacity, so a quiet
    // button shows it at 0.10 and, while pressed, at 0.16.
    const QColor base = m_look.fill.isValid() ? m_look.fill : palette().color(QPalette::WindowText);
    return withOpacity(base, isDown() ? m_look.pressedOpacity : m_look.idleOpacity);
}

QColor CapsuleButton::currentLabel() const
{
    return m_look.label.isValid() ? m_look.label : palette().color(QPalette::WindowText);
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}

void CapsuleButton::paint(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = capsuleArea();
    painter.fillPath(capsule(area), currentFill());
    if (m_look.border.isValid()) {
        painter.setPen(QPen(m_look.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsule(area.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    if (m_symbol && !showsTitle()) {
        const QPointF middle = area.center();
        m_symbol(painter, QRectF(middle.x() - symbolSide / 2.0, middle.y() - symbolSide / 2.0, symbolSide, symbolSide),
            currentLabel());
        return;
    }
    painter.setPen(currentLabel());
    painter.drawText(area, Qt::AlignCenter, text());
}

bool CapsuleButton::hitButton(const QPoint& position) const
{
    // A position names a whole pixel; adding 0.5 tests that pixel's centre against the capsule.
    return capsule(capsuleArea()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void CapsuleButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // A resize can cross the width at which the title fits, so the tooltip is set or cleared here.
    if (m_symbol)
        setToolTip(showsTitle() ? QString() : text());
}

// Its look's height, centred in a taller button; a button made lower (a small pill) is all
// capsule, never a capsule cut flat.
QRectF CapsuleButton::capsuleArea() const
{
    // With a look 36 high, a button 50 high gets its capsule at y 7, and one 24 high gets a
    // capsule of 24 at y 0.
    const double tall = std::min<double>(m_look.height, height());
    // The circle is as wide as it is tall and ends at the right edge: in a button 60 wide with a
    // height of 36 it starts at x 24.
    if (m_symbol && !showsTitle())
        return {double(width()) - tall, (height() - tall) / 2.0, tall, tall};
    return {0, (height() - tall) / 2.0, double(width()), tall};
}

PrimaryButton::PrimaryButton(const QString& text, bool wide, QWidget* parent)
    : CapsuleButton(
        {.weight = QFont::DemiBold, .label = Qt::white, .padding = 20, .fill = accentBlue(), .pressedOpacity = 0.8},
        text, wide, parent)
{
}

WhiteButton::WhiteButton(const QString& text, bool wide, QWidget* parent)
    : CapsuleButton({.weight = QFont::DemiBold,
                        .label = Qt::black,
                        .padding = 20,
                        .fill = Qt::white,
                        .idleOpacity = 0.95,
                        .pressedOpacity = 0.8},
        text, wide, parent)
{
}

QuietButton::QuietButton(const QString& text, bool wide, QWidget* parent)
    : CapsuleButton(
        {.weight = QFont::Medium, .padding = 18, .idleOpacity = 0.10, .pressedOpacity = 0.16}, text, wide, parent)
{
}

} // namespace nivola::kit
