/*
 * Plays the friends' train on a real desktop session, with real mouse clicks and key presses, and
 * follows deliveries in and a snowman out. The fixture builds the snow world, the visitors and the
 * train on top of it, then waits until the weather has given the world its ground. A test hands
 * the train a friends service that has already synced; from there the train's model, the snowmen
 * and the letters show how far the ride has come. The train runs in real time, so each step is
 * awaited with a limit, and a step may begin only once the one before it was seen.
 */
#include "core/random_source.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/snowballs.h"
#include "desktop_fixtures.h"
#include "friends/friends.h"
#include "friends/friends_tab.h"
#include "friends/friends_train.h"
#include "friends/layer.h"
#include "friends/outbox.h"
#include "friends/send_bubble_view.h"
#include "kit/toast.h"
#include "network/account.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "support/given_desktop.h"
#include "support/http_server.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "visitors/desk_snowmen.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/quote_card.h"
#include "visitors/snowballs_snowmen.h"
#include "visitors/visitors.h"
#include "weather/snow_controller.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using desk::Snowballs;

constexpr int settles = 20000; // ms for the weather to report the screens and the ground
constexpr int trainRun = 120000; // ms for the train to come and put its load down

// Root pixels of a global point (y up).
QPoint rootOf(QPointF global)
{
    // The space is read on each call, so the result fits the screens as they are now. The point
    // first leaves the global system with y up and is then turned into native pixels, which is
    // what xdotool takes.
    const CoordinateSpace space = CoordinateSpace::current();
    return space.toNative(space.fromGlobal(global)).toPoint();
}

