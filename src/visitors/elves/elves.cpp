/*
 * Runs the elves' visits: two or three elves build a snowman, or chase a yeti across the screen,
 * according to the ending drawn as the scene starts. step() is called once a frame; it counts down
 * to the next visit or advances the scene in m_scene, first the current phase, then the yeti, the
 * shot and the heights, and then has the show render it. The phase functions pose the elves from
 * the time since the phase began and move on through enter(). A finished snowman waits in m_handed
 * and leaves with the result of step() or hitYeti(). Screen coordinates run upward, so a frame's
 * smallest y is its bottom.
 */
#include "visitors/elves/elves.h"

#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "deskkit/stage_span.h"
#include "visitors/layer.h"
#include "weather/snowball_feed.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

constexpr double arrived = 0.5; // a walker this near its target is there
constexpr double yetiArrived = 1;
constexpr double outside = 60; // the yeti comes from and goes to this far beyond the edge
constexpr double seedStep = 2654435761;
constexpr double largestSeed = 4294967294;

// The balls by their place on the snowman.
constexpr int bottomBall = 0;
constexpr int middleBall = 1;
constexpr int headBall = 2;
constexpr int noElf = -1;

constexpr double faceSpotBeyond = 4; // an elf this far from the spot turns to it
constexpr double pushGap = 13; // from a ball's start to its pusher, who pops up there
constexpr double elfPuffArea = 160; // square points: the puff an elf pops up or vanishes in
constexpr double handHeight = 37; // above the feet, where an elf holds a ball
constexpr double reachDown = 1.3; // the arms' angle reaching for a ball, and after a throw
constexpr double yetiFirstHeight = 1; // its feet above the screen's bottom as it comes, then eased
// The elves cheer and celebrate hopping in turn.
constexpr double cheerHop = 8;
constexpr double cheerBeat = 7; // radians a second
constexpr double cheerTurn = 0.23; // seconds from one elf's hops to the next one's
// The yeti flees at these speeds, and the elves' throw leads it.
constexpr double yetiHurtSpeed = 620;
constexpr double yetiHurtTime = 1.5; // after a hit
constexpr double yetiChaseSpeed = 320; // in the chase with no snowman
constexpr double yetiFleeSpeed = 480;
constexpr double windUp = 0.3; // before the throw
constexpr double shotFlight = 0.75; // from the throw to the yeti's middle

// Eases from 0 to 1 with a level start and end: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp
// lets callers pass times before the start or past the end.
double smoothstep(double u)
{
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

double minX(const QRectF& frame)
{
    return frame.x();
}
double maxX(const QRectF& frame)
{
    return frame.x() + frame.width();
}
double minY(const QRectF& frame)
{
    return frame.y();
}
// The line the balls rest on, 4 points above the screen's bottom. The elves and the yeti stand on
// groundLine() instead, which also knows the dock.
double ground(const QRectF& frame)
{
    return minY(frame) + 4;
}

// The ground line under x: the dock's top where it stands over the dock, else the screen's bottom.
double groundLine(const VisitScreen& screen, double x)
{
    // The dock counts as 10 points wider at both ends, so a walker begins to climb before it
    // reaches the edge; advance() eases the height from one level to the other.
    if (screen.dock && x >= screen.dock->minX - 10 && x <= screen.dock->maxX + 10)
        return screen.dock->top - 1;
    return minY(screen.frame);
}

// One step toward `target` at `speed`; true once there.
bool walkTo(double& x, double& way, double& stride, bool& walking, double target, double speed, double dt,
    double turnAfter = arrived, double there = arrived)
{
    const double distance = target - x;
    // The clamp stops a step at the target instead of overshooting. At speed 95 and 1/60 s the
    // longest step is about 1.6 points, so a walker 0.4 away moves just 0.4. `dt` must not be
    // negative, or the clamp's bounds would be reversed.
    const double step = std::clamp(distance, -speed * dt, speed * dt);
    x += step;
    stride += std::abs(step);
    walking = step != 0;
    // Judged by the distance before the step. Close to the target the old direction stays, so a
    // walker that has arrived doesn't flip from side to side.
    if (std::abs(distance) > turnAfter)
        way = distance > 0 ? 1 : -1;
    return std::abs(target - x) < there;
}

bool walkTo(Elves::Elf& elf, double target, double speed, double dt)
{
    return walkTo(elf.x, elf.way, elf.stride, elf.walking, target, speed, dt);
}

bool walkTo(Elves::Beast& yeti, double target, double speed, double dt)
{
    return walkTo(yeti.x, yeti.way, yeti.stride, yeti.moving, target, speed, dt, yetiArrived, yetiArrived);
}

// The yeti's middle, where thrown balls hit it.
QPointF middle(const Elves::Beast& yeti)
{
    return {yeti.x, yeti.bottom + Elves::yetiMiddle};
}

// Beyond the screen's edge on the side away from home: where the yeti comes from and flees to.
double yetiDoor(const Elves::Scene& scene)
{
    // With home = 1 on a screen from 0 to 1440 this is −60, and with home = −1 it is 1500.
    return (scene.home > 0 ? minX(scene.screen) : maxX(scene.screen)) - outside * scene.home;
}

// Poses each elf, with its place in the line (0, 1, 2) as a number for the arithmetic.
template <typename Pose>
void eachElf(Elves::Scene& scene, Pose&& pose)
{
    for (std::size_t index = 0; index < scene.elves.size(); ++index)
        pose(scene.elves[index], double(index));
}

// The elf working on ball k: they take the balls in turn.
int workerIndex(const Elves::Scene& scene)
{
    const int count = int(scene.elves.size());
    // With two elves the balls 0, 1, 2 go to elves 0, 1, 0, with three to 0, 1, 2. roll(), lift()
    // and toss() index with the result unchecked, so they rely on the scene having elves, as
    // startScene() provides.
    return count > 0 ? scene.k % count : noElf;
}

// +1 when the ball rolls to the right.
double rollWay(const Elves::Ball& ball)
{
    return ball.to > ball.from ? 1 : -1;
}

} // namespace

Elves::Elves(const Services& services)
    : m_services(services)
{
}

Elves::~Elves() = default;

