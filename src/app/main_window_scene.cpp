/*
 * Keeps one top-level window: the first opening builds and names it, later ones show the same
 * widget again.
 */
#include "app/main_window_scene.h"

#include "app/app_windows.h"
#include "app/layer.h"

namespace nivola::app {

using namespace Qt::StringLiterals;

MainWindowScene::MainWindowScene(QObject* parent)
    : QObject(parent)
{
}

MainWindowScene::~MainWindowScene()
{
    // The QPointer is null if the window was already destroyed, and the delete then does nothing.
    delete m_window;
}

QWidget* MainWindowScene::open()
{
    if (!m_window && mainWindowFactory) {
        m_window = mainWindowFactory();
        if (m_window) {
            m_window->setObjectName(QLatin1StringView(mainWindowName));
            m_window->setWindowTitle(u"Nivola"_s);
        }
    }
    if (m_window)
        m_window->show();
    return m_window;
}

} // namespace nivola::app
