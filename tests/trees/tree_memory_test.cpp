/*
 * Checks how trees are stored as a JSON list under one key and how they come back. Some tests look
 * at the text alone; the others run the whole cycle: put a list into stored(), start(), hand over
 * ledges with setLedges(), let seconds() pass, then look at the standing trees and the stored
 * list. Restoring needs ledges, since a tree is placed on one, and writing needs time, since it
 * goes by a six-second beat. The waits of 7 s are there to pass one such beat.
 */
#include "support/layer.h"
#include "trees/trees_fixture.h"

#include "platform/bounded_json.h"

#include <gmock/gmock.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

using MemoryTest = TreesTest;

// The text is compared whole, so the order of the keys counts as well as the values. An absent
// topper gets no key at all, while depths and cap are written although nothing here sets them.
TEST_F(MemoryTest, ATreeIsWrittenWithItsDeadFieldsAndWithoutAnAbsentTopper)
{
    SavedTree saved;
    saved.place.value = SavedPlace::Window{77, u"xterm"_s, 600, 500};
    saved.screenX = 0;
    saved.screenY = 0;
    saved.across = 50.5;
    saved.look = TreeLook{3, std::nullopt, {}};
    // The largest 64-bit value: a seed that went through a signed integer or a double on its way
    // out would not end up as the digits expected below.
    saved.seed = 0xFFFFFFFFFFFFFFFF;
    EXPECT_EQ(Json(saved).dump(),
        R"({"place":{"window":{"id":77,"owner":"xterm","middle":600.0,"top":500.0}},"screenX":0.0,"screenY":0.0,)"
        R"("across":50.5,"look":{"level":3,"trims":[]},"seed":18446744073709551615,"depths":[],"cap":0})");
}

// Damage inside a look costs the damaged part, damage to the entry around it costs the tree. A
// level of "big" becomes 2, level 9 is cut to 5 and a trims list with a 3 in it is dropped whole;
// a missing or negative seed, or a look that is a list, removes the tree.
TEST_F(MemoryTest, TheListIsReadLenientlyInItsLooksAndEntryByEntry)
{
    struct Case {
        const char* name = nullptr;
        const char* json = nullptr;
        std::vector<TreeLook> looks{}; // of the trees read
        std::uint64_t seed = 0; // of the first
    };
    const Case cases[] = {
        {"an unknown key and no dead fields",
            R"([{"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,)"
            R"("look":{"level":1,"trims":["lights"]},"seed":42,"extra":true}])",
            {{1, std::nullopt, {TreeTrim::lights}}}, 42},
        {"a look of any shape",
            R"([{"place":{"dock":{}},"screenX":0,"screenY":0,"across":5,)"
            R"("look":{"level":"big","topper":"crown","trims":["baubles",3]},"seed":1}])",
            {{2, std::nullopt, {}}}, 1},
        {"a level beyond the six sizes",
            R"([{"place":{"dock":{}},"screenX":0,"screenY":0,"across":5,)"
            R"("look":{"level":9,"topper":"bird"},"seed":1}])",
            {{5, TreeTopper::bird, {}}}, 1},
        {"an entry without its seed is left out alone",
            R"([{"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,)"
            R"("look":{},"seed":1},{"place":{"ground":{}},"screenX":0,)"
            R"("screenY":0,"across":5,"look":{}}])",
            {TreeLook()}, 1},
        {"a negative seed", R"([{"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,"look":{},"seed":-1}])", {}},
        {"a look that is no object",
            R"([{"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,"look":[],)"
            R"("seed":1}])",
            {}},
        {"not a list", R"({"place":{"ground":{}}})", {}},
        {"not JSON", "[{", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored().setData(TreeMemory::key, c.json);
        TreeMemory memory(stored());
        const std::vector<SavedTree> read = memory.read();
        std::vector<TreeLook> looks;
        looks.reserve(read.size());
        for (const SavedTree& tree : read)
            looks.push_back(tree.look);
        EXPECT_EQ(looks, c.looks);
        // A case that reads no tree has no first seed to compare; its empty list of looks has been
        // checked above.
        if (!read.empty()) {
            EXPECT_EQ(read.front().seed, c.seed);
        }
    }
}

