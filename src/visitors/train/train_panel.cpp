/*
 * Builds a train as a tree of layers, poses it frame by frame and shows it in a window cut to the
 * screen. The layers are made once, in the figure's constructor; the tree owns them and the figure
 * keeps plain pointers, through which each pose moves, turns, hides or fades them. For a frame,
 * the panel works out the visible part of the band, poses the figure for that part, commits, and
 * only then moves or brings in the window. Apart from the emitters, which carry their particles,
 * rates and last time from pose to pose, what a frame shows follows from its TrainPose alone.
 */
#include "visitors/train/train_panel.h"

#include "core/settings_mirrors.h"
#include "kit/figure/emitter_layer.h"
#include "kit/figure/layer.h"
#include "platform/random.h"
#include "visitors/layer.h"
#include "visitors/visitor_motion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace nivola::visitors {

namespace figure = train_figure;

namespace {

// The pictures of one look at one scale, drawn once a process for every train of them.
struct TrainPictures {
    TrainLook look = TrainLook::lumo;
    double scale = 0;
    QImage body;
    std::array<QImage, 2> lights;
    // Drawn for radii of 8, 7 and 14 points; build picks one of them by the radius in the layout.
    QImage smallWheel8, smallWheel7, driver;
    QImage beam, puff, ember, glow, letter;
    std::array<QImage, 3> flames;
};

// The lock is held while drawing too, so a second thread asking for the same look and scale waits
// and then finds the set instead of drawing it again. Scales are compared exactly, and a set once
// drawn stays until the process ends.
const TrainPictures& trainPictures(TrainLook look, double pictureScale)
{
    static std::mutex drawing;
    // Held by pointer so that the references handed out stay valid when the vector grows.
    static std::vector<std::unique_ptr<TrainPictures>> drawn;
    const std::lock_guard lock(drawing);
    for (const std::unique_ptr<TrainPictures>& each : drawn) {
        if (each->look == look && each->scale == pictureScale)
            return *each;
    }
    drawn.push_back(std::make_unique<TrainPictures>(TrainPictures{
        .look = look,
        .scale = pictureScale,
        .body = figure::body(look, pictureScale),
        .lights = {figure::lights(look, 0, pictureScale), figure::lights(look, 1, pictureScale)},
        .smallWheel8 = figure::wheel(8, pictureScale),
        .smallWheel7 = figure::wheel(7, pictureScale),
        .driver = figure::wheel(14, pictureScale),
        .beam = figure::beam(pictureScale),
        .puff = figure::puff(2),
        .ember = figure::ember(2),
        .glow = figure::glow(pictureScale),
        .letter = figure::letter(pictureScale),
        .flames = {figure::flame(0, pictureScale), figure::flame(1, pictureScale), figure::flame(2, pictureScale)},
    }));
    return *drawn.back();
}

// The pictures are drawn at the main screen's scale, so a frame copies them without scaling.
double screenScale()
{
    // Without a screen the pictures are drawn at 2 pixels a point; a ratio below 1 counts as 1.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1.0, screen->devicePixelRatio()) : 2.0;
}

std::unique_ptr<Layer> pictured(const QRectF& frame, const QImage& picture)
{
    auto layer = std::make_unique<Layer>();
    layer->setFrame(frame);
    layer->setContents(picture);
    return layer;
}

const QTransform mirrored = QTransform::fromScale(-1, 1);

// The fade sets how long a puff is seen: from 0.85 at 0.33 a second it is gone after about 2.6 s,
// just before the nominal life of 2.8 s. Meanwhile it grows from 0.35 towards 1.2 of its size.
EmitterCell smokeCell(const QImage& puff)
{
    EmitterCell cell;
    cell.contents = puff;
    cell.birthRate = 4;
    cell.lifetime = 2.8;
    cell.lifetimeRange = 0.6;
    cell.velocity = 34;
    cell.velocityRange = 14;
    cell.emissionLongitude = std::numbers::pi / 2;
    cell.emissionRange = 0.45;
    // Holds only until the first pose, when poseEmitters sets the drift for a rolling or a
    // standing train.
    cell.xAcceleration = -30;
    cell.yAcceleration = 6;
    cell.scale = 0.35;
    cell.scaleRange = 0.12;
    cell.scaleSpeed = 0.32;
    cell.spinRange = 1.2;
    cell.alphaSpeed = -0.33;
    cell.color = QColor::fromRgbF(1, 1, 1, 0.85F);
    return cell;
}

EmitterCell emberCell(const QImage& ember)
{
    EmitterCell cell;
    cell.contents = ember;
    cell.birthRate = 4;
    cell.lifetime = 0.9;
    cell.lifetimeRange = 0.3;
    cell.velocity = 55;
    cell.velocityRange = 25;
    cell.emissionLongitude = std::numbers::pi / 2;
    cell.emissionRange = 0.4;
    cell.xAcceleration = -40;
    cell.yAcceleration = -30;
    cell.scale = 0.9;
    cell.scaleRange = 0.4;
    cell.alphaSpeed = -1.1;
    return cell;
}

// Leaves almost level, 0.15 rad above the direction of the front, and fades from 0.8 within about
// 0.94 s, so the cloud stays near the cylinders.
EmitterCell steamCell(const QImage& puff)
{
    EmitterCell cell;
    cell.contents = puff;
    cell.birthRate = 30;
    cell.lifetime = 1.1;
    cell.lifetimeRange = 0.3;
    cell.velocity = 60;
    cell.velocityRange = 20;
    cell.emissionLongitude = 0.15;
    cell.emissionRange = 0.35;
    cell.yAcceleration = 40;
    cell.scale = 0.18;
    cell.scaleRange = 0.08;
    cell.scaleSpeed = 0.5;
    cell.spinRange = 2;
    cell.alphaSpeed = -0.85;
    cell.color = QColor::fromRgbF(1, 1, 1, 0.8F);
    return cell;
}

// These follow the order of the addCell calls in build; poseEmitters and emberBirthRate reach the
// cells by them.
constexpr int smokeIndex = 0;
constexpr int emberIndex = 1;

} // namespace

