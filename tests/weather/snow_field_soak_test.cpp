/*
 * Drives one snow field and its feed with a seeded random script and checks at intervals that the
 * field's state stays sound. A frame first brings in the outside world: on every twelfth frame the
 * windows and switches, then the desk objects, the drag and the pointer. Only then does the field
 * advance and write its sprites. The field reaches the feed through three callbacks set at
 * construction. The windows, the drag, the pointer and the random stream carry over between
 * frames, so the order of the steps shapes the whole run.
 */
#include "core/saved_mirrors.h"
#include "frame_time.h"
#include "weather/layer.h"
#include "weather/snow_field.h"
#include "weather/snowball_feed.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <cmath>
#include <cstdlib>

namespace nivola::weather {
namespace {

bool finite(Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Everything that must hold of a field at any moment.
void expectSound(const SnowField& field, long frame)
{
    // The three lists run in parallel, one entry per flake. Their sizes are compared first because
    // the loop below indexes landings by flake number, and a failed ASSERT returns before it gets
    // there.
    ASSERT_EQ(field.settles().size(), field.flakes().size()) << frame;
    ASSERT_EQ(field.landings().size(), field.flakes().size()) << frame;
    for (std::size_t i = 0; i < field.flakes().size(); ++i) {
        const SnowFlake& flake = field.flakes()[i];
        for (const float number : {flake.x, flake.top, flake.born, flake.fall, flake.drift, flake.windAtBirth,
                 flake.phase, flake.swayRate, flake.sway, flake.size, flake.alpha, flake.soft, flake.gone})
            ASSERT_FALSE(std::isnan(number)) << frame;
        // The largest float in gone means that no end is set. A flake has an earlier end exactly
        // when it has a landing, so setting one without the other fails here.
        ASSERT_EQ(flake.gone < std::numeric_limits<float>::max(), field.landings()[i].has_value()) << frame;
    }
    ASSERT_LE(int(field.grains().size()), SnowField::mostGrains) << frame;
    ASSERT_LE(int(field.puffs().size()), SnowField::mostPuffs) << frame;
    for (const SnowField::Grain& grain : field.grains()) {
        ASSERT_TRUE(finite(grain.position) && finite(grain.velocity)) << frame;
        ASSERT_TRUE(grain.area > 0 && std::isfinite(grain.area)) << frame;
    }
    // A puff that has reached its full life must already be off the list: age equal to life fails.
    for (const SnowField::Puff& puff : field.puffs())
        ASSERT_TRUE(finite(puff.position) && finite(puff.velocity) && puff.age < puff.life) << frame;
    ASSERT_LE(field.away().size(), SnowField::mostAway) << frame;
    ASSERT_EQ(field.ledgeList().size(), field.ledges().size()) << frame;

    // An ASSERT inside the lambda leaves the lambda alone, so the drifts after a bad one are still
    // checked.
    const auto sound = [frame](const SnowDrift& drift) {
        ASSERT_EQ(drift.bed.size(), drift.heights.size()) << frame;
        ASSERT_EQ(drift.visible.size(), drift.heights.size()) << frame;
        ASSERT_EQ(drift.capacity.size(), drift.heights.size()) << frame;
        ASSERT_EQ(drift.shape.size(), 2 * drift.heights.size()) << frame;
        // NaN fails both comparisons, so the range test needs no separate check for it.
        for (const float height : drift.heights)
            ASSERT_TRUE(height >= 0 && height < 1e4F) << frame << " height " << height;
        ASSERT_TRUE(drift.spill.left >= 0 && drift.spill.right >= 0) << frame;
        ASSERT_TRUE(drift.shown >= 0 && drift.shown <= 1) << frame;
        ASSERT_TRUE(finite(drift.origin) && finite(drift.offset) && finite(drift.offsetVelocity) && finite(drift.lead)
            && finite(drift.track) && finite(drift.velocity) && std::isfinite(drift.agitation))
            << frame;
    };
    sound(field.ground());
    for (const auto& [id, drift] : field.ledges())
        sound(*drift);
    for (const auto& [id, drift] : field.away())
        sound(*drift);
}

// Simulated time at 60 frames a second of a screen where windows appear, move, are dragged,
// shaken, resized and vanish, the workspace changes, the pointer sweeps, desk objects throw
// and catch snow through the feed, the snowplough passes and every switch flips, while the
// field must stay sound and its memory flat. The long run is opt-in: NIVOLA_LONG_SOAK=1.
class Soak {
public:
    // The script draws from its own stream, seeded one higher than the field's, so its choices
    // don't shift when the field uses more or fewer numbers. The screen starts at x 1920 while the
    // field counts from 0, which makes a mix-up of global and panel coordinates show.
    Soak(float width, float height, std::uint64_t seed)
        : m_field(false, width, height, Random(seed))
        , m_random(seed + 1)
        , m_screen(1920, 0, width, height)
    {
        // The callbacks hold `this`, so a Soak must stay where it was built: a copy or a moved one
        // would still call into the old object.
        m_field.setGather(
            [this](float area, Vec2 point, Vec2 velocity) { return m_feed.gather(area, point, velocity, m_screen); });
        m_field.setPlough([this](float depth) { return m_feed.plough(depth, m_screen); });
        m_field.setBursts([this] { return m_feed.takeBursts(m_screen); });
    }

    void run(long frames)
    {
        for (long frame = 0; frame < frames; ++frame) {
            step(frame);
            if (frame % 600 == 0) {
                expectSound(m_field, frame);
                // A failed ASSERT returns from expectSound but not from its caller, so the run has
                // to stop itself here.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            // Taken after frame 3600. A shorter run would leave the three numbers at 0 and fail
            // the comparisons at the end. Capacity is used, not size, because a vector keeps its
            // room when elements leave.
            if (frame == 60L * 60) {
                m_flakeRoom = m_field.flakes().capacity();
                m_grainRoom = m_field.grains().capacity();
                m_puffRoom = m_field.puffs().capacity();
            }
        }
        // Covers the frames since the last check inside the loop: with 14400 frames that one is at
        // 13800, which leaves 599.
        expectSound(m_field, frames);
        // Memory stays flat: the lists never grew past what they had after the first minute.
        EXPECT_EQ(m_field.flakes().capacity(), m_flakeRoom);
        EXPECT_EQ(m_field.grains().capacity(), m_grainRoom);
        EXPECT_EQ(m_field.puffs().capacity(), m_puffRoom);
        // The extra one is the dock, which is handed in beside the windows.
        EXPECT_LE(m_field.ledges().size() + m_field.away().size(), mostWindows + 1 + SnowField::mostAway);
    }

private:
    static constexpr std::size_t mostWindows = 24;

    // Each call uses up a number of the stream, so adding, removing or reordering a draw changes
    // everything that follows for the same seed.
    float chance() { return m_random.unit(); }

    void step(long frame)
    {
        // Script time, counted from 0 and apart from m_media. Twelve frames make 0.2 seconds, the
        // same number tick passes to setLedges.
        const double t = double(frame) / 60;
        if (frame % 12 == 0)
            tick(t);
        desk(frame);
        if (m_dragged && m_field.ledges().contains(m_dragged->id)) {
            QRectF& rect = m_dragged->frame;
            rect.translate(m_dragSpeed.x * frameTime, m_dragSpeed.y * frameTime);
            if (chance() < 0.05F)
                m_dragSpeed = {m_random.uniform(-3000, 3000), m_random.uniform(-3000, 3000)};
            m_field.track(m_dragged->id, rect, m_media, m_media + 0.02);
            if (chance() < 0.01F)
                m_dragged.reset();
        }
        pointer();
        float dt = frameTime;
        // About one frame in 500 gets an odd length: none, backwards, long or tiny. m_media still
        // advances by the usual frame time, so the two disagree for that frame.
        if (chance() < 0.002F)
            dt = std::array{0.0F, -0.02F, 0.05F, 1e-6F}[std::size_t(m_random.below(4))];
        m_field.update(m_cursor, dt);
        m_media += frameTime;
        // writeSprites gets a bare pointer and no size, so the buffer must be fitted to the count
        // as it stands after update.
        m_sprites.resize(m_field.spriteCount());
        m_field.writeSprites(m_sprites.data());
    }

    // The weather tick: hands in the ledges and flips the switches now and then.
    void tick(double t)
    {
        if (chance() < 0.1F && m_windows.size() < mostWindows) {
            SnowLedge window;
            window.id = m_nextId++;
            const float width = m_random.uniform(1, m_field.width());
            // Windows may lie partly or wholly outside the field. With a width of 640, x runs from
            // -200 to 640, and a window 100 wide at -200 ends at -100.
            window.frame = QRectF(m_random.uniform(-200, m_field.width()), m_random.uniform(-300, m_field.height()),
                width, m_random.uniform(50, 500));
            window.cornerRadius = m_random.uniform(0, 14);
            window.room = chance() < 0.5F ? std::numeric_limits<float>::max() : m_random.uniform(0, 60);
            m_windows.push_back(window);
        }
        if (chance() < 0.08F && !m_windows.empty())
            m_windows.erase(m_windows.begin() + m_random.below(int(m_windows.size())));
        for (SnowLedge& window : m_windows) {
            // One roll is cut into bands, so at most one change happens to a window per tick: 5% a
            // nudge, 1% each a jump, a new width or a blocker, and 92% nothing. A blocker stays at
            // the place it was set, even when the window moves on.
            const float roll = chance();
            if (roll < 0.05F)
                window.frame.translate(m_random.uniform(-40, 40), m_random.uniform(-40, 40));
            else if (roll < 0.06F)
                window.frame.translate(m_random.uniform(-2000, 2000), 0); // a jump
            else if (roll < 0.07F)
                window.frame.setWidth(std::max(1.0, window.frame.width() + m_random.uniform(-300, 300)));
            else if (roll < 0.08F)
                window.blockers = {Bounds{float(window.frame.x()), 0, float(window.frame.x()) + 100, 4000}};
            window.seenAt = m_media;
        }
        if (!m_dragged && chance() < 0.01F && !m_windows.empty()) {
            // A copy, so the drag doesn't hang on to an element that a later erase could remove or
            // shift.
            m_dragged = m_windows[std::size_t(m_random.below(int(m_windows.size())))];
            m_dragSpeed = {m_random.uniform(-800, 800), m_random.uniform(-800, 800)};
        }
        // While a drag lasts its copy decides the frame. Writing it back overrides a nudge, jump
        // or resize from the loop above and keeps setLedges in step with what track was told.
        if (m_dragged) {
            for (SnowLedge& window : m_windows) {
                if (window.id == m_dragged->id)
                    window.frame = m_dragged->frame;
            }
        }
        if (chance() < 0.003F)
            m_earlyUntil = t + 1.5;
        // Leaving out a window from this copy keeps it in m_windows, so it can come back under the
        // same id at the next tick. One such stretch of 1.5 seconds spans eight ticks, this one
        // included.
        std::vector<SnowLedge> ledges = m_windows;
        if (t < m_earlyUntil && chance() < 0.5F && !ledges.empty())
            ledges.erase(ledges.begin() + m_random.below(int(ledges.size())));
        if (m_dock) {
            SnowLedge dock;
            dock.id = SnowField::dockId;
            dock.frame = QRectF(m_field.width() * 0.2, 0, m_field.width() * 0.6, 60);
            dock.cornerRadius = 60 * 0.42;
            dock.grows = 12;
            ledges.push_back(dock);
        }
        // Flipped after the list is built, so the dock comes or goes at the next tick.
        if (chance() < 0.005F)
            m_dock = !m_dock;
        m_field.setLedges(ledges, t < m_earlyUntil, 0.2F);

        // Six bands of 0.4% each, together 2.4% a tick: at five ticks a second, one change in
        // about 8 seconds.
        const float roll = chance();
        if (roll < 0.004F)
            m_field.setKeepClear(!m_field.keepClear());
        else if (roll < 0.008F)
            m_field.setDeeper(!m_field.deeper());
        else if (roll < 0.012F)
            m_field.setShakeOff(!m_field.shakeOff());
        else if (roll < 0.016F)
            m_field.setGroundShown(!m_field.groundShown());
        else if (roll < 0.02F)
            m_field.setFlakeShare(std::array{0.0F, 0.5F, 1.25F, 3.125F}[std::size_t(m_random.below(4))]);
        else if (roll < 0.024F)
            currentWind = allCases<Wind>()[std::size_t(m_random.below(6))];
        // Published after the switches, so the feed gets the same ledges and ground setting as the
        // field has now.
        m_feed.publishScreens({{m_screen, true, m_field.groundShown(), ledges}});
    }

    // The desk objects' side of the feed.
    void desk(long frame)
    {
        if (frame % 30 == 0) {
            std::vector<SnowballFeed::Target> targets;
            // Gives none to three targets, numbered downwards so no two share an id. None still
            // hands over an empty list, which is a case of its own.
            for (int i = m_random.below(4); i > 0; --i) {
                targets.push_back(
                    {i, {m_screen.x() + m_random.uniform(0, m_field.width()), m_random.uniform(0, m_field.height())},
                        m_random.uniform(5, 60)});
            }
            m_feed.setCatchers(targets, chance() < 0.5F, {{m_screen.x(), m_screen.x() + 400, 30, {}}});
            m_feed.takeUpdates();
        }
        if (chance() < 0.01F) {
            // The point is in panel coordinates, with the screen passed beside it, unlike the
            // targets above, which have the screen's x added.
            m_feed.addBurst({{m_random.uniform(0, m_field.width()), m_random.uniform(0, m_field.height())},
                                m_random.uniform(1, 3000), {m_random.uniform(-300, 300), m_random.uniform(-300, 300)}},
                m_screen);
        }
        if (chance() < 0.0005F)
            m_bladeFront = chance() < 0.5F ? -20 : m_field.width() + 20;
        if (m_bladeFront) {
            const float way = *m_bladeFront < m_field.width() / 2 ? 1.0F : -1.0F;
            *m_bladeFront += way * 120 * frameTime;
            m_feed.setBlade({DisplayOrigin::of(m_screen), {*m_bladeFront, way, 120, 4, chance() < 0.3F}}, m_media);
            if (*m_bladeFront < -40 || *m_bladeFront > m_field.width() + 40) {
                m_bladeFront.reset();
                m_feed.clearBlade();
            }
        }
    }

    void pointer()
    {
        if (chance() < 0.01F)
            m_cursor = chance() < 0.2F ? std::nullopt : std::optional(Vec2{m_random.uniform(0, m_field.width()), 30});
        // The walk isn't held to the field, so the pointer can wander past its edges.
        if (m_cursor)
            *m_cursor += Vec2{m_random.uniform(-15, 15), m_random.uniform(-8, 8)};
    }

    SnowField m_field;
    SnowballFeed m_feed;
    Random m_random;
    QRectF m_screen;
    std::vector<SnowLedge> m_windows;
    std::optional<SnowLedge> m_dragged;
    Vec2 m_dragSpeed;
    std::optional<Vec2> m_cursor;
    std::optional<float> m_bladeFront;
    std::uint32_t m_nextId = 1;
    bool m_dock = true;
    double m_media = 5000;
    // Lies before the first script time, 0, so no early stretch is under way at the start.
    double m_earlyUntil = -1;
    std::size_t m_flakeRoom = 0;
    std::size_t m_grainRoom = 0;
    std::size_t m_puffRoom = 0;
    std::vector<Sprite> m_sprites;
};

TEST(SnowFieldSoak, StaysSoundThroughSimulatedHours)
{
    // Declared before the soak so that it is destroyed after it. The run sets currentWind, which
    // isn't part of the Soak object.
    const test::SavedMirrors saved;
    // Being set is enough: an empty value or 0 starts the long run too.
    const bool longRun = std::getenv("NIVOLA_LONG_SOAK") != nullptr;
    Soak soak(longRun ? 1920 : 640, longRun ? 1080 : 400, 99);
    // The long run is 648000 frames, three hours at 60 a second; the short one is 14400, four
    // minutes.
    soak.run(longRun ? 3L * 3600 * 60 : 4L * 60 * 60);
}

} // namespace
} // namespace nivola::weather
