/*
 * Turns the state of a bout into layer changes, one frame at a time. The constructor draws the
 * pictures and builds a layer tree, keeping raw pointers to layers the tree owns; a second
 * constructor adds a window. setFrame fixes where the stage stands, and show then poses both
 * fighters, places balls, wall, flag, mounds and hats, steps the puffs and commits the window.
 * Flag, mounds and flying hats are worked out afresh from the bout's age, while puffs carry their
 * own speed and life between frames. The spawn methods fill slots of the puff ring, and the next
 * step makes them visible.
 */
#include "snowman/snowman_fight_panel.h"

#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "platform/figure_levels.h"
#include "snowman/fight_pictures.h"
#include "snowman/layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::snowman {

namespace {

constexpr QSizeF startSize{100, 100};
constexpr QSizeF fighterSize{70, 80};
constexpr double thrownRadius = 4;
constexpr double puffSide = 4;
// show uses one index for both m_thrown and ShownBout::balls, so this count must not exceed the
// size of that array.
constexpr int thrownCount = ShownBout::mostBalls;

// The tossed flag flies this long, rising this far above its straight path and turning this fast.
constexpr double flagFlight = 0.7;
constexpr double flagRise = 55;
constexpr double flagSpin = 7;
// The ending fade of the mounds and flying hats starts this long after the story ends.
constexpr double fadeDelay = 1.3;
constexpr double fadeTime = 0.6;
constexpr double moundGrowth = 4; // a mound grows in over a quarter of a second
// A flying hat leaves the head at 50 pt, arcs up to 62 pt higher, lands at 22 pt and rests tilted.
constexpr double hatFlight = 0.95;
constexpr double hatReach = 18;
constexpr double hatLeaves = 50;
constexpr double hatLands = 22;
constexpr double hatArc = 62;
constexpr double hatSpin = 9;
constexpr double hatRestTilt = 0.22;
constexpr double wornHatHeight = 58;
constexpr double wornHatTilt = 0.2;

constexpr double gravity = 420; // pt/s² on the puffs
constexpr double lowestPuff = 1;

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.156 and 0.5 gives 0.5. The input
// must lie in 0 to 1, since 2 would give -4, so callers clamp first.
double smoothstep(double u)
{
    return (3 - 2 * u) * u * u;
}

// A hidden layer of its picture's size anchored at its bottom centre, or at its middle.
std::unique_ptr<Layer> makeLayer(const QImage& contents, bool bottomAnchored)
{
    auto layer = std::make_unique<Layer>();
    layer->setBounds(QRectF(QPointF(0, 0), contents.deviceIndependentSize()));
    // With the anchor on the bottom edge, scaling grows the picture up from the floor instead of
    // out from its middle.
    if (bottomAnchored)
        layer->setAnchorPoint({0.5, 0});
    layer->setContents(contents);
    layer->setHidden(true);
    return layer;
}

// A layer showing `contents` on `frame` of its parent.
std::unique_ptr<Layer> framedLayer(const QRectF& frame, const QImage& contents)
{
    auto layer = std::make_unique<Layer>();
    layer->setFrame(frame);
    layer->setContents(contents);
    return layer;
}

// A ball of radius `r` centred at `centre`.
std::unique_ptr<Layer> ballLayer(QPointF centre, double r, bool buttons)
{
    auto layer = std::make_unique<Layer>();
    // The layer reaches one point past the ball on each side: radius 11.5 makes it 25 pt wide.
    const double side = 2 * r + 2;
    layer->setBounds(QRectF(0, 0, side, side));
    layer->setPosition(centre);
    layer->setContents(fightBallImage(buttons, r));
    return layer;
}

QTransform scaledAndTurned(double sx, double sy, double radians)
{
    // Qt applies the left factor first, so the figure is scaled or mirrored along its own axes and
    // then turned. Swapping the factors would skew a squashed figure as it leans.
    return QTransform::fromScale(sx, sy) * QTransform().rotateRadians(radians);
}

// The fade of the mounds and the flying hats after the story's end: 0 until 1.3 s after it,
// 1 from 1.9 s.
double endingFade(const ShownBout& bout)
{
    if (!bout.endedAt)
        return 0;
    // An age 1.6 s past the end gives (1.6 - 1.3) / 0.6 = 0.5, which eases to a fade of 0.5. The
    // clamp keeps the result at 0 before the delay is over.
    return smoothstep(clamp01((bout.age - *bout.endedAt - fadeDelay) / fadeTime));
}

} // namespace

