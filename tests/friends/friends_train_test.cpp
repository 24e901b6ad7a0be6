#include "friends/friends_train.h"
#include "friends/layer.h"
#include "friends_fixtures.h"
#include "support/layer.h"

#include "core/core_fixtures.h"
#include "friends/friends.h"
#include "friends/send_bubble_view.h"
#include "network/account.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "support/given_desktop.h"
#include "support/http_server.h"
#include "support/wait.h"
#include "trees/trees_fixture.h"
#include "visitors/desk_snowmen.h"
#include "visitors/gift/gift.h"
#include "visitors/visitor_services.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using test::HttpServer;

// The snowmen standing on the desktop as the train's side sees them; what arrives is kept.
class StandingSnowmen final : public DeskSnowmen {
public:
    std::vector<Stack> stacks() const override { return standing; }
    std::optional<int> dragged() const override { return std::nullopt; }
    // Stays 0 whatever stands, because the limit on balls is played by `room` alone.
    int ballCount() const override { return 0; }
    void melt(int ballId) override
    {
        melted.push_back(ballId);
        // A stack is known by the id of its bottom ball, which is the first in `balls`, so a stack
        // must never be empty here. An unknown id removes nothing but is still kept in `melted`.
        std::erase_if(standing, [ballId](const Stack& stack) { return stack.balls.front().id == ballId; });
    }
    // Copies the radii from the bottom up and leaves the other fields at their defaults. The stack
    // itself stays on the desktop until `board` or `melt` takes it off.
    std::optional<SentSnowman> travelling(int bottomId) const override
    {
        for (const Stack& stack : standing) {
            if (stack.balls.front().id != bottomId)
                continue;
            SentSnowman sent;
            for (const Ball& ball : stack.balls)
                sent.radii.push_back(ball.radius);
            return sent;
        }
        return std::nullopt;
    }
    // An exact fit counts: three balls fit a `room` of 3.
    bool hasRoom(std::size_t balls) const override { return balls <= room; }
    bool arrive(const SentSnowman& snowman, double x, const QRectF& screen) override
    {
        // Kept before ground and room are checked, so `arrived` counts refused attempts too. Tests
        // use this to see that a snowman was tried and turned away, or that it was not even tried.
        arrived.push_back({snowman, x, screen});
        if (!ground || !hasRoom(snowman.radii.size()))
            return false;
        // `hasRoom` has just held, so the unsigned subtraction cannot wrap: 30 less three balls
        // leaves 27. Melting or boarding gives nothing back; a test that wants more room sets it.
        room -= snowman.radii.size();
        return true;
    }
    // Kept so that a test can play a click on the desktop by calling it with a bottom ball's id.
    void setPicker(std::function<bool(int)> take) override { picker = std::move(take); }
    std::vector<Ball> riders() const override { return aboard; }
    // The stack leaves the desktop and stands on the wagon.
    void board(int bottomId, std::optional<Vec2d> /*carryPoint*/) override
    {
        // Noted before the search, so an id that no longer stands is still recorded while the
        // wagon stays as it was.
        boarded.push_back(bottomId);
        const auto found = std::ranges::find_if(
            standing, [bottomId](const Stack& stack) { return stack.balls.front().id == bottomId; });
        if (found == standing.end())
            return;
        // Copied before the erase, which invalidates `found`.
        aboard = found->balls;
        standing.erase(found);
    }
    void load(const SentSnowman& snowman, Vec2d carryPoint) override
    {
        loaded.push_back(snowman);
        // A new load replaces the riders. Their ids start at 100, so radii 24, 17 and 12 become
        // balls 100, 101 and 102, apart from the small ids the tests give to standing snowmen.
        aboard.clear();
        for (std::size_t i = 0; i < snowman.radii.size(); ++i)
            aboard.push_back({100 + int(i), carryPoint, snowman.radii[i]});
    }
    void ride(Vec2d carryPoint) override
    {
        // An empty wagon leaves `rodeTo` alone, so after the riders are gone it still tells where
        // they were last carried.
        if (aboard.empty())
            return;
        rodeTo = carryPoint;
        for (Ball& ball : aboard)
            ball.center = carryPoint;
    }
    void raise(int bottomId) override { raised.push_back(bottomId); }
    void dropRiders() override
    {
        // Counts only drops that had someone aboard. Dropping from an empty wagon changes nothing,
        // so a test can ask for exactly one drop however often this is called.
        if (!aboard.empty())
            ++drops;
        aboard.clear();
    }

