#include "core/random_source.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/snowballs.h"
#include "friends/friends.h"
#include "friends/friends_train.h"
#include "friends/layer.h"
#include "network/account.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "support/given_desktop.h"
#include "support/http_server.h"
#include "support/wait.h"
#include "visitors/snowballs_snowmen.h"
#include "visitors/visitors.h"
#include "weather/snow_controller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using desk::Snowballs;

constexpr int settles = 20000; // ms for the weather to report the screens and the ground
constexpr int trainRun = 120000; // ms for the train to come and put its load down

// The snow world with the visitors and the train's friends side on the session's desktop, as the
// program makes them, the friends service signed in to a real server on 127.0.0.1.
class FriendsTrainDesktop : public test::DeskDesktopTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        QFile file(m_accountFolder.filePath(u"account.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"token":"tok"})");
        file.close();
        m_runner = std::make_unique<RequestRunner>(
            RequestRunner::Hosts{m_server.base(), std::nullopt}, Clock::system(), events());
        m_api = std::make_unique<ServerAPI>(*m_runner, events());
        m_account = std::make_unique<Account>(file.fileName(), *m_api);

        const Snowballs::Services services = deskServices();
        m_world = std::make_unique<Snowballs>(services);
        m_visitors = std::make_unique<Visitors>(Visitors::Services{
            .defaults = services.defaults,
            .clock = services.clock,
            .events = services.events,
            .attention = services.attention,
            .random = RandomSource::system(),
            .figures = services.figures,
            .space = m_world->space(),
            .coordinates = services.coordinates,
            .feed = &m_world->feed(),
            .settings = &settings(),
        });
        m_snowmen = std::make_unique<SnowballsSnowmen>(*m_world);
        m_train = std::make_unique<FriendsTrain>(FriendsTrain::Services{
            .visitors = *m_visitors,
            .snowmen = *m_snowmen,
            .defaults = services.defaults,
            .events = services.events,
            .figures = services.figures,
            .frontmost = m_desktop->frontmost(),
            .space = m_world->space(),
            .feed = &m_world->feed(),
        });
        m_world->addInhabitant(*m_visitors);
        m_world->addInhabitant(*m_train);
        m_weather = weatherFeeding(m_world->feed());
        ASSERT_TRUE(test::waitUntil([&] { return !m_world->world().ledges.empty(); }, settles));
    }
    void TearDown() override
    {
        m_weather.reset();
        m_train.reset();
        m_world.reset();
        m_visitors.reset();
        m_friends.reset();
        m_account.reset();
        m_api.reset();
        m_runner.reset();
        DeskDesktopTest::TearDown();
    }

    test::HttpServer m_server;
    std::unique_ptr<RequestRunner> m_runner;
    std::unique_ptr<ServerAPI> m_api;
    QTemporaryDir m_accountFolder;
    std::unique_ptr<Account> m_account;
    test::GivenScreen m_screen;
    std::unique_ptr<Friends> m_friends;
    std::unique_ptr<Snowballs> m_world;
    std::unique_ptr<Visitors> m_visitors;
    std::unique_ptr<SnowballsSnowmen> m_snowmen;
    std::unique_ptr<FriendsTrain> m_train;
    std::unique_ptr<SnowController> m_weather;
};

// A friend's snowman listed by the server rides in on the train and stands on the ground.
TEST_F(FriendsTrainDesktop, ADeliveredSnowmanStandsOnTheGround)
{
    m_server.respond("/api/friends",
        {200,
            R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[)"
            R"({"id":41,"from":"Ana","cargo":{"snowman":{"radii":[26,19,13]}}}]})"});
    m_friends = std::make_unique<Friends>(
        Friends::Services{*m_api, *m_account, stored(), Clock::system(), m_screen, events()});
    ASSERT_TRUE(test::waitUntil([&] { return m_friends->queue().size() == 1; }, settles));
    m_train->setFriends(m_friends.get());
    // The first delivery after the start waits a little; the test does not.
    m_visitors->train().nextAt = Clock::system().now();

    // It rides in on the wagon, as real balls in panels of their own, moving with the train.
    const auto riding = [&]() -> std::optional<double> {
        const std::vector<DeskSnowmen::Ball> riders = m_snowmen->riders();
        if (riders.size() != 3 || !m_world->panelOf(riders[0].id))
            return std::nullopt;
        return riders[0].center.x;
    };
    ASSERT_TRUE(test::waitUntil([&] { return riding().has_value(); }, trainRun)) << "the snowman does not ride in";
    const double boardedAt = *riding();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::optional<double> x = riding();
            return !x || *x > boardedAt + 40;
        },
        trainRun));
    EXPECT_TRUE(riding().has_value()) << "it rode along";

    const auto standing = [&] {
        for (const DeskSnowmen::Stack& stack : m_snowmen->stacks())
            if (stack.balls.size() == 3 && stack.onFloor && !stack.carried)
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(standing, trainRun)) << "no snowman was put down";
    EXPECT_TRUE(m_friends->queue().empty());
    EXPECT_TRUE(m_snowmen->riders().empty()) << "the one that rode in is the one put down";
    EXPECT_EQ(m_snowmen->ballCount(), 3);
    const DeskSnowmen::Stack stack = m_snowmen->stacks().front();
    EXPECT_DOUBLE_EQ(stack.balls[0].radius, 26);
    EXPECT_GT(stack.balls[1].center.y, stack.balls[0].center.y);
}

} // namespace
} // namespace nivola::friends