// Takes ownership and destroys the show set before. A show gets open() as a scene begins, so set
// it before the visit starts. Null is allowed: the scene then runs unseen.
void Elves::setShow(std::unique_ptr<Show> show)
{
    m_show = std::move(show);
}

QString Elves::name(Ending ending)
{
    switch (ending) {
    case Ending::kept:
        return u"kept"_s;
    case Ending::chasedOff:
        return u"chasedOff"_s;
    case Ending::getsAway:
        return u"getsAway"_s;
    case Ending::snowball:
        return u"snowball"_s;
    case Ending::chase:
        return u"chase"_s;
    }
    // Reached by a value outside the enumeration; the switch has no default.
    return {};
}

std::optional<Elves::Ending> Elves::ending(const QString& name)
{
    // The list is written out by hand. A new Ending must be added here as well as in name(), or
    // its name can't be read back.
    for (Ending each : {Ending::kept, Ending::chasedOff, Ending::getsAway, Ending::snowball, Ending::chase}) {
        if (Elves::name(each) == name)
            return each;
    }
    return std::nullopt;
}

double Elves::uniform(double low, double high)
{
    return m_services.random.uniform(low, high);
}

int Elves::pick(int count)
{
    // The clamp covers a draw that lands on the upper bound itself. `count` must be at least 1,
    // since with 0 the clamp's bounds would be reversed.
    return std::clamp(int(uniform(0, count)), 0, count - 1);
}

std::uint64_t Elves::seed()
{
    // One past the largest seed is the upper bound, so after rounding down the largest can come up
    // too; the clamp catches a draw on the bound itself.
    return std::uint64_t(std::clamp(std::floor(uniform(0, largestSeed + 1)), 0.0, largestSeed));
}

void Elves::burst(QPointF point, double area, QPointF velocity)
{
    if (!m_services.feed || !m_scene)
        return;
    // Callers give points in the same coordinates as the screens' frames, and the feed gets them
    // relative to the frame's corner of smallest x and y, which is the bottom left here.
    const QPointF at = point - m_scene->screen.topLeft();
    m_services.feed->addBurst(
        {{float(at.x()), float(at.y())}, float(area), {float(velocity.x()), float(velocity.y())}}, m_scene->screen);
}

// Asks for a visit without waiting for the countdown. It stays pending while a scene runs or none
// may start, and a second call replaces the first one's ending. Without an ending, startScene()
// draws one.
void Elves::send(std::optional<Ending> ending)
{
    m_sent = true;
    m_sentEnding = ending;
}

// Ends a visit at once and drops a pending request. The countdown is overwritten here, which is
// why pause() saves its own value first.
void Elves::stop()
{
    if (m_scene)
        closeScene();
    m_scene.reset();
    m_sentEnding.reset();
    left = never;
    m_paused = false;
    m_sent = false;
}

void Elves::pause()
{
    if (m_paused)
        return;
    // A scheduled visit cut short counts as made, so the next one is one to four hours away. With
    // no scene, or with one that was sent for, the countdown keeps its value. This must be worked
    // out before stop() clears the scene and the countdown.
    const double keep = !m_scene || m_scene->sent ? left : uniform(3600, 14400);
    stop();
    left = keep;
    // Set after stop(), which clears it.
    m_paused = true;
}

void Elves::resume()
{
    // After a pause the countdown goes on where pause() left it. Otherwise a fresh wait of 20 to
    // 60 minutes is drawn.
    if (m_paused)
        m_paused = false;
    else
        left = uniform(1200, 3600);
}

Elves::Frame Elves::step(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt)
{
    advance(screens, mayStart, now, dt);
    // The exchange empties m_handed, so a snowman is handed out once and not again on the next
    // frame.
    return {std::exchange(m_handed, std::nullopt)};
}

void Elves::advance(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt)
{
    if (!m_scene) {
        // A scene that starts here is also advanced and rendered in this same frame.
        startScene(screens, mayStart, now, dt);
        if (!m_scene)
            return;
    }
    // The scene's screen is found again by its frame. If it was unplugged, or moved or resized so
    // that the frame differs, the visit ends at once.
    const auto screen = std::find_if(
        screens.begin(), screens.end(), [this](const VisitScreen& each) { return each.frame == m_scene->screen; });
    if (screen == screens.end()) {
        endScene();
        return;
    }
    // These belong to one frame: the phase sets again what it needs, so a pose ends by itself when
    // its phase does. Position, direction, stride, size and the shown and gone flags carry over.
    for (Elf& elf : m_scene->elves) {
        elf.y = 0;
        elf.walking = elf.fast = elf.pushing = elf.carrying = elf.waving = elf.hopping = false;
        elf.reach.reset();
        elf.mark.reset();
    }
    // The order matters. The yeti already moves by a phase entered in this frame, and the shot is
    // tested against the yeti's new place.
    runPhase(now, dt);
    moveYeti(now, dt);
    flyShot(now, dt);
    // The share of the remaining height covered in this frame. The exponential makes it
    // independent of the frame rate: about a fifth at 60 frames a second, and three quarters after
    // 0.1 s either way.
    const double ease = 1 - std::exp(-14 * dt);
    for (Elf& elf : m_scene->elves)
        elf.base += (groundLine(*screen, elf.x) - elf.base) * ease;
    if (m_scene->yeti)
        m_scene->yeti->bottom += (groundLine(*screen, m_scene->yeti->x) - m_scene->yeti->bottom) * ease;

    // The scene lasts until the elves, the yeti and the shot have all gone. For the endings where
    // the elves run off the screen this is the normal end, as chase() then enters no further
    // phase.
    const bool elvesLeft
        = std::any_of(m_scene->elves.begin(), m_scene->elves.end(), [](const Elf& elf) { return !elf.gone; });
    if (elvesLeft || (m_scene->yeti && !m_scene->yeti->gone) || m_scene->shot) {
        if (m_show)
            m_show->render(*m_scene, *screen, now);
    } else {
        endScene();
    }
}

