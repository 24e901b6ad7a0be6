/*
 * Lays a picture of the old content over a view and fades it out. The constructor raises the
 * overlay and starts the ticks at once; each tick steps the spring and repaints, and the one that
 * finds it settled hides the overlay and ends it.
 */
#include "kit/cross_fade.h"

#include "kit/layer.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace nivola::kit {

CrossFade::CrossFade(QWidget& view, QPixmap before, double response, double damping, Clock& clock)
    : QWidget(&view)
    , m_view(view)
    , m_before(std::move(before))
    , m_fade(response, damping)
    , m_ticker(clock, [this](double seconds) {
        m_fade.step(seconds);
        update();
        if (!m_fade.settled())
            return true;
        hide();
        // The ticker running this callback is a member, so deletion has to wait for the event
        // loop.
        deleteLater();
        return false;
    })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(view.rect());
    // Qt does not resize a child along with its parent, so the view's own resize events are
    // watched.
    view.installEventFilter(this);
    m_fade.setTarget(1.0);
    raise();
    show();
    m_ticker.wake();
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::Resize)
        setGeometry(m_view.rect());
    return QWidget::eventFilter(watched, event);
}

void CrossFade::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // A spring value of 1.02 would give an opacity of -0.02, hence the clamp.
    painter.setOpacity(std::clamp(opacity(), 0.0, 1.0));
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QSizeF shown = QSizeF(m_before.size()) / m_before.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_before);
}

} // namespace nivola::kit
