/*
 * Each row plays one scene from send() to its end on a manual clock with a seeded random source
 * and folds what every frame shows into a Digest. The free add() feeds a scene's fields to it, and
 * the test adds the snowman handed over, the snow bursts and the event count. Since the digest
 * depends on the order of its input, a field moved or added here changes every expected number
 * even when the motion is the same.
 */
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "support/manual_clock.h"
#include "support/seeded_random.h"
#include "visitors/elves/elves.h"
#include "visitors/layer.h"
#include "visitors/visit_screens.h"
#include "weather/snowball_feed.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;
using Ending = Elves::Ending;

// Folds every frame of a scene into one number: each position to a millionth of a point, each pose.
class Digest {
public:
    void add(std::int64_t value)
    {
        // Bytes are taken by shifting, lowest first, so the result does not depend on how the
        // machine stores integers. The multiplication after each byte makes the order of values
        // count.
        for (int byte = 0; byte < 8; ++byte) {
            m_value ^= std::uint64_t(value >> (8 * byte)) & 0xff;
            m_value *= 1099511628211ULL;
        }
    }
    // Rounding keeps differences far below a millionth out of the digest: 1.5 and 1.50000001 both
    // become 1500000.
    void add(double value) { add(std::int64_t(std::llround(value * 1e6))); }
    // Without this overload a bool would convert equally well to the integer and the double, and
    // the call would be ambiguous. Plain int and size values are cast by the callers for the same
    // reason.
    void add(bool value) { add(std::int64_t(value)); }
    void add(QPointF point)
    {
        add(point.x());
        add(point.y());
    }
    // Presence goes in first, so an empty optional (0) differs from one that holds zero (1, then
    // 0).
    template <typename T>
    void add(const std::optional<T>& value)
    {
        add(value.has_value());
        if (value)
            add(*value);
    }
    void add(Elves::Mark mark) { add(std::int64_t(mark)); }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ULL;
};

void add(Digest& digest, const Elves::Scene& scene)
{
    digest.add(std::int64_t(scene.phase));
    digest.add(scene.phaseAt);
    digest.add(std::int64_t(scene.k));
    digest.add(scene.started);
    digest.add(scene.spotted);
    digest.add(scene.built);
    digest.add(std::int64_t(scene.popped.size()));
    for (const Elves::Elf& elf : scene.elves) {
        for (double value : {elf.x, elf.way, elf.base, elf.y, elf.stride, elf.grow})
            digest.add(value);
        for (bool value :
            {elf.shown, elf.gone, elf.walking, elf.fast, elf.pushing, elf.carrying, elf.waving, elf.hopping})
            digest.add(value);
        digest.add(elf.reach);
        digest.add(elf.mark);
    }
    for (const Elves::Ball& ball : scene.balls) {
        digest.add(ball.center);
        digest.add(ball.size);
        digest.add(ball.angle);
        digest.add(ball.shown);
        digest.add(ball.tossedFrom);
        digest.add(ball.tossedAngle);
        digest.add(std::int64_t(ball.decor.kind));
    }
    digest.add(scene.yeti.has_value());
    if (scene.yeti) {
        const Elves::Beast& yeti = *scene.yeti;
        for (double value : {yeti.x, yeti.bottom, yeti.way, yeti.stride, yeti.hitAt})
            digest.add(value);
        digest.add(yeti.moving);
        digest.add(yeti.gone);
    }
    digest.add(scene.shot.has_value());
    if (scene.shot) {
        digest.add(scene.shot->center);
        digest.add(scene.shot->velocity);
        digest.add(scene.shot->spin);
        digest.add(std::int64_t(scene.shot->seed));
    }
}

// Pins the scenes' motion frame by frame, so that reshaping the elves' code is seen to change
// nothing: every ending from a seeded start on a screen with a dock under part of the way. A change
// to the motion made on purpose writes the new digests here.
TEST(ElvesMotionTest, EverySeededSceneMovesAsBefore)
{
    struct Row {
        Ending ending;
        std::uint64_t seed;
        int frames; // until the scene ends
        std::uint64_t digest;
    };
    const std::vector<Row> rows{
        {Ending::kept, 1, 950, 10707748271380218448ULL},
        {Ending::chasedOff, 2, 1394, 6210262862733731862ULL},
        {Ending::getsAway, 3, 1204, 7710135644743039119ULL},
        {Ending::snowball, 4, 1256, 9581469999466660209ULL}, // a miss
        {Ending::snowball, 11, 1218, 15066500245057909776ULL}, // a hit
        {Ending::snowball, 7, 996, 3446768639781692695ULL}, // no throw: the yeti would be off the screen
        {Ending::chase, 5, 445, 4411040637658891320ULL},
    };
    currentVisitorsAway = VisitorSet{};
    const VisitScreen screen{{main, main.adjusted(0, 70, 0, 0)}, true, VisitScreen::Dock{760, 1160, 70}};
    for (const Row& row : rows) {
        SCOPED_TRACE(Elves::name(row.ending).toStdString() + " seed " + std::to_string(row.seed));
        QTemporaryDir folder;
        Defaults defaults{folder.filePath(u"defaults.json"_s)};
        test::ManualClock clock;
        test::RecordedEvents events{defaults, clock};
        // The source starts afresh for each row, so a row's draws do not depend on the rows before
        // it.
        test::SeededRandom random{row.seed};
        SnowballFeed feed;
        Elves elves{{&feed, events, random}};
        Digest digest;
        // Seeds or angles that are absent add nothing at all, unlike the optionals in a scene,
        // which leave a 0.
        const auto addBuilt = [&digest](const Elves::Built& built) {
            const SentSnowman& snowman = built.snowman;
            for (double radius : snowman.radii)
                digest.add(radius);
            for (std::uint64_t seed : snowman.seeds.value_or(std::vector<std::uint64_t>{}))
                digest.add(std::int64_t(seed));
            for (double angle : snowman.angles.value_or(std::vector<double>{}))
                digest.add(angle);
            digest.add(built.x);
        };
        elves.send(row.ending);
        int frames = 0;
        // send() only asks for the visit and the first step creates the scene, so the condition
        // has to be tested after stepping.
        do {
            clock.advance(frame);
            if (const std::optional<Elves::Built> built = elves.step({screen}, true, clock.now(), frame).built)
                addBuilt(*built);
            // The step that ends the scene leaves none to fold, but its bursts and the frame
            // itself still count.
            if (elves.scene())
                add(digest, *elves.scene());
            for (const SnowBurst& burst : feed.takeBursts(main)) {
                for (float value : {burst.point.x, burst.point.y, burst.area, burst.velocity.x, burst.velocity.y})
                    digest.add(double(value));
            }
            // The limit of 3600 frames stops a scene that never ends; the frame count below then
            // fails.
            ++frames;
        } while (elves.scene() && frames < 60 * 60);
        digest.add(std::int64_t(events.events.size()));
        // A wrong frame count means the scene's length changed; a wrong digest alone means it took
        // as long but differed on the way.
        EXPECT_EQ(frames, row.frames);
        EXPECT_EQ(digest.value(), row.digest);
    }
}

} // namespace
} // namespace nivola::visitors
