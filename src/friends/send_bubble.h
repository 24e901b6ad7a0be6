#pragma once

#include "friends/layer.h"
#include "friends/send_bubble_model.h"
#include "kit/figure/figure_window.h"
#include "platform/keyboard_loan.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <memory>

namespace nivola::platform {
class CoordinateSpace;
class FigureWindowControl;
class FrontmostApplication;
} // namespace nivola::platform

namespace nivola::friends {

class SendBubbleView;

// The desk panel that carries the send bubble above the parked train, over the desk things at
// the cards' level. Its first click already reaches the bubble's buttons, without bringing the
// program forward; a click takes the keyboard for the bubble's text fields, and the window that
// had it gets it back when the panel goes. It holds the bubble's model for its whole life.
// GUI thread.
class SendBubble final : public QWidget {
    Q_OBJECT
public:
    static constexpr double reachLeft = 330; // from the anchor to the panel's left edge
    static constexpr double inset = 8; // the least room between the panel and the screen's edges
    static constexpr double lift = 54; // from the anchor to the panel's bottom edge
    static constexpr double fadeOut = 0.35; // s from a dismissal to the panel going

    struct Services {
        FigureWindow::Services figures;
        FrontmostApplication& frontmost; // whose window gets the keyboard back
        const CoordinateSpace& space; // global points to Qt's
    };

    // The panel's frame (global points, y up) for a tail pointing at `anchor` on `screen`: 330
    // points left of the anchor, but at least 8 inside the screen's left edge and, before that,
    // its right edge.
    static QRectF frameFor(QPointF anchor, const QRectF& screen);

    // Puts the panel on screen with the card hidden, and shows the card a moment later.
    // `services` outlive the panel.
    SendBubble(std::unique_ptr<SendBubbleModel> model, QPointF anchor, const QRectF& screen, const Services& services);
    ~SendBubble() override;

    SendBubbleModel& model() { return *m_model; }
    SendBubbleView& view() { return *m_view; }
    // The x the tail points at, from the panel's left edge.
    double tailAt() const { return m_tailAt; }

    // The card shrinks away, clicks pass through at once, and 0.35 s later the panel goes.
    void dismiss();

Q_SIGNALS:
    // Dismissed and off the screen; its owner may let it go.
    void gone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyRegions();
    void giveBackKeyboard();

    Clock& m_clock;
    std::unique_ptr<SendBubbleModel> m_model;
    double m_tailAt;
    SendBubbleView* m_view;
    std::unique_ptr<FigureWindowControl> m_control;
    KeyboardLoan m_keyboard; // lent on a click on the card, for its text fields
    bool m_dismissed = false;
};

} // namespace nivola::friends
