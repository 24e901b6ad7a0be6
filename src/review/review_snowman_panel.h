#pragma once

#include "kit/figure/figure_window.h"
#include "platform/keyboard_loan.h"
#include "review/layer.h"
#include "review/review_model.h"
#include "snowman/walker_panel.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace nivola::platform {
class FrontmostApplication;
} // namespace nivola::platform

namespace nivola::review {

class ReviewBubble;

// The review snowman's panel at the bottom right of the main screen: the snowman walks in,
// hops, and its bubble asks for a review; "not now", a sent review or 90 s without a star send
// it away. The panel takes clicks only on the bubble, and the keyboard once clicked so that its
// fields take typing; when it goes, the window that had the keyboard before gets it back. GUI
// thread.
class ReviewSnowmanPanel final : public WalkerPanel {
    Q_OBJECT
public:
    static constexpr QSize panelSize{400, 380}; // taller where a long language's form needs it
    static constexpr double standAt = 34; // pt from the right edge
    static constexpr double bubbleDelay = 0.8; // s
    static constexpr double patience = 90; // s without a star before it leaves
    static constexpr double walkOut = 1.4; // s from leaving to closing

    // `screen`: the main screen's frame in Qt's points (y down).
    ReviewSnowmanPanel(ReviewModel::Services services, const FigureWindow::Services& figures,
        FrontmostApplication& frontmost, const QString& reason, const std::optional<QString>& name,
        const QRect& screen);
    ~ReviewSnowmanPanel() override;

    // Walks in, shows the bubble and starts the wait for a star.
    void start();
    // Hides the bubble and walks out, then closes; nothing while the bubble is hidden.
    void leave();
    void hop();

    ReviewModel& model() { return m_model; }
    ReviewBubble& bubble() { return *m_bubble; }

Q_SIGNALS:
    // It walked out and is hidden; its owner lets it go.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close();
    void updateRegions();

    Clock& m_clock;
    UsageEvents& m_events;
    KeyboardLoan m_keyboard; // lent on a click on the bubble, for its fields
    ReviewModel m_model;
    ReviewBubble* m_bubble;
};

} // namespace nivola::review
