/*
 * Draws a toast's message on a capsule whose height above the edge and opacity both come from one
 * spring value. A text change sets the spring's target and wakes the ticker, which steps the
 * spring and repaints until it settles. The view covers its whole parent and follows its size
 * through an event filter.
 */
#include "kit/toast_view.h"

#include "kit/layer.h"
#include "kit/toast.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nivola::kit {

namespace {

constexpr double presenceSpringResponse = 0.5;
constexpr double presenceSpringDamping = 0.85;
constexpr double capsuleOpacity = 0.8;

} // namespace

ToastView::ToastView(Toast& toast, Clock& clock, QWidget& parent)
    : QWidget(&parent)
    , m_presence(presenceSpringResponse, presenceSpringDamping)
    , m_ticker(clock, [this](double seconds) {
        m_presence.step(seconds);
        update();
        if (!m_presence.settled())
            return true;
        // Settling happens at both ends; the view is hidden only after the way out, not when the
        // capsule has come to rest in place.
        if (m_presence.value() <= 0.0)
            hide();
        return false;
    })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont textFont = font();
    textFont.setPixelSize(textSize);
    textFont.setWeight(QFont::DemiBold);
    setFont(textFont);
    parent.installEventFilter(this);
    fitParent();
    hide();
    connect(&toast, &Toast::textChanged, this, &ToastView::follow);
    // Catches up with a message that was already up before the connection was made.
    follow(toast.text());
}

void ToastView::follow(const std::optional<QString>& text)
{
    // Without a text the old one stays in m_shown, so the capsule still has its words and width
    // while it sinks.
    if (text) {
        m_shown = *text;
        show();
        raise();
    }
    m_presence.setTarget(text ? 1.0 : 0.0);
    update();
    m_ticker.wake();
}

bool ToastView::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fitParent();
    // The event is only watched, so the parent still handles it.
    return false;
}

void ToastView::fitParent()
{
    setGeometry(parentWidget()->rect());
}

QRectF ToastView::capsule() const
{
    const double width = fontMetrics().horizontalAdvance(m_shown) + 2.0 * padding;
    // Fully shown it stands 18 above the bottom; gone, it sits just below the edge.
    const double restingTop = height() - bottomMargin - capsuleHeight;
    const double travel = bottomMargin + capsuleHeight;
    // In a view 400 high the top rests at 400 - 18 - 30 = 352; at presence 0.5 it is 24 lower, at
    // 376, and at 0 it is 400, just out of view.
    const double top = restingTop + (1.0 - m_presence.value()) * travel;
    return {(this->width() - width) / 2.0, top, width, double(capsuleHeight)};
}

void ToastView::paintEvent(QPaintEvent*)
{
    // Only the opacity is clamped; a spring swinging past 1 still lifts the capsule slightly above
    // its resting place.
    const double opacity = std::clamp(m_presence.value(), 0.0, 1.0);
    if (opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const QRectF area = capsule();
    QPainterPath path;
    path.addRoundedRect(area, capsuleHeight / 2.0, capsuleHeight / 2.0);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, float(capsuleOpacity)));
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, m_shown);
}

} // namespace nivola::kit
