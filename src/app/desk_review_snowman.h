#pragma once

#include "app/ports/review_snowman.h"
#include "kit/figure/figure_window.h"
#include "review/review_timing.h"

#include <functional>
#include <memory>

namespace nivola {

class AttentionQueue;
class Defaults;
class ReviewSnowmanPanel;
class UsageEvents;

// The review snowman as the shell calls it: its timing, and its panel on the main screen, one at
// a time. GUI thread only.
class DeskReviewSnowman final : public ReviewSnowman {
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        AttentionQueue& attention;
        UsageEvents& events;
        FigureWindow::Services figures;
        std::function<bool()> otherBubbleUp; // the news or a friend's question is on screen
    };

    explicit DeskReviewSnowman(Services services);
    ~DeskReviewSnowman() override;

    void setAPI(ServerAPI& api) override { m_api = &api; }
    void setUserName(std::function<std::optional<QString>()> userName) override;
    void noteLaunch() override { m_timing.noteLaunch(); }
    void ask(const QString& reason, bool strict, double delay) override { m_timing.ask(reason, strict, delay); }

    // The snowman on screen, none when there is none.
    ReviewSnowmanPanel* current() const { return m_current.get(); }

private:
    bool show(const QString& reason, int asks, const std::optional<QString>& name);

    Services m_services;
    ServerAPI* m_api = nullptr;
    ReviewTiming m_timing;
    std::unique_ptr<ReviewSnowmanPanel> m_current;
};

} // namespace nivola