    struct Arrival {
        SentSnowman snowman;
        double x = 0;
        QRectF screen;
    };
    // Filled by the tests directly, with the balls of a stack from the bottom up.
    std::vector<Stack> standing;
    std::vector<int> melted;
    std::vector<Arrival> arrived;
    std::vector<Ball> aboard;
    std::vector<int> boarded;
    std::vector<int> raised;
    std::vector<SentSnowman> loaded;
    std::optional<Vec2d> rodeTo; // where the riders stood last
    int drops = 0;
    std::function<bool(int)> picker;
    // When false, `arrive` refuses however much room there is.
    bool ground = true;
    std::size_t room = 30; // balls that may still stand
};

const QByteArray snowmanDelivery = R"({"id":41,"from":"Ana","cargo":{"snowman":{"radii":[24,17,12]}}})";

// The deliveries go between the brackets as they are, so several must already be joined by commas,
// and no bytes at all make an empty list. The one friend is Ana, whom the tests send to and
// receive from.
QByteArray overview(const QByteArray& deliveries)
{
    return R"({"name":"Zoe","friends":[{"id":"f1","name":"Ana","online":true}],"requests":[],"invitesLeft":5,)"
           R"("deliveries":[)"
        + deliveries + "]}";
}

// The train's friends side over the visitors offscreen, with the friends service signed in to a
// real server on 127.0.0.1 and a clock the test steps.
class FriendsTrainTest : public visitors::VisitorsSceneTest {
protected:
    FriendsTrainTest()
    {
        QDir().mkpath(m_accountFolder.path());
        QFile file(m_accountFolder.filePath(u"account.json"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"token":"tok"})");
        // Closed before the account is made from the same path, so that the token is on disk and
        // not in the file's buffer.
        file.close();
        m_account = std::make_unique<Account>(file.fileName(), m_api);
        m_defaults.setText(u"friendName"_s, u"Zoe"_s);
    }

    Visitors& stepped() override { return m_visitors; }
    // The trees step before the visitors and the train's friends side after them, as in the
    // snow world.
    void stepScene(const DeskScene& scene) override
    {
        m_trees.step(scene);
        stepVisitors(m_visitors, scene);
        m_train.step(scene);
    }

    // Sets the answer first, because no sync is asked for here: the wait counts on the one a new
    // `Friends` starts by itself. The returned reference is good while `m_friends` holds this
    // object, so a second call would leave the first one dangling.
    Friends& signIn(const QByteArray& deliveries)
    {
        m_server.respond("/api/friends", {200, overview(deliveries)});
        m_friends
            = std::make_unique<Friends>(Friends::Services{m_api, *m_account, m_defaults, m_clock, m_screen, m_events});
        EXPECT_TRUE(test::waitUntil([&] { return m_friends->syncedAt().has_value() && !m_friends->syncing(); }));
        // Handed over only once synced, so the train meets a queue that is already filled.
        m_train.setFriends(m_friends.get());
        return *m_friends;
    }

    // The screen's bottom, which trees stand on.
    void addGround()
    {
        Ledge ground{0, 1920, 5, 960};
        ground.shown = true;
        ground.ground = true;
        ground.room = 2000;
        // Stored under the key a test gives a tree as its support, which is how a tree added by
        // hand stands on this ledge. `emplace` would not replace a ledge already there.
        m_ledges.emplace(groundKey, ground);
    }
    static constexpr LedgeKey groundKey{0, 0, LedgeKey::groundId};

    // Counts requests for exactly this path, so "/api/friends" does not include
    // "/api/friends/send".
    std::size_t requestsTo(const QByteArray& path) const
    {
        return std::size_t(std::ranges::count_if(
            m_server.requests(), [&](const HttpServer::Request& request) { return request.path() == path; }));
    }

