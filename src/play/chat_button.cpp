/*
 * Paints a rounded plate and centres either a word or a tinted symbol on it. The constructor used
 * decides which: the one taking a symbol leaves m_words empty, and paintEvent draws the symbol
 * whenever m_words is empty.
 */
#include "play/chat_button.h"

#include "game/scene/node.h"
#include "kit/tinted_icon.h"

#include "play/layer.h"

#include <QPainter>
#include <QPainterPath>

namespace nivola::play {

namespace {

QColor symbolDark()
{
    return QColor::fromRgbF(0.1F, 0.12F, 0.2F);
}

} // namespace

ChatButton::ChatButton(const QString& symbol, bool small, QWidget* parent)
    : QAbstractButton(parent)
    , m_small(small)
    , m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

ChatButton::ChatButton(const QString& words, const QColor& fill, QWidget* parent)
    : QAbstractButton(parent)
    , m_words(words)
    , m_fill(fill)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QColor ChatButton::currentFill() const
{
    if (m_small)
        return QColor::fromRgbF(1, 1, 1, isDown() ? 0.2F : 0.1F);
    // Pressing scales the fill's own alpha, so a fill at 0.94 is drawn at about 0.75 while held,
    // and a translucent fill stays in proportion.
    QColor fill = m_fill;
    if (isDown())
        fill.setAlphaF(fill.alphaF() * 0.8F);
    return fill;
}

void ChatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    // The radius is half the plate's height, so a wide button becomes a pill and a square one a
    // circle.
    shape.addRoundedRect(plate, plate.height() / 2, plate.height() / 2);
    painter.fillPath(shape, currentFill());

    if (!m_words.isEmpty()) {
        painter.setFont(game::sceneFont(labelSize, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_words);
        return;
    }
    const int size = m_small ? 10 : 12;
    const QColor tint = m_small ? QColor(Qt::white) : symbolDark();
    // A symbol that cannot be read leaves the plate alone.
    if (const auto icon = tintedIcon(m_symbol, tint, size, devicePixelRatioF()))
        painter.drawImage(QRectF((width() - size) / 2.0, (height() - size) / 2.0, size, size), *icon);
}

} // namespace nivola::play