// The snow world with the visitors and the train's friends side on the session's desktop, as the
// program makes them, the friends service signed in to a real server on 127.0.0.1.
class FriendsTrainDesktop : public test::DeskDesktopTest {
protected:
    void SetUp() override
    {
        // An ASSERT that fails inside a called function only leaves that function. The wrapper
        // makes this one stop as well, so nothing is built on a desktop that did not come up.
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        QFile file(m_accountFolder.filePath(u"account.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The token has to be in the file before the account is made from it, or the service would
        // not be signed in and would never sync.
        file.write(R"({"token":"tok"})");
        file.close();
        m_runner = std::make_unique<RequestRunner>(
            RequestRunner::Hosts{m_server.base(), std::nullopt}, Clock::system(), events());
        m_api = std::make_unique<ServerAPI>(*m_runner, events());
        m_account = std::make_unique<Account>(file.fileName(), *m_api);

        const Snowballs::Services services = deskServices();
        // The world comes first, because the visitors and the train are given its space and its
        // feed.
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
        // The train is handed parts of the visitors and the snowmen, so both must exist by now. It
        // gets no friends service yet; a test passes that in later with setFriends().
        m_train = std::make_unique<FriendsTrain>(FriendsTrain::Services{
            .train = m_visitors->train(),
            .letters = m_visitors->gifts(),
            .snowmen = *m_snowmen,
            .defaults = services.defaults,
            .events = services.events,
            .figures = services.figures,
            .frontmost = m_desktop->frontmost(),
            .space = m_world->space(),
            .feed = &m_world->feed(),
        });
        for (DeskInhabitant* visitor : m_visitors->inhabitants())
            m_world->addInhabitant(*visitor);
        m_world->addInhabitant(*m_train);
        m_weather = weatherFeeding(m_world->feed());
        // The ledges are empty until the weather has reported the screens. Before that there is no
        // ground for a snowman or a letter to come down on.
        ASSERT_TRUE(test::waitUntil([&] { return !m_world->world().ledges.empty(); }, settles));
    }
    void TearDown() override
    {
        // A test that stops between press and release would leave the button down for the whole
        // session and spoil the tests after it.
        test::runTool(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
        // The order runs from user to used: the weather fills the world's feed, the train points
        // to the friends service, and the service rests on the account, the API and the runner.
        // Turning two of these round would leave one with a reference to something gone.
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

    // The friends service, synced once with `overview`, gives the train its deliveries.
    void signIn(const QByteArray& overview)
    {
        m_server.respond("/api/friends", {200, overview});
        m_friends = std::make_unique<Friends>(
            Friends::Services{*m_api, *m_account, stored(), Clock::system(), m_screen, events()});
        // The train gets the service only after its first reply, so the deliveries in that reply
        // are already queued when setFriends() runs.
        ASSERT_TRUE(test::waitUntil([&] { return m_friends->syncedAt().has_value(); }, settles));
        m_train->setFriends(m_friends.get());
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
    // This waits for the delivery itself, not just for the end of a sync, so the train is sure to
    // have something to bring.
    ASSERT_TRUE(test::waitUntil([&] { return m_friends->queue().size() == 1; }, settles));
    m_train->setFriends(m_friends.get());
    // The first delivery after the start waits a little; the test does not.
    m_visitors->train().model().hurryDelivery(Clock::system().now());

    // It rides in on the wagon, as real balls in panels of their own, moving with the train.
    const auto riding = [&]() -> std::optional<double> {
        // Gives the position of the first ball, and nothing until all three ride and the first has
        // its panel. A snowman that is only partly aboard does not count.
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
            // A loss of the riders ends the wait too, so the check below can tell a snowman that
            // vanished from one that moved. Boarded at x 100, it has to pass 140, which rules out
            // a small shift on the spot.
            return !x || *x > boardedAt + 40;
        },
        trainRun));
    EXPECT_TRUE(riding().has_value()) << "it rode along";

    // A stack that is still carried or not yet on the floor does not count, so this turns true
    // only when the unloading is over.
    const auto standing = [&] {
        for (const DeskSnowmen::Stack& stack : m_snowmen->stacks())
            if (stack.balls.size() == 3 && stack.onFloor && !stack.carried)
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(standing, trainRun)) << "no snowman was put down";
    EXPECT_TRUE(m_friends->queue().empty());
    EXPECT_TRUE(m_snowmen->riders().empty()) << "the one that rode in is the one put down";
    // Three balls in all mean that the snowman was moved from the wagon to the ground and not made
    // a second time.
    EXPECT_EQ(m_snowmen->ballCount(), 3);
    const DeskSnowmen::Stack stack = m_snowmen->stacks().front();
    // The balls are listed from the bottom up, the largest first. With y up, the second one has
    // the greater y.
    EXPECT_DOUBLE_EQ(stack.balls[0].radius, 26);
    EXPECT_GT(stack.balls[1].center.y, stack.balls[0].center.y);
}

// The train called from the friends tab stops, its bubble opens above it, a note typed there and
// a click on a snowman standing on the desktop send that snowman: the elf fetches it and the train
// leaves with it.
TEST_F(FriendsTrainDesktop, ASnowmanClickedForTheTrainCalledFromTheTabLeavesWithIt)
{
    stored().setText(u"friendName"_s, u"Zoe"_s);
    ASSERT_NO_FATAL_FAILURE(signIn(
        R"({"friends":[{"id":"f1","name":"Ana","online":true}],"requests":[],"invitesLeft":5,"deliveries":[]})"));
    // The reply is in place before anything is clicked, since the click on the snowman posts at
    // once.
    m_server.respond("/api/friends/send", {200, R"({"ok":true})"});
    const QRectF screen = m_world->visitScreens().shown.front().frame;
    // Puts a snowman on the desktop without a train, 500 from the left edge of the screen, so that
    // there is one to click later.
    ASSERT_TRUE(m_snowmen->arrive(SentSnowman{{26, 19, 13}, {}, {}, {}}, screen.x() + 500, screen));
    const auto standing = [&]() -> std::optional<DeskSnowmen::Stack> {
        for (const DeskSnowmen::Stack& stack : m_snowmen->stacks())
            if (stack.balls.size() == 3 && stack.onFloor && !stack.carried)
                return stack;
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return standing().has_value(); }, settles)) << "the snowman does not stand";

    // The tab and the train never meet directly here. Both are given this outbox, and through it
    // the click in the tab calls the train.
    Outbox outbox;
    m_train->serveOutbox(outbox);
    Toast toast{Clock::system()};
    // The callback has to hide the tab but is passed to the tab's own constructor, before the tab
    // can be named as a finished object. It reads this pointer when it runs, so it must not be
    // called before the pointer is set below.
    FriendsTab* shown = nullptr;
    FriendsTab tab{{*m_friends, outbox, *m_account, toast, events(), [&] { shown->hide(); }, {}}};
    shown = &tab;
    tab.resize(1130, 640);
    tab.move(QPoint(40, 40));
    tab.show();
    // The click is a real one at a place on the screen, so the window must be drawn there and the
    // friend's card must exist first.
    ASSERT_TRUE(
        test::waitUntil([&] { return tab.windowHandle()->isExposed() && tab.friendCards().size() == 1; }, patience));
    auto* call = tab.friendCards().front()->findChild<QAbstractButton*>(u"send"_s);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(test::click(middleOf(*call)));
    ASSERT_TRUE(test::waitUntil([&] { return !tab.isVisible(); }, patience)) << "the tab gives way to the desktop";

    // The train stops and the bubble opens above it, asking for the note.
    ASSERT_TRUE(test::waitUntil([&] { return m_train->bubble() != nullptr; }, trainRun)) << "the train did not stop";
    SendBubble& bubble = *m_train->bubble();
    // While the bubble is still popping up, its parts move. The positions measured and clicked
    // below hold only after it has come to rest.
    ASSERT_TRUE(test::waitUntil(
        [&] { return bubble.windowHandle() && bubble.windowHandle()->isExposed() && !bubble.view().pop().moving(); },
        patience));
    const std::optional<Train::Run>& run = m_visitors->train().model().run();
    ASSERT_TRUE(run && run->phase == Train::Phase::waiting);
    const QRectF frame = CoordinateSpace::current().toGlobal(QRectF(bubble.geometry()));
    // In global points y grows upwards, so the rectangle's bottom() minus its height is the edge
    // that lies lowest on the screen. That edge has to be the given lift above the floor of the
    // run.
    EXPECT_NEAR(frame.bottom() - frame.height(), run->floor + SendBubble::lift, 1) << "above the train";
    // The sign of the way makes one formula serve both directions. With the front at 900 and a
    // length of 300, way 1 puts the rear at 600 and the tail at 556; way -1 puts them at 1200 and
    // 1244.
    const double rear = run->front - m_visitors->train().model().layout().length * run->way;
    EXPECT_NEAR(frame.left() + bubble.tailAt(), rear - 44 * run->way, 1) << "its tail points at the train";
    ASSERT_EQ(bubble.model().step().kind, SendBubbleModel::Step::Kind::note);

    QPlainTextEdit* note = bubble.view().noteField();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(test::click(middleOf(*note)));
    // The typed keys go to whatever has the focus, so typing before the field has it would lose
    // the text.
    ASSERT_TRUE(test::waitUntil([&] { return note->hasFocus(); }, patience)) << "the bubble takes the keyboard";
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, u"For you"_s}), 0);
    ASSERT_TRUE(test::waitUntil([&] { return bubble.model().note() == u"For you"_s; }, patience));
    // The first pill ends the note and moves on to choosing the cargo. Only in that step does a
    // click on a snowman send it.
    ASSERT_TRUE(test::click(middleOf(*bubble.view().pills().at(0))));
    ASSERT_TRUE(
        test::waitUntil([&] { return bubble.model().step().kind == SendBubbleModel::Step::Kind::cargo; }, patience));

    // A click on the snowman sends it; the elf fetches it onto the wagon.
    // The ball's panel takes the pointer once it lies on the ball.
    const DeskSnowmen::Stack clicked = *standing();
    // Aims at the centre of the middle ball.
    const QPoint ball = rootOf(QPointF(clicked.balls[1].center.x, clicked.balls[1].center.y));
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"mousemove"_s, QString::number(ball.x()), QString::number(ball.y())}), 0);
    // Nothing tells the test that the panel is in place, so it simply runs events for 300 ms
    // before it clicks.
    test::waitUntil([] { return false; }, 300);
    ASSERT_TRUE(test::click(ball));
    const auto sent = [&] {
        return std::ranges::find_if(
            m_server.requests(), [](const auto& request) { return request.path() == "/api/friends/send"; });
    };
    ASSERT_TRUE(test::waitUntil([&] { return sent() != m_server.requests().end(); }, patience))
        << "the click sent nothing";
    const ParsedJson body = ParsedJson::parse(sent()->body.toStdString());
    // Ana's entry has no list of computers, so the address is her plain id without a bar.
    EXPECT_EQ(body["to"], "f1");
    EXPECT_EQ(body["cargo"]["note"], "For you");
    EXPECT_EQ(body["cargo"]["snowman"]["radii"], ParsedJson::parse("[26,19,13]"));
    // The request is posted first and the fetching follows, so the riders are awaited on their
    // own, with the longer limit of a train run.
    ASSERT_TRUE(test::waitUntil([&] { return m_snowmen->riders().size() == 3; }, trainRun))
        << "the elf did not fetch it";
    EXPECT_FALSE(standing().has_value()) << "it left the ground";

    // The train leaves with it.
    ASSERT_TRUE(test::waitUntil([&] { return !m_visitors->train().model().run(); }, trainRun))
        << "the train did not leave";
    // It was the only snowman on the desktop, so no ball at all may be left once the train has
    // gone.
    EXPECT_TRUE(test::waitUntil([&] { return m_snowmen->riders().empty() && m_snowmen->ballCount() == 0; }, patience));
    EXPECT_TRUE(test::waitUntil([&] { return m_train->bubble() == nullptr; }, patience));
}