TrainFigure::TrainFigure(TrainLook look, double scale)
    : m_look(look)
    , m_scale(scale)
    , m_layout(TrainLayout::of(look))
{
    build();
}

// Every x from the layout gets `side` added, since the train's rear end lies that far into the
// band. The pointers kept here are used by pose without a null test, so each must be set whatever
// the look.
void TrainFigure::build()
{
    const TrainPictures& look = trainPictures(m_look, m_scale);
    const double length = m_layout.length;
    const double side = figure::bandSide;
    auto train = std::make_unique<Layer>();
    train->setBounds({0, 0, figure::bandWidth(length), figure::bandHeight});
    // The middle of the bottom edge, so that the scale by `facing` in pose mirrors the train about
    // its middle and leaves it on the rails.
    train->setAnchorPoint({0.5, 0});
    m_train = &m_tree.root().addSublayer(std::move(train));

    auto smoke = std::make_unique<EmitterLayer>(Random::fromSystem());
    smoke->setPosition({side + m_layout.chimney.x(), m_layout.chimney.y()});
    smoke->setEmitterShape(EmitterLayer::Shape::line);
    smoke->setEmitterSize({8, 2});
    smoke->addCell(smokeCell(look.puff));
    smoke->addCell(emberCell(look.ember));
    // No smoke until the first pose sets the rate.
    smoke->setBirthRate(0);
    m_smoke = &m_train->addSublayer(std::move(smoke));
    auto steam = std::make_unique<EmitterLayer>(Random::fromSystem());
    steam->setPosition({side + m_layout.cylinders.x(), 16});
    steam->addCell(steamCell(look.puff));
    steam->setBirthRate(0);
    m_steam = &m_train->addSublayer(std::move(steam));

    auto beam = std::make_unique<Layer>();
    beam->setBounds({0, 0, 150, 90});
    beam->setAnchorPoint({0, 0.5});
    beam->setPosition({side + m_layout.lamp.x(), m_layout.lamp.y()});
    beam->setContents(look.beam);
    m_beam = &m_train->addSublayer(std::move(beam));

    const auto addWheel = [&](double x, double radius) {
        // The limits lie between the drawn sizes: 14 takes the driver, 8 the larger small wheel
        // and 7 the smaller.
        const QImage& picture = radius > 10 ? look.driver : radius > 7.5 ? look.smallWheel8 : look.smallWheel7;
        auto wheel = std::make_unique<Layer>();
        wheel->setBounds({0, 0, 2 * radius, 2 * radius});
        // One radius above the rails, so the rim touches them.
        wheel->setPosition({side + x, radius});
        wheel->setContents(picture);
        m_wheels.emplace_back(&m_train->addSublayer(std::move(wheel)), radius);
    };
    for (const auto& [x, radius] : m_layout.smallWheels)
        addWheel(x, radius);
    addWheel(m_layout.drivers.first, m_layout.driverRadius);
    addWheel(m_layout.drivers.second, m_layout.driverRadius);

    auto rod = std::make_unique<Layer>();
    // Reaches 7 points past each driving wheel's axle.
    rod->setBounds({0, 0, m_layout.drivers.second - m_layout.drivers.first + 14, 4});
    rod->setCornerRadius(2);
    rod->setBackgroundColor(QColor::fromRgbF(0.82F, 0.82F, 0.86F));
    rod->setBorder(QColor::fromRgbF(0.30F, 0.30F, 0.34F), 0.8);
    m_rod = &m_train->addSublayer(std::move(rod));

    auto glow = std::make_unique<Layer>();
    glow->setBounds({0, 0, 70, 70});
    glow->setContents(look.glow);
    // An empty box stands in when the look has no firebox; the flames and glow placed by it then
    // go to m_unused, so the place does not matter.
    const QRectF box = m_layout.firebox.value_or(QRectF());
    glow->setPosition({side + box.center().x(), box.center().y()});
    std::array<std::unique_ptr<Layer>, 3> flames;
    for (int j = 0; j < 3; ++j) {
        auto flame = std::make_unique<Layer>();
        // The flames shrink towards the front: 14 by 16, 11 by 12 and 8 by 8 points. Anchored at
        // the foot, they flicker upwards while the base stays put.
        flame->setBounds({0, 0, 14.0 - 3 * j, 16.0 - 4 * j});
        flame->setAnchorPoint({0.5, 0});
        flame->setPosition({side + box.x() + 5 + 5 * j, box.y() + 1});
        flame->setContents(look.flames[std::size_t(j)]);
        flames[std::size_t(j)] = std::move(flame);
    }
    if (m_layout.firebox) {
        m_glow = &m_train->addSublayer(std::move(glow));
        for (std::size_t j = 0; j < 3; ++j)
            m_flames[j] = &m_train->addSublayer(std::move(flames[j]));
    } else {
        // Made but never shown, as the other look has none.
        m_unused = std::make_unique<Layer>();
        // A parent of their own keeps these layers alive, so pose can animate them for either look
        // without asking which one it has.
        m_glow = &m_unused->addSublayer(std::move(glow));
        for (std::size_t j = 0; j < 3; ++j)
            m_flames[j] = &m_unused->addSublayer(std::move(flames[j]));
    }

    m_body = &m_train->addSublayer(pictured({side, 0, length, figure::bodyHeight}, look.body));
    // The same frame as the body, so the bulbs fall on their places.
    for (std::size_t p = 0; p < 2; ++p)
        m_lights[p] = &m_train->addSublayer(pictured({side, 0, length, figure::bodyHeight}, look.lights[p]));
    m_train->addSublayer(m_roofElf.take());
    m_carrier.layer->setPosition({side + 108, 24});
    m_train->addSublayer(m_carrier.take());
    auto note = std::make_unique<Layer>();
    note->setBounds({0, 0, figure::noteWidth, figure::noteHeight});
    // Tilts about the middle of its lower edge, near the hand that holds it.
    note->setAnchorPoint({0.5, 0});
    note->setContents(look.letter);
    note->setHidden(true);
    m_note = &m_train->addSublayer(std::move(note));
}