SnowmanFightPanel::SnowmanFightPanel(RandomSource& random)
    : m_random(random)
{
    // The hats and faces have to be drawn before makeFighter runs, because it reads m_hats and
    // m_faces.
    m_hats = {drawFightHat(fighterColours(0).main, fighterColours(0).dark),
        drawFightHat(fighterColours(1).main, fighterColours(1).dark)};
    for (int i = 0; i < Pose::faceCount; ++i)
        m_faces[std::size_t(i)] = drawFightFace(Pose::Face(i));
    for (int i = 0; i < Pose::emoteCount; ++i)
        m_emotes[std::size_t(i)] = drawEmote(Pose::Emote(i));

    Layer& stage = m_tree.root();
    stage.setBounds(QRectF(QPointF(0, 0), startSize));

    // The order of adding is the stacking order, back to front: mounds, fighters, wall, flying
    // hats, tossed flag, balls, puffs.
    const QImage mound = drawMound();
    for (int i = 0; i < 2; ++i)
        m_mounds.push_back(&stage.addSublayer(makeLayer(mound, true)));
    for (int i = 0; i < 2; ++i)
        m_fighters[std::size_t(i)] = makeFighter(i);
    m_wall = &stage.addSublayer(makeLayer(drawSnowWall(), true));
    for (const QImage& hat : m_hats)
        m_flyingHats.push_back(&stage.addSublayer(makeLayer(hat, false)));
    m_tossedFlag = &stage.addSublayer(makeLayer(drawWhiteFlag(), false));
    const QImage ball = fightBallImage(false, thrownRadius);
    for (int i = 0; i < thrownCount; ++i)
        m_thrown.push_back(&stage.addSublayer(makeLayer(ball, false)));
    m_puffs.reserve(puffCount);
    for (int i = 0; i < puffCount; ++i) {
        Layer& layer = stage.addSublayer(std::make_unique<Layer>());
        layer.setBounds(QRectF(0, 0, puffSide, puffSide));
        layer.setCornerRadius(puffSide / 2);
        layer.setHidden(true);
        m_puffs.push_back({&layer});
    }
}

SnowmanFightPanel::SnowmanFightPanel(RandomSource& random, const FigureWindow::Services& services)
    : SnowmanFightPanel(random)
{
    // The window works on m_tree. It is declared after the tree in the class, so it is destroyed
    // before it; keep that order.
    m_window = std::make_unique<FigureWindow>(m_tree, services, figureLevel::deskThing(currentThingsBehindWindows));
}

SnowmanFightPanel::~SnowmanFightPanel() = default;

SnowmanFightPanel::FighterLayers SnowmanFightPanel::makeFighter(int index)
{
    const FighterColours colours = fighterColours(index);
    auto root = std::make_unique<Layer>();
    root->setBounds(QRectF(QPointF(0, 0), fighterSize));
    root->setAnchorPoint({0.5, 0});

    FighterLayers layers;
    layers.root = root.get();
    // The back arm goes in before the three balls and the front arm after them, so the body hides
    // one and lies behind the other. The lowest ball, centred at 11.5 with radius 11.5, just
    // touches the floor.
    layers.back = &root->addSublayer(makeArm(colours.main, {29, 28}));
    root->addSublayer(ballLayer({35, 11.5}, 11.5, false));
    root->addSublayer(ballLayer({35, 26}, 8.5, true));
    root->addSublayer(ballLayer({35, 38}, 9, false));
    root->addSublayer(framedLayer({23, 22.5, 24, 12}, drawScarf(colours)));
    layers.face = &root->addSublayer(framedLayer({23, 25, 38, 26}, m_faces[0]));
    layers.hat = &root->addSublayer(framedLayer({23, 42.5, 24, 16}, m_hats[std::size_t(index)]));
    layers.hat->setTransform(QTransform().rotateRadians(-0.1));
    layers.front = &root->addSublayer(makeArm(colours.main, {41, 28}));
    // Snowball and flag are children of the front arm, so turning the arm carries them along and
    // poses need only show or hide them.
    layers.held = &layers.front->addSublayer(framedLayer({0, 19, 10, 10}, fightBallImage(false, thrownRadius)));
    layers.held->setHidden(true);
    layers.flag = &layers.front->addSublayer(framedLayer({3, 12, 20, 24}, drawWhiteFlag()));
    layers.flag->setHidden(true);
    // The sign starts without a picture; applyPose sets one before it is seen.
    layers.emote = &root->addSublayer(framedLayer({31, 60, 14, 18}, {}));
    layers.emote->setHidden(true);
    layers.bubble = &root->addSublayer(makeLayer(drawPeaceBubble(), true));
    layers.bubble->setPosition({35, 60});
    // Moving the pointer hands the root to the stage but leaves the layer where it is, so the raw
    // pointers in `layers` stay valid.
    m_tree.root().addSublayer(std::move(root));
    return layers;
}