void Elves::startScene(const std::vector<VisitScreen>& screens, bool mayStart, double now, double dt)
{
    // A visit that was sent for skips both the countdown and the check whether the elves are away.
    if (!m_sent) {
        left -= dt;
        if (left > 0)
            return;
        if (currentVisitorsAway.load().contains(Visitor::elves)) {
            left = uniform(3600, 14400);
            return;
        }
    }
    // Nothing has been used up yet: the countdown stays at or below zero, or the request stays
    // set, so the visit starts on the first frame that allows it. The same holds below when no
    // screen is shown.
    if (!mayStart)
        return;
    std::vector<const VisitScreen*> shown;
    for (const VisitScreen& screen : screens) {
        if (screen.shown)
            shown.push_back(&screen);
    }
    if (shown.empty())
        return;
    const VisitScreen& screen = *shown[std::size_t(pick(int(shown.size())))];
    const bool sent = m_sent;
    const std::optional<Ending> chosen = m_sentEnding;
    m_sent = false;
    m_sentEnding.reset();

    Ending ending = Ending::kept;
    if (chosen) {
        ending = *chosen;
    } else if (!currentVisitorsAway.load().contains(Visitor::yeti)) {
        // When the yeti may come, 20% of the draws are a plain chase, 35% are shared equally by
        // the three endings in which it smashes the snowman, and 45% leave the snowman standing.
        // With the yeti away it is kept, unless an ending was asked for by name.
        const double r = uniform(0, 1);
        if (r < 0.2)
            ending = Ending::chase;
        else if (r < 0.55)
            ending = std::array{Ending::chasedOff, Ending::getsAway, Ending::snowball}[std::size_t(pick(3))];
    }
    if (ending == Ending::chase) {
        startChase(screen, sent, now);
        return;
    }

    const QRectF& frame = screen.frame;
    const auto [low, high] = stageSpan(screen, m_services.random);
    // Keeps spotRoom free on both sides. A span too narrow for that gets the snowman in its
    // middle.
    const double spot = high - low > 2 * spotRoom ? uniform(low + spotRoom, high - spotRoom) : (low + high) / 2;
    // The side of the snowman where the elves gather, +1 for right. The yeti comes from the other
    // side and flees back there, and most positions and directions in the scene are multiplied by
    // this sign.
    const double home = uniform(0, 1) < 0.5 ? 1 : -1;
    const double r0 = uniform(26, 34);
    const double r1 = r0 * uniform(0.68, 0.76);
    const double r2 = r0 * uniform(0.48, 0.56);
    const double floor = ground(frame);
    const QPointF rest0{spot, floor + r0};
    // Centres lie 0.82 of the summed radii apart, so the balls sink into each other. With radii 30
    // and 21.6 that is 42.3 points instead of 51.6.
    const QPointF rest1{spot, rest0.y() + 0.82 * (r0 + r1)};
    const QPointF rest2{spot, rest1.y() + 0.82 * (r1 + r2)};
    const std::uint64_t base = seed();

    Scene scene;
    scene.screen = frame;
    scene.sent = sent;
    scene.ending = ending;
    scene.spot = spot;
    scene.home = home;
    scene.bottom = r0;
    // The middle ball is rolled to the home side of the bottom one and the head to the other side,
    // both stopping 16 points clear of its edge, ready to be tossed up. With radii 30 and 21.6 the
    // middle ball stops 67.6 points from the spot.
    const double to1 = spot + (r0 + r1 + 16) * home;
    const double to2 = spot - (r0 + r2 + 16) * home;
    const std::array<std::pair<double, double>, 3> ways{
        std::pair{spot - 150 * home, spot}, std::pair{to1 + 120 * home, to1}, std::pair{to2 - 120 * home, to2}};
    const std::array radii{r0, r1, r2};
    const std::array rests{rest0, rest1, rest2};
    for (std::size_t i = 0; i < 3; ++i) {
        Ball ball;
        // The 1 keeps a seed of 0 out, and the sum is made in 64 bits, so it can't wrap round.
        ball.seed = base + 1 + std::uint64_t(i) * std::uint64_t(seedStep);
        ball.radius = radii[i];
        ball.rest = rests[i];
        ball.from = ways[i].first;
        ball.to = ways[i].second;
        scene.balls.push_back(ball);
    }
    const int count = uniform(0, 1) < 0.5 ? 2 : 3;
    // The side of its ball on which elf i appears, away from where the ball will roll. This is the
    // very place roll() sends the pusher to, so the first elf can start without walking.
    const std::array sides{-home, home, -home};
    for (int i = 0; i < count; ++i) {
        Elf elf;
        elf.x = scene.balls[std::size_t(i)].from + pushGap * sides[std::size_t(i)];
        elf.way = -sides[std::size_t(i)];
        elf.base = groundLine(screen, elf.x);
        scene.elves.push_back(elf);
    }
    using Look = SnowmanLook;
    const std::array<std::optional<Look::Hat>, 3> hats{std::nullopt, Look::Hat::topHat, Look::Hat::bobble};
    scene.look.hat = hats[std::size_t(pick(3))];
    scene.look.face = pick(2) == 0 ? Look::Face::classic : Look::Face::happy;
    scene.look.arms = pick(2) == 0 ? Look::Arms::sticks : Look::Arms::mittens;
    const std::array<std::optional<Look::Outfit>, 3> outfits{Look::Outfit::scarf, Look::Outfit::bowTie, std::nullopt};
    scene.look.outfit = outfits[std::size_t(pick(3))];
    scene.phase = Phase::arriving;
    scene.phaseAt = now;
    // Moved in before openScene(), which reads m_scene.
    m_scene = std::move(scene);
    openScene(screen);
}

