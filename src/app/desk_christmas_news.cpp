/*
 * Hands its services to the news opener and supplies the helpers around it, which find the user's
 * screen, the active window and the primary screen's frame. Two coordinate systems meet here:
 * activeWindowFrame yields native pixels, which userScreen matches against native geometry, while
 * the pointer is matched against Qt geometry.
 */
#include "app/desk_christmas_news.h"

#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/pointer_view.h"
#include "platform/coordinate_space.h"
#include "platform/frontmost_application.h"
#include "platform/window_list.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace nivola::app {

using namespace Qt::StringLiterals;

DeskChristmasNews::DeskChristmasNews(news::NewsOpener::Services services)
    : m_opener(std::move(services))
{
}

std::optional<std::size_t> userScreen(
    const CoordinateSpace& space, std::optional<QRect> activeFrame, std::optional<QPointF> pointer)
{
    const std::vector<ScreenArea>& screens = space.screens();
    if (screens.empty())
        return std::nullopt;
    // The first screen containing the point wins; the member pointer selects which of the two
    // geometries is searched.
    const auto holding = [&](QRect ScreenArea::*frame, QPoint point) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if ((screens[i].*frame).contains(point))
                return i;
        }
        return std::nullopt;
    };
    // A window whose middle lies outside every screen, such as one dragged mostly off the edge,
    // falls through to the pointer.
    if (activeFrame && !activeFrame->isEmpty()) {
        if (auto found = holding(&ScreenArea::nativeGeometry, activeFrame->center()))
            return found;
    }
    if (pointer) {
        if (auto found = holding(&ScreenArea::geometry, pointer->toPoint()))
            return found;
    }
    return 0;
}

std::optional<QRect> activeWindowFrame(const FrontmostApplication& frontmost, const WindowList& windows)
{
    const std::optional<ActiveApplication> active = frontmost.current();
    if (!active)
        return std::nullopt;
    const std::vector<ListedWindow>& listed = windows.windows();
    // An active window that is missing from the list gives none, just as having no active
    // application does.
    const auto found = std::ranges::find(listed, active->window, &ListedWindow::id);
    if (found == listed.end())
        return std::nullopt;
    return found->frame;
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
    return u"seenNews-2.2.0"_s;
}

} // namespace nivola::app
