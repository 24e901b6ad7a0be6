/*
 * Draws and animates an on/off switch on top of Qt's checkable button, which keeps the actual
 * state. A change of that state reaches follow(), which moves the knob's spring, and the ticker
 * steps the spring and repaints until it settles. Knob place and track colour both derive from the
 * spring's value, so they change together. Painting goes through a stored picture that is redrawn
 * only when something it is checked against differs.
 */
#include "kit/toggle_switch.h"

#include "core/click_label.h"
#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nivola::kit {

using namespace Qt::StringLiterals;

namespace {

constexpr double disabledOpacity = 0.5;

} // namespace

ToggleSwitch::ToggleSwitch(const Look& look, Clock& clock, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_knob(look.springResponse, look.springDamping)
    , m_ticker(clock, [this](double seconds) {
        m_knob.step(seconds);
        update();
        return !m_knob.settled();
    })
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, &ToggleSwitch::follow);
}

void ToggleSwitch::nextCheckState()
{
    // Named before the base class flips the state: isChecked() still gives the old state here, so
    // a checked switch is about to go off, and slots run by the flip already find the label set.
    if (m_look.namesClicks)
        lastClickLabel() = isChecked() ? u"toggle off"_s : u"toggle on"_s;
    QAbstractButton::nextCheckState();
}

void ToggleSwitch::follow(bool on)
{
    // Before it is on screen there is nothing to animate.
    if (!isVisible()) {
        // Jumping leaves the spring at rest in its new place, so a switch set up while hidden
        // doesn't slide when it is first shown.
        m_knob.jump(on ? 1.0 : 0.0);
        update();
        return;
    }
    m_knob.setTarget(on ? 1.0 : 0.0);
    m_ticker.wake();
}

void ToggleSwitch::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

QRectF ToggleSwitch::track() const
{
    const QSizeF size = m_look.track;
    return {(width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(), size.height()};
}

bool ToggleSwitch::hitButton(const QPoint& position) const
{
    // A mouse position names a pixel by its corner; the half point tests the pixel's centre.
    // Clicks beside the track or outside its rounded ends don't count.
    return capsule(track()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double scale = devicePixelRatioF();
    const double knob = m_knob.value();
    // A switch at rest is drawn from its picture: the sky's flakes pass over it all the time.
    if (m_picture.isNull() || m_pictureKnob != knob || m_picture.devicePixelRatio() != scale
        || m_picture.size() != size() * scale || m_pictureEnabled != isEnabled()) {
        // Made in device pixels and given the ratio, so paint() can keep working in points. The
        // enabled state is part of the check because the palette's text colour may differ between
        // the two.
        m_picture = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(scale);
        m_picture.fill(Qt::transparent);
        QPainter layer(&m_picture);
        paint(layer);
        m_pictureKnob = knob;
        m_pictureEnabled = isEnabled();
    }
    // Disabled, the whole switch fades as one picture, the knob not showing the track through.
    painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
    painter.drawImage(QPointF(0, 0), m_picture);
}

void ToggleSwitch::paint(QPainter& painter) const
{
    const QRectF area = track();
    // Clamped for the colours only; the knob's place below uses the raw value, so a spring's
    // overshoot shows as movement.
    const double on = std::clamp(m_knob.value(), 0.0, 1.0);
    const QColor offColour = m_look.whiteTrack ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(capsule(area), mix(withOpacity(offColour, m_look.offTrackOpacity), accentBlue(), on));
    if (m_look.borderOpacity > 0) {
        // The off track's border, inside the edge, fading out as the blue comes in.
        painter.setPen(QPen(withOpacity(Qt::white, m_look.borderOpacity * (1 - on)), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsule(area.adjusted(0.5, 0.5, -0.5, -0.5)));
        painter.setPen(Qt::NoPen);
    }

    const double knobHeight = area.height() - 2 * m_look.knobInset;
    // What the knob can slide once both insets and its own width are taken off. The small look has
    // 38 - 4 - 18 = 16, so the knob's left edge goes from 2 to 18 within the track; the large one
    // has 62 - 6 - 38 = 18.
    const double travel = area.width() - 2 * m_look.knobInset - m_look.knobWidth;
    const QRectF knob(area.left() + m_look.knobInset + travel * m_knob.value(), area.top() + m_look.knobInset,
        m_look.knobWidth, knobHeight);
    // A soft shadow: widening, fainter capsules under the knob.
    for (int i = m_look.shadowSteps; i >= 1; --i) {
        // Drawn from the widest inwards, each with an equal part of the opacity, so the layers add
        // up towards the knob. The large look spreads 2.5, 1.67 and 0.83, each at 0.28 / 3, about
        // 0.09. A shadowSteps of 0 skips the loop and leaves no shadow.
        const double spread = m_look.shadowBlur * i / m_look.shadowSteps;
        painter.fillPath(capsule(knob.translated(0, m_look.shadowDrop).adjusted(-spread, -spread, spread, spread)),
            QColor::fromRgbF(0, 0, 0, float(m_look.shadowOpacity / m_look.shadowSteps)));
    }
    painter.fillPath(capsule(knob), Qt::white);
}

} // namespace nivola::kit
