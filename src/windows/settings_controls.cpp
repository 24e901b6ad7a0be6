#include "windows/settings_controls.h"

#include "core/click_label.h"
#include "kit/kit_colours.h"
#include "windows/layer.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr double springResponse = 0.3;
constexpr double springDamping = 0.78;
constexpr double offTrackOpacity = 0.1;
constexpr double borderOpacity = 0.1;
constexpr double knobWidth = 38;
constexpr double knobHeight = 24;
constexpr double knobInset = 3;
constexpr double shadowOpacity = 0.28;
constexpr double shadowBlur = 2.5;
constexpr double shadowDrop = 1;
constexpr double disabledOpacity = 0.5;

constexpr int buttonTextSize = 13; // points
constexpr int buttonPadding = 14;
constexpr double pressedFill = 0.75;
constexpr double ghostLabelHover = 0.95;
constexpr double ghostLabelIdle = 0.75;
constexpr double ghostPressedFill = 0.12;
constexpr double ghostHoverFill = 0.06;
constexpr double ghostBorder = 0.2;

QPainterPath capsule(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    return path;
}

QRectF capsuleArea(const QWidget& widget, int height)
{
    return {0, (widget.height() - height) / 2.0, double(widget.width()), double(height)};
}

QFont buttonFont(QFont font, QFont::Weight weight)
{
    font.setPixelSize(buttonTextSize);
    font.setWeight(weight);
    return font;
}

QSize labelledCapsule(const QAbstractButton& button, int height)
{
    return {QFontMetrics(button.font()).horizontalAdvance(button.text()) + 2 * buttonPadding, height};
}

} // namespace

BigSwitch::BigSwitch(Clock& clock, QWidget* parent)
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
    connect(this, &QAbstractButton::toggled, this, &BigSwitch::follow);
}

void BigSwitch::nextCheckState()
{
    lastClickLabel() = isChecked() ? u"toggle off"_s : u"toggle on"_s;
    QAbstractButton::nextCheckState();
}

void BigSwitch::follow(bool on)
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

void BigSwitch::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

QRectF BigSwitch::track() const
{
    return {(width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, double(trackWidth), double(trackHeight)};
}

bool BigSwitch::hitButton(const QPoint& position) const
{
    return capsule(track()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void BigSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double scale = devicePixelRatioF();
    const double knob = m_knob.value();
    // A switch at rest is drawn from its picture: the sky's flakes pass over it all the time.
    if (m_picture.isNull() || m_pictureKnob != knob || m_picture.devicePixelRatio() != scale
        || m_picture.size() != size() * scale || m_pictureEnabled != isEnabled()) {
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

void BigSwitch::paint(QPainter& painter) const
{
    const QRectF area = track();
    const double on = std::clamp(m_knob.value(), 0.0, 1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(capsule(area), withOpacity(Qt::white, offTrackOpacity));
    painter.fillPath(capsule(area), withOpacity(accentBlue(), on));
    // The off track's border, inside the edge, fading out as the blue comes in.
    const QRectF inside = area.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(Qt::white, borderOpacity * (1 - on)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule(inside));

    const double travel = area.width() - 2 * knobInset - knobWidth;
    const QRectF knob(area.left() + knobInset + travel * m_knob.value(), area.top() + knobInset, knobWidth, knobHeight);
    painter.setPen(Qt::NoPen);
    // A soft shadow: a few widening, fainter capsules under the knob.
    constexpr int shadowSteps = 3;
    for (int i = shadowSteps; i >= 1; --i) {
        const double spread = shadowBlur * i / shadowSteps;
        painter.fillPath(capsule(knob.translated(0, shadowDrop).adjusted(-spread, -spread, spread, spread)),
            QColor::fromRgbF(0, 0, 0, float(shadowOpacity / shadowSteps)));
    }
    painter.fillPath(capsule(knob), Qt::white);
}

SmallButton::SmallButton(const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent)
    : QAbstractButton(parent)
    , m_fill(fill)
    , m_text(textColour)
{
    setText(text);
    setFont(buttonFont(font(), QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SmallButton::sizeHint() const
{
    return labelledCapsule(*this, capsuleHeight);
}

QColor SmallButton::currentFill() const
{
    return isDown() ? withOpacity(m_fill, pressedFill) : m_fill;
}

bool SmallButton::hitButton(const QPoint& position) const
{
    return capsule(capsuleArea(*this, capsuleHeight)).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void SmallButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF area = capsuleArea(*this, capsuleHeight);
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(m_text);
    painter.drawText(area, Qt::AlignCenter, text());
}

GhostButton::GhostButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(buttonFont(font(), QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GhostButton::sizeHint() const
{
    return labelledCapsule(*this, capsuleHeight);
}

QColor GhostButton::currentFill() const
{
    if (isDown())
        return withOpacity(Qt::white, ghostPressedFill);
    return m_hovering ? withOpacity(Qt::white, ghostHoverFill) : QColor(Qt::transparent);
}

QColor GhostButton::currentLabel() const
{
    return withOpacity(Qt::white, m_hovering ? ghostLabelHover : ghostLabelIdle);
}

bool GhostButton::hitButton(const QPoint& position) const
{
    return capsule(capsuleArea(*this, capsuleHeight)).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void GhostButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void GhostButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = capsuleArea(*this, capsuleHeight);
    painter.fillPath(capsule(area), currentFill());
    painter.setPen(QPen(withOpacity(Qt::white, ghostBorder), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule(area.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.setPen(currentLabel());
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace nivola::windows