    // The order of the members matters from here on: they are made from top to bottom and
    // destroyed in reverse. The server comes first because the runner needs its address, and the
    // train comes last because it refers to the visitors, trees, snowmen and friends above it.
    HttpServer m_server;
    RequestRunner m_runner{RequestRunner::Hosts{m_server.base(), std::nullopt}, m_clock, m_events};
    ServerAPI m_api{m_runner, m_events};
    QTemporaryDir m_accountFolder;
    std::unique_ptr<Account> m_account;
    test::GivenScreen m_screen;
    std::unique_ptr<Friends> m_friends;
    StandingSnowmen m_snowmen;
    test::TestPowerSource m_power;
    AppSettings m_settings{m_defaults, m_power, m_events};
    test::GivenWindows m_windows;
    int m_closedTrees = 0;
    ChristmasTrees m_trees{m_feed,
        {.defaults = m_defaults,
            .clock = m_clock,
            .events = m_events,
            .random = m_random,
            .settings = m_settings,
            .windows = m_windows,
            .pointer = [] { return std::nullopt; },
            .screens =
                [] {
                    return std::vector<DeskScreen>{{mainScreen, mainScreen}};
                },
            .makeWindow = [this] { return std::make_unique<test::RecordedTreeWindow>(m_closedTrees); }}};
    // Takes the base fixture's services and puts in the recording snowmen, the same object
    // `m_train` gets, so both sides see one desktop.
    Visitors m_visitors{[this] {
        Visitors::Services made = services();
        made.snowmen = &m_snowmen;
        return made;
    }()};
    NullFrontmostApplication m_frontmost;
    FriendsTrain m_train{{.train = m_visitors.train(),
        .letters = m_visitors.gifts(),
        .snowmen = m_snowmen,
        .defaults = m_defaults,
        .events = m_events,
        .figures = {m_levels, m_compositor, m_clock},
        .frontmost = m_frontmost,
        .space = m_space,
        .trees = &m_trees,
        .feed = &m_feed}};
};

// Follows one snowman through both stages, loaded on the wagon and then put down, and checks the
// queue after each sync.
TEST_F(FriendsTrainTest, AFriendsSnowmanArrivesOnTheGroundAndLeavesTheQueue)
{
    Friends& friends = signIn(snowmanDelivery);
    ASSERT_EQ(friends.queue().size(), 1u);
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    // It rides in on the wagon first.
    ASSERT_TRUE(stepUntil([&] { return !m_snowmen.aboard.empty(); }, 120));
    ASSERT_EQ(m_snowmen.loaded.size(), 1u);
    EXPECT_EQ(m_snowmen.loaded[0].radii, (std::vector<double>{24, 17, 12}));
    EXPECT_TRUE(m_snowmen.arrived.empty());
    EXPECT_FALSE(m_visitors.yeti().chasing()) << "the yeti runs only after what the user sends";
    ASSERT_TRUE(stepUntil([&] { return !m_snowmen.arrived.empty(); }, 120));
    EXPECT_EQ(m_snowmen.arrived[0].snowman.radii, (std::vector<double>{24, 17, 12}));
    // `arrive` leaves `aboard` untouched, so the riders must be taken off separately. With
    // `loaded` still at 1, an empty wagon means they were dropped and not replaced by another
    // load.
    step();
    EXPECT_TRUE(m_snowmen.aboard.empty()) << "the wagon is empty once it is put down";
    EXPECT_EQ(m_snowmen.loaded.size(), 1u) << "loaded once";
    EXPECT_EQ(m_snowmen.arrived[0].screen, mainScreen);
    EXPECT_TRUE(friends.queue().empty()) << "put down: it left the queue at once";

    // Synced again with the same delivery listed: it is not brought twice.
    auto again = friends.sync();
    EXPECT_TRUE(test::waitUntil([&] { return !friends.syncing(); }));
    EXPECT_TRUE(friends.queue().empty());
    // Expecting false runs the whole limit of 200 out, long enough for a second delivery to show
    // itself if there were one.
    EXPECT_FALSE(stepUntil([&] { return m_snowmen.arrived.size() > 1; }, 200));
}