// Layers keep what was last set on them, so whatever an earlier pose may have changed has to be
// set again here or in the two helpers.
void TrainFigure::pose(const TrainPose& pose, QSizeF size, QPointF origin)
{
    const double t = pose.time;
    // The bob reaches the roof elf, the letter and the carrier while it sits at home; a carrier
    // with a pose of its own is placed without it.
    const double b = figure::bob(pose.moving, t);
    const double length = m_layout.length;
    const double side = figure::bandSide;
    const double width = figure::bandWidth(length);

    m_tree.root().setBounds({QPointF(), size});
    m_tree.root().setOpacity(pose.alpha);
    // The middle of the band, measured from the canvas's corner instead of the band's.
    m_train->setPosition({width / 2 - origin.x(), -origin.y()});
    m_train->setTransform(QTransform::fromScale(pose.facing, 1));

    for (const auto& [wheel, radius] : m_wheels)
        wheel->setTransform(turned(-pose.travelled / radius));
    // The rod stays level while its centre circles 7 points from the middle of the two axles. At 0
    // travelled it is 7 to the front at height 14; after about 22 points, a quarter turn, it is at
    // its lowest, height 7. The 14 must agree with the layout's driverRadius, or the rod falls out
    // of step with the wheels.
    const double theta = -pose.travelled / 14;
    m_rod->setPosition({(m_layout.drivers.first + m_layout.drivers.second) / 2 + side + 7 * std::cos(theta),
        14 + 7 * std::sin(theta)});

    const int lit = figure::litParity(t);
    m_lights[0]->setHidden(lit != 0);
    m_lights[1]->setHidden(lit != 1);
    // Two waves of different speed make an uneven flicker, between 0.17 and 0.43.
    m_beam->setOpacity(0.3 + 0.08 * std::sin(7.3 * t) + 0.05 * std::sin(19 * t));
    for (std::size_t i = 0; i < m_flames.size(); ++i) {
        const double k = double(i);
        // The index shifts the phase and quickens the height's wave, so the three do not move
        // alike. Width stays within 0.7 to 1.1 and height within 0.75 to 1.05.
        m_flames[i]->setTransform(QTransform::fromScale(
            0.9 + 0.2 * std::sin(2 * k + 9 * t), 0.75 + 0.3 * std::abs(std::sin((4 * k + 13) * t + k))));
        m_flames[i]->setOpacity(0.8 + 0.2 * std::sin(k + 17 * t));
    }
    m_glow->setOpacity(0.7 + 0.3 * std::abs(std::sin(11 * t)));

    poseElves(pose, b);
    poseEmitters(pose);
}

