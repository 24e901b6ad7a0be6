#pragma once

#include "kit/figure/figure_window.h"
#include "news/christmas_news_model.h"
#include "news/layer.h"
#include "news/news_art_sources.h"
#include "snowman/walker_panel.h"

#include <QRect>
#include <functional>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::news {

class ChristmasNewsView;

// The news snowman's panel at the bottom right of the main screen: 322 × 210 points (taller where a
// language's question needs it) while the
// snowman asks, 372 × 400 once the cards are shown, its bottom-right corner on the screen's all
// the while. It takes clicks only on the bubble or the card, so the empty corner and the snowman
// pass them to the windows beneath, and it never takes the keyboard. A yes or a no writes the
// release's seen flag. GUI thread.
class ChristmasNews final : public WalkerPanel {
    Q_OBJECT
public:
    static constexpr QSize askingSize{322, 210};
    static constexpr QSize cardsSize{372, 400};

    struct Services {
        Defaults& defaults; // the seen flag
        UsageEvents& events;
        FigureWindow::Services figures;
        QString seenKey; // "seenNews-<version>"
        std::function<void()> pointAtTray; // a last "where-to-play" card points at the tray icon
        std::function<std::vector<NewsCard>()> cards; // none: this release's, in the current language
        std::function<bool()> reduceMotion; // the desktop asks for less motion; none: it does not
        NewsArtSources pictures = NewsArtSources::none(); // what the cards' pictures borrow
    };

    // `screen`: the main screen's frame in Qt's points (y down).
    ChristmasNews(Services services, const QRect& screen);
    ~ChristmasNews() override;

    // Walks in; the bubble follows.
    void start();

    ChristmasNewsModel& model() { return m_model; }
    ChristmasNewsView& view() { return *m_view; }

Q_SIGNALS:
    // It walked out and is hidden; its owner lets it go.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void grow();
    void fit(QSize usual);
    void updateRegions();

    Services m_services;
    QRect m_screen;
    ChristmasNewsModel m_model;
    ChristmasNewsView* m_view;
};

} // namespace nivola::news