// Starts a scene with no snowman. The yeti waits beyond the edge on the home side, with the elves
// 110, 140 and, if there is a third, 170 points behind it, and all run to the other side. There
// are no balls, so obstacles() reports nothing.
void Elves::startChase(const VisitScreen& screen, bool sent, double now)
{
    const QRectF& frame = screen.frame;
    const bool right = uniform(0, 1) < 0.5;
    const double home = right ? 1 : -1;
    const double start = (right ? maxX(frame) : minX(frame)) + outside * home;
    const int count = uniform(0, 1) < 0.5 ? 2 : 3;

    Scene scene;
    scene.screen = frame;
    scene.sent = sent;
    scene.ending = Ending::chase;
    scene.spot = frame.center().x();
    scene.home = home;
    scene.look = {std::nullopt, SnowmanLook::Face::classic, SnowmanLook::Arms::sticks, SnowmanLook::Outfit::scarf};
    for (int i = 0; i < count; ++i) {
        Elf elf;
        elf.x = start + (110 + 30 * i) * home;
        elf.way = -home;
        elf.base = groundLine(screen, elf.x);
        // The elves skip arrive(), which otherwise lets them grow, so they begin at full size.
        elf.grow = 1;
        elf.shown = true;
        scene.elves.push_back(elf);
    }
    scene.phase = Phase::chasing;
    scene.phaseAt = now;
    scene.yeti = Beast{.x = start, .bottom = minY(frame) + yetiFirstHeight, .way = -home};
    m_scene = std::move(scene);
    openScene(screen);
}

void Elves::openScene(const VisitScreen& screen)
{
    if (m_show)
        m_show->open(*m_scene, screen);
    m_services.events.capture(u"elves came"_s,
        {{u"how"_s, m_scene->sent ? u"sent"_s : u"scheduled"_s}, {u"ending"_s, name(m_scene->ending)},
            {u"elves"_s, int(m_scene->elves.size())}});
}

// Packs the balls, from bottom to head, into the snowman that leaves through m_handed. Radii,
// seeds and angles are parallel lists and must keep the same order.
void Elves::handOver()
{
    Scene& scene = *m_scene;
    SentSnowman snowman;
    std::vector<std::uint64_t> seeds;
    std::vector<double> angles;
    for (const Ball& ball : scene.balls) {
        snowman.radii.push_back(ball.radius);
        seeds.push_back(ball.seed);
        angles.push_back(ball.angle);
    }
    snowman.seeds = seeds;
    snowman.angles = angles;
    snowman.look = scene.look;
    m_handed = Built{std::move(snowman), scene.spot, scene.screen};
    // From here obstacles() no longer reports the balls.
    scene.built = true;
}

void Elves::smash()
{
    Scene& scene = *m_scene;
    for (Ball& ball : scene.balls) {
        if (!ball.shown)
            continue;
        // The snow flies toward home, the way the yeti was running. A ball of radius 30 gives a
        // burst of about 1885 square points.
        burst(ball.center, std::numbers::pi * ball.radius * ball.radius / 1.5, {250 * scene.home, 120});
        ball.shown = false;
    }
    // Set although the snowman is gone: it tells obstacles() that nothing of this scene stands
    // there any more.
    scene.built = true;
}

void Elves::closeScene()
{
    if (m_show)
        m_show->close();
}

void Elves::endScene()
{
    // Read before the scene is cleared. A scheduled visit draws a new wait of one to four hours,
    // while one that was sent for leaves the countdown as it was.
    const bool sent = m_scene && m_scene->sent;
    closeScene();
    m_scene.reset();
    if (!sent)
        left = uniform(3600, 14400);
}

// Tests a ball from outside the scene against the yeti. A hit makes it flee faster for a while
// through hitAt, and in the phases listed below it also sets the elves celebrating.
Elves::Hit Elves::hitYeti(QPointF point, double radius, double now)
{
    if (!m_scene || !m_scene->yeti || m_scene->yeti->gone)
        return {};
    Beast& yeti = *m_scene->yeti;
    // For half a second after a hit, the elves' own included, further balls don't count, so one
    // throw can't score on several frames.
    if (now - yeti.hitAt <= 0.5 || QLineF(point, middle(yeti)).length() >= radius + yetiReach)
        return {};
    yeti.hitAt = now;
    switch (m_scene->phase) {
    case Phase::cheering:
        // The snowman still stands while the elves cheer, so a hit now saves it: it is handed
        // over, and leaving the phase keeps cheer() from smashing it.
        handOver();
        enter(Phase::celebrating, now);
        break;
    case Phase::smashed:
    case Phase::charging:
    case Phase::chasing:
    case Phase::shaking:
    case Phase::throwing:
        enter(Phase::celebrating, now);
        break;
    default:
        break;
    }
    // A snowman saved by this hit goes out with it, and step() finds m_handed empty.
    return {true, std::exchange(m_handed, std::nullopt)};
}

std::vector<Obstacle> Elves::obstacles() const
{
    if (!m_scene || m_scene->built)
        return {};
    std::optional<double> top;
    for (const Ball& ball : m_scene->balls) {
        // The top edge of the highest ball in sight. `size` is the radius grown so far, so the
        // obstacle rises as the balls grow and are lifted.
        if (ball.shown)
            top = std::max(top.value_or(ball.center.y() + ball.size), ball.center.y() + ball.size);
    }
    if (!top)
        return {};
    const Scene& scene = *m_scene;
    // Centred on the spot and 40 points wider than the bottom ball on both sides: with a radius of
    // 30 it spans 140 points.
    return {Obstacle{
        scene.screen, scene.spot - scene.bottom - 40, scene.spot + scene.bottom + 40, minY(scene.screen), *top}};
}

// Phases change through here, as their timing counts from phaseAt and `started` marks the one-time
// work of a phase as done. A new phase function first runs on the next frame.
void Elves::enter(Phase phase, double now)
{
    m_scene->phase = phase;
    m_scene->phaseAt = now;
    m_scene->started = false;
}

void Elves::faceSpot(int except)
{
    Scene& scene = *m_scene;
    for (std::size_t index = 0; index < scene.elves.size(); ++index) {
        Elf& elf = scene.elves[index];
        // The worker is left out because its phase sets its direction. Elves within 4 points of
        // the spot keep theirs, so they don't flip about on it.
        if (int(index) != except && std::abs(elf.x - scene.spot) > faceSpotBeyond)
            elf.way = scene.spot > elf.x ? 1 : -1;
    }
}

