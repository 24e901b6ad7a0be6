#pragma once

#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "play/player.h"
#include "support/http_server.h"
#include "support/layer.h"
#include "support/manual_clock.h"
#include "support/test_certificate.h"
#include "support/wait.h"

#include <QByteArray>
#include <deque>
#include <map>
#include <memory>

namespace nivola::test {

inline const TestCertificate& playCertificate()
{
    static const TestCertificate made = TestCertificate::make();
    return made;
}

// A profile as the server sends it.
inline QByteArray profileJson(const QByteArray& username = R"("ada")", qint64 points = 0,
    const QByteArray& hidden = "[]", const QByteArray& extra = {})
{
    QByteArray json = R"({"id":7,)";
    if (!username.isEmpty())
        json += R"("username":)" + username + ",";
    json += R"("avatar":3,"points":)" + QByteArray::number(points) + R"(,"wins":1,"losses":2,"draws":0,"hidden":)"
        + hidden + extra + "}";
    return json;
}

// The web API over HTTPS on 127.0.0.1, answering each path from a queue of responses (the last
// one stays), and a Player on its own settings file and a clock the test steps. Requests run on
// the real clock, so the stepped clock holds only what the account waits for.
class PlayerFixture {
public:
    PlayerFixture()
        : m_fixture(Clock::system())
        , m_runner(RequestRunner::Hosts{m_server.base(), std::nullopt}, Clock::system(), m_fixture.events,
              playCertificate().trustingConfiguration())
        , m_api(m_runner, m_fixture.events)
    {
        m_server.setHandler([this](const HttpServer::Request& request) {
            auto& queue = m_answers[request.path()];
            if (queue.empty())
                return HttpServer::Response(404);
            HttpServer::Response response = queue.front();
            if (queue.size() > 1)
                queue.pop_front();
            return response;
        });
    }

    // Answers `path` with `responses` in turn, the last one from then on.
    void answer(const QByteArray& path, std::deque<HttpServer::Response> responses)
    {
        m_answers[path] = std::move(responses);
    }

    Player& player()
    {
        if (!m_player)
            m_player = std::make_unique<Player>(m_fixture.defaults, m_clock);
        return *m_player;
    }
    // A new account on the same settings, as after a relaunch.
    Player& relaunched()
    {
        m_player.reset();
        return player();
    }

    // Gives the answers to calls nobody waits for the time to arrive, so none is cut off when the
    // test ends.
    static void letAnswersLand()
    {
        waitUntil([] { return false; }, 300);
    }

    std::vector<HttpServer::Request> requestsTo(const QByteArray& path) const
    {
        std::vector<HttpServer::Request> found;
        for (const auto& request : m_server.requests()) {
            if (request.path() == path)
                found.push_back(request);
        }
        return found;
    }

    ManualClock m_clock;
    EventsFixture m_fixture;
    HttpServer m_server{HttpServer::Options{QHostAddress::LocalHost, playCertificate().serverConfiguration()}};
    RequestRunner m_runner;
    ServerAPI m_api;
    std::map<QByteArray, std::deque<HttpServer::Response>> m_answers;
    std::unique_ptr<Player> m_player;
};

} // namespace nivola::test
