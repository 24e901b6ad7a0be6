/*
 * Listens to the whole application's events and keeps one overlay widget around the focused
 * control. A FocusIn in its window goes to follow(), which decides whether the ring shows, with
 * watch() noting the widgets whose movement matters and place() setting the overlay's geometry or
 * hiding it. Later moves, resizes and focus losses go straight to place(), and paintEvent() draws
 * the same ring() outline that place() measured.
 */
#include "kit/focus_ring.h"

#include "kit/layer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace nivola::kit {

namespace {

// Light enough to stand out from the windows' dark glass and from the blue of a chosen tile.
QColor ringColour()
{
    return QColor::fromRgbF(0.45f, 0.72f, 1.0f);
}

FocusShape::Outline outlineOf(const QWidget& widget)
{
    if (const auto* shape = dynamic_cast<const FocusShape*>(&widget))
        return shape->focusOutline();
    // A control 40 high gets radius 20, a full capsule; one 41 high gets 10.
    const QRectF area = widget.rect();
    return {area, area.height() <= FocusRing::capsuleLimit ? area.height() / 2 : FocusRing::cornerRadius};
}

bool isReturn(const QKeyEvent& key)
{
    // Enter on the number pad carries KeypadModifier, so that one is masked out; with Shift or
    // Ctrl held the key is left alone.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

FocusRing::FocusRing(QWidget& window)
    : QWidget(&window)
    , m_window(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    qApp->removeEventFilter(this);
}

bool FocusRing::rings(const QWidget* widget) const
{
    if (!widget || widget == &m_window || widget == this || widget->window() != &m_window)
        return false;
    // A field shows its caret, a page its scrolling.
    return !qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QAbstractScrollArea*>(widget);
}

QRectF FocusRing::ring() const
{
    if (!m_target)
        return {};
    const FocusShape::Outline outline = outlineOf(*m_target);
    // 2 + 2.5 / 2 = 3.25: the stroke's inner edge then lies exactly the gap away from the control.
    const double out = gap + width / 2;
    const QPointF corner = m_target->mapTo(&m_window, QPointF(0, 0));
    return outline.area.translated(corner).adjusted(-out, -out, out, out);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_window)
            break;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        bool byKeyboard = false;
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            byKeyboard = true;
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            // Back in the window, the ring is as it was.
            byKeyboard = widget == m_target && m_shown;
            break;
        case Qt::OtherFocusReason:
            // The program moved the focus on: it stays in sight for whoever was moving it.
            byKeyboard = m_shown;
            break;
        // Other reasons, a click among them, leave byKeyboard false, which hides the ring.
        default:
            break;
        }
        follow(widget, byKeyboard);
        break;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Return presses the ringed button before any shortcut of the window takes it.
        if (watched == m_target && m_shown && isReturn(*static_cast<QKeyEvent*>(event))) {
            if (auto* button = qobject_cast<QAbstractButton*>(m_target.data()); button && button->isEnabled()) {
                // Accepting the ShortcutOverride makes Qt send the key as an ordinary KeyPress
                // instead of firing a shortcut. The click waits for that KeyPress, so one press
                // does not click twice.
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    button->animateClick();
                return true;
            }
        }
        break;
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        // On FocusOut place() hides the ring but leaves m_shown set, so the window's return can
        // bring it back.
        if (std::ranges::any_of(m_watched, [watched](const QPointer<QWidget>& part) { return part == watched; }))
            place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow(QWidget* now, bool byKeyboard)
{
    if (now != m_target)
        watch(rings(now) ? now : nullptr);
    // Read after watch(), which leaves no target when the new control is one that gets no ring.
    m_shown = m_target && byKeyboard;
    place();
}

void FocusRing::watch(QWidget* target)
{
    m_target = target;
    m_watched.clear();
    // Moving a parent shifts the control within the window without a Move event of its own, so the
    // parents are watched too.
    for (QWidget* part = target; part && part != &m_window; part = part->parentWidget())
        m_watched.emplace_back(part);
}

void FocusRing::place()
{
    if (!m_target || !m_shown || !m_target->hasFocus() || !m_target->isVisible()) {
        hide();
        return;
    }
    // Half the stroke, 1.25, and one point more for its smoothed edge, since ring() is the
    // stroke's middle.
    const double reach = width / 2 + 1;
    QRectF bounds = ring().adjusted(-reach, -reach, reach, reach);
    // Where a page scrolls the control partly away, the ring goes with it.
    for (QWidget* part = m_target->parentWidget(); part && part != &m_window; part = part->parentWidget()) {
        if (auto* page = qobject_cast<QAbstractScrollArea*>(part)) {
            const QWidget* view = page->viewport();
            bounds &= QRectF(view->mapTo(&m_window, QPointF(0, 0)), QSizeF(view->size()));
            break;
        }
    }
    const QRect area = bounds.toAlignedRect();
    if (area.isEmpty()) {
        hide();
        return;
    }
    setGeometry(area);
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // ring() is in window coordinates. Shifting by the overlay's position keeps the ring in place
    // when a page has cut the overlay smaller, so just the part inside shows.
    painter.translate(-QPointF(pos()));
    const double radius = outlineOf(*m_target).radius + gap + width / 2;
    painter.setPen(QPen(ringColour(), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring(), radius, radius);
}

} // namespace nivola::kit
