#pragma once

#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "play/layer.h"
#include "play/play_line.h"
#include "play/play_server.h"
#include "support/http_server.h"
#include "support/manual_clock.h"

#include <memory>
#include <vector>

namespace nivola::play {

// The web API that hands out door tickets, the play server, and lines between them, on a clock
// the test steps. The lines read `network` as the usable interfaces' key.
struct LineWorld {
    LineWorld()
        : events(clock)
        , runner(RequestRunner::Hosts{http.base(), std::nullopt}, clock, events.events)
        , api(runner, events.events)
    {
        http.respond("/api/play/door", test::HttpServer::Response(200, R"({"ticket":"a b&c"})"));
    }

    std::unique_ptr<PlayLine> line(const QUrl& base, ScreenState* screen = nullptr)
    {
        auto made = std::make_unique<PlayLine>(
            PlayLine::Services{api, clock, base, screen, [this] { return network; }, nullptr});
        QObject::connect(
            made.get(), &PlayLine::invited, [this](const PlayLine::Invite& invite) { invites.push_back(invite); });
        QObject::connect(made.get(), &PlayLine::cancelled, [this](const QString& match) { cancels.push_back(match); });
        return made;
    }
    std::size_t doors() const { return http.requests().size(); }
    bool waitForDoors(std::size_t n) { return http.waitForRequests(n, 10'000); }

    test::ManualClock clock;
    test::HttpServer http;
    test::EventsFixture events;
    RequestRunner runner;
    ServerAPI api;
    PlayServer play;
    QString network = QStringLiteral("eth0");
    std::vector<PlayLine::Invite> invites;
    std::vector<QString> cancels;
};

} // namespace nivola::play
