#include "app/status_item.h"

#include "app/layer.h"
#include "app/menu_content.h"
#include "app/menu_icons.h"
#include "app/menu_renderer.h"
#include "core/app_settings.h"
#include "kit/tinted_icon.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QtMath>
#include <array>
#include <cmath>

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

constexpr std::array traySizes{16, 22, 24, 32, 48, 64};
// The white symbol stands in a dark outline, so it reads on a light panel as on a dark one.
const QColor trayOutline(20, 24, 32, 230);
// The outline's width in pixels at 22 pixels, and the directions it is drawn in.
constexpr double outlineAt22 = 1;
constexpr int outlineSteps = 12;

QPointer<StatusItem>& currentStatusItem()
{
    static QPointer<StatusItem> item;
    return item;
}

} // namespace

QIcon trayIcon(const QString& symbol)
{
    QIcon icon;
    for (int size : traySizes) {
        // The symbol a little smaller, so that its outline stays inside the square.
        const double width = std::max(1.0, outlineAt22 * size / 22);
        const int inner = size - 2 * int(std::ceil(width));
        const auto shape = tintedIcon(symbol, Qt::white, inner);
        const auto outline = tintedIcon(symbol, trayOutline, inner);
        if (!shape || !outline)
            continue;
        const QPointF corner((size - inner) / 2.0, (size - inner) / 2.0);
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The outline: the dark symbol drawn round the white one, `width` out in every direction.
        for (int step = 0; step < outlineSteps; ++step) {
            const double angle = 2 * M_PI * step / outlineSteps;
            painter.drawImage(corner + width * QPointF(std::cos(angle), std::sin(angle)), *outline);
        }
        painter.drawImage(corner, *shape);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString statusSymbol(const AppSettings& settings)
{
    const Weather weather = settings.shownWeather() ? settings.shownWeather() : settings.weather();
    switch (weather.value_or(ScreenWeather::snow)) {
    case ScreenWeather::snow:
        return u"snow"_s;
    case ScreenWeather::rain:
        return settings.showsLightning() ? u"storm"_s : u"rain"_s;
    case ScreenWeather::sakura:
        return u"sakura"_s;
    case ScreenWeather::leaves:
        return u"leaves"_s;
    case ScreenWeather::fireflies:
        return u"fireflies"_s;
    case ScreenWeather::starfall:
        break;
    }
    return u"starfall"_s;
}

StatusItem::StatusItem(AppSettings& settings, UsageEvents& events, MenuActions& actions, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_events(events)
    , m_actions(actions)
{
    currentStatusItem() = this;
    m_icon.setToolTip(u"Nivola"_s);
    m_icon.setContextMenu(&m_menu);
    connect(&m_settings, &AppSettings::changed, this, &StatusItem::scheduleRebuild);
    connect(&m_menu, &QMenu::aboutToHide, this, [this] {
        if (std::exchange(m_rebuildOnClose, false))
            scheduleRebuild();
    });
    connect(&m_icon, &QSystemTrayIcon::activated, this, &StatusItem::activated);
    rebuild();
    m_icon.show();
}

StatusItem::~StatusItem() = default;

void StatusItem::scheduleRebuild()
{
    // Settings often change from one of the menu's own actions, which must not be deleted
    // while it runs; a burst of changes is one rebuild.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, &StatusItem::rebuild);
}

void StatusItem::rebuild()
{
    m_rebuildScheduled = false;
    // The rows do not change under the user's pointer: the open menu is built anew once it closes.
    if (m_menu.isVisible()) {
        m_rebuildOnClose = true;
        return;
    }
    fillMenu(m_menu, MenuContent(m_settings, m_events, m_actions).items());
    const QString symbol = statusSymbol(m_settings);
    if (symbol != m_symbol) {
        m_symbol = symbol;
        m_icon.setIcon(trayIcon(symbol));
    }
}

void StatusItem::activated(QSystemTrayIcon::ActivationReason reason)
{
    // A click on the icon opens the menu, as the right button does.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    const auto area = frame();
    m_menu.popup(area ? area->bottomLeft() + QPoint(0, 1) : QCursor::pos());
}

std::optional<QRect> StatusItem::frame() const
{
    const QRect area = m_icon.geometry();
    if (!m_icon.isVisible() || area.isEmpty())
        return std::nullopt;
    return area;
}

std::optional<QRect> statusItemFrame()
{
    const QPointer<StatusItem>& item = currentStatusItem();
    return item ? item->frame() : std::nullopt;
}

} // namespace nivola::app
