#pragma once

#include "app/layer.h"
#include "app/ports/review_snowman.h"
#include "kit/figure/figure_window.h"
#include "kit/later_deletions.h"
#include "platform/frontmost_application.h"
#include "review/review_timing.h"

#include <memory>

namespace nivola::core {
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::review {
class ReviewSnowmanPanel;
} // namespace nivola::review

namespace nivola::app {

// The review snowman as the shell calls it: its timing, and its panel on the main screen, one at
// a time. GUI thread only.
class DeskReviewSnowman final : public ReviewSnowman {
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        AttentionQueue& attention;
        UsageEvents& events;
        ServerAPI& api; // the review is sent through it
        FigureWindow::Services figures;
        FrontmostApplication& frontmost; // gets the keyboard back when the snowman goes
    };

    explicit DeskReviewSnowman(Services services);
    ~DeskReviewSnowman() override;

    void noteLaunch() override { m_timing.noteLaunch(); }
    void ask(const QString& reason, bool strict, double delay) override { m_timing.ask(reason, strict, delay); }
    bool onScreen() const override { return m_current != nullptr; }

    // The snowman on screen, none when there is none.
    ReviewSnowmanPanel* current() const { return m_current.get(); }

private:
    bool show(const QString& reason, int asks);

    Services m_services;
    ReviewTiming m_timing;
    std::unique_ptr<ReviewSnowmanPanel> m_current;
    LaterDeletions m_closed; // snowmen that closed, going a moment later
};

} // namespace nivola::app