void Elves::runPhase(double now, double dt)
{
    switch (m_scene->phase) {
    case Phase::arriving:
        return arrive(now);
    case Phase::rolling:
        return roll(now, dt);
    case Phase::picking:
        return lift(now);
    case Phase::tossing:
        return toss(now);
    case Phase::dressing:
        return dress(now);
    case Phase::gathering:
        return gather(now, dt);
    case Phase::cheering:
        return cheer(now, dt);
    case Phase::waving:
        return waveGoodbye(now);
    case Phase::smashed:
        return startle(now);
    case Phase::charging:
        return charge(now, dt);
    case Phase::chasing:
        return chase(now, dt);
    case Phase::shaking:
        return shakeFists(now);
    case Phase::throwing:
        return throwAtYeti(now);
    case Phase::celebrating:
        return celebrate(now);
    case Phase::leaving:
        return leave(now);
    }
}

namespace {
constexpr double popStagger = 0.3; // from one elf's pop to the next one's
constexpr double popRate = 4; // an elf has grown a quarter second after its pop
constexpr double popHop = 14;
constexpr double popPuffHeight = 14; // the puff's middle above the screen's bottom
constexpr double arrivedPause = 0.65; // from the last elf's pop to the first ball
} // namespace

// The elves pop up one after another: the second starts at 0.3 s and is full-grown at 0.55 s. With
// three elves the phase lasts 2 × 0.3 + 0.65 = 1.25 s.
void Elves::arrive(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    eachElf(scene, [&](Elf& elf, double index) {
        const double grown = (elapsed - popStagger * index) * popRate;
        if (grown < 0)
            return;
        // `shown` also makes sure the puff comes once.
        if (!elf.shown) {
            elf.shown = true;
            burst({elf.x, minY(scene.screen) + popPuffHeight}, elfPuffArea);
        }
        elf.grow = smoothstep(grown);
        if (grown < 1) {
            elf.y = popHop * std::sin(std::numbers::pi * grown);
            elf.hopping = true;
        }
    });
    if (elapsed >= popStagger * (int(scene.elves.size()) - 1) + arrivedPause)
        enter(Phase::rolling, now);
}

namespace {
constexpr double toBallSpeed = 95; // the worker walking to where its ball starts
constexpr double firstRadius = 6; // of a ball as it starts rolling
constexpr double firstPuffArea = 60;
constexpr double rollSpeed = 70;
constexpr double shortestRoll = 1; // a shorter roll counts its progress in points
constexpr double pushReach = 7; // from the ball's edge to its pusher's feet
} // namespace

void Elves::roll(double now, double dt)
{
    Scene& scene = *m_scene;
    const double floor = ground(scene.screen);
    const int worker = workerIndex(scene);
    Ball& ball = scene.balls[std::size_t(scene.k)];
    Elf& pusher = scene.elves[std::size_t(worker)];
    const double dir = rollWay(ball);
    // The phase has two parts: until `started` the worker walks to the ball's start, then it
    // pushes. With two elves the first one has to walk over for the head.
    if (!scene.started) {
        if (walkTo(pusher, ball.from - pushGap * dir, toBallSpeed, dt)) {
            pusher.way = dir;
            scene.started = true;
            ball.shown = true;
            ball.size = firstRadius;
            ball.center = {ball.from, floor + firstRadius};
            burst(ball.center, firstPuffArea);
        }
    } else {
        const double step = std::clamp(ball.to - ball.center.x(), -rollSpeed * dt, rollSpeed * dt);
        const double x = ball.center.x() + step;
        const double span = std::abs(ball.to - ball.from);
        // The share of the way covered. Halfway, a ball with a final radius of 30 has 6 + 24 × 0.5
        // = 18. For a roll of a point or less the distance itself serves, so there is no division
        // by zero.
        const double progress = span <= shortestRoll ? std::abs(x - ball.from) : std::abs(x - ball.from) / span;
        ball.size = firstRadius + (ball.radius - firstRadius) * std::min(1.0, progress);
        ball.center = {x, floor + ball.size};
        // Rolling without slipping turns the ball by the distance over its radius. Angles grow
        // anticlockwise, so rolling right makes them fall.
        ball.angle -= step / ball.size;
        // At the first radius of 6 this is 6 + 7 = 13 points, the same as pushGap, so the pusher
        // doesn't jump when the walk turns into the push.
        pusher.x = x - (ball.size + pushReach) * dir;
        pusher.way = dir;
        pusher.walking = step != 0;
        pusher.pushing = true;
        if (std::abs(ball.to - x) < arrived) {
            ball.center = {ball.to, floor + ball.radius};
            ball.size = ball.radius;
            // The bottom ball was rolled right to the spot and is in place. The next one starts in
            // the same phase without enter(), so `started` has to be cleared by hand.
            if (scene.k == bottomBall) {
                scene.k = middleBall;
                scene.started = false;
            } else {
                enter(Phase::picking, now);
            }
        }
    }
    faceSpot(worker);
}

namespace {
constexpr double liftTime = 0.45;
constexpr double holdAhead = 2; // the lifted ball's middle before the worker's feet
constexpr double reachUntil = 0.3; // of the lift: the arms reach down, then carry
} // namespace

void Elves::lift(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    const int worker = workerIndex(scene);
    Ball& ball = scene.balls[std::size_t(scene.k)];
    Elf& lifter = scene.elves[std::size_t(worker)];
    const double dir = rollWay(ball);
    const double lifted = smoothstep(elapsed / liftTime);
    const QPointF lying{ball.to, ground(scene.screen) + ball.radius};
    // The ball's underside comes to hand height, a little before the feet, so the centre is one
    // radius higher. The worker stands still, and the ball swings up and back over it.
    const QPointF held{lifter.x + holdAhead * dir, minY(scene.screen) + handHeight + ball.radius};
    ball.center = lying + lifted * (held - lying);
    lifter.way = dir;
    // The arms reach down until the eased lift passes 0.3, about 0.16 s into the phase, and carry
    // from then on.
    lifter.carrying = lifted > reachUntil;
    if (lifted <= reachUntil)
        lifter.reach = reachDown;
    if (elapsed >= liftTime) {
        // toss() works from this fixed start, because it overwrites the ball's centre and angle on
        // each frame.
        ball.tossedFrom = ball.center;
        ball.tossedAngle = ball.angle;
        enter(Phase::tossing, now);
    }
    faceSpot(worker);
}