// A friend's note falls from the train's roof as a letter; a click opens it onto the card with the
// sender's badge, and only then the delivery leaves the queue.
TEST_F(FriendsTrainDesktop, AFriendsLetterOpensOntoTheCardWithTheSendersBadge)
{
    ASSERT_NO_FATAL_FAILURE(signIn(R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[)"
                                   R"({"id":45,"from":"Ana","cargo":{"note":"Merry Christmas!"}}]})"));
    ASSERT_EQ(m_friends->queue().size(), 1u);
    m_visitors->train().model().hurryDelivery(Clock::system().now());
    ASSERT_TRUE(test::waitUntil([&] { return m_visitors->gifts().letterCount() == 1; }, trainRun)) << "no letter fell";
    // It lies still on its floor for a few frames.
    int still = 0;
    QPointF last;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const visitors::Gift& letter = *m_visitors->gifts().letter(0);
            const QPointF at(letter.x, letter.bottom);
            // Counts the looks in a row at which the letter neither falls nor has moved, and
            // starts again at 0 on any change. A single still look is not enough, as it could be
            // taken between two frames; it takes eleven.
            still = letter.fall == 0 && at == last ? still + 1 : 0;
            last = at;
            return still > 10;
        },
        settles))
        << "the letter never came to rest";
    EXPECT_EQ(m_friends->queue().size(), 1u) << "unopened, it stays queued";

    // The point noted is at the letter's lower edge. With y up, adding 20 moves the click up onto
    // the letter itself.
    ASSERT_TRUE(test::click(rootOf(last + QPointF(0, 20))));
    ASSERT_TRUE(
        test::waitUntil([&] { return m_visitors->gifts().card() && m_visitors->gifts().card()->isVisible(); }, settles))
        << "the letter did not open";
    EXPECT_EQ(m_visitors->gifts().card()->shownText(), u"Merry Christmas!"_s);
    EXPECT_EQ(m_visitors->gifts().card()->label(), u"From Ana"_s);
    // The queue still held the delivery while the letter lay unopened, so it is the opening that
    // counts as arrival. A letter never opened would come again in the next run.
    EXPECT_TRUE(m_friends->queue().empty());
    EXPECT_TRUE(test::waitUntil([&] { return m_visitors->gifts().letterCount() == 0; }, patience));
}

} // namespace
} // namespace nivola::friends