void SnowmanFightPanel::setFrame(const QRectF& frame, const CoordinateSpace& space)
{
    // show later subtracts this frame's left edge, so global positions land correctly on the
    // stage. A rig without a window still records the frame.
    m_frame = frame;
    m_tree.root().setBounds(QRectF(QPointF(0, 0), frame.size()));
    if (m_window) {
        m_window->commit();
        m_window->moveTo(frame.topLeft(), space); // y up: the bottom-left corner
    }
}

void SnowmanFightPanel::showInFront()
{
    if (!m_window)
        return;
    // Committing first brings the window's picture up to date before it appears.
    m_window->commit();
    m_window->show();
    m_window->raise();
}

void SnowmanFightPanel::hide()
{
    if (m_window)
        m_window->hide();
}

bool SnowmanFightPanel::isShown() const
{
    // This asks about the window itself, not the transparency in m_shown: a window that show has
    // made transparent is not told apart here.
    return m_window && m_window->isVisible();
}

void SnowmanFightPanel::show(const ShownBout& bout, bool shown, double dt)
{
    // m_shown starts empty, which differs from both true and false, so the first frame sets the
    // transparency whatever it is. Later frames touch it only on a change.
    if (m_window && m_shown != shown) {
        m_shown = shown;
        m_window->fadeTo(shown ? 1 : 0, 0);
    }
    const double offset = m_frame.left();
    for (std::size_t i = 0; i < m_fighters.size(); ++i)
        applyPose(bout.poses[i], m_fighters[i], bout.men[i].size * bout.scale, offset);

    for (int j = 0; j < thrownCount; ++j) {
        Layer& layer = *m_thrown[std::size_t(j)];
        // Balls fill the slots from the front, so with 2 flying, slots 0 and 1 show and the rest
        // are hidden.
        layer.setHidden(j >= bout.flying);
        if (j >= bout.flying)
            continue;
        const ShownBout::Ball& ball = bout.balls[std::size_t(j)];
        layer.setPosition({ball.x - offset, ball.y});
        layer.setTransform(QTransform::fromScale(ball.size * bout.scale, ball.size * bout.scale));
    }

    m_wall->setHidden(bout.wallHeight <= 0);
    if (bout.wallHeight > 0) {
        m_wall->setPosition({bout.wallX - offset, 0});
        // The lower limit of 0.01 keeps a wall that has barely started from being scaled to almost
        // nothing in height.
        m_wall->setTransform(QTransform::fromScale(bout.scale, std::max(0.01, bout.wallHeight) * bout.scale));
    }

    showTossedFlag(bout, offset);
    showMoundAndHat(0, bout, offset);
    showMoundAndHat(1, bout, offset);
    // Puffs move on by `dt` here, so one spawned before this call has already taken a step when it
    // is first seen.
    stepPuffs(dt);
    if (m_window)
        m_window->commit();
}