// The bad entry stands between two good ones: a reader that stopped at the first fault would lose
// seed 6, and one that rejected the whole list would lose both.
TEST_F(MemoryTest, AMistypedTreeIsLeftOutAndTheSaveAfterKeepsTheOthers)
{
    const QByteArray first = R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":500,"look":{},"seed":4})";
    const QByteArray last = R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":1200,"look":{},"seed":6})";
    const char* mistyped[] = {
        R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":"700","look":{},"seed":5})",
        R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":700,"look":{},"seed":-5})",
        R"({"place":{"roof":{}},"screenX":0,"screenY":0,"across":700,"look":{},"seed":5})",
        "null",
    };
    for (const char* bad : mistyped) {
        SCOPED_TRACE(bad);
        stored().setData(TreeMemory::key, "[" + first + "," + bad + "," + last + "]");
        start();
        trees->setLedges(withGround());
        seconds(7);
        ASSERT_EQ(trees->trees().size(), 2U);
        const std::vector<SavedTree> kept = TreeMemory(stored()).read();
        ASSERT_EQ(kept.size(), 2U) << "the save after the restore";
        EXPECT_EQ(kept[0].seed, 4U);
        EXPECT_EQ(kept[1].seed, 6U);
        trees->stop();
    }
}

// An unreadable list yields no trees, and writing that result back would wipe the data. The bytes
// must stay as they are through two beats in 13 s, and give way once there is a tree to store.
TEST_F(MemoryTest, AnUnreadableListIsKeptUntilATreeIsPlanted)
{
    const QByteArray unreadable[] = {"[{", R"({"trees":[]})", "7"};
    for (const QByteArray& data : unreadable) {
        SCOPED_TRACE(data.toStdString());
        stored().setData(TreeMemory::key, data);
        start();
        trees->setLedges(withGround());
        seconds(13);
        EXPECT_TRUE(trees->trees().empty());
        EXPECT_EQ(stored().data(TreeMemory::key), data);
        standing(ground, 800);
        seconds(7);
        EXPECT_EQ(TreeMemory(stored()).read().size(), 1U);
        trees->stop();
    }
}

