#pragma once

#include "kit/later_deletions.h"
#include "news/christmas_news.h"
#include "news/layer.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

namespace nivola::core {
class AttentionQueue;
} // namespace nivola::core

namespace nivola::news {

// Opens the news snowman's panel on the main screen, one at a time, and lets it go once it has
// walked out. While the game holds the user's attention the request waits in the queue and is
// tried again once the focus is given back; while another bubble is in the corner it waits its
// turn. A panel on screen when the game takes the attention steps out of sight until the focus
// comes back. GUI thread.
class NewsOpener final : public QObject {
    Q_OBJECT
public:
    struct Services {
        ChristmasNews::Services panel;
        AttentionQueue& attention;
        std::function<std::optional<QRect>()> mainScreen; // its full frame in Qt's points; none without screens
    };

    explicit NewsOpener(Services services, QObject* parent = nullptr);
    ~NewsOpener() override;

    // Opens the panel unless one is open, the attention is held or there is no screen.
    void show();

    // The panel on screen; none when there is none.
    ChristmasNews* current() const { return m_current.get(); }

private:
    void followFocus();

    Services m_services;
    std::unique_ptr<ChristmasNews> m_current;
    LaterDeletions m_closed; // news that closed, going a moment later
};

} // namespace nivola::news
