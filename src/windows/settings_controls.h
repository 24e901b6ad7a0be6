#pragma once

#include "kit/animation_ticker.h"
#include "kit/spring.h"
#include "windows/layer.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

class QPainter;

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::windows {

// The settings window's large on/off switch: a white knob that slides over a pill, solid
// accent blue while on, a faint white track with a faint border while off. Half transparent
// while disabled. A click names itself "toggle on" or "toggle off" before it flips.
class BigSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 62;
    static constexpr int trackHeight = 30;

    explicit BigSwitch(Clock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }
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

    Spring m_knob; // 0 off, 1 on
    AnimationTicker m_ticker;
    QImage m_picture; // drawn at m_pictureKnob, enabled or not
    double m_pictureKnob = -1;
    bool m_pictureEnabled = true;
};

// A filled capsule button in the colours its caller gives; its fill dims while pressed.
class SmallButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 32;

    SmallButton(const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule's fill now, pressed or not.
    QColor currentFill() const;
    // How opaque the whole button draws: a form dims its unusable send button to a half.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QColor m_fill;
    QColor m_text;
    double m_opacity = 1;
};

// An outlined capsule button for a secondary action; it brightens under the pointer.
class GhostButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 32;

    explicit GhostButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hovering() const { return m_hovering; }
    // The capsule's fill and the label's colour now.
    QColor currentFill() const;
    QColor currentLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};

} // namespace nivola::windows
