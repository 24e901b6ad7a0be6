#include "app/desk_snow_world.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/snowman_memory.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "trees/tree_memory.h"
#include "visitors/desktop_tools.h"
#include "visitors/layer.h"
#include "visitors/yeti/yeti_panel.h"
#include "weather/snow_controller.h"

#include <QTest>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;
// The yeti is tested in the snow world as the program wires it, with the trees and the snowmen.
using app::DeskSnowWorld;
using Tree = ChristmasTrees::Tree;

class YetiDesktop : public test::DeskDesktopTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        xdotoolLive(moveTo({5, 5}));
    }
    void TearDown() override
    {
        xdotoolLive({u"mouseup"_s, u"1"_s});
        m_weather.reset();
        m_world.reset();
        DeskDesktopTest::TearDown();
    }

    // The world starts with the snowmen and trees stored before; the first screen as it sees it.
    void start()
    {
        m_world = std::make_unique<DeskSnowWorld>(deskServices());
        m_weather = weatherFeeding(m_world->feed());
        ASSERT_TRUE(test::waitUntil([&] { return !m_world->snowballs().visitScreens().shown.empty(); }, settles));
        m_screen = m_world->snowballs().visitScreens().shown.front().frame;
    }
    // A stack of these radii standing on the ground at x (global) when the world starts.
    void standBalls(std::vector<desk::SavedStack>& stacks, double x, std::vector<double> radii)
    {
        desk::SavedStack stack;
        stack.place.value = SavedPlace::Ground{};
        stack.across = x;
        stack.radii = std::move(radii);
        stacks.push_back(stack);
    }
    static SavedTree treeAt(double x)
    {
        SavedTree tree;
        tree.place.value = SavedPlace::Ground{};
        tree.across = x;
        tree.look = TreeLook{2, TreeTopper::star, {}};
        tree.seed = 5;
        return tree;
    }
    double across(double share) const { return m_screen.x() + share * m_screen.width(); }

    Visitors& visitors() { return m_world->visitors(); }
    const std::vector<std::unique_ptr<Tree>>& trees() { return m_world->christmasTrees().trees(); }
    bool grown(std::size_t count)
    {
        return trees().size() == count
            && std::all_of(trees().begin(), trees().end(), [](const auto& t) { return t->support && t->growth >= 1; });
    }
    const desk::SnowWorld& world() const { return m_world->snowballs().world(); }
    bool ballsResting(std::size_t count) const
    {
        return world().balls.size() == count
            && std::all_of(world().balls.begin(), world().balls.end(), [](const desk::Ball& b) { return b.support; });
    }

    std::unique_ptr<DeskSnowWorld> m_world;
    std::unique_ptr<SnowController> m_weather;
    QRectF m_screen;
};

// Sent with a snowman standing, the yeti runs in from the far side, grabs it and it melts; its
// panel lets the pointer through on the way.
TEST_F(YetiDesktop, SentForAStandingSnowmanItMeltsItAndTakesNoPointer)
{
    std::vector<desk::SavedStack> stacks;
    standBalls(stacks, 1400, {24, 18, 12});
    desk::SnowmanMemory(stored()).write(stacks);
    start();
    ASSERT_TRUE(test::waitUntil([&] { return ballsResting(3); }, settles)) << "the snowman did not stand";
    const double bottom = m_screen.y();
    const Vec2d ahead{across(0.3), bottom + 30};
    xdotoolLive(moveTo(rootOf(ahead)));

    visitors().yeti().send();
    EXPECT_TRUE(events().names().contains(u"yeti visit"_s));
    std::optional<bool> passedThrough;
    bool shown = false;
    const bool melted = test::waitUntil(
        [&] {
            YetiPanel* panel = visitors().yeti().panel();
            if (panel && panel->visible()) {
                shown = true;
                const QRect frame = CoordinateSpace::current().toNative(QRectF(panel->window().geometry())).toRect();
                if (!passedThrough && frame.adjusted(20, 20, -20, -10).contains(rootOf(ahead)))
                    passedThrough = test::topWindowUnderPointer() != panel->window().winId();
            }
            return world().balls.empty();
        },
        60000);
    EXPECT_TRUE(melted) << "the snowman still stands";
    EXPECT_TRUE(shown) << "no yeti was seen";
    ASSERT_TRUE(passedThrough.has_value()) << "the yeti never passed the pointer";
    EXPECT_TRUE(*passedThrough) << "its window took the pointer";
    EXPECT_TRUE(test::waitUntil([&] { return !visitors().yeti().model()->run(); }, settles))
        << "the yeti did not leave";
    EXPECT_FALSE(visitors().yeti().panel()->visible());
}

