/*
 * Turns one spring value, 0 hidden and 1 shown, into a bubble's scale, opacity and transform.
 * setShown() moves the target and wakes the ticker, whose steps report through the callback until
 * the spring settles; jump() skips the motion. The effect reads the same pop at every draw and
 * paints the widget's pixmap through it.
 */
#include "snowman/bubble_pop.h"

#include "snowman/layer.h"

#include <QPainter>
#include <algorithm>

namespace nivola::snowman {

BubblePop::BubblePop(Clock& clock, std::function<void()> moved, BubblePopStyle style)
    : m_hiddenScale(style.hiddenScale)
    , m_spring(style.response, style.dampingFraction)
    , m_ticker(clock,
          [this](double seconds) {
              m_spring.step(seconds);
              m_moved();
              return moving();
          })
    , m_moved(std::move(moved))
{
}

void BubblePop::setShown(bool shown)
{
    const double target = shown ? 1 : 0;
    if (target == m_spring.target())
        return;
    m_spring.setTarget(target);
    m_ticker.wake();
}

void BubblePop::jump(bool shown)
{
    m_ticker.stop();
    m_spring.jump(shown ? 1 : 0);
    m_moved();
}

double BubblePop::scale() const
{
    // With a hidden scale of 0.85, a spring at 0.5 gives 0.925 and an overshoot to 1.1 gives
    // 1.015.
    return m_hiddenScale + (1 - m_hiddenScale) * m_spring.value();
}

double BubblePop::opacity() const
{
    // The overshoot may show in the size, but an opacity has to stay within 0 and 1.
    return std::clamp(m_spring.value(), 0.0, 1.0);
}

QTransform BubblePop::transform(QPointF corner) const
{
    const double s = std::max(scale(), 0.0);
    // The last translation acts on a point first: the corner moves to the origin, is scaled there
    // and moves back, so it stays in place.
    return QTransform::fromTranslate(corner.x(), corner.y()).scale(s, s).translate(-corner.x(), -corner.y());
}

BubblePopEffect::BubblePopEffect(const BubblePop& pop, std::function<QPointF()> corner)
    : m_pop(pop)
    , m_corner(std::move(corner))
{
}

void BubblePopEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap drawn = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setTransform(m_pop.transform(m_corner()), true);
    painter->setOpacity(painter->opacity() * m_pop.opacity());
    painter->drawPixmap(offset, drawn);
    painter->restore();
}

} // namespace nivola::snowman
