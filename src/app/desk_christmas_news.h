#pragma once

#include "app/layer.h"
#include "app/ports/christmas_news.h"
#include "news/news_opener.h"

#include <QRect>
#include <QString>
#include <optional>

namespace nivola::app {

// The news snowman on the desktop: its panel on the primary screen, pointing at the tray icon
// from a last "where-to-play" card. GUI thread only.
class DeskChristmasNews final : public ChristmasNews {
public:
    explicit DeskChristmasNews(news::NewsOpener::Services services);

    void show() override { m_opener.show(); }

    news::ChristmasNews* current() const { return m_opener.current(); }

private:
    news::NewsOpener m_opener;
};

// The primary screen's whole frame in Qt's points; none without screens.
std::optional<QRect> primaryScreenFrame();

// Shows the pointer at the program's tray icon.
void pointAtTray();

// "seenNews-<version>": this version's news was answered.
QString seenNewsKey();

} // namespace nivola::app
