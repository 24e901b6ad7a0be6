/*
 * Paints a vertical gradient and, separately, keeps a widget's children stretched over it.
 * fillWithChildren() hangs an event filter on the stack, which lays the children out at once and
 * again whenever the stack is resized or gains a child.
 */
#include "kit/sky_tint.h"

#include "kit/layer.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace nivola::kit {

namespace {

// Keeps the children of the widget it watches on the widget's whole area.
class StackLayOut final : public QObject {
public:
    explicit StackLayOut(QWidget& stack)
        : QObject(&stack)
        , m_stack(stack)
    {
        stack.installEventFilter(this);
        layOut();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
            layOut();
        // The event is only watched; the stack still handles it.
        return false;
    }

private:
    void layOut()
    {
        for (QWidget* child : m_stack.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(m_stack.rect());
    }

    QWidget& m_stack;
};

} // namespace

SkyTint::SkyTint(const QColor& top, const QColor& bottom, QWidget* parent)
    : QWidget(parent)
    , m_top(top)
    , m_bottom(bottom)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkyTint::paintEvent(QPaintEvent*)
{
    QLinearGradient tint(0, 0, 0, height());
    tint.setColorAt(0, m_top);
    tint.setColorAt(1, m_bottom);
    QPainter painter(this);
    painter.fillRect(rect(), tint);
}

void fillWithChildren(QWidget& stack)
{
    // Owned by the stack as its QObject child, so it goes when the stack does.
    new StackLayOut(stack);
}

} // namespace nivola::kit
