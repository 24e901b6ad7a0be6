/*
 * Turns the records of an elves scene into panels: elves into figures, balls and the shot into
 * snowball panels, the yeti into a pose. open() comes before render(), because it sets the strip
 * and makes the balls' panels, which render() only lays out or drops. The shot's panel is made and
 * dropped as its record comes and goes. All snowballs share one set of boards, committed once a
 * frame after the last of them is laid out. close() drops the snowballs but only hides the elves'
 * and the yeti's panels, ready for the next scene.
 */
#include "visitors/elves/elves_show.h"

#include "desk/snowball_panel.h"
#include "visitors/layer.h"

#include <algorithm>

namespace nivola::visitors {

namespace {

constexpr double feetAbove = 3; // the elves' feet stand this far above their ground line
constexpr double yetiAlarmTime = 0.35; // the yeti stays alarmed this long after a hit

} // namespace

ElvesShow::ElvesShow(const FigureWindow::Services& services, const CoordinateSpace& space, const AppSettings* settings)
    : m_services(services)
    , m_space(space)
    , m_settings(settings)
    , m_ballBoards(services, space)
{
}

ElvesShow::~ElvesShow() = default;

ElvesPanel& ElvesShow::panel()
{
    if (!m_panel)
        m_panel = std::make_unique<ElvesPanel>(m_services, m_space);
    return *m_panel;
}

YetiPanel& ElvesShow::yetiPanel()
{
    if (!m_yeti)
        m_yeti = std::make_unique<YetiPanel>(m_services, m_space, m_settings);
    return *m_yeti;
}

QRectF ElvesShow::strip(const VisitScreen& screen)
{
    const QRectF& frame = screen.frame;
    // A dock whose top is 80 points above the screen's bottom adds 80 to the strip; one that ends
    // below the bottom adds nothing.
    const double height = Elves::stripHeight + (screen.dock ? std::max(0.0, screen.dock->top - frame.y()) : 0);
    return {frame.x(), frame.y(), frame.width(), height};
}

std::vector<ElvesPanel::Figure> ElvesShow::figures(const Elves::Scene& scene)
{
    std::vector<ElvesPanel::Figure> drawn;
    drawn.reserve(scene.elves.size());
    for (const Elves::Elf& elf : scene.elves) {
        // A gone elf still gets an entry, marked as not shown, since the panel matches rigs by
        // index and the elves after it would otherwise change rigs. With a base of 70 on a screen
        // at 0 and a y of 5, the feet stand at 70 + 3 + 5 = 78.
        drawn.push_back({
            .x = elf.x - scene.screen.x(),
            .y = elf.base - scene.screen.y() + feetAbove + elf.y,
            .way = elf.way,
            .grow = elf.grow,
            .shown = elf.shown && !elf.gone,
            .walking = elf.walking,
            .fast = elf.fast,
            .pushing = elf.pushing,
            .carrying = elf.carrying,
            .waving = elf.waving,
            .hopping = elf.hopping,
            .reach = elf.reach,
            .mark = elf.mark,
            .stride = elf.stride,
        });
    }
    return drawn;
}

YetiPanel::Frame ElvesShow::yetiFrame(const Elves::Scene& scene, bool shown, double now)
{
    using Kind = YetiPose::Kind;
    // The scene must have a yeti; layOutYeti() checks that first.
    const Elves::Beast& yeti = *scene.yeti;
    YetiPose pose = YetiPose::of(Kind::walk);
    bool carrot = true;
    switch (scene.phase) {
    case Elves::Phase::smashed: // it jumps for joy over the smashed snowman
        pose = YetiPose::of(Kind::cheer);
        break;
    case Elves::Phase::charging:
        pose = YetiPose::of(Kind::peek, now - scene.phaseAt);
        break;
    case Elves::Phase::cheering: // walking in, the carrot not yet taken
        carrot = false;
        break;
    default:
        // A hit shows only in the phases without a pose of their own: while smashed, charging or
        // cheering the yeti keeps the phase's pose.
        if (now - yeti.hitAt < yetiAlarmTime)
            pose = YetiPose::of(Kind::peek, now - yeti.hitAt);
        break;
    }
    return {
        .pose = pose,
        .foot = {yeti.x, yeti.bottom},
        .way = yeti.way,
        .stride = yeti.stride,
        .moving = yeti.moving,
        .stole = carrot,
        .axe = false,
        .shown = shown,
        .now = now,
    };
}

void ElvesShow::open(const Elves::Scene& scene, const VisitScreen& screen)
{
    ElvesPanel& elves = panel();
    elves.setFrame(strip(screen));
    // Hides whatever the last scene left on the rigs before the window comes to the front.
    elves.show({}, 0, 0);
    elves.orderFront();
    for (std::size_t i = 0; i < m_balls.size(); ++i) {
        // A slot without a ball stays empty, and layOutBalls() passes over it.
        m_balls[i].reset();
        if (i >= scene.balls.size())
            continue;
        const Elves::Ball& ball = scene.balls[i];
        m_balls[i] = std::make_unique<SnowballPanel>(ball.seed, m_ballBoards);
        // The panel starts hidden near the screen's bottom; the first render() gives it its real
        // place, size and decor.
        m_balls[i]->layOut({ball.from, scene.screen.y() + 4}, 6, SnowballDecor::plain(), 0, false);
        m_balls[i]->raise();
    }
    m_shot.reset();
}

void ElvesShow::render(const Elves::Scene& scene, const VisitScreen& screen, double now)
{
    const bool shown = screen.shown;
    // On a screen that isn't shown the elves turn fully transparent, but they are still posed and
    // their window stays.
    panel().show(figures(scene), now, shown ? 1 : 0);
    layOutBalls(scene, shown);
    layOutShot(scene, shown);
    m_ballBoards.commit();
    layOutYeti(scene, shown, now);
}

void ElvesShow::layOutBalls(const Elves::Scene& scene, bool shown)
{
    // Once the snowman is built the balls' panels go, and only the next open() makes new ones.
    if (scene.built) {
        for (std::unique_ptr<SnowballPanel>& panel : m_balls)
            panel.reset();
        return;
    }
    for (std::size_t i = 0; i < m_balls.size() && i < scene.balls.size(); ++i) {
        if (!m_balls[i])
            continue;
        const Elves::Ball& ball = scene.balls[i];
        m_balls[i]->layOut({ball.center.x(), ball.center.y()}, ball.size, ball.decor, ball.angle, ball.shown && shown);
    }
}

void ElvesShow::layOutShot(const Elves::Scene& scene, bool shown)
{
    if (!scene.shot) {
        m_shot.reset();
        return;
    }
    const Elves::Shot& shot = *scene.shot;
    // The seed tells one shot from the next, so a new shot that follows without a gap still gets
    // its own panel. The stored seed counts only while a panel exists, so its initial zero can't
    // match by chance.
    const bool made = !m_shot || m_shotSeed != shot.seed;
    if (made) {
        m_shot = std::make_unique<SnowballPanel>(shot.seed, m_ballBoards);
        m_shotSeed = shot.seed;
    }
    m_shot->layOut({shot.center.x(), shot.center.y()}, Elves::shotRadius, SnowballDecor::plain(), shot.spin, shown);
    if (made)
        m_shot->raise();
}

void ElvesShow::layOutYeti(const Elves::Scene& scene, bool shown, double now)
{
    // Tests the pointer rather than calling yetiPanel(), so a scene without a yeti never makes the
    // panel.
    if (!scene.yeti || scene.yeti->gone) {
        if (m_yeti)
            m_yeti->orderOut();
        return;
    }
    YetiPanel& yeti = yetiPanel();
    // Posed before it is ordered front, so it doesn't come up in the pose of an earlier scene.
    yeti.pose(yetiFrame(scene, shown, now));
    if (!yeti.visible())
        yeti.orderFront();
}

void ElvesShow::close()
{
    for (std::unique_ptr<SnowballPanel>& panel : m_balls)
        panel.reset();
    m_shot.reset();
    if (m_panel)
        m_panel->orderOut();
    if (m_yeti)
        m_yeti->orderOut();
}

} // namespace nivola::visitors
