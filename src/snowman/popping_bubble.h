#pragma once

#include "kit/animation_ticker.h"
#include "kit/soft_shadow.h"
#include "kit/spring.h"
#include "snowman/bubble_pop.h"
#include "snowman/layer.h"
#include "snowman/speech_bubble.h"

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <QWidget>
#include <functional>

namespace nivola::snowman {

// A speech bubble over the panel it fills: its content, a card its owner makes, laid out at the
// bubble's width and standing at the panel's bottom right, cut to its rounded body, over the
// shadow, tail and fill the bubble paints. It pops out of its tail's corner and shrinks back into
// it, or where no compositor blends the panel shows and goes at once; it can spring to a new
// height, its tail's corner staying put. Its owner passes its area on to the window system
// whenever it changes. GUI thread.
class PoppingBubble : public QWidget {
    Q_OBJECT
public:
    // How the bubble looks around its content.
    struct Look {
        int width = 0;
        double radius = speechBubble::radius;
        ShadowStyle shadow = speechBubble::shadow;
        // The tail beside a body, in the panel; none: the speech bubble's.
        std::function<QPainterPath(const QRectF& body)> tail = {};
        QColor fill = Qt::white; // of the tail and, unless the content paints its own, the body
        bool contentPaintsBody = false; // then the content is neither filled nor cut to the body
        // From the panel's bottom-right corner to the body's.
        QSizeF corner{speechBubble::rightSpace, speechBubble::bottomSpace};
    };
    // How it moves: the pop, and the spring its body grows or shrinks on.
    struct Motion {
        BubblePopStyle pop;
        double resizeResponse = 0.22; // s
        double resizeDamping = 0.85;
    };

    // The body in the panel where it stands now; empty while nothing of it is on screen.
    QRect body() const;
    // The body's largest extent while it springs to a new height; the body at rest.
    QRect reach() const;
    // What of the panel it covers with its tail and shadow; empty while off screen.
    QRect covered() const;
    // What of that shows where no compositor blends it: the body and tail, without the shadow.
    QRegion solid() const;
    // The panel's height its content needs as laid out now, with a little room above for the pop.
    int neededHeight() const;
    const BubblePop& pop() const { return m_pop; }
    // Whether the body still springs to a new height.
    bool resizing() const { return m_heightTicker.running(); }
    // `blended` answers whether a compositor blends the panel over the desktop; none: one does.
    void setBlended(std::function<bool()> blended) { m_blended = std::move(blended); }

Q_SIGNALS:
    // What the bubble covers changed: the panel passes it on to the window system.
    void areaChanged();

protected:
    // `clock` outlives the bubble.
    PoppingBubble(Clock& clock, Motion motion, QWidget* parent);

    // The card the bubble shows, its child, and how the bubble looks around it. A card shown
    // before gives way at once, and the new one pops out anew.
    void setContent(QWidget* content, const Look& look);
    // Pops out (true) or shrinks away from wherever it is now.
    void setShown(bool shown);
    // Lays the content out at its height now: springing to it, or at once.
    void relayout(bool spring = false);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect bodyOf(double height) const;
    QPainterPath tailOf(const QRectF& body) const;
    QPainterPath outline(const QRectF& body) const;
    void placeContent();
    void popped();

    Look m_look;
    std::function<bool()> m_blended;
    BubblePop m_pop;
    BubblePopEffect* m_effect = nullptr; // while it pops or shrinks; the content owns it
    bool m_shown = false;
    QWidget* m_content = nullptr;
    int m_natural = 0; // the content's height as laid out at its width
    int m_laidOut = 0; // that, as far as the panel has room
    Spring m_height; // the body's height
    double m_reachHeight = 0; // the body's tallest since it began to spring
    AnimationTicker m_heightTicker;
};

} // namespace nivola::snowman