void TrainFigure::poseElves(const TrainPose& pose, double b)
{
    const double t = pose.time;
    const double side = figure::bandSide;
    const double roofX = side + m_layout.length / 2 + m_layout.roofElfX;
    m_roofElf.layer->setPosition({roofX, m_layout.roofHeight + b});
    m_roofElf.layer->setTransform(mirrored);
    for (Layer* leg : m_roofElf.legs)
        leg->setTransform({});
    if (pose.noteUp) {
        m_roofElf.arms[0]->setTransform(turned(0.25));
        // Nearly half a turn from rest, which brings the arm up, with a slight sway that the
        // letter below shares.
        m_roofElf.arms[1]->setTransform(turned(0.2 - std::numbers::pi + 0.08 * std::sin(2.5 * t)));
    } else {
        m_roofElf.arms[0]->setTransform({});
        // Waves for four seconds and rests for four: from 0 to 4 s, again from 8 to 12 s.
        const bool waves = int(std::floor(t / 4)) % 2 == 0;
        m_roofElf.arms[1]->setTransform(turned(waves ? 0.5 - std::numbers::pi + 0.35 * std::sin(9 * t) : 0));
    }
    m_note->setHidden(!pose.noteUp);
    if (pose.noteUp) {
        // The same wave as the raised arm's, so the letter sways up to 0.8 points sideways and
        // tilts in time with the hand.
        const double c = 0.08 * std::sin(2.5 * t);
        m_note->setPosition({roofX - 13 + 10 * c, m_layout.roofHeight + 46 + b});
        m_note->setTransform(turned(c + 0.2));
    }

    ElfRig& elf = m_carrier;
    // At home every limb and the body are put back to rest, as a walk, jump or lift in an earlier
    // pose would otherwise leave them bent.
    if (!pose.carrier) {
        elf.layer->setPosition({side + 108, 24 + b});
        elf.layer->setTransform(mirrored);
        for (Layer* leg : elf.legs)
            leg->setTransform({});
        elf.arms[0]->setTransform({});
        // Only on a running train, for the first three of every nine seconds.
        const bool waves = pose.moving && int(std::floor(t / 3)) % 3 == 0;
        elf.arms[1]->setTransform(turned(waves ? 0.5 - std::numbers::pi + 0.35 * std::sin(9 * t) : 0));
        elf.body->setTransform({});
        return;
    }
    const CarrierPose& c = *pose.carrier;
    elf.layer->setPosition({side + c.x, c.y});
    elf.layer->setTransform(c.turned ? mirrored : QTransform());
    // One swing drives both legs in opposite directions, and the arms at 0.8 of it, so a standing
    // elf gets 0 everywhere. A jump adds a bend of 0.8 to one leg and 0.48 to the other.
    const double s = c.walking ? 0.6 * std::sin(11 * t) : 0;
    const double bend = c.jumping ? 0.8 : 0;
    elf.legs[0]->setTransform(turned(bend + s));
    elf.legs[1]->setTransform(turned(0.6 * bend - s));
    double first = -0.8 * s;
    double second = c.waving ? 0.5 - std::numbers::pi + 0.35 * std::sin(9 * t) : 0.8 * s;
    // Lifting wins over jumping, and both over waving and the swing of the walk, because the arms
    // can do only one of these at a time.
    if (c.lifting) {
        first = std::numbers::pi - 0.35 + 0.05 * std::sin(3 * t);
        second = -(std::numbers::pi - 0.35) - 0.05 * std::sin(3 * t);
    } else if (c.jumping) {
        first = 0.9;
        second = -0.9;
    }
    elf.arms[0]->setTransform(turned(first));
    elf.arms[1]->setTransform(turned(second));
    // The absolute value gives two rises for each full swing of the legs, one a step, up to 1.2
    // points.
    elf.body->setTransform(c.walking ? QTransform::fromTranslate(0, 1.2 * std::abs(std::sin(11 * t))) : QTransform());
}

