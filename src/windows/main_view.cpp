#include "windows/main_view.h"

#include "core/app_settings.h"
#include "kit/cross_fade.h"
#include "kit/dark_palette.h"
#include "kit/focus_ring.h"
#include "kit/window_chrome.h"
#include "platform/heap.h"
#include "windows/layer.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

int MainView::homeHeight(std::optional<double> availableHeight)
{
    if (!availableHeight)
        return homeHeightWithoutScreen;
    return int(std::floor(std::min(screenShare * *availableHeight, double(homeHeightCap))));
}

MainView::MainView(WindowServices services, Onboarding onboarding, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_makeOnboarding(std::move(onboarding))
{
    setPalette(darkPalette(palette()));
    QFont base = font();
    base.setPixelSize(textSize);
    setFont(base);
    new WindowChrome(*this, false);
    new FocusRing(*this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    build();
    connect(&m_services.settings, &AppSettings::languageChanged, this, [this] {
        if (m_home)
            build();
    });
    connect(&m_services.settings, &AppSettings::seenWelcomeChanged, this, &MainView::onboarded);
    m_giveBack.setSingleShot(true);
    m_giveBack.setInterval(giveBackDelayMs);
    connect(&m_giveBack, &QTimer::timeout, this, [] { giveBackFreeMemory(); });
}

MainView::~MainView() = default;

void MainView::build()
{
    if (!m_services.settings.seenWelcome() && m_makeOnboarding) {
        m_onboarding = m_makeOnboarding(this);
        layout()->addWidget(m_onboarding);
        setFixedSize(m_onboarding->size());
        if (isVisible())
            m_onboarding->show();
        return;
    }
    // The language menu that asks for the rebuild lives in the old view.
    retire(m_home);
    m_home = new HomeView(m_services, m_tab, this);
    connect(m_home, &HomeView::tabChanged, this, [this](HomeView::Tab tab) { m_tab = tab; });
    layout()->addWidget(m_home);
    const QScreen* screen = QGuiApplication::primaryScreen();
    setFixedSize(
        homeWidth, homeHeight(screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt));
    if (isVisible())
        m_home->show();
}

void MainView::retire(QWidget* view)
{
    if (!view)
        return;
    // Out of sight and deaf to the settings at once; deleted once the event at hand is done, since
    // what asked may be one of its own widgets.
    view->hide();
    layout()->removeWidget(view);
    for (QObject* part : view->findChildren<QObject*>())
        QObject::disconnect(&m_services.settings, nullptr, part, nullptr);
    QObject::disconnect(&m_services.settings, nullptr, view, nullptr);
    view->deleteLater();
}

void MainView::select(HomeView::Tab tab)
{
    m_tab = tab;
    if (m_home)
        m_home->select(tab);
}

void MainView::onboarded(bool seen)
{
    if (!seen || !m_onboarding)
        return;
    // The finish may come from inside the walk-through's own button.
    const bool shown = isVisible();
    const QPixmap before = shown ? m_onboarding->grab() : QPixmap();
    retire(m_onboarding);
    m_onboarding = nullptr;
    build();
    if (!shown)
        return;
    // The larger window stands where a new one would, centred, not grown from the old corner.
    if (const QScreen* on = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(on->availableGeometry().center());
        move(frame.topLeft());
    }
    new CrossFade(*this, before, changeResponse, changeDamping, m_services.clock);
}

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_home && !m_onboarding)
        build();
    // Opened again, the home view stands where it was closed, while that place is on a screen. Set
    // on the native window, the place is the program's own, which the window manager keeps.
    if (m_home && m_closedAt && QGuiApplication::screenAt(*m_closedAt + QPoint(1, 1)) && windowHandle())
        windowHandle()->setPosition(*m_closedAt);
    m_closedAt.reset();
}

void MainView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    m_closedAt = geometry().topLeft();
    // Nothing of a closed window keeps running; the next opening starts on the effects tab.
    retire(m_home);
    retire(m_onboarding);
    m_home = nullptr;
    m_onboarding = nullptr;
    m_tab = HomeView::Tab::effects;
    // What only the window used goes back to the system, once the pictures it asked for off the
    // GUI thread have been made.
    m_giveBack.start();
}

} // namespace nivola::windows
