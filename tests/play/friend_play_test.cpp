#include "play/friend_play.h"

#include "core/attention_queue.h"
#include "core/language_choice.h"
#include "friends/friend_request_snowman.h"
#include "friends/question_bubble.h"
#include "friends/question_snowman_panel.h"
#include "game/game_scene_fixture.h"
#include "game/health_bar.h"
#include "network/account.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/null_desktop.h"
#include "play/layer.h"
#include "play/play_room.h"
#include "play/player.h"
#include "play_fixtures.h"
#include "support/http_server.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// Expected notices are looked up in the language in use, so the tests do not depend on the
// machine's.
const Strings& words()
{
    return strings(currentLanguage());
}

// The play server in small: the two players of a match room hear each other, the first to come
// hosting, and each hears "joined" once the other is there; the queue and the invite line hear
// what the test sends them. It keeps every connection, what each sent and how it closed.
class MatchServer {
public:
    struct Client {
        std::unique_ptr<QWebSocket> socket;
        QUrl url;
        // The raw JSON messages, in the order they came.
        std::vector<QString> texts;
        int closeCode = -1; // -1 while open
    };

    MatchServer()
        : m_server(u"play"_s, QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost);
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    // No port was asked for, so the system picked a free one, known only once the server listens.
    QUrl base() const { return QUrl(u"ws://127.0.0.1:%1"_s.arg(m_server.serverPort())); }
    // Connections in order of arrival, closed ones included: an index stays with its connection,
    // and index 0 of a room is its host.
    std::vector<Client*> at(const QString& path) const
    {
        std::vector<Client*> found;
        for (const auto& client : m_clients) {
            if (client->url.path() == path)
                found.push_back(client.get());
        }
        return found;
    }
    // The `n`th connection to `path`, once it is there.
    Client* waitFor(const QString& path, std::size_t n = 1)
    {
        // The wait's own result is not needed: the list is read again, and a connection that never
        // came gives null.
        test::waitUntil([&] { return at(path).size() >= n; }, 10'000);
        const std::vector<Client*> found = at(path);
        return found.size() >= n ? found[n - 1] : nullptr;
    }
    // Text that is not a JSON object parses to an empty one, whose type matches no name asked for
    // here.
    static bool sent(const Client& client, const QString& type)
    {
        return std::ranges::any_of(client.texts, [&](const QString& text) {
            return QJsonDocument::fromJson(text.toUtf8()).object().value(u"t"_s).toString() == type;
        });
    }

private:
    void accept(QWebSocket* socket)
    {
        auto made = std::make_unique<Client>();
        Client* client = made.get();
        // The server is the socket's parent, but the Client owns it. m_clients is declared after
        // m_server and so goes first, and each socket leaves its parent before the parent deletes
        // its children.
        client->socket.reset(socket);
        client->url = socket->requestUrl();
        m_clients.push_back(std::move(made));
        const QString path = client->url.path();
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, client, path](const QString& text) {
            client->texts.push_back(text);
            if (!path.startsWith(u"/match/"_s))
                return;
            // Passed on unread to whoever else is in the room and still connected; the sender does
            // not hear itself.
            for (Client* other : at(path)) {
                if (other != client && other->closeCode < 0)
                    other->socket->sendTextMessage(text);
            }
        });
        QObject::connect(socket, &QWebSocket::disconnected, socket,
            [client] { client->closeCode = int(client->socket->closeCode()); });
        // Counts this connection too, as it was added above. Exactly two sends the greeting once:
        // a third connection to the same path sets off no other.
        const std::vector<Client*> room = at(path);
        if (path.startsWith(u"/match/"_s) && room.size() == 2) {
            // The role told is that of the player who is there now, not the listener's: the first
            // to come is the host and hears "guest".
            room[0]->socket->sendTextMessage(uR"({"t":"joined","role":"guest"})"_s);
            room[1]->socket->sendTextMessage(uR"({"t":"joined","role":"host"})"_s);
        }
    }

    QWebSocketServer m_server;
    // Held by pointer, so that the Client pointers kept by the handlers and the tests stay valid
    // when the vector grows.
    std::vector<std::unique_ptr<Client>> m_clients;
};