namespace {
constexpr double tossTime = 0.6;
constexpr double tossArc = 168; // four times the arc's height over the straight line
constexpr double tossHop = 14;
constexpr double tossHopRate = 1.5; // the worker's hop ends at two thirds of the flight
constexpr double tossHopUntil = 0.66; // of the flight
constexpr double reachUp = 2.3; // the arms' angle throwing, until the release
constexpr double tossRelease = 0.5; // of the flight
constexpr double reachAfterToss = 1.2;
constexpr double landPuffArea = 90;
} // namespace

void Elves::toss(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    const int worker = workerIndex(scene);
    Ball& ball = scene.balls[std::size_t(scene.k)];
    Elf& thrower = scene.elves[std::size_t(worker)];
    const double flown = std::min(1.0, elapsed / tossTime);
    // A straight line from hand to resting place plus an arc that is zero at both ends: halfway it
    // adds 168 × 0.5 × 0.5 = 42 points.
    ball.center = ball.tossedFrom + flown * (ball.rest - ball.tossedFrom) + QPointF(0, tossArc * flown * (1 - flown));
    // Unwinds what the rolling turned, so the ball lands upright for its face or outfit.
    ball.angle = (1 - flown) * ball.tossedAngle;
    // The minimum holds the hop at its end after two thirds of the flight, where the sine would
    // turn negative and sink the elf.
    thrower.y = tossHop * std::sin(std::numbers::pi * std::min(1.0, tossHopRate * flown));
    thrower.hopping = flown < tossHopUntil;
    thrower.reach = flown < tossRelease ? reachUp : reachAfterToss;
    if (flown >= 1) {
        ball.center = ball.rest;
        ball.angle = 0;
        // At the landed ball's underside, where it meets the one below.
        burst({scene.spot, ball.rest.y() - ball.radius}, landPuffArea);
        // After the middle ball the head still has to be rolled, so the rolling, picking and
        // tossing run a second time. After the head the snowman is complete.
        if (scene.k == middleBall) {
            scene.k = headBall;
            enter(Phase::rolling, now);
        } else {
            enter(Phase::dressing, now);
        }
    }
    faceSpot(worker);
}

namespace {
constexpr double dressPuffArea = 220;
constexpr double dressHopTime = 0.45;
constexpr double dressHop = 10;
constexpr double dressTime = 0.8;
} // namespace

void Elves::dress(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    // The decor is made once, on the first frame, with the puff to cover its appearance.
    if (!scene.started) {
        scene.started = true;
        scene.balls[headBall].decor = SnowballDecor::head(scene.look);
        scene.balls[middleBall].decor = SnowballDecor::body(scene.look);
        burst(scene.balls[headBall].center, dressPuffArea);
    }
    faceSpot(noElf);
    if (elapsed < dressHopTime) {
        eachElf(scene, [&](Elf& elf, double) {
            elf.y = dressHop * std::sin(std::numbers::pi * elapsed / dressHopTime);
            elf.hopping = true;
            elf.carrying = true;
        });
    }
    if (elapsed >= dressTime)
        enter(Phase::gathering, now);
}

namespace {
constexpr double gatherGap = 28; // from the bottom ball's edge to the nearest elf
constexpr double gatherSpacing = 24; // from one elf to the next
constexpr double gatherSpeed = 123.5;
constexpr double gatherPatience = 5; // then the cheering starts, every elf there or not
} // namespace

void Elves::gather(double now, double dt)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    const double home = scene.home;
    bool all = true;
    eachElf(scene, [&](Elf& elf, double index) {
        // The elves line up on the home side: with a bottom radius of 30 they stand 58, 82 and 106
        // points from the spot. Walking turns them toward their places, so they are turned back to
        // the snowman once there.
        if (walkTo(elf, scene.spot + (scene.bottom + gatherGap + gatherSpacing * index) * home, gatherSpeed, dt))
            elf.way = -home;
        else
            all = false;
    });
    // The time limit keeps the scene going even if an elf doesn't arrive.
    if (all || elapsed > gatherPatience)
        enter(Phase::cheering, now);
}

namespace {
constexpr double cheerTime = 1.5; // before a kept snowman is handed over
constexpr double yetiWalkInSpeed = 430;
constexpr double yetiSpotted = 260; // the elves see the yeti this near the snowman
constexpr double smashReach = 12; // beyond the bottom ball's radius
} // namespace

void Elves::cheer(double now, double dt)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    const double home = scene.home;
    // Created on the first frame of cheering, on the side away from the elves, unless the snowman
    // is to be kept.
    if (scene.ending != Ending::kept && !scene.yeti)
        scene.yeti = Beast{.x = yetiDoor(scene), .bottom = minY(scene.screen) + yetiFirstHeight, .way = home};
    eachElf(scene, [&](Elf& elf, double index) {
        elf.way = -home;
        // `spotted` is set further down, so the alarm shows from the next frame on and the
        // cheering poses stop.
        if (scene.spotted) {
            elf.mark = Mark::alarm;
        } else {
            elf.carrying = true;
            elf.hopping = true;
            elf.y = cheerHop * std::abs(std::sin(cheerBeat * (elapsed + cheerTurn * index)));
        }
    });
    if (scene.ending == Ending::kept) {
        if (elapsed >= cheerTime) {
            handOver();
            enter(Phase::waving, now);
        }
    } else if (scene.yeti) {
        Beast& yeti = *scene.yeti;
        // moveYeti() leaves this phase alone, so the walk in is done here.
        walkTo(yeti, scene.spot, yetiWalkInSpeed, dt);
        const double distance = std::abs(scene.spot - yeti.x);
        if (distance < yetiSpotted)
            scene.spotted = true;
        // With a bottom radius of 30 the yeti strikes 42 points from the spot. From being spotted
        // at 260 points that takes about half a second at 430 points a second.
        if (distance <= scene.bottom + smashReach) {
            smash();
            enter(Phase::smashed, now);
        }
    }
}

namespace {
constexpr double waveTime = 1.3;
} // namespace

void Elves::waveGoodbye(double now)
{
    Scene& scene = *m_scene;
    eachElf(scene, [&scene](Elf& elf, double) {
        elf.way = -scene.home;
        elf.waving = true;
    });
    if (now - scene.phaseAt >= waveTime)
        enter(Phase::leaving, now);
}

