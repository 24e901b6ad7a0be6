#include "windows/main_view.h"

#include "core/app_settings.h"
#include "kit/dark_palette.h"
#include "kit/window_chrome.h"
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

MainView::MainView(WindowServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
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
}

MainView::~MainView() = default;

void MainView::build()
{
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

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_home)
        build();
}

void MainView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Nothing of a closed window keeps running; the next opening starts on the effects tab.
    delete m_home;
    m_tab = HomeView::Tab::effects;
}

} // namespace nivola::windows