// A friend's tree rides in on the wagon as a carried tree and is planted where the train stops;
// the one that rode is taken away unseen.
TEST_F(FriendsTrainTest, AFriendsTreeRidesInAndIsPlanted)
{
    addGround();
    signIn(R"({"id":42,"from":"Ana","cargo":{"tree":{"look":{"level":3,"trims":["lights"]},"seed":5}}})");
    m_trees.start(m_clock.now());
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    // Looks the tree up afresh each time, since the list changes while the train runs. The pointer
    // belongs to `m_trees` and must not be kept across steps.
    const auto carried = [&]() -> const ChristmasTrees::Tree* {
        for (const auto& tree : m_trees.trees())
            if (tree->carried)
                return tree.get();
        return nullptr;
    };
    ASSERT_TRUE(stepUntil([&] { return carried() != nullptr; }, 120));
    EXPECT_EQ(carried()->look.level, 3);
    EXPECT_EQ(carried()->seed, 5U);
    // One more step, so that the tree and the carry point are compared as the same step left them.
    step();
    ASSERT_TRUE(m_visitors.train().model().carryPoint());
    EXPECT_DOUBLE_EQ(carried()->foot.x, m_visitors.train().model().carryPoint()->x()) << "it rides where the load sits";

    ASSERT_TRUE(stepUntil([&] { return carried() == nullptr; }, 60));
    // The planted tree and the one that rode are separate trees with the same look and seed. This
    // step lets the rider go, so that just one is left to count.
    step();
    ASSERT_EQ(m_trees.trees().size(), 1u) << "the rider went, the planted tree stands";
    EXPECT_FALSE(m_trees.trees().front()->felling);
    EXPECT_EQ(m_trees.trees().front()->seed, 5U);
    EXPECT_EQ(m_trees.trees().front()->look.level, 3);
    EXPECT_TRUE(m_friends->queue().empty());
}

// A tree picked on its card is fetched by the elf and rides away on the wagon, then leaves the
// desktop with the train.
TEST_F(FriendsTrainTest, ASentTreeRidesAwayWithTheTrain)
{
    addGround();
    signIn({});
    m_trees.start(m_clock.now());
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    ChristmasTrees::Tree& planted = m_trees.addTree(2, std::nullopt, {}, 9, {600, 4});
    planted.support = groundKey;
    // Copied now, because `planted` is a reference to a tree that leaves the list by the end of
    // the test.
    const int id = planted.id;
    step();
    ASSERT_EQ(m_train.sendableTrees().size(), 1u);
    ASSERT_EQ(
        m_train.summon(ana, SendBubbleModel::Picked{SendBubbleModel::Picked::Kind::tree, id}), Train::Summons::coming);
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() != nullptr; }, 60));
    SendBubbleModel& model = m_train.bubble()->model();
    m_server.respond("/api/friends/send", {200, R"({"ok":true})"});
    // The cast holds because `makeWindow` makes no other kind of window. The window belongs to the
    // tree, so it is last read below while the tree still stands.
    const auto& window = static_cast<const test::RecordedTreeWindow&>(*planted.panel);
    const int raised = window.raised;
    model.noteDone(); // the tree picked on its card goes at once
    ASSERT_TRUE(test::waitUntil([&] { return model.step().kind == SendBubbleModel::Step::Kind::done; }));
    // No scene step has run since `noteDone`, so the one extra raise came from the send itself and
    // not from the elf reaching the tree.
    EXPECT_EQ(window.raised, raised + 1) << "brought to the front before the fetch";
    ASSERT_TRUE(stepUntil([&] { return !m_trees.trees().empty() && m_trees.trees().front()->carried; }, 60));
    EXPECT_FALSE(m_trees.trees().front()->felling) << "it rides, it does not fall";
    EXPECT_FALSE(m_visitors.yeti().chasing()) << "the yeti runs only after a snowman";
    ASSERT_TRUE(stepUntil([&] { return !m_visitors.train().model().run(); }, 60));
    step();
    EXPECT_TRUE(m_trees.trees().empty()) << "gone with the train";
}