namespace {
constexpr double elfAlarmTime = 0.45; // then angry
constexpr double startleHopTime = 0.35;
constexpr double startleHop = 12;
constexpr double smashedTime = 0.9;
} // namespace

void Elves::startle(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    eachElf(scene, [&](Elf& elf, double) {
        elf.way = -scene.home;
        elf.mark = elapsed < elfAlarmTime ? Mark::alarm : Mark::angry;
        if (elapsed < startleHopTime) {
            elf.y = startleHop * std::sin(std::numbers::pi * elapsed / startleHopTime);
            elf.hopping = true;
        }
    });
    // advance() doesn't clear the yeti's flags as it does the elves', so the walk has to be
    // stopped here.
    if (scene.yeti)
        scene.yeti->moving = false;
    if (elapsed >= smashedTime)
        enter(Phase::charging, now);
}

namespace {
constexpr double chargeGap = 24; // from the yeti to the nearest elf
constexpr double chargeSpacing = 18; // from one elf to the next
constexpr double chargeSpeed = 230;
constexpr double chargeTime = 0.4;
} // namespace

void Elves::charge(double now, double dt)
{
    Scene& scene = *m_scene;
    const double home = scene.home;
    const double yetiX = scene.yeti ? scene.yeti->x : scene.spot;
    eachElf(scene, [&](Elf& elf, double index) {
        elf.fast = true;
        elf.mark = Mark::angry;
        // The elves close up behind the yeti on the home side, 24, 42 and 60 points from it.
        walkTo(elf, yetiX + (chargeGap + chargeSpacing * index) * home, chargeSpeed, dt);
    });
    if (scene.yeti) {
        // It turns to face the elves while they charge, and away from them below as the flight
        // begins.
        scene.yeti->way = home;
        scene.yeti->moving = false;
    }
    if (now - scene.phaseAt >= chargeTime) {
        enter(Phase::chasing, now);
        if (scene.yeti)
            scene.yeti->way = -home;
    }
}

namespace {
constexpr double runOffGap = 60; // beyond the far edge, where the nearest elf runs to
constexpr double chaseGap = 30; // behind the yeti, the nearest elf
constexpr double chaseSpacing = 20; // from one running elf to the next
constexpr double chaseSpeed = 290;
constexpr double goneBeyond = 30; // an elf this far beyond the far edge has left
constexpr double getsAwayAfter = 1; // of chasing, before the elves give up and shake their fists
constexpr double throwAfter = 0.55; // of chasing, before an elf stops to throw
// How far the yeti flees from then until the shot arrives: the wind-up and the flight at its speed.
constexpr double throwLead = yetiFleeSpeed * (windUp + shotFlight);
constexpr double throwRoom = 20; // from the screen's edges, where the yeti must still be then
} // namespace

void Elves::chase(double now, double dt)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    const QRectF& frame = scene.screen;
    const double home = scene.home;
    const double far = home > 0 ? minX(frame) : maxX(frame);
    // In these two endings the elves follow the yeti off the screen; in the others they stop on
    // it.
    const bool offScreen = scene.ending == Ending::chasedOff || scene.ending == Ending::chase;
    const double yetiX = scene.yeti ? scene.yeti->x : far;
    eachElf(scene, [&](Elf& elf, double index) {
        if (elf.gone)
            return;
        elf.fast = true;
        elf.mark = Mark::angry;
        // With home = 1 and the far edge at 0 the targets are −60, −80 and −100. An elf counts as
        // gone past −30, so it leaves while still running.
        const double target = offScreen ? far - (runOffGap + chaseSpacing * index) * home
                                        : yetiX + (chaseGap + chaseSpacing * index) * home;
        walkTo(elf, target, chaseSpeed, dt);
        if (offScreen && (elf.x - far) * -home > goneBeyond)
            elf.gone = true;
    });
    if (scene.ending == Ending::getsAway && elapsed >= getsAwayAfter) {
        enter(Phase::shaking, now);
    } else if (scene.ending == Ending::snowball && elapsed >= throwAfter) {
        // Wind-up and flight take 1.05 s, in which the yeti covers 504 points at 480 a second. If
        // that brings it within 20 points of an edge or beyond, a throw would land out of sight,
        // so the elves shake their fists instead.
        const double yetiThen = yetiX - throwLead * home;
        const bool onScreen = minX(frame) + throwRoom < yetiThen && yetiThen < maxX(frame) - throwRoom;
        enter(onScreen ? Phase::throwing : Phase::shaking, now);
    }
}

namespace {
constexpr double shakeHop = 4;
constexpr double shakeBeat = 9; // radians a second
constexpr double shakeTurn = 0.3; // seconds from one elf's shake to the next one's
constexpr double shakeTime = 1.4;
} // namespace

void Elves::shakeFists(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    eachElf(scene, [&](Elf& elf, double index) {
        elf.way = -scene.home;
        elf.waving = true;
        elf.mark = Mark::angry;
        // The absolute value turns the wave into a row of small hops, one every 0.35 s, and the
        // index shifts each elf's hops against its neighbour's.
        elf.y = shakeHop * std::abs(std::sin(shakeBeat * (elapsed + shakeTurn * index)));
    });
    if (elapsed >= shakeTime)
        enter(Phase::leaving, now);
}

namespace {
constexpr double throwAhead = 6; // the ball's start before the thrower's feet, the way it faces
constexpr double followThrough = 0.55; // into the phase: the arms stay out after the throw until then
// Up so that gravity brings the shot down to the yeti's middle as the flight ends.
constexpr double shotRise = Elves::shotGravity * shotFlight / 2;
} // namespace

