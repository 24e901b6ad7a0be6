#pragma once

#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "platform/defaults.h"
#include "platform/null_desktop.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/layer.h"
#include "visitors/visitors.h"
#include "weather/snowball_feed.h"

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace nivola::visitors {

// What the snow world does with the visitors' inhabitants, in the order it registers them.
inline void startVisitors(Visitors& visitors, double now)
{
    for (DeskInhabitant* each : visitors.inhabitants())
        each->start(now);
}
inline void stopVisitors(Visitors& visitors)
{
    for (DeskInhabitant* each : visitors.inhabitants())
        each->stop();
}
inline void pauseVisitors(Visitors& visitors, double now)
{
    for (DeskInhabitant* each : visitors.inhabitants())
        each->pause(now);
}
inline void resumeVisitors(Visitors& visitors, double now)
{
    for (DeskInhabitant* each : visitors.inhabitants())
        each->resume(now);
}
inline void stepVisitors(Visitors& visitors, const DeskScene& scene)
{
    for (DeskInhabitant* each : visitors.inhabitants())
        each->step(scene);
}
inline bool hitVisitors(Visitors& visitors, const FlyingBall& ball)
{
    const auto all = visitors.inhabitants();
    return std::any_of(all.begin(), all.end(), [&ball](DeskInhabitant* each) { return each->hit(ball); });
}
inline std::vector<Obstacle> visitorObstacles(Visitors& visitors)
{
    std::vector<Obstacle> all;
    for (const DeskInhabitant* each : visitors.inhabitants()) {
        const std::vector<Obstacle> own = each->obstacles();
        all.insert(all.end(), own.begin(), own.end());
    }
    return all;
}

// What the visitors stand on, in a test: settings in a folder of the test's own, a clock it
// moves, the events recorded, no window levels and a compositor it sets.
class VisitorServicesTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    AttentionQueue m_attention{m_clock};
    test::FixedRandom m_random;
    NullWindowLevels m_levels;
    test::ManualCompositor m_compositor;
};

// The visitors in the snow world's scene, in a test: one 1920 x 1080 screen, no ledges, and the
// frames the test steps. A test makes its `Visitors` from `services()` with what it adds.
class VisitorsSceneTest : public VisitorServicesTest {
protected:
    static constexpr double frame = 1.0 / 60;
    static inline const QRectF mainScreen{0, 0, 1920, 1080};

    virtual Visitors& stepped() = 0;
    // One frame of what the test steps: the visitors, and whatever the test adds after them.
    virtual void stepScene(const DeskScene& scene) { stepVisitors(stepped(), scene); }

    Visitors::Services services()
    {
        return {
            .defaults = m_defaults,
            .clock = m_clock,
            .events = m_events,
            .attention = m_attention,
            .random = m_random,
            .figures = {m_levels, m_compositor, m_clock},
            .space = m_space,
            .coordinates = [this] { return m_space; },
            .feed = &m_feed,
        };
    }

    // One frame of the snow world.
    void step()
    {
        m_clock.advance(frame);
        stepScene({.now = m_clock.now(),
            .dt = frame,
            .pointer = std::nullopt,
            .screens = m_screens,
            .ledges = m_ledges,
            .screensRead = true,
            .obstacles = m_obstacles});
    }
    // Steps until `done`, for at most `seconds`; whether it came.
    bool stepUntil(const std::function<bool()>& done, double seconds = 60)
    {
        for (int frames = 0; frames < seconds / frame; ++frames) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    CoordinateSpace m_space{{{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}}};
    VisitScreens m_screens{
        {{{mainScreen, mainScreen}, true, std::nullopt}}, {{{mainScreen, mainScreen}, true, std::nullopt}}, {}};
    Ledges m_ledges;
    std::vector<Obstacle> m_obstacles;
    SnowballFeed m_feed;
};

} // namespace nivola::visitors