// One player's computer: its web API on 127.0.0.1 with a signed-in account and a player who has
// a name, the question snowman offscreen, and a strip that is a real game scene, all on one
// stepped clock. Without a play server of its own, its web API stands in for one.
class Side {
public:
    // `playBase` has three cases: none given uses this Side's own web API with the scheme changed
    // to ws, a URL names a play server, and an empty URL stands for a build without one. `name` is
    // JSON text, its quotes included. Requests run on the system's clock, the player and the
    // matches on the stepped one.
    explicit Side(const std::optional<QUrl>& playBase = std::nullopt, const QByteArray& name = R"("Ada")")
        : m_runner(RequestRunner::Hosts{http.base(), std::nullopt}, Clock::system(), m_events.events)
        , m_api(m_runner, m_events.events)
        , player(m_events.defaults, world.clock)
    {
        // The account file has to be written and closed before Account is made from it; its token
        // is the one the invitations carry.
        QFile file(m_folder.filePath(u"account.json"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"token":"tok"})");
        file.close();
        m_account = std::make_unique<Account>(file.fileName(), m_api);
        http.respond("/api/play/profile", {200, test::profileJson(name)});
        player.start(m_api, {});
        // The profile is there before FriendPlay is made, so no test starts with that request
        // still on its way.
        EXPECT_TRUE(test::waitUntil([&] { return player.profile().has_value(); }, 10'000));

        QUrl base = playBase.value_or(http.base());
        if (!playBase)
            base.setScheme(u"ws"_s);
        play = std::make_unique<FriendPlay>(FriendPlay::Services{
            .api = m_api,
            .account = *m_account,
            .clock = world.clock,
            .usage = world.usage,
            .player = player,
            .base = base,
            .screen = nullptr,
            .snowman = &snowman,
            .ensureName =
                [this](const std::function<void()>& then) {
                    // This gate lets the match through at once and only counts that it was asked.
                    ++nameAsks;
                    then();
                },
            .startOnline =
                [this](std::shared_ptr<GameLink> made) {
                    // A new strip replaces the one open. This calls the member function directly,
                    // so the replacement does not count in `closes`.
                    closeStrip();
                    link = std::move(made);
                    scene = world.scene(1440, link.get());
                    ++strips;
                },
            .stripOpen = [this] { return scene || computerGame; },
            .closeStrip =
                [this] {
                    // Counts only the closings FriendPlay asks for.
                    ++closes;
                    closeStrip();
                },
            .seed = [this] { return seed++; },
        });
    }
    // FriendPlay goes first, since its callbacks reach into the scene and the link. Then answers
    // still on their way land while the server and the runner exist.
    ~Side()
    {
        play.reset();
        scene.reset();
        test::PlayerFixture::letAnswersLand();
    }

    // Frames of 1/60 s on the stepped clock for `seconds`, the sockets heard between them.
    void frames(double seconds)
    {
        // Whole frames, rounded down: frames(0.68) runs 40 of them, which is 0.667 s, and
        // frames(1.0 / 60) runs exactly one. Without a scene the clock and the sockets still move
        // on.
        for (int i = 0; i < int(seconds * 60); ++i) {
            world.clock.advance(1.0 / 60);
            if (scene)
                scene->update(world.clock.now());
            QCoreApplication::processEvents();
        }
    }
    // Empty both without a strip and while the strip shows no notice.
    QString notice() const
    {
        return scene && scene->cards().holdLabel() ? scene->cards().holdLabel()->text() : QString();
    }
    std::vector<test::HttpServer::Request> requestsTo(const QByteArray& path) const
    {
        std::vector<test::HttpServer::Request> found;
        for (const auto& request : http.requests()) {
            if (request.path() == path)
                found.push_back(request);
        }
        return found;
    }
    static QJsonObject body(const test::HttpServer::Request& request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    // What the player stands on, made first and let go last.
    game::GameSceneWorld world;
    test::HttpServer http;

private:
    // Members are made in the order they stand, across the private and public parts: the runner
    // needs the server's address and these events, the API needs the runner, and the player needs
    // the events and the clock. Moving one up would hand it something not yet made.
    test::EventsFixture m_events{world.clock};
    QTemporaryDir m_folder;
    RequestRunner m_runner;
    ServerAPI m_api;
    std::unique_ptr<Account> m_account;

public:
    Player player;
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    AttentionQueue attention{world.clock};
    FriendRequestSnowman snowman{{
        .figures = {levels, compositor, world.clock},
        .attention = attention,
        .events = m_events.events,
        .stillAsked = {},
        .screen = []() -> std::optional<QRect> { return QRect(0, 0, 1920, 1080); },
    }};
    // A strip goes as the program's does: its link is quit and outlives the scene a while.
    std::shared_ptr<GameLink> link;
    std::vector<std::shared_ptr<GameLink>> closedLinks;
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<FriendPlay> play;
    // Makes stripOpen true without any scene, as a game against the computer would.
    bool computerGame = false;
    int strips = 0;
    int closes = 0;
    int nameAsks = 0;
    // The first match gets 5, the next 6, so each run of the tests plays the same matches.
    std::uint64_t seed = 5;

    // The user closes the strip.
    void closeStrip()
    {
        if (link)
            link->quit();
        scene.reset();
        if (link)
            closedLinks.push_back(std::move(link));
    }
};

// The id is what an invitation is addressed to, the name what the notices show.
friends::Friend bo()
{
    return {u"f2"_s, u"Bo"_s, true, std::nullopt};
}

// The run's first online match goes through the name gate even with a name stored, which refreshes
// the profile; later ones go on at once with the name.
TEST(FriendPlay, TheRunsFirstOnlineMatchGoesThroughTheNameGateEvenWithAName)
{
    Side a;
    a.play->start();
    a.play->playStranger();
    EXPECT_EQ(a.nameAsks, 1);
    a.play->playStranger();
    a.play->playFriend(bo());
    EXPECT_EQ(a.nameAsks, 1);
    // Each call opened its strip at once, without waiting for an answer from the web API.
    EXPECT_EQ(a.strips, 3);
}

TEST(FriendPlay, AFriendMatchRunsThroughTheRoomsAndEachSideReportsOnceAndShowsItsPoints)
{
    MatchServer server;
    Side a(server.base(), R"("Ada")");
    Side b(server.base(), R"("Bo")");
    // Every ticket differs: H opens the host's room, D Bo's line and G the guest's room. The
    // reports at the end thus show which one each side used.
    a.http.respond("/api/play/invite", {200, R"({"match":"m1","ticket":"H","online":true})"});
    b.http.respond("/api/play/door", {200, R"({"ticket":"D"})"});
    a.http.respond("/api/play/result", {200, R"({"points":25})"});
    b.http.respond("/api/play/result", {200, R"({"points":-10})"});
    a.play->start();
    b.play->start();

    a.play->playFriend(bo());
    EXPECT_EQ(a.strips, 1);
    EXPECT_EQ(a.nameAsks, 1) << "the run's first match refreshes the profile through the gate, even with a name";
    // The host must be in the room before Bo is asked, because the server gives the roles by order
    // of arrival.
    ASSERT_NE(server.waitFor(u"/match/m1"_s), nullptr);
    const auto invites = a.requestsTo("/api/play/invite");
    ASSERT_EQ(invites.size(), 1U);
    EXPECT_EQ(Side::body(invites[0]).value(u"to"_s).toString(), u"f2"_s);
    EXPECT_EQ(Side::body(invites[0]).value(u"token"_s).toString(), u"tok"_s) << "the invitation is signed";
    EXPECT_EQ(QUrlQuery(server.at(u"/match/m1"_s)[0]->url).queryItemValue(u"ticket"_s), u"H"_s);

    // Bo's line hears the invitation; the snowman asks, and Bo plays.
    MatchServer::Client* door = server.waitFor(u"/door"_s);
    ASSERT_NE(door, nullptr);
    door->socket->sendTextMessage(uR"({"t":"invite","match":"m1","from":"Ada","ticket":"G"})"_s);
    ASSERT_TRUE(test::waitUntil([&] { return b.play->pending().has_value(); }, 10'000));
    // The snowman lives on the stepped clock, which waiting for the socket did not move.
    b.world.clock.advance(1);
    ASSERT_NE(b.snowman.current(), nullptr);
    // U+2068 and U+2069 are Unicode's isolating marks: a name written right to left cannot reorder
    // the words around it.
    EXPECT_TRUE(b.snowman.current()->bubble().line().text().contains(u"\u2068Ada\u2069"_s))
        << "the name set apart from the sentence";
    b.snowman.current()->bubble().yesButton().click();
    EXPECT_FALSE(b.play->pending());
    EXPECT_EQ(b.strips, 1);
    EXPECT_EQ(b.link->role(), GameLink::Role::guest);

    // One frame for each in turn, so neither clock gets more than a frame ahead of the other.
    const auto both = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            a.frames(1.0 / 60);
            b.frames(1.0 / 60);
        }
    };
    // The start needs both messages and game time, so the condition itself steps the frames it
    // waits for.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            both(1.0 / 60);
            return b.link->started() && a.link->started();
        },
        10'000));
    ASSERT_TRUE(test::waitUntil([&] {
        both(1.0 / 60);
        return a.link->peer().name == u"Bo"_s && b.link->peer().name == u"Ada"_s;
    }));

    // Each side sees its own army as santa and the other as krampus. Both lines therefore give
    // gold to the same player, Bo: once in his own scene and once in the host's.
    b.scene->match().army(GameSide::santa).gold = 1000;
    a.scene->match().army(GameSide::krampus).gold = 1000;
    b.scene->orderUnit(UnitKind::melee);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            both(1.0 / 60);
            return !b.scene->match().units.empty();
        },
        20'000));
    EXPECT_EQ(a.scene->match().units.at(0)->side, GameSide::krampus) << "the guest's order reached the host";

    // Only the host's match is ended by hand; the guest has to hear of it over the room. Krampus
    // winning here is a loss for this side and a win for Bo.
    a.scene->match().end(GameSide::krampus);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            both(1.0 / 60);
            return !a.scene->cards().pointsPills().empty() && !b.scene->cards().pointsPills().empty();
        },
        20'000));
    // One more second, in which a second report or a second pill would show up.
    both(1);
    const auto aReports = a.requestsTo("/api/play/result");
    const auto bReports = b.requestsTo("/api/play/result");
    ASSERT_EQ(aReports.size(), 1U);
    ASSERT_EQ(bReports.size(), 1U);
    EXPECT_EQ(Side::body(aReports[0]).value(u"ticket"_s).toString(), u"H"_s);
    EXPECT_EQ(Side::body(aReports[0]).value(u"outcome"_s).toString(), u"loss"_s);
    // The ticket that came with the invitation, not the D of the line it came over.
    EXPECT_EQ(Side::body(bReports[0]).value(u"ticket"_s).toString(), u"G"_s);
    EXPECT_EQ(Side::body(bReports[0]).value(u"outcome"_s).toString(), u"win"_s);
    EXPECT_EQ(a.scene->cards().pointsPills().size(), 1U);
    EXPECT_EQ(b.scene->cards().pointsPills().size(), 1U);
    EXPECT_EQ(a.world.usage.last.value(u"mode"_s).toString(), u"friend"_s);
}

