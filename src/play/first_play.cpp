/*
 * Holds back a step until the player has a name. ensureName refreshes the profile and either runs
 * the step or passes it to show, which builds a top-level window holding the glass and the view.
 * That window deletes itself on closing, so it is tracked through QPointers.
 */
#include "play/first_play.h"

#include "kit/dark_glass.h"
#include "platform/window_hints.h"
#include "play/first_play_view.h"
#include "play/layer.h"
#include "play/player.h"
#include "play/username_field.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace nivola::play {

FirstPlay::FirstPlay(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

FirstPlay::~FirstPlay()
{
    // The window has no parent, so nothing else would delete it along with this object.
    delete m_panel.data();
}

QCoro::Task<> FirstPlay::ensureName(std::function<void()> then)
{
    // The refresh may outlast this object, so the pointer is checked before the panel opens.
    QPointer self(this);
    Player& player = m_services.player;
    try {
        co_await player.refresh();
    } catch (const std::exception&) {
        // The stored profile decides.
    }
    if (player.profile() && player.profile()->username) {
        if (then)
            then();
        co_return;
    }
    if (self)
        self->show(std::move(then));
}

void FirstPlay::show(std::function<void()> then)
{
    if (m_panel)
        closePanel(m_panel);

    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Nivola"));
    QPointer<QWidget> panel(window);
    auto* glass = new kit::DarkGlass(m_services.compositor, window, cornerRadius);
    auto* view = new FirstPlayView(
        {m_services.player, m_services.defaults, m_services.clock, m_services.images},
        [this, panel, then = std::move(then)] {
            closePanel(panel);
            if (then)
                then();
        },
        [this, panel] { closePanel(panel); }, window);
    const auto fit = [window, glass, view] {
        window->resize(view->size());
        glass->setGeometry(window->rect());
    };
    // The view sizes itself to its content; window and glass follow it.
    connect(view, &FirstPlayView::resized, window, fit);
    view->adjustSize();
    fit();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    // Asking for the id creates the native window; before that windowHandle would be null and the
    // hints would have nothing to act on.
    window->winId();
    if (QWindow* handle = window->windowHandle()) {
        setSkipTaskbar(*handle, true);
        setOnAllWorkspaces(*handle);
        forceActivateWindow(*handle);
    } else {
        window->show();
    }
    view->field()->box()->setFocus();
    m_panel = window;
    m_view = view;
}

FirstPlayView* FirstPlay::view() const
{
    return m_view;
}

void FirstPlay::closePanel(const QPointer<QWidget>& panel)
{
    if (panel)
        panel->close();
    // Closing defers the deletion, so an open panel still compares equal here. A panel that was
    // replaced earlier does not match, and the newer one stays tracked.
    if (m_panel == panel)
        m_panel = nullptr;
}

} // namespace nivola::play