void SnowmanFightPanel::applyPose(const Pose& pose, const FighterLayers& layers, double scale, double offset)
{
    layers.root->setHidden(!pose.visible);
    // A hidden fighter's other layers keep their last state; the next visible pose sets them
    // again.
    if (!pose.visible)
        return;
    // Without a given width, the figure widens as it is squashed, roughly keeping its volume:
    // squash 0.81 gives 1 / 0.9 = 1.11. The limit of 0.5 stops the widening at about 1.41.
    const double width = pose.wide ? *pose.wide : 1 / std::sqrt(std::max(0.5, pose.squash));
    layers.root->setPosition({pose.x - offset, pose.lift});
    // A `way` of -1 mirrors the figure. The turn takes the opposite sign of lean times way, so a
    // positive lean tips it towards the side it faces: lean 0.2 turns it clockwise facing right
    // and anticlockwise facing left.
    layers.root->setTransform(scaledAndTurned(scale * pose.way * width, scale * pose.squash, -pose.lean * pose.way));
    layers.front->setTransform(QTransform().rotateRadians(pose.front));
    layers.back->setTransform(QTransform().rotateRadians(pose.back));
    layers.face->setContents(m_faces[std::size_t(pose.face)]);
    layers.hat->setHidden(!pose.hat);
    layers.held->setHidden(!pose.holding);
    layers.flag->setHidden(!pose.flag);
    layers.emote->setHidden(!pose.emote);
    if (pose.emote) {
        layers.emote->setContents(m_emotes[std::size_t(*pose.emote)]);
        // Undoes the root's mirroring, so the sign never reads reversed.
        layers.emote->setTransform(QTransform::fromScale(pose.way, 1));
    }
    layers.bubble->setHidden(pose.bubble <= 0);
    // The bubble grows from its bottom centre, and `way` cancels the root's mirroring so its text
    // stays readable.
    if (pose.bubble > 0)
        layers.bubble->setTransform(QTransform::fromScale(pose.way * pose.bubble, pose.bubble));
}

void SnowmanFightPanel::showTossedFlag(const ShownBout& bout, double offset)
{
    const std::optional<ShownBout::Tossed>& tossed = bout.tossed;
    // With no flag the flight counts as finished, so the early return below comes before `tossed`
    // is dereferenced.
    const double t = tossed ? (bout.age - tossed->at) / flagFlight : 1;
    m_tossedFlag->setHidden(t >= 1);
    if (t >= 1)
        return;
    const double rise = t > 0 ? flagRise * std::sin(std::min(1.0, t) * std::numbers::pi) : 0;
    // The straight path falls from the hand's height to the floor while the flag drifts 55 pt
    // sideways. Halfway, a flag tossed from 40 pt is 27.5 pt along and at 20 + 55 = 75 pt.
    m_tossedFlag->setPosition({tossed->x - offset + tossed->way * flagRise * t, (1 - t) * tossed->y + rise});
    m_tossedFlag->setTransform(scaledAndTurned(bout.scale, bout.scale, flagSpin * t * tossed->way));
    // The squared term keeps the flag mostly opaque until late: still 0.75 halfway, then 0 on
    // landing.
    m_tossedFlag->setOpacity(1 - t * t);
}

void SnowmanFightPanel::showMoundAndHat(int index, const ShownBout& bout, double offset)
{
    const ShownBout::Man& man = bout.men[std::size_t(index)];
    const double s = man.size * bout.scale;
    const double f = endingFade(bout);

    Layer& mound = *m_mounds[std::size_t(index)];
    mound.setHidden(!man.pileAt);
    if (man.pileAt) {
        const double a = clamp01((bout.age - *man.pileAt) * moundGrowth);
        // Growth and fade multiply, so the mound shrinks back into the floor by the same scale it
        // grew with. An eighth of a second after pileAt, it stands at half size.
        const double g = (1 - f) * smoothstep(a);
        mound.setPosition({man.x - offset, 0});
        mound.setTransform(QTransform::fromScale(s * g, s * g));
    }

    Layer& hat = *m_flyingHats[std::size_t(index)];
    // Once the ending fade is complete the hat stays hidden, on a head or on the floor.
    if (!man.hatFrom || (bout.endedAt && f >= 1)) {
        hat.setHidden(true);
        return;
    }
    if (!man.wornBy) {
        const double p = clamp01((bout.age - *man.hatFrom) / hatFlight);
        const double d = man.lastWay > 0 ? -1 : 1; // the hat flies off backwards
        // At size 1 and halfway through the flight, the base height is 36 pt and the arc adds 62,
        // so the hat is at 98 pt. Every term carries `s`, so small fighters get a proportionally
        // small arc.
        const double height
            = hatLeaves * s + (hatLands * s - hatLeaves * s) * p + hatArc * s * std::sin(p * std::numbers::pi);
        hat.setHidden(false);
        hat.setPosition({man.x - offset + hatReach * d * s * p, height * (1 - f)});
        // The fade shrinks a loose hat while its height sinks to the floor. The flight's spin
        // gives way to a fixed tilt once p reaches 1.
        hat.setTransform(scaledAndTurned(s * (1 - f), s * (1 - f), d * (p < 1 ? hatSpin * p : hatRestTilt)));
        return;
    }
    // From here the hat follows the wearer, who may be the other fighter, so position and size
    // come from that fighter's pose and not from `man`.
    const std::size_t wearer = std::size_t(*man.wornBy);
    const Pose& pose = bout.poses[wearer];
    hat.setHidden(!pose.visible);
    if (!pose.visible)
        return;
    const double k = bout.men[wearer].size * bout.scale;
    const double h = wornHatHeight * k * pose.squash;
    const double angle = -pose.lean * pose.way;
    // This is the point `h` up the wearer's leaning axis, using the same angle as applyPose.
    // Upright at scale 1 that is 58 pt above the feet; a squash lowers it with the head.
    hat.setPosition({pose.x - offset - std::sin(angle) * h, pose.lift + std::cos(angle) * h});
    hat.setTransform(scaledAndTurned(k, k, angle + wornHatTilt));
}

