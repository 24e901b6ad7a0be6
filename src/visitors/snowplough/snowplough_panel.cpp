/*
 * Builds the plough's layers once and then poses them from each frame's `Pose`. The body, wheels
 * and beacon hang under one vehicle layer, so a single transform scales and mirrors them together.
 * `show` and `hide` share the visible flag, which keeps the window from being shown or hidden
 * twice.
 */
#include "visitors/snowplough/snowplough_panel.h"

#include "core/settings_mirrors.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"
#include "visitors/snowplough/snowplough_figure.h"

namespace nivola::visitors {

namespace {

struct PloughPictures {
    QImage plough = snowplough_figure::plough();
    QImage wheel = snowplough_figure::wheel();
};

// Drawn once for every panel.
const PloughPictures& ploughPictures()
{
    static const PloughPictures shared;
    return shared;
}

constexpr double beaconDim = 0.35;

} // namespace

SnowploughPanel::SnowploughPanel(const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_panel(m_tree, services, space, FigurePlace::ground, currentThingsBehindWindows)
{
    namespace figure = snowplough_figure;
    const PloughPictures& look = ploughPictures();
    m_tree.root().setBounds({0, 0, figure::width, figure::height});
    auto vehicle = std::make_unique<Layer>();
    vehicle->setBounds({0, 0, figure::width, figure::height});
    vehicle->setPosition({figure::width / 2, figure::height / 2});
    vehicle->setContents(look.plough);
    m_vehicle = &m_tree.root().addSublayer(std::move(vehicle));
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        auto wheel = std::make_unique<Layer>();
        // The frame starts a radius left of the wheel's middle: the first wheel, with its middle
        // at 15, starts at 8.
        wheel->setFrame(
            {figure::wheelX[i] - figure::wheelRadius, figure::wheelY, figure::wheelSize, figure::wheelSize});
        wheel->setContents(look.wheel);
        m_wheels[i] = &m_vehicle->addSublayer(std::move(wheel));
    }
    auto beacon = std::make_unique<Layer>();
    beacon->setFrame(figure::beacon);
    beacon->setCornerRadius(2);
    beacon->setBackgroundColor(rgb(1, 0.55, 0.1));
    m_beacon = &m_vehicle->addSublayer(std::move(beacon));
}

void SnowploughPanel::arrive()
{
    m_panel.setPlace(FigurePlace::ground, currentThingsBehindWindows);
    // A hidden panel is not raised here; `show` raises it when it appears.
    if (m_visible)
        m_panel.raise();
}

void SnowploughPanel::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_panel.window().hide();
}

void SnowploughPanel::show(const std::optional<Snowplough::Pose>& pose)
{
    if (!pose) {
        hide();
        return;
    }
    m_tree.root().setBounds({0, 0, pose->frame.width(), pose->frame.height()});
    m_vehicle->setPosition(pose->vehicle);
    // A negative x scale mirrors the plough for a drive to the left, wheels included, so their
    // turning is mirrored with it.
    m_vehicle->setTransform(QTransform::fromScale(pose->way * pose->scale, pose->scale));
    // Rolling without slipping: the angle is the distance over the drawn radius. At scale 1, 7
    // points of road turn a wheel by one radian. With y up, a turn to the right is negative.
    m_turned -= pose->roll / (snowplough_figure::wheelRadius * pose->scale);
    QTransform turn;
    turn.rotateRadians(m_turned);
    for (Layer* wheel : m_wheels)
        wheel->setTransform(turn);
    m_beacon->setOpacity(pose->beaconBright ? 1 : beaconDim);
    // The stored alpha starts at −1, so the first pose sets the opacity whatever its value.
    if (pose->alpha != m_alpha) {
        m_alpha = pose->alpha;
        m_tree.root().setOpacity(pose->alpha);
    }
    // The layers are committed and the window moved before it is first shown, so it does not
    // appear with an old pose or place.
    m_panel.commit();
    m_panel.moveTo(pose->frame.topLeft());
    if (!m_visible) {
        m_visible = true;
        m_panel.show();
        m_panel.raise();
    }
}

} // namespace nivola::visitors
