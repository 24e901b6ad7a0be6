/*
 * Follows a sent train through the visitors' life: refused before the start, running, ended by a
 * pause, and refused again after the stop. The test moves Visitors from state to state and after
 * each compares what summon() answers with the run and the panel. Attention is taken before the
 * pause and given back before the resume, as the calls depend on that shared state.
 */
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/layer.h"
#include "visitors/train/train_panel.h"
#include "visitors/visitor_services.h"
#include "visitors/visitors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

class VisitorsTrainTest : public VisitorsSceneTest {
protected:
    VisitorsTrainTest()
    {
        currentAcrossScreens = true;
        m_space = CoordinateSpace::current();
    }
    Visitors& stepped() override { return visitors; }

    Visitors visitors{[this] {
        auto services = VisitorsSceneTest::services();
        // The train has to run without a snowball feed, so none is supplied.
        services.feed = nullptr;
        return services;
    }()};
};

TEST_F(VisitorsTrainTest, ASentTrainRunsWithTheWorldAndOthersKeepClearOfIt)
{
    EXPECT_EQ(visitors.train().summon(), Train::Summons::noSnow) << "before the world starts";
    startVisitors(visitors, m_clock.now());
    visitors.train().send();
    step();
    ASSERT_TRUE(visitors.train().model().run());
    ASSERT_TRUE(visitors.train().panel());
    EXPECT_TRUE(visitors.train().panel()->visible());
    EXPECT_LE(visitors.train().panel()->frame().width(), mainScreen.width()) << "cut to its screen";
    const std::vector<Obstacle> obstacles = visitorObstacles(visitors);
    ASSERT_EQ(obstacles.size(), 1u);
    // The obstacle's right edge is the train's front, so the others keep clear of it as it moves.
    EXPECT_EQ(obstacles[0].maxX, visitors.train().model().run()->front);
    EXPECT_EQ(visitors.train().summon(), Train::Summons::busy);

    // The game takes the attention and the world pauses the visitors: the visit ends and its
    // panel goes.
    m_attention.holdFocus();
    pauseVisitors(visitors, m_clock.now());
    EXPECT_FALSE(visitors.train().model().run());
    // The panel object outlives the run and is only hidden, which is why it can still be asked
    // here.
    EXPECT_FALSE(visitors.train().panel()->visible());
    EXPECT_EQ(visitors.train().summon(), Train::Summons::noSnow);
    m_attention.releaseFocus();
    resumeVisitors(visitors, m_clock.now());
    stopVisitors(visitors);
    EXPECT_EQ(visitors.train().summon(), Train::Summons::noSnow) << "after the world stops";
}

} // namespace
} // namespace nivola::visitors
