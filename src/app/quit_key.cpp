#include "app/quit_key.h"

#include "app/layer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace nivola::app {

QuitKey::QuitKey(std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_quit(std::move(quit))
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuitKey::~QuitKey() = default;

bool QuitKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Quit)) {
        // Once the window the key came to is done with it: the quit closes every window.
        QMetaObject::invokeMethod(
            this, [this] { m_quit(); }, Qt::QueuedConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nivola::app
