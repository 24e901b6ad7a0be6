#include "kit/toggle_switch.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nivola::kit {

namespace {

constexpr double springResponse = 0.25;
constexpr double springDamping = 0.85;
constexpr double offTrackOpacity = 0.14;
constexpr double knobInset = 2;
constexpr double shadowOpacity = 0.22;

} // namespace

ToggleSwitch::ToggleSwitch(Clock& clock, QWidget* parent)
    : QAbstractButton(parent)
    , m_knob(springResponse, springDamping)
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

void ToggleSwitch::follow(bool on)
{
    // Before it is on screen there is nothing to animate.
    if (!isVisible()) {
        m_knob.jump(on ? 1.0 : 0.0);
        update();
        return;
    }
    m_knob.setTarget(on ? 1.0 : 0.0);
    m_ticker.wake();
}

QRectF ToggleSwitch::track() const
{
    return {(width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, double(trackWidth), double(trackHeight)};
}

bool ToggleSwitch::hitButton(const QPoint& position) const
{
    return track().contains(QPointF(position) + QPointF(0.5, 0.5));
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const QRectF area = track();
    const double on = std::clamp(m_knob.value(), 0.0, 1.0);
    const QColor off = withOpacity(palette().color(QPalette::WindowText), offTrackOpacity);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(off, accentBlue(), on));
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);

    const double diameter = area.height() - 2 * knobInset;
    const double travel = area.width() - 2 * knobInset - diameter;
    const QRectF knob(area.left() + knobInset + travel * m_knob.value(), area.top() + knobInset, diameter, diameter);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(shadowOpacity)));
    painter.drawEllipse(knob.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace nivola::kit