TEST(FriendPlay, InvitationsAreDeclinedAsBusyOrNotNowAndLeftOnesSendNothing)
{
    Side b;
    b.http.respond("/match/m2/decline", {200});
    b.http.respond("/match/m1/decline", {200});
    b.http.respond("/match/m4/decline", {200});
    // The blank in the ticket, as in "t m1", has to survive being written into the request's
    // query.
    const auto invite = [](const QString& match) { return PlayLine::Invite{match, u"Ada"_s, u"t "_s + match}; };
    // Gives each request as "path ticket body". The checks inside run over all requests so far,
    // the profile's among them.
    const auto declines = [&] {
        std::vector<QString> made;
        for (const auto& request : b.http.requests()) {
            made.push_back(QString::fromUtf8(request.path()) + u" "_s
                + QUrlQuery(QUrl(QString::fromUtf8(request.target))).queryItemValue(u"ticket"_s, QUrl::FullyDecoded)
                + u" "_s + QString::fromUtf8(request.body));
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.header("content-type"), "application/json");
        }
        return made;
    };
    // `n` is how many requests are there already: with one from the set-up, requestsAfter(profiles
    // + 1) waits for three in all.
    const auto requestsAfter = [&](std::size_t n) { return b.http.waitForRequests(n + 1, 10'000); };
    const std::size_t profiles = b.http.requests().size();

    b.play->invited(invite(u"m1"_s));
    EXPECT_EQ(b.play->pending(), u"m1"_s);
    // A second invitation while one is being asked is declined as busy without a question.
    b.play->invited(invite(u"m2"_s));
    ASSERT_TRUE(requestsAfter(profiles));
    EXPECT_EQ(b.play->pending(), u"m1"_s) << "the first is still asked";

    b.world.clock.advance(1);
    b.snowman.current()->bubble().noButton().click();
    ASSERT_TRUE(requestsAfter(profiles + 1));
    EXPECT_FALSE(b.play->pending());

    b.world.clock.advance(5);
    b.play->invited(invite(u"m3"_s));
    // Nobody answers for 45 seconds: the question goes away, and no decline is sent for m3.
    b.world.clock.advance(45);
    EXPECT_FALSE(b.play->pending()) << "left unanswered";
    b.world.clock.advance(5);
    b.play->invited(invite(u"m5"_s));
    b.world.clock.advance(1);
    // Calling off an invitation takes its question away, again without a decline.
    b.play->cancelled(u"m5"_s);
    b.world.clock.advance(3);
    EXPECT_FALSE(b.play->pending()) << "called off";

    b.computerGame = true;
    // With a strip open the answer is busy at once.
    b.play->invited(invite(u"m4"_s));
    ASSERT_TRUE(requestsAfter(profiles + 2));
    // An id that would climb out of the /match/ path gets no request at all.
    b.play->invited(invite(u"../x"_s));
    // This can only run out: 300 ms in which an unwanted request would arrive.
    test::waitUntil([] { return false; }, 300);

    std::vector<QString> made = declines();
    // Drops what the set-up had asked before the first invitation.
    made.erase(made.begin(), made.begin() + std::ptrdiff_t(profiles));
    // In the order they were sent; m3, m5 and the odd id are absent.
    EXPECT_EQ(made,
        (std::vector<QString>{u"/match/m2/decline t m2 {\"busy\":true}"_s, u"/match/m1/decline t m1 {\"busy\":false}"_s,
            u"/match/m4/decline t m4 {\"busy\":true}"_s}));
    EXPECT_EQ(b.strips, 0);
}

TEST(FriendPlay, AnInvitationThatComesToNothingEndsWithItsNotice)
{
    MatchServer server;
    struct Case {
        const char* what;
        test::HttpServer::Response reply;
        QString notice; // empty: none expected
        bool closeFirst = false;
    };
    // A friend who is away is named in the notice, a refusal shows the server's own words, and an
    // answer without a ticket gives the general error. In the last case the answer is held back
    // until the strip has been closed.
    const std::vector<Case> cases{
        {"not online", {200, R"({"match":"m1","ticket":"H","online":false})"},
            words().game.notOnline(isolated(u"Bo"_s))},
        {"refused", {500, R"({"error":"Nope"})"}, u"Nope"_s},
        {"not a reply", {200, R"({"match":"m1"})"}, words().errors.generic},
        {"closed before the reply",
            test::HttpServer::Response::heldBack({200, R"({"match":"m1","ticket":"H","online":true})"}), {}, true},
    };
    for (const Case& c : cases) {
        Side a(server.base());
        a.http.respond("/api/play/invite", c.reply);
        a.play->start();
        a.play->playFriend(bo());
        if (c.closeFirst) {
            // The request must have reached the server first, so that the strip closes between
            // question and answer.
            ASSERT_TRUE(test::waitUntil([&] { return !a.requestsTo("/api/play/invite").empty(); }, 10'000));
            PlayLine* line = a.play->line();
            a.play->start();
            EXPECT_EQ(a.play->line(), line) << "a second start keeps the line";
            a.closeStrip();
            a.http.release();
            test::waitUntil([] { return false; }, 300);
            // Longer than the 40 seconds a friend is waited for, so a timer left running would
            // have fired.
            a.frames(41);
            EXPECT_EQ(a.play->room(), nullptr) << c.what;
            continue;
        }
        ASSERT_TRUE(test::waitUntil([&] { return a.link->over(); }, 10'000)) << c.what;
        EXPECT_EQ(a.notice(), c.notice) << c.what;
        EXPECT_EQ(a.play->room(), nullptr) << c.what;
    }
    // One server served all the cases, and no room was entered, not even with the ticket for a
    // friend who is not online.
    EXPECT_TRUE(server.at(u"/match/m1"_s).empty());
}

// A build that names no play server says so at once, for a friend and for a stranger alike, and
// asks the web API for nothing.
TEST(FriendPlay, WithoutAPlayServerAMatchSaysThereIsNoServer)
{
    for (const bool stranger : {false, true}) {
        SCOPED_TRACE(stranger ? "a stranger" : "a friend");
        // An empty URL is still a value, so the Side does not put its own web API in its place.
        Side a(QUrl{});
        a.play->start();
        if (stranger)
            a.play->playStranger();
        else
            a.play->playFriend(bo());
        ASSERT_TRUE(test::waitUntil([&] { return a.link && a.link->over(); }, 10'000));
        EXPECT_EQ(a.notice(), words().errors.noServer);
        EXPECT_TRUE(a.requestsTo("/api/play/invite").empty());
        EXPECT_TRUE(a.requestsTo("/api/play/queue").empty());
    }
}

TEST(FriendPlay, AFriendWhoDoesNotJoinWithin40SecondsEndsTheWait)
{
    MatchServer server;
    Side a(server.base());
    a.http.respond("/api/play/invite", {200, R"({"match":"m1","ticket":"H","online":true})"});
    a.play->start();
    a.play->playFriend(bo());
    MatchServer::Client* room = server.waitFor(u"/match/m1"_s);
    ASSERT_NE(room, nullptr);
    // 39.5 s and then 0.6 s more make 40.1 s, so the wait is seen to end between the two.
    a.frames(39.5);
    EXPECT_FALSE(a.link->over());
    EXPECT_EQ(a.notice(), words().game.waiting(isolated(u"Bo"_s)));
    a.frames(0.6);
    EXPECT_TRUE(a.link->over());
    EXPECT_EQ(a.notice(), words().game.noAnswer(isolated(u"Bo"_s)));
    ASSERT_TRUE(test::waitUntil([&] { return room->closeCode >= 0; }, 10'000));
    // 1000 is the WebSocket standard's normal closure.
    EXPECT_EQ(room->closeCode, 1000);
    // The match never started, so there is no result to report.
    EXPECT_TRUE(a.requestsTo("/api/play/result").empty());
}

TEST(FriendPlay, AnotherConnectionTakingTheRoomOrTheQueueClosesTheStripSilently)
{
    for (const bool inRoom : {true, false}) {
        MatchServer server;
        Side a(server.base());
        a.http.respond("/api/play/invite", {200, R"({"match":"m1","ticket":"H","online":true})"});
        a.http.respond("/api/play/queue", {200, R"({"ticket":"Q"})"});
        a.play->start();
        MatchServer::Client* socket = nullptr;
        if (inRoom) {
            a.play->playFriend(bo());
            socket = server.waitFor(u"/match/m1"_s);
            ASSERT_NE(socket, nullptr);
            // Only one connection is in the room, so MatchServer sends no greeting; the test says
            // it in its place.
            socket->socket->sendTextMessage(uR"({"t":"joined","role":"guest"})"_s);
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    a.frames(1.0 / 60);
                    return a.link->started();
                },
                10'000));
            a.frames(1);
        } else {
            a.play->playStranger();
            socket = server.waitFor(u"/queue"_s);
            ASSERT_NE(socket, nullptr);
        }
        // Closing the strip moves the link into closedLinks, so this pointer stays good after
        // a.link is empty.
        GameLink* link = a.link.get();
        // 4000 lies in the range the WebSocket standard leaves to applications; here it says that
        // another connection has taken this one's place.
        socket->socket->close(QWebSocketProtocol::CloseCode(4000));
        ASSERT_TRUE(test::waitUntil([&] { return a.closes == 1; }, 10'000)) << inRoom;
        EXPECT_TRUE(link->over());
        EXPECT_EQ(a.scene, nullptr);
        // Twelve more seconds bring no second closing, and no report even for the match that was
        // already running.
        a.frames(12);
        EXPECT_EQ(a.closes, 1);
        EXPECT_TRUE(a.requestsTo("/api/play/result").empty()) << inRoom;
        EXPECT_FALSE(MatchServer::sent(*socket, u"bye"_s)) << inRoom;
    }
}

TEST(FriendPlay, AStandInStartsShortlyAfterTheQueueOffersItSendsNothingAndIsReportedWithItsTicket)
{
    MatchServer server;
    Side a(server.base());
    a.http.respond("/api/play/queue", {200, R"({"ticket":"Q"})"});
    a.http.respond("/api/play/result", {200, R"({"points":12})"});
    a.play->start();
    a.play->playStranger();
    EXPECT_EQ(a.strips, 1);
    EXPECT_EQ(a.notice(), game::searchText(0));
    MatchServer::Client* queue = server.waitFor(u"/queue"_s);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(QUrlQuery(queue->url).queryItemValue(u"ticket"_s), u"Q"_s);
    a.frames(3);
    queue->socket->sendTextMessage(uR"({"t":"match","name":"Pip","bot":true,"role":"guest","ticket":"BT"})"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !a.link->peer().name.isEmpty(); }, 10'000));
    EXPECT_EQ(a.link->kind(), GameLink::Kind::standIn);
    EXPECT_EQ(a.link->role(), GameLink::Role::host) << "the computer plays on this side";
    EXPECT_EQ(a.notice(), words().game.found(isolated(u"Pip"_s)));
    // 40 frames, or 0.667 s, are too few for the start; the 69 that follow bring it to 1.817 s, by
    // when the match is on.
    a.frames(0.68);
    EXPECT_FALSE(a.link->started());
    a.frames(1.15);
    EXPECT_TRUE(a.link->started());
    EXPECT_EQ(a.world.usage.last.value(u"opponent"_s).toString(), u"bot"_s);

    // Santa is this side's own army, so this is a win.
    a.scene->match().end(GameSide::santa);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            a.frames(1.0 / 60);
            return !a.scene->cards().pointsPills().empty();
        },
        20'000));
    const auto reports = a.requestsTo("/api/play/result");
    ASSERT_EQ(reports.size(), 1U);
    // The ticket of the offer, not the Q that opened the queue.
    EXPECT_EQ(Side::body(reports[0]).value(u"ticket"_s).toString(), u"BT"_s);
    EXPECT_EQ(Side::body(reports[0]).value(u"outcome"_s).toString(), u"win"_s);
    EXPECT_EQ(a.play->room(), nullptr) << "no room for a stand-in";
    EXPECT_TRUE(queue->texts.empty()) << "nothing is sent";
}

TEST(FriendPlay, AFoundStrangerIsMetInTheirRoomAndNobodyWithin45SecondsEndsTheSearch)
{
    MatchServer server;
    Side a(server.base());
    a.http.respond("/api/play/queue", {200, R"({"ticket":"Q"})"});
    a.play->start();
    a.play->playStranger();
    MatchServer::Client* queue = server.waitFor(u"/queue"_s);
    ASSERT_NE(queue, nullptr);
    queue->socket->sendTextMessage(uR"({"t":"match","name":"ab","role":"guest","match":"s1","ticket":"ST","av":30})"_s);
    MatchServer::Client* room = server.waitFor(u"/match/s1"_s);
    ASSERT_NE(room, nullptr);
    // The room opens with the ticket from the queue's message, not with the queue's own.
    EXPECT_EQ(QUrlQuery(room->url).queryItemValue(u"ticket"_s), u"ST"_s);
    EXPECT_EQ(a.link->role(), GameLink::Role::guest);
    EXPECT_EQ(a.link->kind(), GameLink::Kind::stranger);
    EXPECT_EQ(a.link->peer().avatar, 22) << "an avatar out of range is the name's";
    EXPECT_EQ(a.link->ticket(), u"ST"_s);

    // Searching again replaces the strip of the match just found. That happens within startOnline,
    // so `closes` stays 0 while `strips` reaches 2.
    a.play->playStranger();
    // The first queue connection still counts even if it has closed, so the new search is the
    // second.
    MatchServer::Client* second = server.waitFor(u"/queue"_s, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(a.closes, 0);
    EXPECT_EQ(a.strips, 2);
    // 2694 frames make 44.9 s and 12 more make 45.1 s, one on each side of the limit.
    a.frames(44.9);
    EXPECT_FALSE(a.link->over());
    a.frames(0.2);
    EXPECT_TRUE(a.link->over());
    EXPECT_EQ(a.notice(), words().errors.offline);
    ASSERT_TRUE(test::waitUntil([&] { return second->closeCode >= 0; }, 10'000));
    EXPECT_EQ(second->closeCode, 1000);
}

} // namespace
} // namespace nivola::play
