#include "windows/chooser_popup.h"

#include "kit/kit_colours.h"
#include "platform/desk_window.h"
#include "windows/layer.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace nivola::windows {

namespace {

constexpr int popupGap = 6; // between a chooser and what opened it

} // namespace

ChooserPopup::ChooserPopup(QWidget* anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChooserPopup::showAbove()
{
    adjustSize();
    // Its size hint lays the chips out on one line; at its width they may take two.
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), layout()->totalHeightForWidth(width()));
    if (m_anchor) {
        const QPoint anchorTop = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, 0));
        QPoint place(anchorTop.x() - width() / 2, anchorTop.y() - height() - popupGap);
        const QScreen* screen = m_anchor->screen();
        if (screen) {
            const QRect room = screen->availableGeometry();
            place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
            // Where there is no room above, it opens below.
            if (place.y() < room.top())
                place.setY(m_anchor->mapToGlobal(QPoint(0, m_anchor->height())).y() + popupGap);
        }
        move(place);
    }
    show();
}

void ChooserPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Opaque: the tab behind never shows through.
    painter.fillPath(back, palette().color(QPalette::Window));
    painter.setPen(QPen(withOpacity(palette().color(QPalette::WindowText), 0.12), 1));
    painter.drawPath(back);
}

void ChooserPopup::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    cutCorners();
}

void ChooserPopup::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (isVisible())
        cutCorners();
}

void ChooserPopup::cutCorners()
{
    // A see-through corner shows black without a compositor.
    if (compositingNow()) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void ChooserPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
    close();
}

QColor ChooserPopup::secondary(const QWidget& widget)
{
    return withOpacity(widget.palette().color(QPalette::WindowText), secondaryOpacity);
}

} // namespace nivola::windows
