/*
 * Exercises the exchange between the threads that offer falling snow and the side that decides
 * what may catch it. Targets, ledges and a blade are set on the feed; gather shifts a screen point
 * by the frame's origin to a desktop point, returns the area caught and queues a record.
 * takeUpdates drains those records, while bursts and depths are kept per screen, named by its
 * origin.
 */
#include "weather/layer.h"
#include "weather/snowball_feed.h"

#include <gtest/gtest.h>

#include <thread>

namespace nivola::weather {
namespace {

// A second screen to the right of the first, 1920 x 1080 points.
const QRectF screenFrame(1920, 0, 1920, 1080);

// The ledge spans the offered point at its very height, so only the false flag keeps it from
// taking snow. A refusal queues no record.
TEST(SnowballFeed, CatchesNothingWithoutTargetsOrOpenLedges)
{
    SnowballFeed feed;
    feed.setCatchers({}, false, {{0, 5000, 100, {}}});
    EXPECT_EQ(feed.gather(10, {100, 100}, {}, screenFrame), 0);
    EXPECT_TRUE(feed.takeUpdates().gathered.empty());
}

TEST(SnowballFeed, TheFirstTargetInReachCatchesThreeQuarters)
{
    SnowballFeed feed;
    // The point (100, 100) of the screen is (2020, 100) on the desktop.
    feed.setCatchers({{1, {2020, 200}, 50}, {2, {2030, 100}, 20}, {3, {2020, 110}, 20}}, false, {});
    // Target 1 is 100 away with a reach of 50 and misses. Targets 2 and 3 are both 10 away with a
    // reach of 20, and the one listed first wins: 8 x 0.75 = 6.
    EXPECT_FLOAT_EQ(feed.gather(8, {100, 100}, {}, screenFrame), 6);
    const SnowballFeed::Updates updates = feed.takeUpdates();
    ASSERT_EQ(updates.gathered.size(), 1U);
    EXPECT_EQ(updates.gathered[0].ball, 2);
    EXPECT_FLOAT_EQ(updates.gathered[0].area, 6);
    EXPECT_EQ(updates.gathered[0].point, QPointF(2020, 100));
    // Reach must exceed the distance.
    feed.setCatchers({{4, {2030, 100}, 10}}, false, {});
    EXPECT_EQ(feed.gather(8, {100, 100}, {}, screenFrame), 0);
}

TEST(SnowballFeed, FastSnowIsNeverCaught)
{
    struct Row {
        Vec2 velocity;
        bool caught = false;
    };
    // The target sits right on the point, so speed alone decides. The limit of 350 applies to the
    // length of the velocity: (300, 300) is about 424 and escapes, though neither part reaches
    // 350.
    for (const Row& row :
        {Row{{349, 0}, true}, Row{{350, 0}, false}, Row{{0, -349.9F}, true}, Row{{300, 300}, false}}) {
        SnowballFeed feed;
        feed.setCatchers({{1, {2020, 100}, 30}}, false, {});
        EXPECT_EQ(feed.gather(4, {100, 100}, row.velocity, screenFrame) > 0, row.caught)
            << row.velocity.x << "," << row.velocity.y;
    }
}

TEST(SnowballFeed, OpenLedgesTakeSnowFallingNearTheirTop)
{
    struct Row {
        Vec2 point; // on the screen; the ledges' top is at y 300
        bool taken = false;
    };
    // With the frame's origin added, x 180 becomes 2100, the ledge's far end, which still counts;
    // 181 falls outside. Heights from 280 to 330 are taken, 20 below the top to 30 above it, and
    // the share is 4 of 10.
    for (const Row& row : {Row{{100, 300}, true}, Row{{100, 330}, true}, Row{{100, 331}, false}, Row{{100, 280}, true},
             Row{{100, 279}, false}, Row{{180, 300}, true}, Row{{181, 300}, false}}) {
        SnowballFeed feed;
        feed.setCatchers({}, true, {{2000, 2100, 300, {}}});
        EXPECT_EQ(feed.gather(10, row.point, {}, screenFrame), row.taken ? 4 : 0) << row.point.x << "," << row.point.y;
    }

    // A window over the point just above a ledge's top keeps it from taking snow; the next
    // ledge may.
    SnowballFeed feed;
    // Cover is tested one point above the top, at (2020, 301), where the first ledge's window
    // begins. The second ledge's top is 10 above the snow, still within range, and its window lies
    // elsewhere.
    feed.setCatchers(
        {}, true, {{2000, 2100, 300, {QRectF(2010, 301, 50, 50)}}, {2000, 2100, 310, {QRectF(0, 0, 10, 10)}}});
    EXPECT_FLOAT_EQ(feed.gather(10, {100, 300}, {}, screenFrame), 4);
    const SnowballFeed::Updates updates = feed.takeUpdates();
    ASSERT_EQ(updates.gathered.size(), 1U);
    EXPECT_EQ(updates.gathered[0].ball, std::nullopt);
    // The blocker's maximum edge lies outside it.
    feed.setCatchers({}, true, {{2000, 2100, 300, {QRectF(2010, 250, 50, 51)}}});
    EXPECT_FLOAT_EQ(feed.gather(10, {100, 300}, {}, screenFrame), 4);
}

TEST(SnowballFeed, AtMostAThousandRecordsWait)
{
    SnowballFeed feed;
    feed.setCatchers({{1, {2020, 100}, 30}}, false, {});
    for (int i = 0; i < 1000; ++i)
        ASSERT_GT(feed.gather(1, {100, 100}, {}, screenFrame), 0);
    // A full queue makes gather return 0, as if nothing had caught the snow, so no area is
    // reported without a record. Taking the updates makes room again.
    EXPECT_EQ(feed.gather(1, {100, 100}, {}, screenFrame), 0);
    EXPECT_EQ(feed.takeUpdates().gathered.size(), 1000U);
    EXPECT_GT(feed.gather(1, {100, 100}, {}, screenFrame), 0);
}

TEST(SnowballFeed, UpdatesAreTakenOnce)
{
    SnowballFeed feed;
    EXPECT_FALSE(feed.takeUpdates().screens);
    feed.publishScreens({{screenFrame, true, true, {}}, {QRectF(0, 0, 1920, 1080), false, true, {}}});
    feed.setCatchers({{1, {2020, 100}, 30}}, false, {});
    feed.gather(4, {100, 100}, {}, screenFrame);
    const SnowballFeed::Updates first = feed.takeUpdates();
    ASSERT_TRUE(first.screens);
    EXPECT_EQ(first.screens->size(), 2U);
    EXPECT_EQ(first.screens->at(0).frame, screenFrame);
    EXPECT_EQ(first.gathered.size(), 1U);
    const SnowballFeed::Updates second = feed.takeUpdates();
    EXPECT_FALSE(second.screens);
    EXPECT_TRUE(second.gathered.empty());
}

TEST(SnowballFeed, BurstsWaitPerScreenUpToForty)
{
    SnowballFeed feed;
    // The 41st burst, at x 40, is the one refused; those already waiting stay. A full screen
    // leaves the other screen's queue alone.
    for (int i = 0; i < 41; ++i)
        feed.addBurst({{float(i), 0}, 90, {}}, screenFrame);
    feed.addBurst({{5, 5}, 24, {}}, QRectF(0, 0, 1920, 1080));
    const std::vector<SnowBurst> waiting = feed.takeBursts(QRectF(1920, 0, 800, 600)); // named by its origin
    ASSERT_EQ(waiting.size(), 40U);
    EXPECT_EQ(waiting.back().point.x, 39);
    EXPECT_TRUE(feed.takeBursts(screenFrame).empty());
    feed.addBurst({{1, 1}, 90, {}}, screenFrame);
    EXPECT_EQ(feed.takeBursts(screenFrame).size(), 1U);
    EXPECT_EQ(feed.takeBursts(QRectF(0, 0, 1920, 1080)).size(), 1U);
}

TEST(SnowballFeed, ThePloughHearsEveryScreensDepthAndWorksOnOne)
{
    SnowballFeed feed;
    EXPECT_FALSE(feed.plough(12, screenFrame));
    feed.setBlade({DisplayOrigin::of(screenFrame), {400, -1, 80, 6, false}}, 55.5);
    // The depth is noted even when no blade is returned, so this 30 shows up below. The later 20
    // replaces the first screen's 12.
    EXPECT_FALSE(feed.plough(30, QRectF(0, 0, 1920, 1080)));
    const std::optional<SnowBlade> blade = feed.plough(20, screenFrame);
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->front, 400);
    EXPECT_EQ(blade->way, -1);
    const std::map<DisplayOrigin, float> depths = feed.depths();
    EXPECT_EQ(depths.at(DisplayOrigin::of(screenFrame)), 20);
    EXPECT_EQ(depths.at(DisplayOrigin{0, 0}), 30);
    EXPECT_EQ(feed.bladeSeen(DisplayOrigin::of(screenFrame)), 55.5);
    EXPECT_EQ(feed.bladeSeen(DisplayOrigin{0, 0}), std::nullopt);
    feed.clearBlade();
    EXPECT_FALSE(feed.plough(20, screenFrame));
    EXPECT_EQ(feed.bladeSeen(DisplayOrigin::of(screenFrame)), 55.5) << "the sighting stays";
}

TEST(SnowballFeed, RenderThreadsAndTheDeskShareItSafely)
{
    SnowballFeed feed;
    feed.setCatchers({{1, {2020, 100}, 30}}, false, {});
    // 4 x 200 = 800 catches stay under the 1000 records that may wait, so none is refused however
    // rarely the main thread drains. A product above 1000 could break the count.
    constexpr int threadCount = 4;
    constexpr int each = 200;
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&feed] {
            for (int i = 0; i < each; ++i) {
                feed.gather(4, {100, 100}, {}, screenFrame);
                feed.addBurst({{1, 1}, 90, {}}, screenFrame);
                feed.takeBursts(screenFrame);
            }
        });
    }
    std::size_t taken = 0;
    for (int i = 0; i < 200; ++i) {
        taken += feed.takeUpdates().gathered.size();
        feed.setCatchers({{1, {2020, 100}, 30}}, false, {});
    }
    // All gathers must have returned before the last take, or late records would be missed.
    for (std::thread& thread : threads)
        thread.join();
    taken += feed.takeUpdates().gathered.size();
    EXPECT_EQ(taken, std::size_t(threadCount * each));
}

} // namespace
} // namespace nivola::weather