// Of a tree and a snowman, the tree is planted and the snowman finds no ground: only the snowman
// comes again.
TEST_F(FriendsTrainTest, WhatFindsNoGroundComesAgainAlone)
{
    addGround();
    Friends& friends = signIn(R"({"id":44,"from":"Ana","cargo":{"tree":{"look":{"level":3},"seed":5},)"
                              R"("snowman":{"radii":[24,17,12]}}})");
    // This turns away snowmen only; the tree stands on the ledge from `addGround` and is not
    // affected.
    m_snowmen.ground = false;
    m_trees.start(m_clock.now());
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    // The refused attempt is enough to end this wait, since `arrived` records it before saying no.
    ASSERT_TRUE(stepUntil([&] { return !m_snowmen.arrived.empty(); }, 120));
    step();
    EXPECT_EQ(m_trees.trees().size(), 1u);
    ASSERT_EQ(friends.queue().size(), 1u);
    // What is left of the delivery is the snowman alone: the tree was struck out of the cargo when
    // it was planted.
    EXPECT_EQ(friends.queue()[0].cargo, (Cargo{std::nullopt, std::nullopt, SentSnowman{{24, 17, 12}, {}, {}, {}}}));
    m_snowmen.ground = true;
    ASSERT_TRUE(stepUntil([&] { return m_snowmen.arrived.size() == 2; }, 300));
    EXPECT_TRUE(friends.queue().empty());
    ASSERT_TRUE(stepUntil([&] { return !m_visitors.train().model().run(); }, 60));
    step();
    EXPECT_EQ(m_trees.trees().size(), 1u) << "the tree came once";
}

// Deliveries past what the desk may hold: each brings only what has room, the oldest first, and
// the rest waits in the queue without a train coming for it until room is made.
TEST_F(FriendsTrainTest, DeliveriesStandOnlyWithinTheDesksLimitsAndTheRestWaits)
{
    addGround();
    // Builds one delivery, with a comma between the cargoes only when both are there. The id
    // serves as the tree's seed too.
    const auto delivery = [](int id, bool tree, bool snowman) {
        QByteArray cargo;
        if (tree)
            cargo += R"("tree":{"look":{"level":2},"seed":)" + QByteArray::number(id) + "}";
        if (snowman)
            cargo += QByteArray(tree ? "," : "") + R"("snowman":{"radii":[24,17,12]})";
        return R"({"id":)" + QByteArray::number(id) + R"(,"from":"Ana","cargo":{)" + cargo + "}}";
    };
    // The first delivery uses up the room for balls, and the trees of the first three fill the
    // desk. That leaves the snowman of 2 and the tree of 4 waiting.
    Friends& friends = signIn(delivery(1, true, true) + ',' + delivery(2, true, true) + ',' + delivery(3, true, false)
        + ',' + delivery(4, true, false));
    m_snowmen.room = 3; // one snowman of three balls
    m_trees.start(m_clock.now());
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    // Trees being felled are left out, but one still riding on the wagon counts. That is why the
    // test also waits for the run to end before it looks at the queue.
    const auto standingTrees
        = [&] { return std::ranges::count_if(m_trees.trees(), [](const auto& tree) { return !tree->felling; }); };
    ASSERT_TRUE(stepUntil([&] { return standingTrees() == ChristmasTrees::mostTrees; }, 900));
    ASSERT_TRUE(stepUntil([&] { return !m_visitors.train().model().run(); }, 60));
    // A refused snowman would be recorded too, so a count of 1 shows that the second was not even
    // tried.
    EXPECT_EQ(m_snowmen.arrived.size(), 1u) << "only the snowman there was room for came";
    ASSERT_EQ(friends.queue().size(), 2u);
    EXPECT_EQ(friends.queue()[0].id, 2);
    EXPECT_FALSE(friends.queue()[0].cargo.tree) << "its tree came";
    EXPECT_TRUE(friends.queue()[0].cargo.snowman);
    EXPECT_EQ(friends.queue()[1].id, 4);

    EXPECT_FALSE(stepUntil([&] { return m_visitors.train().model().run().has_value(); }, 600))
        << "no train comes for what has no room";

    // The first snowman took the room from 3 to 0. Setting it to 3 again lets in exactly one more,
    // the one left over from delivery 2.
    m_snowmen.room = 3;
    ASSERT_TRUE(stepUntil([&] { return m_snowmen.arrived.size() == 2; }, 300));
    step();
    ASSERT_EQ(friends.queue().size(), 1u);
    EXPECT_EQ(friends.queue()[0].id, 4) << "the fourth tree still waits";
    EXPECT_EQ(standingTrees(), ChristmasTrees::mostTrees);
}