// The elf nearest the yeti winds up for 0.3 s, throws one ball and follows through. There is no
// time limit here: flyShot() ends the phase when the shot lands or is lost.
void Elves::throwAtYeti(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    const double home = scene.home;
    // The yeti may have reached its door before the throw was over.
    if (!scene.yeti || scene.yeti->gone || scene.elves.empty()) {
        enter(Phase::celebrating, now);
        return;
    }
    const Beast& yeti = *scene.yeti;
    std::size_t nearest = 0;
    for (std::size_t index = 1; index < scene.elves.size(); ++index) {
        if (std::abs(scene.elves[index].x - yeti.x) < std::abs(scene.elves[nearest].x - yeti.x))
            nearest = index;
    }
    eachElf(scene, [home](Elf& elf, double) { elf.way = -home; });
    Elf& thrower = scene.elves[nearest];
    if (elapsed < windUp) {
        thrower.carrying = true;
    } else if (!scene.started) {
        scene.started = true;
        const QPointF start{thrower.x - throwAhead * home, thrower.base + handHeight};
        // Where the yeti will be when the shot arrives.
        const double aim = yeti.x - yetiFleeSpeed * shotFlight * home;
        Shot shot;
        shot.center = start;
        // Both parts bring the ball to its aim when the flight ends. Falling costs gravity × time²
        // / 2 of height, which spread over the flight is shotRise, so that much is added to the
        // straight upward speed.
        shot.velocity
            = {(aim - start.x()) / shotFlight, (yeti.bottom + yetiMiddle - start.y()) / shotFlight + shotRise};
        shot.seed = seed() + 1;
        scene.shot = shot;
    } else if (elapsed < followThrough) {
        thrower.reach = reachDown;
    }
}

namespace {
constexpr double celebrateTime = 1.3;
} // namespace

void Elves::celebrate(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    eachElf(scene, [&](Elf& elf, double index) {
        elf.way = -scene.home;
        elf.carrying = true;
        elf.hopping = true;
        elf.y = cheerHop * std::abs(std::sin(cheerBeat * (elapsed + cheerTurn * index)));
    });
    if (elapsed >= celebrateTime)
        enter(Phase::leaving, now);
}

namespace {
constexpr double leaveStagger = 0.25; // from one elf's last hop to the next one's
constexpr double leaveHopTime = 0.4;
constexpr double leaveHop = 16;
constexpr double vanishFrom = 0.6; // of the hop: the puff, then the elf shrinks away
constexpr double vanishRate = 4; // the elf is gone a quarter of the hop later
constexpr double leavePuffHeight = 20; // above the feet
} // namespace

void Elves::leave(double now)
{
    Scene& scene = *m_scene;
    const double elapsed = now - scene.phaseAt;
    for (std::size_t index = 0; index < scene.elves.size(); ++index) {
        Elf& elf = scene.elves[index];
        if (elf.gone)
            continue;
        // How far the elf is in its last hop, 1 being the end; below 0 its turn hasn't come. The
        // third elf starts at 0.5 s and is gone at 0.9 s.
        const double hop = (elapsed - leaveStagger * double(index)) / leaveHopTime;
        if (hop < 0)
            continue;
        elf.y = leaveHop * std::sin(std::numbers::pi * std::min(1.0, hop));
        elf.hopping = true;
        if (hop >= vanishFrom) {
            // insert() reports true for a new index alone, so the puff comes once per elf.
            if (scene.popped.insert(int(index)).second)
                burst({elf.x, elf.base + leavePuffHeight}, elfPuffArea);
            // Shrinks to nothing between 0.6 and 0.85 of the hop, behind the puff, before the elf
            // is marked gone at 1.
            elf.grow = 1 - smoothstep((hop - vanishFrom) * vanishRate);
        }
        if (hop >= 1)
            elf.gone = true;
    }
}

// Lets the yeti flee to its door in the phases from the chase on, also while the elves already
// celebrate or leave. Before that, cheer() walks it in, and startle() and charge() keep it
// standing.
void Elves::moveYeti(double now, double dt)
{
    Scene& scene = *m_scene;
    switch (scene.phase) {
    case Phase::chasing:
    case Phase::shaking:
    case Phase::throwing:
    case Phase::celebrating:
    case Phase::leaving:
        break;
    default:
        return;
    }
    if (!scene.yeti || scene.yeti->gone)
        return;
    Beast& yeti = *scene.yeti;
    // A recent hit overrides the other speeds. throwAtYeti() aims with yetiFleeSpeed, so changing
    // the speed in use here without that constant would make the shots miss.
    const double speed = now - yeti.hitAt < yetiHurtTime ? yetiHurtSpeed
        : scene.ending == Ending::chase                  ? yetiChaseSpeed
                                                         : yetiFleeSpeed;
    if (walkTo(yeti, yetiDoor(scene), speed, dt))
        yeti.gone = true;
}

namespace {
constexpr double shotHitDistance = 28; // from the yeti's middle
constexpr double shotRange = 30; // beyond the screen's sides the shot is lost
constexpr double shotPuffArea = 160;
constexpr double shotPuffSpeed = 0.3; // of the shot's velocity
} // namespace

void Elves::flyShot(double now, double dt)
{
    Scene& scene = *m_scene;
    if (!scene.shot)
        return;
    Shot& shot = *scene.shot;
    // Gravity changes the speed first, and the position then follows the new speed.
    shot.velocity.ry() -= shotGravity * dt;
    shot.center += shot.velocity * dt;
    const bool hit
        = scene.yeti && !scene.yeti->gone && QLineF(shot.center, middle(*scene.yeti)).length() < shotHitDistance;
    if (!hit) {
        shot.spin -= shot.velocity.x() * dt / shotRadius;
        const double x = shot.center.x();
        // Still above the ground and no more than 30 points beyond the sides: the shot flies on.
        // Otherwise it falls through to the burst below as a miss.
        if (shot.center.y() - shotRadius > ground(scene.screen) && minX(scene.screen) - shotRange <= x
            && x <= maxX(scene.screen) + shotRange)
            return;
    }
    // Comes before the reset, because `shot` refers to the object the reset destroys.
    burst(shot.center, shotPuffArea, shotPuffSpeed * shot.velocity);
    scene.shot.reset();
    if (hit) {
        // Starts the faster flight in moveYeti() and the half second in which hitYeti() ignores
        // further balls.
        scene.yeti->hitAt = now;
        m_services.events.capture(u"elves hit the yeti"_s);
    }
    // The phase may have moved on during the flight, for instance when hitYeti() set the elves
    // celebrating. The shot then ends without changing it again.
    if (scene.phase == Phase::throwing)
        enter(hit ? Phase::celebrating : Phase::shaking, now);
}

} // namespace nivola::visitors