void TrainFigure::poseEmitters(const TrainPose& pose)
{
    // The cells change only on the frame the train starts or stops rolling.
    if (m_moving != pose.moving) {
        m_moving = pose.moving;
        // Multiplies the rates of both cells: smoke comes at 4 while rolling and at 0.25 × 4 = 1
        // while standing. Embers have their own rate set to 0 when the train stands.
        m_smoke->setBirthRate(pose.moving ? 1 : 0.25);
        // A copy, changed in one value and put back, so the rest of the cell stays as built.
        EmitterCell smoke = m_smoke->cell(smokeIndex);
        smoke.xAcceleration = pose.moving ? -34 : -6;
        m_smoke->setCell(smokeIndex, smoke);
        EmitterCell ember = m_smoke->cell(emberIndex);
        ember.birthRate = pose.moving ? 4 : 0;
        m_smoke->setCell(emberIndex, ember);
    }
    const double steam = pose.steaming ? 1 : 0;
    if (m_steam->birthRate() != steam)
        m_steam->setBirthRate(steam);
    // The first pose has no earlier time and steps nothing. Nor does a clock that stands still or
    // runs back, but the new time is kept, so stepping goes on from there. A pause between poses
    // is passed on as one step.
    const double dt = m_lastTime ? pose.time - *m_lastTime : 0;
    m_lastTime = pose.time;
    if (dt > 0) {
        m_smoke->step(dt);
        m_steam->step(dt);
    }
}

int TrainFigure::particleCount() const
{
    return m_smoke->particleCount() + m_steam->particleCount();
}