// Landing on the desktop is not enough for a letter, unlike a snowman or a tree: its delivery
// stays queued until the user opens it.
TEST_F(FriendsTrainTest, ALetterLeavesTheQueueOnlyWhenOpened)
{
    Friends& friends = signIn(R"({"id":7,"from":"Ana","cargo":{"note":"Merry Christmas!"}})");
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    ASSERT_TRUE(stepUntil([&] { return m_visitors.gifts().letterCount() == 1; }, 120));
    // The train ends its run and comes no more while the letter lies unopened.
    EXPECT_FALSE(stepUntil([&] { return m_visitors.gifts().letterCount() > 1; }, 300));
    EXPECT_EQ(friends.queue().size(), 1u);

    Gift& letter = *m_visitors.gifts().letter(0);
    // Pressed and released without moving, which opens it. The queue is empty at once, but the
    // letter itself goes only with the next step, after which `letter` must not be used.
    letter.press({letter.x, letter.bottom + 10});
    letter.release();
    EXPECT_TRUE(friends.queue().empty());
    step();
    EXPECT_EQ(m_visitors.gifts().letterCount(), 0u);
}

// A snowman put down while its letter lies unopened is not brought again when the world is
// rebuilt: the letter alone comes.
TEST_F(FriendsTrainTest, ARebuildBringsOnlyWhatHadNotArrived)
{
    Friends& friends = signIn(R"({"id":43,"from":"Ana","cargo":{"note":"Hi","snowman":{"radii":[24,17,12]}}})");
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    ASSERT_TRUE(stepUntil([&] { return !m_snowmen.arrived.empty() && m_visitors.gifts().letterCount() == 1; }, 120));
    ASSERT_EQ(friends.queue().size(), 1u);
    // The snowman has been struck out and the note is kept, so this remainder is what the rebuilt
    // world has to bring.
    EXPECT_EQ(friends.queue()[0].cargo, (Cargo{u"Hi"_s, std::nullopt, std::nullopt}));

    // Only the world is stopped and started. The friends service with its queue and the recording
    // snowmen live on, so `arrived` and `loaded` keep counting from the first run.
    m_train.stop();
    stopVisitors(m_visitors);
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    ASSERT_TRUE(stepUntil([&] { return m_visitors.gifts().letterCount() == 1; }, 300)) << "the letter comes again";
    ASSERT_TRUE(stepUntil([&] { return !m_visitors.train().model().run(); }, 60));
    EXPECT_EQ(m_snowmen.arrived.size(), 1u) << "the snowman does not";
    EXPECT_EQ(m_snowmen.loaded.size(), 1u);
}

