#include "windows/main_view.h"

#include "core/app_settings.h"
#include "kit/dark_palette.h"
#include "kit/window_chrome.h"
#include "platform/heap.h"
#include "windows/layer.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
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
    delete m_home;
    m_home = new HomeView(m_services, m_tab, this);
    connect(m_home, &HomeView::tabChanged, this, [this](HomeView::Tab tab) { m_tab = tab; });
    layout()->addWidget(m_home);
    const QScreen* screen = QGuiApplication::primaryScreen();
    setFixedSize(
        homeWidth, homeHeight(screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt));
    if (isVisible())
        m_home->show();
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
    m_onboarding->hide();
    m_onboarding->deleteLater();
    m_onboarding = nullptr;
    build();
}

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_home && !m_onboarding)
        build();
}

void MainView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Nothing of a closed window keeps running; the next opening starts on the effects tab.
    delete m_home;
    delete m_onboarding;
    m_tab = HomeView::Tab::effects;
    // What only the window used goes back to the system, once the pictures it asked for off the
    // GUI thread have been made.
    m_giveBack.start();
}

} // namespace nivola::windows