bool TrainFigure::lightsShowing(int parity) const
{
    // `parity` must be 0 or 1, as it indexes the array directly.
    return !m_lights[std::size_t(parity)]->isHidden();
}

bool TrainFigure::noteShowing() const
{
    return !m_note->isHidden();
}

QPointF TrainFigure::roofElfPosition() const
{
    // In the band's points, before the train's own mirroring and the canvas's origin are applied.
    return m_roofElf.layer->position();
}

QPointF TrainFigure::carrierPosition() const
{
    return m_carrier.layer->position();
}

bool TrainFigure::carrierTurned() const
{
    // Mirroring makes the x scale −1. This is also true of the carrier at home, which sits
    // mirrored, and leaves out the facing of the whole train.
    return m_carrier.layer->transform().m11() < 0;
}

double TrainFigure::smokeBirthRate() const
{
    // The emitter's multiplier, 1 or 0.25 once posed, not the number of puffs.
    return m_smoke->birthRate();
}

double TrainFigure::emberBirthRate() const
{
    return m_smoke->birthRate() * m_smoke->cell(emberIndex).birthRate;
}

double TrainFigure::steamBirthRate() const
{
    return m_steam->birthRate();
}

// The panel takes the figure's tree, so m_figure has to stay declared before m_panel: it is made
// first and destroyed last.
TrainPanel::TrainPanel(TrainLook look, const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_figure(look, screenScale())
    , m_panel(m_figure.tree(), services, space, FigurePlace::ground, currentThingsBehindWindows)
{
}

// With a length of 400 the band is 5600 wide, so a train centred at 1000 has a band from −1800 to
// 3800; a screen from 0 to 1920 cuts it to just that range.
std::optional<QRectF> TrainPanel::frameFor(const TrainPose& pose, double length)
{
    const double width = figure::bandWidth(length);
    const QRectF band(pose.centre - width / 2, pose.floor, width, figure::bandHeight);
    if (pose.whole)
        return band;
    const QRectF frame = band.intersected(pose.screen);
    // Also catches no overlap at all, where the intersection is an empty rectangle.
    if (frame.width() < 1 || frame.height() < 1)
        return std::nullopt;
    return frame;
}

void TrainPanel::show(const TrainPose& pose)
{
    const double length = m_figure.layout().length;
    const std::optional<QRectF> cut = frameFor(pose, length);
    if (!cut) {
        // The figure is not posed while the window is out, so its emitters stand still and take
        // the whole gap as one step on the next pose.
        hide();
        return;
    }
    const QRectF frame = *cut;
    const double width = figure::bandWidth(length);
    // With y up, topLeft is the corner with the smallest x and y, the bottom left. A band from
    // −1800 cut at 0 gives an origin of 1800, which puts the middle of the train, 2800 into the
    // band, at 1000 on the canvas.
    m_figure.pose(pose, frame.size(), frame.topLeft() - QPointF(pose.centre - width / 2, pose.floor));
    m_panel.commit();
    // m_frame starts empty and a cut frame is at least a point wide and high, so the first one
    // always moves the window.
    if (frame != m_frame) {
        m_frame = frame;
        m_panel.moveTo(frame.topLeft());
    }
    // Raised only when it comes in, not on every frame. A whole pose never brings the window in.
    if (!m_visible && !pose.whole) {
        m_visible = true;
        m_panel.show();
        m_panel.raise();
    }
}

// The last frame is kept, so frame() still tells where the window was.
void TrainPanel::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_panel.window().hide();
}

QImage TrainPanel::picture(TrainLook look)
{
    TrainFigure still(look, 2);
    const double length = still.layout().length;
    const double width = figure::bandWidth(length);
    TrainPose pose;
    pose.centre = width / 2;
    pose.noteUp = true;
    pose.whole = true;
    // The canvas starts 24 points before the rear end and is 48 longer than the train, so the
    // middle of the train falls on the middle of the canvas. As this is the figure's only pose,
    // the emitters are never stepped and the picture has no smoke.
    still.pose(pose, {length + 48, figure::bandHeight}, {figure::bandSide - 24, 0});
    return still.tree().image(2);
}

} // namespace nivola::visitors