TEST_F(MemoryTest, ThreeTreesComeBackAndTheOnesAfterStayStored)
{
    std::vector<SavedTree> saved(5);
    for (std::size_t index = 0; index < saved.size(); ++index) {
        saved[index].place.value = SavedPlace::Ground();
        saved[index].across = 300.0 * double(index + 1);
        // The index serves as seed, so the order of the stored list can be read off the seeds
        // afterwards.
        saved[index].seed = index;
    }
    TreeMemory(stored()).write(saved);
    start();
    trees->setLedges(withGround());
    seconds(7);
    ASSERT_EQ(trees->trees().size(), 3U);

    // One is dressed anew: the save after it keeps the two never restored behind the three.
    trees->restyle(tree(0).id, TreeLook{4, TreeTopper::moon, {}});
    seconds(7);
    // The stored text is parsed here without TreeMemory::read, so count and order are those of the
    // stored list itself.
    const QByteArray kept = stored().data(TreeMemory::key).value();
    std::vector<std::uint64_t> seeds;
    std::vector<std::int64_t> levels;
    for (const SavedTree& entry : parseJson<ParsedJson>(kept).get<std::vector<SavedTree>>()) {
        seeds.push_back(entry.seed);
        levels.push_back(entry.look.level);
    }
    EXPECT_EQ(seeds, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(levels, (std::vector<std::int64_t>{4, 2, 2, 2, 2}));
}

TEST_F(MemoryTest, TheStandingTreesAreWrittenEverySixSecondsOnlyWhenTheyChangeAndNotWhileOneIsInTheAir)
{
    start();
    trees->setLedges(withGround());
    standing(ground, 500);
    seconds(5.9);
    EXPECT_FALSE(stored().data(TreeMemory::key));
    seconds(0.2);
    ASSERT_TRUE(stored().data(TreeMemory::key));
    EXPECT_EQ(TreeMemory(stored()).read().size(), 1U);

    // With the key gone a second write would show. None comes, so the list is compared with what
    // was last written, not with what the store holds now.
    stored().remove(TreeMemory::key);
    seconds(6.1);
    EXPECT_FALSE(stored().data(TreeMemory::key)) << "the same list is not stored again";

    // A tree in the air holds the write past its time; it lands and is written at once.
    trees->addTree(3, std::nullopt, {}, 9, {1000, 60000});
    // Counted from the first standing tree this is about 18.7 s, past the beat at 18. The write
    // follows within the next second, well before a beat at 24.
    seconds(6.5);
    EXPECT_FALSE(stored().data(TreeMemory::key));
    seconds(1);
    ASSERT_TRUE(stored().data(TreeMemory::key));
    EXPECT_EQ(TreeMemory(stored()).read().size(), 2U);
}

TEST_F(MemoryTest, TreesStandAgainAfterARelaunchWhereTheyStood)
{
    windows.add(77, u"XTerm"_s);
    start();
    trees->setLedges(withGround({{onTop, topOf(300, 900, 500)}, {dock, topOf(1200, 1700, 60)}}));
    standing(ground, 200, 11);
    standing(onTop, 650, 12);
    const int lastId = standing(dock, 1400, 13).id;
    trees->restyle(tree(0).id, TreeLook{4, TreeTopper::moon, {TreeTrim::icicles}});
    trees->stop();
    EXPECT_EQ(closedWindows, 3);

    // The window is back a little to the right.
    start();
    trees->setLedges(withGround({{onTop, topOf(340, 940, 510)}, {dock, topOf(1200, 1700, 60)}}));
    frames();
    ASSERT_EQ(trees->trees().size(), 3U);
    EXPECT_EQ(tree(0).foot, (Vec2d{200, 4}));
    EXPECT_EQ(tree(0).look, (TreeLook{4, TreeTopper::moon, {TreeTrim::icicles}}));
    EXPECT_EQ(tree(0).seed, 11U);
    EXPECT_EQ(tree(1).support, onTop);
    // The tree keeps its distance from the window's middle, 650 - 600 = 50. The window now spans
    // 340 to 940, so its middle is 640 and the tree stands at 690, its foot one point below the
    // top at 510.
    EXPECT_EQ(tree(1).foot, (Vec2d{690, 509}));
    EXPECT_EQ(tree(2).support, dock);
    EXPECT_EQ(tree(2).foot, (Vec2d{1400, 59}));
    EXPECT_EQ(tree(2).growth, 1);
    // Ids are not part of a saved tree. A restored one gets a new id above those given before the
    // relaunch, so an old id cannot name it.
    EXPECT_GT(tree(0).id, lastId);
}

// No window has the saved id 50, so the match goes by owner and then by nearness to the saved
// middle and top. Without a match the tree waits, 180 s for a window or 6 s for a dock, and then
// takes the ground.
TEST_F(MemoryTest, SavedTreesWaitForTheirPlaceAndFallBackToTheirScreensGround)
{
    const LedgeKey otherWindow{0, 0, 88};
    const LedgeKey thirdWindow{0, 0, 99};
    const char* onWindow = R"([{"place":{"window":{"id":50,"owner":"XTerm","middle":600,"top":500}},)"
                           R"("screenX":0,"screenY":0,"across":30,"look":{},"seed":5}])";
    const char* onDock = R"([{"place":{"dock":{}},"screenX":0,"screenY":0,"across":700,"look":{},"seed":5}])";
    struct Case {
        const char* name = nullptr;
        const char* saved = nullptr;
        Ledges ledges{};
        bool behindWindows = false;
        double waitBefore = 0; // seconds the tree is still waiting
        std::optional<LedgeKey> standsOn{}; // after the wait
        double x = 0;
    };
    // First case: the saved middle is 600 and the top 500. Window 88 is off by 20 and 40, window
    // 99 by 10 and 30, so 99 wins and x is its middle 590 + 30 = 620. Window 77 fits exactly but
    // has another owner. On the ground the saved middle counts, 600 + 30 = 630; for a dock, across
    // is x itself.
    const Case cases[] = {
        {"the nearer window of its application", onWindow,
            withGround({{otherWindow, topOf(320, 920, 540)}, {thirdWindow, topOf(290, 890, 470)},
                {onTop, topOf(100, 1100, 500)}}),
            false, 0, thirdWindow, 620},
        {"its application not running: the ground below its window after 180 s", onWindow,
            withGround({{onTop, topOf(300, 900, 500)}}), false, 179.9, ground, 630},
        {"while things stay behind windows, its window all the same", onWindow,
            withGround({{thirdWindow, topOf(290, 890, 470)}}), true, 0, thirdWindow, 620},
        {"its dock", onDock, withGround({{dock, topOf(300, 1500, 60)}}), false, 0, dock, 700},
        {"no dock: the ground after 6 s", onDock, withGround(), false, 5.9, ground, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.list.clear();
        windows.add(77, u"Other"_s);
        windows.add(88, u"XTerm"_s);
        windows.add(99, u"XTerm"_s);
        settings().setThingsBehindWindows(c.behindWindows);
        stored().setData(TreeMemory::key, c.saved);
        start();
        trees->setLedges(c.ledges);
        // Stops 0.1 s short of the limit, and the 0.2 s further down step over it: 179.9 and
        // 180.1, or 5.9 and 6.1.
        seconds(c.waitBefore);
        if (c.waitBefore > 0) {
            EXPECT_EQ(trees->waiting().size(), 1U);
        }
        seconds(0.2);
        ASSERT_EQ(trees->trees().size(), 1U);
        EXPECT_EQ(tree(0).support, c.standsOn);
        EXPECT_DOUBLE_EQ(tree(0).foot.x, c.x);
    }
}

// A write made from the standing trees alone would lose a tree whose window has not turned up yet.
// Waiting trees are therefore stored behind the placed ones, with the look and place they were
// read with.
TEST_F(MemoryTest, TreesStillWaitingForTheirPlaceAreWrittenBackWithThePlacedOnes)
{
    const QByteArray saved = R"([{"place":{"window":{"id":50,"owner":"XTerm","middle":600,"top":500}},)"
                             R"("screenX":0,"screenY":0,"across":30,"look":{"level":3},"seed":5}])";
    stored().setData(TreeMemory::key, saved);
    start();
    trees->setLedges(withGround());
    standing(ground, 1500);
    seconds(7); // a write while the window tree waits
    EXPECT_EQ(TreeMemory(stored()).read().size(), 2U);
    trees->stop(); // a quit before it is placed
    const std::vector<SavedTree> kept = TreeMemory(stored()).read();
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[1].look.level, 3);
    EXPECT_TRUE(std::holds_alternative<SavedPlace::Window>(kept[1].place.value));
}

// A window place is stored with its owner's name, which a later match depends on. The write is put
// off while the name is unknown and made on the next beat after it appears.
TEST_F(MemoryTest, AWriteIsSkippedWhileATreeStandsOnAWindowWithoutAKnownOwner)
{
    start();
    trees->setLedges(withGround({{onTop, topOf(300, 900, 500)}}));
    standing(onTop, 600);
    seconds(7);
    EXPECT_FALSE(stored().data(TreeMemory::key));
    windows.add(77, u"XTerm"_s);
    seconds(6);
    EXPECT_TRUE(stored().data(TreeMemory::key));
}

} // namespace
} // namespace nivola::test
