#pragma once

#include "kit/animation_ticker.h"
#include "kit/spring.h"
#include "snowman/layer.h"

#include <QGraphicsEffect>
#include <QPointF>
#include <QTransform>
#include <functional>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::snowman {

// How a bubble pops: the spring it moves on and the scale it grows from and shrinks to.
struct BubblePopStyle {
    double response = 0.3; // s
    double dampingFraction = 0.7;
    double hiddenScale = 0.85;
};

// How a speech bubble pops out of its tail's corner and shrinks back into it: scale and opacity
// on one spring, moving only while they change. GUI thread.
class BubblePop {
public:
    // `moved` is called after every step while it moves; `clock` outlives it.
    BubblePop(Clock& clock, std::function<void()> moved, BubblePopStyle style = {});

    // Pops out (true) or shrinks away (false) from wherever it is now.
    void setShown(bool shown);
    // Shows or hides it at once, without a pop: where nothing blends the window's edges.
    void jump(bool shown);
    bool shown() const { return m_spring.target() > 0; }
    // Anything of it on screen: shown, or still shrinking.
    bool onScreen() const { return shown() || moving(); }
    bool moving() const { return !m_spring.settled(); }

    // The style's hidden scale hidden, 1 shown; a little more on the spring's overshoot.
    double scale() const;
    // 0 hidden, 1 shown.
    double opacity() const;
    // The scale about `corner`, the body's bottom-right corner, where the tail is.
    QTransform transform(QPointF corner) const;

private:
    double m_hiddenScale;
    Spring m_spring; // 0 hidden, 1 shown
    AnimationTicker m_ticker;
    std::function<void()> m_moved;
};

// Draws a widget scaled and faded with a pop while it comes or goes; `corner`, in the widget,
// answers where its tail is. The pop outlives the effect.
class BubblePopEffect final : public QGraphicsEffect {
public:
    BubblePopEffect(const BubblePop& pop, std::function<QPointF()> corner);

protected:
    void draw(QPainter* painter) override;

private:
    const BubblePop& m_pop;
    std::function<QPointF()> m_corner;
};

} // namespace nivola::snowman
