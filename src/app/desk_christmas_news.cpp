#include "app/desk_christmas_news.h"

#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/pointer_view.h"
#include "core/launch_info.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola::app {

using namespace Qt::StringLiterals;

DeskChristmasNews::DeskChristmasNews(news::NewsOpener::Services services)
    : m_opener(std::move(services))
{
}

std::optional<QRect> primaryScreenFrame()
{
    // Its full frame: the panel may cover the dock.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->geometry();
}

void pointAtTray()
{
    pointAtMenuBarIcon();
}

QString seenNewsKey()
{
    return u"seenNews-"_s + appVersion();
}

} // namespace nivola::app
