#include "friends/send_bubble.h"

#include "friends/layer.h"
#include "friends/send_bubble_view.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/figure_window_control.h"

#include <QEvent>
#include <QMetaObject>
#include <QWindow>
#include <algorithm>

namespace nivola::friends {

QRectF SendBubble::frameFor(QPointF anchor, const QRectF& screen)
{
    const QSizeF size = SendBubbleView::panelSize;
    double x = std::max(anchor.x() - reachLeft, screen.left() + inset);
    // On a screen too narrow for both, the right edge wins.
    x = std::min(x, screen.right() - size.width() - inset);
    return {QPointF(x, anchor.y() + lift), size};
}

SendBubble::SendBubble(
    std::unique_ptr<SendBubbleModel> model, QPointF anchor, const QRectF& screen, const Services& services)
    : m_clock(services.figures.clock)
    , m_model(std::move(model))
    , m_keyboard(&services.frontmost)
{
    const QRectF frame = frameFor(anchor, screen);
    m_tailAt = anchor.x() - frame.x();
    m_view = new SendBubbleView(*m_model, m_tailAt, m_clock, this);
    makeDeskWindow(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Its global frame has its bottom at `frame.y()`, y up; Qt's is y down. A fractional anchor
    // moves the panel to the nearest pixel, never widens it.
    setGeometry(QRect(services.space.fromGlobal(frame).topLeft().toPoint(), SendBubbleView::panelSize));
    winId();
    windowHandle()->installEventFilter(this);
    m_control = std::make_unique<FigureWindowControl>(
        *windowHandle(), services.figures.levels, services.figures.compositor, services.figures.clock);
    m_control->setLevel(figureLevel::card);
    connect(m_view, &SendBubbleView::areaChanged, this, &SendBubble::applyRegions);
    applyRegions();
    show();
    m_control->raise();
    QMetaObject::invokeMethod(
        this, [this] { m_model->setShown(true); }, Qt::QueuedConnection);
}

SendBubble::~SendBubble()
{
    giveBackKeyboard();
}

void SendBubble::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_model->setShown(false);
    applyRegions();
    m_clock.after(fadeOut, this, [this] {
        giveBackKeyboard();
        hide();
        Q_EMIT gone();
    });
}

void SendBubble::applyRegions()
{
    // Clicks reach the card alone, and only until the bubble is dismissed.
    m_control->setInputRegion(m_model->shown() && !m_dismissed ? QRegion(m_view->card()) : QRegion());
    // Where no compositor blends the panel, the card's rounded corners and its tail's wedge cut its
    // shape; the corners of a rectangle would show black.
    m_control->setDrawnRegion(m_view->solid());
}

void SendBubble::giveBackKeyboard()
{
    if (QWindow* window = windowHandle())
        m_keyboard.giveBack(*window);
}

bool SendBubble::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the card takes the keyboard.
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle() && !m_dismissed) {
        m_keyboard.take(*windowHandle());
        if (QWidget* field = m_view->field())
            field->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nivola::friends