// Sent with no snowman but two trees, the newest is marked for felling and the yeti chops it
// down; the other stands.
TEST_F(YetiDesktop, SentWithOnlyTreesItFellsTheNewest)
{
    TreeMemory(stored()).write({treeAt(500), treeAt(1300)});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return grown(2); }, settles)) << "the trees did not stand";
    const int older = trees()[0]->id;
    const int newer = trees()[1]->id;

    visitors().yeti().send();
    EXPECT_TRUE(events().names().contains(u"tree chopped"_s));
    EXPECT_TRUE(trees()[1]->doomed);
    EXPECT_FALSE(trees()[0]->doomed);
    const auto felled = [&](int id) {
        return std::none_of(trees().begin(), trees().end(), [id](const auto& t) { return t->id == id && !t->felling; });
    };
    EXPECT_TRUE(test::waitUntil([&] { return felled(newer); }, 60000)) << "the tree was not felled";
    EXPECT_TRUE(events().names().contains(u"yeti visit"_s)) << "the yeti set out with its axe";
    EXPECT_FALSE(felled(older));

    // Sent again while nothing is marked: the other tree is next.
    ASSERT_TRUE(test::waitUntil([&] { return !visitors().yeti().model()->run() && trees().size() == 1; }, 60000));
    visitors().yeti().send();
    EXPECT_TRUE(trees()[0]->doomed);
}

// A tree chopped from its card is felled by the yeti's next visit; a snowball thrown down on the
// yeti while it chops knocks it down and spares the tree.
TEST_F(YetiDesktop, ATreeChoppedFromItsCardIsFelledUnlessTheYetiIsHit)
{
    std::vector<desk::SavedStack> stacks;
    standBalls(stacks, 300, {20});
    desk::SnowmanMemory(stored()).write(stacks);
    TreeMemory(stored()).write({treeAt(1300)});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return grown(1) && ballsResting(1); }, settles)) << "nothing stood";
    const double bottom = m_screen.y();

    // The ball is picked up and held high while the yeti comes for the tree.
    m_world->christmasTrees().chop(trees()[0]->id);
    const Vec2d ball = world().balls[0].center;
    xdotoolLive(moveTo(rootOf(ball)));
    ASSERT_TRUE(test::waitUntil([] { return test::topWindowUnderPointer() != 0; }, settles));
    QTest::qWait(300);
    QStringList lift{u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.3"_s};
    for (int i = 1; i <= 20; ++i) {
        const Vec2d at = ball + (Vec2d{1100, bottom + 260} - ball) * (i / 20.0);
        lift << moveTo(rootOf(at)) << u"sleep"_s << u"0.04"_s;
    }
    xdotoolLive(lift);
    ASSERT_TRUE(world().dragged) << "the ball was not picked up";
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto& run = visitors().yeti().model()->run();
            return run && run->phase == Yeti::Phase::windingUp;
        },
        settles))
        << "the yeti did not come to chop";

    // Over the yeti and down fast onto it, let go while still moving.
    const double x = visitors().yeti().model()->run()->x;
    QStringList fling = moveTo(rootOf(Vec2d{x, bottom + 300}));
    fling << u"sleep"_s << u"0.1"_s;
    for (int i = 1; i <= 7; ++i) {
        fling << moveTo(rootOf(Vec2d{x, bottom + 300 - 30.0 * i}));
        if (i < 7)
            fling << u"sleep"_s << u"0.015"_s;
    }
    fling << u"mouseup"_s << u"1"_s;
    xdotoolLive(fling);
    ASSERT_TRUE(test::waitUntil([&] { return events().names().contains(u"yeti hit by snowball"_s); }, settles))
        << "the yeti was not hit";
    const auto hit = std::find_if(events().events.begin(), events().events.end(),
        [](const auto& event) { return event.name == u"yeti hit by snowball"_s; });
    EXPECT_EQ(hit->properties[u"after"_s], u"tree"_s);
    EXPECT_TRUE(visitors().yeti().model()->run() && visitors().yeti().model()->run()->hurtAt);
    EXPECT_FALSE(trees()[0]->doomed) << "spared";
    EXPECT_TRUE(test::waitUntil([&] { return !visitors().yeti().model()->run(); }, settles));
    EXPECT_FALSE(trees()[0]->felling);

    // Chopped from its card again, the next visit fells it.
    m_world->christmasTrees().chop(trees()[0]->id);
    EXPECT_TRUE(test::waitUntil([&] { return trees().empty() || trees()[0]->felling; }, 60000))
        << "the tree was not felled";
}

} // namespace
} // namespace nivola::visitors
