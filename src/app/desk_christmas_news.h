#pragma once

#include "app/layer.h"
#include "app/ports/news_port.h"
#include "news/news_opener.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <cstddef>
#include <optional>

namespace nivola::platform {
class CoordinateSpace;
class FrontmostApplication;
class WindowList;
} // namespace nivola::platform

namespace nivola::app {

// The news snowman on the desktop: its panel on the primary screen, pointing at the tray icon
// from a last "where-to-play" card. GUI thread only.
class DeskChristmasNews final : public NewsPort {
public:
    explicit DeskChristmasNews(news::NewsOpener::Services services);

    void show() override { m_opener.show(); }

    news::ChristmasNews* current() const { return m_opener.current(); }

private:
    news::NewsOpener m_opener;
};

// The screen the user is on, an index of `space`'s screens: the one holding the middle of the
// active window (`activeFrame`, in X11's pixels), else the pointer's (`pointer`, in Qt's points),
// else the primary; none without screens.
std::optional<std::size_t> userScreen(
    const CoordinateSpace& space, std::optional<QRect> activeFrame, std::optional<QPointF> pointer);

// The active window's frame in X11's pixels, as the window list has it; none while no window is
// active.
std::optional<QRect> activeWindowFrame(const FrontmostApplication& frontmost, const WindowList& windows);

// The primary screen's whole frame in Qt's points; none without screens.
std::optional<QRect> primaryScreenFrame();

// Shows the pointer at the program's tray icon.
void pointAtTray();

// "seenNews-2.2.0": the news of the release that brought them was answered. It names that
// release, not the running version, so a later version does not show the same news again.
QString seenNewsKey();

} // namespace nivola::app