// Of two equal snowmen, the one clicked is fetched.
TEST_F(FriendsTrainTest, ACalledTrainTakesTheSnowmanClickedOnTheDesktop)
{
    signIn({});
    // Both stacks have radii 24 and 17, so only the bottom ids 3 and 5 tell them apart. A choice
    // made by shape could take the wrong one.
    m_snowmen.standing.push_back({{{3, {400, 24}, 24}, {4, {400, 60}, 17}}, false, false, true});
    m_snowmen.standing.push_back({{{5, {700, 24}, 24}, {6, {700, 60}, 17}}, false, false, true});
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    step();
    // Nothing is picked beforehand, so the bubble asks for the note first and then for the cargo.
    // With a snowman or tree picked on its card, `noteDone` sends at once.
    ASSERT_EQ(m_train.summon(ana, std::nullopt), Train::Summons::coming);
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() != nullptr; }, 60));
    SendBubbleModel& model = m_train.bubble()->model();
    EXPECT_EQ(model.step().kind, SendBubbleModel::Step::Kind::note);
    EXPECT_FALSE(m_snowmen.picker(5)) << "not while the bubble asks for the note";
    model.setNote(u"For you"_s);
    model.noteDone();
    EXPECT_EQ(model.step().kind, SendBubbleModel::Step::Kind::cargo);

    // Set before the click, because an accepted click sends right away.
    m_server.respond("/api/friends/send", {200, R"({"ok":true})"});
    EXPECT_TRUE(m_snowmen.picker(5));
    ASSERT_TRUE(test::waitUntil([&] { return model.step().kind == SendBubbleModel::Step::Kind::done; }));
    EXPECT_EQ(requestsTo("/api/friends/send"), 1u);
    EXPECT_EQ(m_snowmen.raised, std::vector<int>{5}) << "brought to the front first";
    // The train drives to the snowman and its elf puts it on the wagon, where it rides.
    ASSERT_TRUE(stepUntil([&] { return !m_snowmen.boarded.empty(); }, 60));
    EXPECT_EQ(m_snowmen.boarded, std::vector<int>{5});
    EXPECT_TRUE(m_snowmen.melted.empty());
    ASSERT_EQ(m_snowmen.standing.size(), 1u) << "off the desktop";
    EXPECT_EQ(m_snowmen.standing[0].balls.front().id, 3);
    // Once it lands on the wagon the yeti runs after the train.
    ASSERT_TRUE(stepUntil([&] { return m_visitors.yeti().chasing(); }, 20));
    EXPECT_EQ(m_events.names().count(u"yeti chased the train"_s), 1);
    step();
    // A copy, since `rodeTo` moves on with the wagon and is compared with this first seat later.
    const Vec2d seat = *m_snowmen.rodeTo;
    ASSERT_TRUE(m_visitors.train().model().carryPoint());
    EXPECT_EQ(
        seat, (Vec2d{m_visitors.train().model().carryPoint()->x(), m_visitors.train().model().carryPoint()->y()}));
    // Six seconds after the send its bubble goes; the snowman leaves with the train.
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() == nullptr; }, 8));
    ASSERT_TRUE(stepUntil([&] { return !m_visitors.train().model().run(); }, 60));
    // The riders are gone by now, but `rodeTo` keeps their last place, which shows that they rode
    // on to the right before being dropped.
    EXPECT_GT(m_snowmen.rodeTo->x, seat.x);
    step();
    EXPECT_TRUE(m_snowmen.aboard.empty()) << "gone with the train";
    EXPECT_EQ(m_snowmen.drops, 1);
}

// The snowman must stay where it is both after the refusal and after the user closes the bubble.
TEST_F(FriendsTrainTest, AFailedSendChangesNothingOnTheDesktop)
{
    signIn({});
    m_snowmen.standing.push_back({{{5, {700, 24}, 24}, {6, {700, 60}, 17}}, false, false, true});
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    step();
    ASSERT_EQ(m_train.summon(ana, SendBubbleModel::Picked{SendBubbleModel::Picked::Kind::snowman, 5}),
        Train::Summons::coming);
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() != nullptr; }, 60));
    SendBubbleModel& model = m_train.bubble()->model();
    // The status is still 200: it is the `ok` in the body that makes the send fail.
    m_server.respond("/api/friends/send", {200, R"({"ok":false})"});
    model.noteDone(); // the snowman picked on its card goes at once
    ASSERT_TRUE(test::waitUntil([&] { return model.step().kind == SendBubbleModel::Step::Kind::failed; }));
    EXPECT_FALSE(stepUntil([&] { return !m_snowmen.melted.empty(); }, 5));

    // Cancelling sends the train away empty and closes the bubble.
    m_train.bubble()->view().closeButton()->click();
    EXPECT_TRUE(stepUntil([&] { return m_train.bubble() == nullptr && !m_visitors.train().model().run(); }, 60));
    EXPECT_TRUE(m_snowmen.melted.empty());
}