void SnowmanFightPanel::stepPuffs(double dt)
{
    for (Puff& puff : m_puffs) {
        // A puff whose life runs out during a step is drawn fully transparent in that frame and
        // hidden in the next one.
        if (puff.life <= 0) {
            if (!puff.layer->isHidden())
                puff.layer->setHidden(true);
            continue;
        }
        puff.life -= dt;
        puff.dy -= gravity * dt;
        puff.x += puff.dx * dt;
        // A puff that reaches the floor slides along it at 1 pt until its life ends; it does not
        // bounce.
        puff.y = std::max(lowestPuff, puff.y + puff.dy * dt);
        // The share of life left sets the opacity directly and the size from full down to half.
        const double o = std::max(0.0, puff.life / puff.total);
        puff.layer->setHidden(false);
        puff.layer->setPosition({puff.x, puff.y});
        puff.layer->setOpacity(o);
        puff.layer->setTransform(QTransform::fromScale(0.5 + 0.5 * o, 0.5 + 0.5 * o));
    }
}

SnowmanFightPanel::Puff& SnowmanFightPanel::takePuff()
{
    // The slot is handed out whether or not its puff is still alive, so a burst past 56 replaces
    // the oldest puffs.
    Puff& puff = m_puffs[std::size_t(m_nextPuff)];
    m_nextPuff = (m_nextPuff + 1) % puffCount;
    return puff;
}

void SnowmanFightPanel::spawnPuffs(int count, double x, double y, double speed)
{
    constexpr double edge = 0.15; // no puff flies out flat along the floor
    for (int i = 0; i < count; ++i) {
        // Angles stay between 0.15 and pi - 0.15, so each puff starts upwards. The four draws sit
        // in separate statements, which fixes the order in which random numbers are used.
        const double angle = m_random.uniform(edge, std::numbers::pi - edge);
        const double strength = m_random.uniform(0.3, 1.0);
        const double diameter = m_random.uniform(2, 4.5);
        const double life = m_random.uniform(0.3, 0.65);
        Puff& puff = takePuff();
        puff.x = x;
        puff.y = y;
        puff.dx = std::cos(angle) * strength * speed;
        puff.dy = std::sin(angle) * strength * speed;
        puff.life = life;
        puff.total = life;
        puff.layer->setBounds(QRectF(0, 0, diameter, diameter));
        puff.layer->setCornerRadius(diameter / 2);
        // The colour is set again each time because sweat drops use the same slots and leave them
        // blue.
        puff.layer->setBackgroundColor(rgb(1, 1, 1));
    }
}

void SnowmanFightPanel::spawnSweatDrop(double x, double y, double way)
{
    // Drops live a fixed 0.35 s and take their sideways direction from `way`, but share the ring,
    // gravity and fading of the snow puffs.
    constexpr double sweatLife = 0.35;
    Puff& puff = takePuff();
    puff.x = x;
    puff.y = y;
    puff.dx = way * m_random.uniform(30, 80);
    puff.dy = m_random.uniform(50, 110);
    puff.life = sweatLife;
    puff.total = sweatLife;
    const double diameter = m_random.uniform(2, 3);
    puff.layer->setBounds(QRectF(0, 0, diameter, diameter));
    puff.layer->setCornerRadius(diameter / 2);
    puff.layer->setBackgroundColor(rgb(0.55, 0.82, 1.0));
}

void SnowmanFightPanel::hidePuffs()
{
    // m_nextPuff keeps its place, which is harmless to the ring since an idle slot can be taken at
    // any position.
    for (Puff& puff : m_puffs) {
        puff.life = 0;
        puff.layer->setHidden(true);
    }
}

} // namespace nivola::snowman
