#pragma once

#include "app/layer.h"
#include "app/ports/review_port.h"
#include "kit/figure/figure_window.h"
#include "kit/later_deletions.h"
#include "platform/dock_watch.h"
#include "platform/frontmost_application.h"
#include "review/review_timing.h"

#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

namespace nivola::core {
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::platform {
class CoordinateSpace;
class Defaults;
} // namespace nivola::platform

namespace nivola::review {
class ReviewSnowmanPanel;
} // namespace nivola::review

namespace nivola::app {

// The review snowman as the shell calls it: its timing, and its panel on the main screen, one at
// a time. GUI thread only.
class DeskReviewSnowman final : public ReviewPort {
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        AttentionQueue& attention;
        UsageEvents& events;
        ServerAPI& api; // the review is sent through it
        FigureWindow::Services figures;
        FrontmostApplication& frontmost; // gets the keyboard back when the snowman goes
        const DockWatch* docks = nullptr; // the snowman stands clear of their icons
    };

    // The part of the main screen `screen` (Qt's points, y down) whose bottom right a panel of
    // `panel` stands in: the whole screen, its bottom raised to the top of a dock at the screen's
    // bottom edge that would lie under the panel (as one that straddles two screens' seam does).
    static QRect standingArea(
        const QRect& screen, QSize panel, const std::vector<DockReading>& docks, const CoordinateSpace& space);

    explicit DeskReviewSnowman(Services services);
    ~DeskReviewSnowman() override;

    void noteLaunch() override { m_timing.noteLaunch(); }
    void ask(const QString& reason, bool strict, double delay) override { m_timing.ask(reason, strict, delay); }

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
