#include "kit/capsule_button.h"

#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nivola::kit {

namespace {

constexpr int labelSize = 13; // points

} // namespace

CapsuleButton::CapsuleButton(Look look, const QString& text, bool wide, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(text);
    setFont(labelFont());
    setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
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
    const int label = QFontMetrics(font()).horizontalAdvance(text());
    return {label + 2 * m_look.padding, capsuleHeight};
}

QColor CapsuleButton::currentFill() const
{
    const QColor base = m_look.fill.isValid() ? m_look.fill : palette().color(QPalette::WindowText);
    return withOpacity(base, isDown() ? m_look.pressedOpacity : m_look.idleOpacity);
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = capsuleArea();
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(m_look.label.isValid() ? m_look.label : palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter, text());
}

bool CapsuleButton::hitButton(const QPoint& position) const
{
    return capsule(capsuleArea()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

// 36 high, centred in a taller button; a button made lower (a small pill) is all capsule, never
// a capsule cut flat.
QRectF CapsuleButton::capsuleArea() const
{
    const double tall = std::min<double>(capsuleHeight, height());
    return {0, (height() - tall) / 2.0, double(width()), tall};
}

PrimaryButton::PrimaryButton(const QString& text, bool wide, QWidget* parent)
    : CapsuleButton({QFont::DemiBold, Qt::white, 20, accentBlue(), 1.0, 0.8}, text, wide, parent)
{
}

WhiteButton::WhiteButton(const QString& text, bool wide, QWidget* parent)
    : CapsuleButton({QFont::DemiBold, Qt::black, 20, Qt::white, 0.95, 0.8}, text, wide, parent)
{
}

QuietButton::QuietButton(const QString& text, bool wide, QWidget* parent)
    : CapsuleButton({QFont::Medium, QColor(), 18, QColor(), 0.10, 0.16}, text, wide, parent)
{
}

} // namespace nivola::kit
