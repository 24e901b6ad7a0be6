#pragma once

#include "kit/animation_ticker.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QAbstractButton>
#include <QImage>
#include <QSize>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

// An on/off switch: a white knob with a soft shadow that slides along a capsule track, the accent
// blue while on. A click anywhere on the track flips it. Half transparent while disabled.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QSize track;
        double knobWidth = 0; // its height is the track's less the inset at both sides
        double knobInset = 0;
        double springResponse = 0;
        double springDamping = 0;
        bool whiteTrack = false; // the off track white, else in the window text's colour
        double offTrackOpacity = 0;
        double borderOpacity = 0; // of the off track's inner border
        double shadowOpacity = 0;
        double shadowBlur = 0; // how far the shadow's widest capsule reaches past the knob
        double shadowDrop = 0;
        int shadowSteps = 1; // capsules that make the shadow, each wider and fainter
        bool namesClicks = false; // a click names itself "toggle on" or "toggle off" before it flips
    };
    // The rows' switch: a round knob on a track in the text's colour.
    static constexpr Look small{{38, 22}, 18, 2, 0.25, 0.85, false, 0.14, 0, 0.22, 0.5, 0.5, 1, false};
    // The settings window's large switch: a long knob on a faint white track with a faint border.
    static constexpr Look large{{62, 30}, 38, 3, 0.3, 0.78, true, 0.1, 0.1, 0.28, 2.5, 1, 3, true};

    ToggleSwitch(const Look& look, Clock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_look.track; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The knob's place: 0 at the leading end, 1 at the trailing end.
    double knob() const { return m_knob.value(); }
    bool moving() const { return m_ticker.running(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;

private:
    QRectF track() const;
    void paint(QPainter& painter) const;
    void follow(bool on);

    Look m_look;
    Spring m_knob; // 0 off, 1 on
    AnimationTicker m_ticker;
    QImage m_picture; // drawn at m_pictureKnob, enabled or not
    double m_pictureKnob = -1;
    bool m_pictureEnabled = true;
};

} // namespace nivola::kit
