#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "platform/null_desktop.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/quote_card.h"
#include "visitors/layer.h"
#include "visitors/visitor_services.h"
#include "visitors/visitors.h"
#include "weather/snowball_feed.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// A row of five screens: a sent Santa flies longer than a wish waits for him.
std::vector<VisitScreen> fiveScreens()
{
    std::vector<VisitScreen> screens;
    for (int k = 0; k < 5; ++k) {
        const QRectF area(1920.0 * k, 0, 1920, 1080);
        screens.push_back({{area, area}, true, std::nullopt});
    }
    return screens;
}

class VisitorsTest : public VisitorsSceneTest {
protected:
    VisitorsTest()
    {
        currentAcrossScreens = true;
        m_screens = {fiveScreens(), {fiveScreens().front()}, {}};
    }
    ~VisitorsTest() override { currentAcrossScreens = true; }
    Visitors& stepped() override { return visitors; }

    QStringList m_reviewsAsked;
    Visitors visitors{[this] {
        auto services = VisitorsSceneTest::services();
        services.askReview = [this](const QString& reason, double delay) {
            m_reviewsAsked.append(reason + u'@' + QString::number(delay));
        };
        return services;
    }()};
};

// A wish that waited a minute for Santa flies over his visit: his sleigh goes out of sight while
// the wish's sleigh flies, and comes back where it stood.
TEST_F(VisitorsTest, SantaWaitsOutOfSightWhileAWishFlies)
{
    startVisitors(visitors, m_clock.now());
    visitors.santa().send(false);
    ASSERT_TRUE(stepUntil([&] { return visitors.santa().visible(); }, 5));
    WishTrip& trip = visitors.wishTrip();
    trip.start(u"a wish"_s);
    ASSERT_TRUE(stepUntil([&] { return trip.flying(); }, 61));
    ASSERT_TRUE(visitors.santa().model().run()) << "Santa's visit goes on";
    step();
    EXPECT_FALSE(visitors.santa().visible());
    const double stood = visitors.santa().model().run()->center;
    ASSERT_TRUE(stepUntil([&] { return !trip.flying(); }, 20));
    // The frame the trip ended in stepped him once again.
    ASSERT_TRUE(visitors.santa().model().run());
    EXPECT_NEAR(visitors.santa().model().run()->center, stood, Santa::speed * frame + 1e-9)
        << "Santa stood still meanwhile";
    EXPECT_TRUE(visitors.santa().visible()) << "and shows where he stands";
}

// Santa's gift, clicked open where it lies, bursts into snow, asks for a review and opens onto the
// card just above it.
TEST_F(VisitorsTest, AnOpenedGiftBurstsIntoSnowAndAsksForAReview)
{
    m_screens = {{fiveScreens().front()}, {fiveScreens().front()}, {}};
    startVisitors(visitors, m_clock.now());
    visitors.santa().send(false); // along the screens' bottoms, with a gift
    ASSERT_TRUE(stepUntil([&] { return visitors.gifts().gift() != nullptr; }, 30)) << "no gift was thrown";
    ASSERT_TRUE(
        stepUntil([&] { return visitors.gifts().gift()->fall == 0 && visitors.gifts().gift()->bottom < 10; }, 5));
    const QPointF base(visitors.gifts().gift()->x, visitors.gifts().gift()->bottom);
    EXPECT_TRUE(m_feed.takeBursts(QRectF(0, 0, 1920, 1080)).empty());

    visitors.gifts().gift()->press(base + QPointF(0, 20));
    visitors.gifts().gift()->release();
    EXPECT_EQ(m_reviewsAsked, QStringList{u"gift@20"_s});
    const std::vector<SnowBurst> bursts = m_feed.takeBursts(QRectF(0, 0, 1920, 1080));
    ASSERT_EQ(bursts.size(), 1U);
    EXPECT_FLOAT_EQ(bursts[0].area, 500);
    EXPECT_NEAR(bursts[0].point.x, base.x(), 1e-3);
    EXPECT_NEAR(bursts[0].point.y, base.y() + 24, 1e-3);
    ASSERT_NE(visitors.gifts().card(), nullptr);
    step();
    EXPECT_EQ(visitors.gifts().gift(), nullptr);
}

// A friend's letter asks as the gift does when it is opened, and the train asks once its
// delivery run has driven off.
TEST_F(VisitorsTest, AnOpenedLetterAndADeliveryRunAskForAReview)
{
    m_screens = {{fiveScreens().front()}, {fiveScreens().front()}, {}};
    startVisitors(visitors, m_clock.now());
    int opened = 0;
    visitors.gifts().dropLetter(u"Merry!"_s, u"Ann"_s, {400, 300}, [&opened] { ++opened; });
    ASSERT_TRUE(
        stepUntil([&] { return visitors.gifts().letter(0)->fall == 0 && visitors.gifts().letter(0)->bottom < 10; }, 5));
    Gift& letter = *visitors.gifts().letter(0);
    letter.press({letter.x, letter.bottom + 20});
    letter.release();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(m_reviewsAsked, QStringList{u"letter@20"_s});

    std::optional<Delivery> waiting = Delivery{7, u"Ann"_s, Cargo{u"Hello"_s, std::nullopt, std::nullopt}};
    visitors.train().deliveries = [&waiting] { return waiting; };
    // Brought once: it leaves the queue when the run ends.
    const auto delivered = [&] {
        for (const Train::Event& event : visitors.train().takeEvents()) {
            if (std::holds_alternative<Train::Delivered>(event))
                waiting.reset();
        }
    };
    ASSERT_TRUE(stepUntil([&] { return visitors.train().model().run().has_value(); }, 60)) << "no delivery came";
    EXPECT_EQ(m_reviewsAsked.size(), 1) << "not while it runs";
    ASSERT_TRUE(stepUntil(
        [&] {
            delivered();
            return !visitors.train().model().run();
        },
        60));
    EXPECT_FALSE(waiting);
    EXPECT_EQ(m_reviewsAsked, (QStringList{u"letter@20"_s, u"train@15"_s}));
}

} // namespace
} // namespace nivola::visitors
