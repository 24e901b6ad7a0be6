/*
 * Runs a bubble on two independent animations: the pop, which transforms and fades it about the
 * body's bottom right corner, and a spring on the body's height. setContent comes first, relayout
 * then measures the card, and setShown starts the pop; bodyOf turns a height into the rectangle
 * the rest works from. The bubble paints shadow, tail and fill itself, while the card is a child
 * widget that placeContent moves and cuts and a graphics effect carries along during the pop.
 * areaChanged goes out when a movement starts or ends, not on each frame.
 */
#include "snowman/popping_bubble.h"

#include "snowman/layer.h"

#include <QLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nivola::snowman {

PoppingBubble::PoppingBubble(Clock& clock, Motion motion, QWidget* parent)
    : QWidget(parent)
    , m_pop(
          clock, [this] { popped(); }, motion.pop)
    , m_height(motion.resizeResponse, motion.resizeDamping)
    , m_heightTicker(clock, [this](double seconds) {
        // Taken before the step, because once the spring settles the reach falls back to the
        // resting height and the strip given up must still be repainted.
        const QRect before = covered();
        m_height.step(seconds);
        const bool moving = !m_height.settled();
        if (!moving)
            m_reachHeight = m_height.value();
        placeContent();
        update(before);
        if (!moving)
            Q_EMIT areaChanged();
        // True keeps the ticker running for another frame; false lets it stop.
        return moving;
    })
{
}

void PoppingBubble::setContent(QWidget* content, const Look& look)
{
    QWidget* before = std::exchange(m_content, content);
    m_look = look;
    // A visible old card loses its effect, which Qt deletes, so m_effect is cleared with it.
    // Resetting m_shown lets the next setShown(true) through instead of ending at its equality
    // check.
    if (before && before != content && !before->isHidden()) {
        before->setGraphicsEffect(nullptr);
        before->hide();
        m_effect = nullptr;
        m_shown = false;
        m_pop.jump(false);
    }
}

QRect PoppingBubble::bodyOf(double height) const
{
    const int rounded = int(std::round(height));
    // The rounded height is taken off a fixed bottom edge. In a panel 300 high with a corner of
    // 20, a height of 99.6 gives a top of 180 and one of 150 a top of 130; both end at 280.
    return {QPoint(int(width() - m_look.corner.width()) - m_look.width,
                int(this->height() - m_look.corner.height()) - rounded),
        QSize(m_look.width, rounded)};
}

QRect PoppingBubble::body() const
{
    return m_pop.onScreen() ? bodyOf(m_height.value()) : QRect();
}

QRect PoppingBubble::reach() const
{
    // The spring may overshoot its target, so the current height counts too.
    return m_pop.onScreen() ? bodyOf(std::max(m_reachHeight, m_height.value())) : QRect();
}

QPainterPath PoppingBubble::tailOf(const QRectF& body) const
{
    return m_look.tail ? m_look.tail(body) : speechBubble::tail(body);
}

QPainterPath PoppingBubble::outline(const QRectF& body) const
{
    QPainterPath path;
    path.addRoundedRect(body, m_look.radius, m_look.radius);
    return path.united(tailOf(body));
}

QRect PoppingBubble::covered() const
{
    if (!m_pop.onScreen())
        return {};
    return outline(QRectF(reach())).boundingRect().marginsAdded(QMarginsF(m_look.shadow.reach())).toAlignedRect();
}

QRegion PoppingBubble::solid() const
{
    return m_pop.onScreen() ? speechBubble::pointsOf(outline(QRectF(reach()))) : QRegion();
}

int PoppingBubble::neededHeight() const
{
    constexpr int headroom = 8; // for the pop's overshoot
    // Uses the natural height, not the one cut to the panel, so a panel that is too short still
    // learns what it needs.
    return m_natural + int(m_look.corner.height()) + headroom;
}

void PoppingBubble::setShown(bool shown)
{
    if (shown == m_shown || !m_content)
        return;
    m_shown = shown;
    // A pop reversed halfway keeps its effect; the callback reads the height afresh, so it follows
    // a resize.
    if (!m_effect) {
        m_effect
            = new BubblePopEffect(m_pop, [this] { return QPointF(m_look.width, bodyOf(m_height.value()).height()); });
        m_content->setGraphicsEffect(m_effect);
    }
    // Needed for shrinking as well: the card must be visible to be drawn on its way out.
    m_content->show();
    if (!m_blended || m_blended())
        m_pop.setShown(shown);
    else
        m_pop.jump(shown);
    update();
    Q_EMIT areaChanged();
}

void PoppingBubble::relayout(bool spring)
{
    if (!m_content)
        return;
    const QRect before = covered();
    m_content->setFixedWidth(m_look.width);
    m_content->layout()->activate();
    const QLayout& layout = *m_content->layout();
    m_natural = layout.hasHeightForWidth() ? layout.heightForWidth(m_look.width) : layout.sizeHint().height();
    // Never above the panel's top.
    m_laidOut = std::min(m_natural, std::max(0, int(height() - m_look.corner.height())));
    // A relayout during a spring, such as one from resizeEvent, retargets it rather than cutting
    // it short.
    if (spring || resizing()) {
        // Shrinking from 200 to 120 keeps a reach of 200, and growing from 120 to 200 claims 200
        // at once, so the area need not change on every frame.
        m_reachHeight = std::max({m_reachHeight, m_height.value(), double(m_laidOut)});
        m_height.setTarget(m_laidOut);
        m_heightTicker.wake();
    } else {
        m_height.jump(m_laidOut);
        m_reachHeight = m_laidOut;
    }
    placeContent();
    update(before.united(covered()));
    Q_EMIT areaChanged();
}

void PoppingBubble::placeContent()
{
    // The content keeps its laid-out height; the body shows as much of it as it is tall.
    const QRect now = bodyOf(m_height.value());
    // With 200 laid out and the body at 150, the card stays 200 tall and the mask shows its top
    // 150.
    m_content->setGeometry(QRect(now.topLeft(), QSize(m_look.width, m_laidOut)));
    if (m_look.contentPaintsBody)
        return;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, m_look.width, std::min(now.height(), m_laidOut)), m_look.radius, m_look.radius);
    m_content->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void PoppingBubble::popped()
{
    update();
    // Cleaning up mid-pop would drop the effect that is still drawing the card.
    if (m_pop.moving())
        return;
    // At rest the content is drawn as it is, or not at all.
    m_content->setGraphicsEffect(nullptr);
    m_effect = nullptr;
    m_content->setVisible(m_pop.shown());
    Q_EMIT areaChanged();
}

void PoppingBubble::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_pop.onScreen())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF now(bodyOf(m_height.value()));
    painter.setTransform(m_pop.transform(now.bottomRight()));
    painter.setOpacity(m_pop.opacity());
    const QPainterPath shape = outline(now);
    paintSoftShadow(painter, shape, m_look.shadow);
    // The shadow follows the whole outline even when only the tail is filled here.
    painter.fillPath(m_look.contentPaintsBody ? tailOf(now) : shape, m_look.fill);
}

void PoppingBubble::resizeEvent(QResizeEvent* /*event*/)
{
    relayout();
}

} // namespace nivola::snowman