// A send the server accepts only after its train left still takes the snowman off the desktop, is
// not handed to the next train, and its close 6 s later spares the next bubble.
TEST_F(FriendsTrainTest, ASendAcceptedAfterTheTrainLeftTakesTheSnowmanAndSparesTheNextBubble)
{
    // A narrow screen: the train leaves and comes again well within the send's wait.
    const QRectF narrow(0, 0, 800, 600);
    m_screens = {{{{narrow, narrow}, true, std::nullopt}}, {{{narrow, narrow}, true, std::nullopt}}, {}};
    signIn({});
    m_snowmen.standing.push_back({{{5, {700, 24}, 24}, {6, {700, 60}, 17}}, false, false, true});
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    step();
    ASSERT_EQ(m_train.summon(ana, SendBubbleModel::Picked{SendBubbleModel::Picked::Kind::snowman, 5}),
        Train::Summons::coming);
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() != nullptr; }, 60));
    // The server takes the request but keeps its answer until `release`, which leaves the send
    // pending while the train goes away and comes back.
    m_server.respond("/api/friends/send", HttpServer::Response::heldBack({200, R"({"ok":true})"}));
    m_train.bubble()->model().noteDone();
    // The first request was the sync at sign-in and the second is the send. Waiting for both makes
    // sure the send is under way before the train is sent off.
    ASSERT_TRUE(m_server.waitForRequests(2));

    // The train goes meanwhile, and comes again for the next send.
    m_visitors.train().model().cancelSend(m_clock.now());
    ASSERT_TRUE(stepUntil([&] { return !m_visitors.train().model().run(); }, 60));
    EXPECT_EQ(m_train.bubble(), nullptr);
    ASSERT_EQ(m_train.summon(ana, std::nullopt), Train::Summons::coming);
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() != nullptr; }, 60));
    // Kept only to compare addresses, so that a bubble closed or replaced by another would both be
    // noticed.
    const SendBubble* next = m_train.bubble();

    m_server.release();
    ASSERT_TRUE(test::waitUntil([&] { return !m_snowmen.melted.empty(); })) << "still taken off the desktop";
    // Melted and not boarded: the train that would have fetched it has gone, so it is taken
    // straight off the desktop.
    EXPECT_EQ(m_snowmen.melted, std::vector<int>{5});
    // The limit of 8 outlasts the 6 seconds after which the accepted send closes its own bubble.
    EXPECT_FALSE(stepUntil([&] { return m_train.bubble() != next; }, 8)) << "the next bubble stays";
    EXPECT_EQ(m_visitors.train().model().run()->phase, Train::Phase::waiting) << "and its train waits for its own send";
}

// Goes through the answers a card can get, one after another: no friends service, no friends, no
// snow, the train called, and the train already called. An empty answer means that it is coming.
TEST_F(FriendsTrainTest, ACardsSendCallsTheTrainOrSaysWhyItCannotCome)
{
    using Kind = SendBubbleModel::Picked::Kind;
    const QString nobody = u"No friends yet. Invite one in the Friends tab first."_s;
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    step();
    EXPECT_EQ(m_train.sendFromCard(5, Kind::snowman), nobody) << "no friends service";
    m_server.respond("/api/friends", {200, R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[]})"});
    Friends alone({m_api, *m_account, m_defaults, m_clock, m_screen, m_events});
    ASSERT_TRUE(test::waitUntil([&] { return alone.syncedAt().has_value() && !alone.syncing(); }));
    // The train now points at a local object. `signIn` below puts the fixture's own service in its
    // place well before `alone` is destroyed.
    m_train.setFriends(&alone);
    EXPECT_EQ(m_train.sendFromCard(5, Kind::snowman), nobody) << "nobody to send to";
    EXPECT_FALSE(m_visitors.train().model().run()) << "the train was not called";
    stopVisitors(m_visitors);
    m_train.stop();

    signIn({});
    EXPECT_EQ(m_train.sendFromCard(5, Kind::snowman), u"Turn on Snow first. The train only runs in snow."_s);
    startVisitors(m_visitors, m_clock.now());
    m_train.start(m_clock.now());
    step();
    EXPECT_EQ(m_train.sendFromCard(5, Kind::snowman), std::nullopt);
    // Refused although no step has run since the call above, so a train that was only just called
    // already counts as here.
    EXPECT_EQ(m_train.sendFromCard(3, Kind::tree), u"The train is already here. Look at the bottom of your screen."_s);
    ASSERT_TRUE(stepUntil([&] { return m_train.bubble() != nullptr; }, 60));
    // The refused call for tree 3 did not replace the snowman picked first.
    EXPECT_EQ(m_train.bubble()->model().picked(), (SendBubbleModel::Picked{Kind::snowman, 5}));
    // One for each of the five `sendFromCard` calls above, the four that were refused included.
    EXPECT_EQ(std::ranges::count_if(
                  m_events.events, [](const auto& event) { return event.name == u"send to friend tapped"_s; }),
        5);
}

} // namespace
} // namespace nivola::friends
