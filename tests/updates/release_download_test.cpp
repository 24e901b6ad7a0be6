/*
 * Drives ReleaseDownload against a local TLS server with a manual clock, so that waits of a minute
 * and limits of an hour pass quickly. Two kinds of time move in turn: the real event loop, on
 * which answers arrive, and the manual clock, whose number of pending timers tells a running
 * attempt from a wait between attempts. The tests then compare the result with the requests the
 * server saw, the progress calls, the retry events and what is left in the root folder.
 */
#include "network/network_fixtures.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/test_certificate.h"
#include "support/wait.h"
#include "updates/release_download.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nivola::updates {
namespace {

using namespace Qt::StringLiterals;
using test::HttpServer;

// Twenty bytes, matching the Content-Length of 20 and the ranges ending in 19/20 in the answers
// below.
const QByteArray releaseBody = "0123456789abcdefghij";

class ReleaseDownloadTest : public ::testing::Test {
protected:
    // The server is set up from `certificate`, which therefore has to stay declared before it.
    ReleaseDownloadTest()
        : server(HttpServer::Options{QHostAddress(QHostAddress::LocalHost), certificate.serverConfiguration()})
    {
        // The client has to trust the certificate made for this test, or the TLS handshake would
        // fail before any request.
        options.tls = certificate.trustingConfiguration();
    }

    // Starts the download of `path` and runs it to its end, stepping through the waits between
    // attempts; `waited` gets each wait's length.
    ReleaseDownload::Result run(const QByteArray& path, std::vector<double>* waited = nullptr)
    {
        return runUrl(server.url(QString::fromLatin1(path)), waited);
    }

    // Each round waits for the result or for a lone pending timer, then moves the clock until the
    // next attempt begins. The clock stands still while an attempt runs, so the attempt's own time
    // limits cannot end it here.
    ReleaseDownload::Result runUrl(const QUrl& url, std::vector<double>* waited = nullptr)
    {
        std::optional<ReleaseDownload::Result> result;
        ReleaseDownload download(
            network, clock, fixture.events, url, root.path(), options,
            [&](ReleaseDownload::Progress p) { progress.push_back(p); },
            [&](const ReleaseDownload::Result& r) { result = r; });
        for (;;) {
            // Between attempts only the wait is pending; during one, its two time limits.
            EXPECT_TRUE(test::waitUntil([&] { return result || clock.pending() == 1; })) << "stuck";
            // The expectation above does not stop the test, so a stuck download has to leave the
            // loop here; the caller then gets an empty result.
            if (result || clock.pending() != 1)
                break;
            // Counted before the clock moves, so that a request arriving during the steps is seen
            // as new.
            const std::size_t asked = server.requests().size();
            double step = 0;
            // Steps of one second make `step` the length of the wait: a 5 second wait fires on the
            // fifth step, the new attempt sets its two limits, and the pending count is no longer
            // 1. The cap of 1000 ends the loop if the timer does not fire.
            while (clock.pending() == 1 && step < 1000) {
                clock.advance(1);
                step += 1;
                // The next attempt's request goes out on its own turn of the event loop.
                QCoreApplication::processEvents();
                if (server.requests().size() > asked)
                    break;
            }
            if (waited)
                waited->push_back(step);
            // The loop above can end on the timers alone, before the server has read the request.
            // Waiting for it keeps the next round's `asked` right.
            EXPECT_TRUE(server.waitForRequests(asked + 1));
        }
        return result.value_or(ReleaseDownload::Result{});
    }

    // Hidden is needed because download folders start with a dot; without it an empty list would
    // prove nothing.
    QStringList leftInRoot() const
    {
        return QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // One number for each reported retry, in order; an empty list means that no retry was
    // reported.
    std::vector<double> triesLeft() const
    {
        std::vector<double> tries;
        for (const auto& event : fixture.events.events()) {
            if (event.properties.value(u"where"_s) == u"download retry"_s)
                tries.push_back(event.properties.value(u"tries_left"_s).toDouble());
        }
        return tries;
    }

    test::TestCertificate certificate = test::TestCertificate::make();
    HttpServer server;
    QNetworkAccessManager network;
    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    QTemporaryDir root;
    ReleaseDownload::Options options;
    std::vector<ReleaseDownload::Progress> progress;
};

TEST_F(ReleaseDownloadTest, FetchesIntoAPrivateFileOfAFreshPrivateFolder)
{
    server.respond("/r/nivola-2.4.0-linux-x86_64.tar.xz", HttpServer::Response(200, releaseBody));
    const auto result = run("/r/nivola-2.4.0-linux-x86_64.tar.xz");
    ASSERT_FALSE(result.failure);
    const QFileInfo file(result.file);
    EXPECT_EQ(file.fileName(), u"nivola-2.4.0-linux-x86_64.tar.xz"_s);
    EXPECT_TRUE(file.dir().dirName().startsWith(u".download-"_s));
    EXPECT_EQ(QFileInfo(file.path()).path(), root.path());
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(result.file).constData(), &info), 0);
    // The mask drops the file type bits, leaving the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(file.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QFile read(result.file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), releaseBody);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().size, releaseBody.size());
    EXPECT_DOUBLE_EQ(progress.back().done, 1.0);
    EXPECT_TRUE(triesLeft().empty());
    const auto& headers = server.requests().front().headers;
    EXPECT_FALSE(headers.contains("range"));
    EXPECT_FALSE(headers.contains("cookie"));

    // Given only the file's path, it has to take the folder around it away too, as the root is
    // empty afterwards.
    ReleaseDownload::remove(result.file);
    EXPECT_TRUE(leftInRoot().isEmpty());
}

TEST_F(ReleaseDownloadTest, EndsAtOnceOnAnAnswerItCannotUse)
{
    // Qt's own warnings: a refused answer's reply is ended once.
    test::LogCapture qt("default");
    // Half the length of releaseBody, so /large has a good status and fails by its size.
    options.maxBytes = 10;
    server.respond("/missing", HttpServer::Response(404, "gone"));
    // A 206 answers a request for a range, and a first attempt asks for none.
    server.respond("/partial", HttpServer::Response(206, releaseBody, {{"Content-Range", "bytes 0-19/20"}}));
    server.respond("/large", HttpServer::Response(200, releaseBody));
    for (const QByteArray path : {"/missing", "/partial", "/large"}) {
        const std::size_t asked = server.requests().size();
        const auto result = run(path);
        EXPECT_EQ(result.failure, InstallFailure::download) << path.constData();
        EXPECT_TRUE(result.file.isEmpty());
        // One request for each path: these answers are final and are not tried again.
        EXPECT_EQ(server.requests().size(), asked + 1) << path.constData();
        EXPECT_TRUE(leftInRoot().isEmpty()) << path.constData();
    }
    EXPECT_TRUE(triesLeft().empty());

    const auto plain = runUrl(QUrl(u"http://127.0.0.1:%1/missing"_s.arg(server.port())));
    EXPECT_EQ(plain.failure, InstallFailure::download);
    // Still the three from the loop: the plain http address brought no request.
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_TRUE(qt.lines.isEmpty()) << qt.lines.join(u'\n').toStdString();
}

TEST_F(ReleaseDownloadTest, TriesFiveTimesWithTheWaitsBetween)
{
    // Promises 20 bytes, sends 4 and closes, so each attempt breaks off in the middle of the body.
    server.respond("/drops", HttpServer::Response::closing("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n0123"));
    std::vector<double> waited;
    const auto result = run("/drops", &waited);
    EXPECT_EQ(result.failure, InstallFailure::download);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, u"URLError"_s);
    // Every failed attempt is reported, the last one with 0 tries left, but only four waits lie
    // between five attempts.
    EXPECT_EQ(triesLeft(), (std::vector<double>{4, 3, 2, 1, 0}));
    EXPECT_EQ(waited, (std::vector<double>{5, 15, 30, 60}));
    EXPECT_EQ(server.requests().size(), 5u);
    // No validator came, so every attempt started afresh.
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.headers.contains("range"));
    EXPECT_TRUE(leftInRoot().isEmpty());
}

TEST_F(ReleaseDownloadTest, ResumesWhereTheLastAttemptStopped)
{
    // The first answer stops after 8 of 20 bytes and names the validator "r1". The second request
    // has to ask from byte 8 and repeat that validator, and gets the other 12 bytes, 8 to 19.
    // Other ranges get a 400, so a wrong offset cannot pass.
    server.setHandler([](const HttpServer::Request& request) {
        if (request.header("range").isEmpty())
            return HttpServer::Response::closing(
                "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nETag: \"r1\"\r\n\r\n" + releaseBody.left(8));
        if (request.header("range") == "bytes=8-" && request.header("if-range") == "\"r1\"")
            return HttpServer::Response(
                206, releaseBody.mid(8), {{"Content-Range", "bytes 8-19/20"}, {"ETag", "\"r1\""}});
        return HttpServer::Response(400);
    });
    const auto result = run("/resume");
    ASSERT_FALSE(result.failure);
    QFile read(result.file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), releaseBody);
    EXPECT_EQ(triesLeft(), std::vector<double>{4});
    ASSERT_EQ(server.requests().size(), 2u);
    // The fraction never moved back across the attempts.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].done, progress[i - 1].done);
}

TEST_F(ReleaseDownloadTest, AResumedAttemptAnsweredWholeStartsTheFileAgain)
{
    // The four X bytes are not part of releaseBody: if the whole answer were appended to them, the
    // file would hold 24 bytes and the comparison below would fail.
    server.setHandler([](const HttpServer::Request& request) {
        if (request.header("range").isEmpty())
            return HttpServer::Response::closing(
                "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nLast-Modified: Tue, 15 Dec 2026 10:00:00 GMT\r\n\r\nXXXX");
        return HttpServer::Response(200, releaseBody);
    });
    const auto result = run("/changed");
    ASSERT_FALSE(result.failure);
    QFile read(result.file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), releaseBody);
    ASSERT_EQ(server.requests().size(), 2u);
    // Without an ETag the Last-Modified date serves as the validator, sent back exactly as it
    // came.
    EXPECT_EQ(server.requests()[1].header("if-range"), "Tue, 15 Dec 2026 10:00:00 GMT");
}

// An attempt ends after two minutes without a byte, and after an hour in all however slowly the
// bytes keep coming.
TEST_F(ReleaseDownloadTest, AnAttemptEndsAfterTwoMinutesWithoutAByteOrAnHourInAll)
{
    // Without waits there is no further attempt, so the end of the first one is the end of the
    // download.
    options.waits = {};
    // 2^40 is about 1.1 million million, above the length /trickles announces, so the size limit
    // does not end that case.
    options.maxBytes = qint64(1) << 40;
    server.respond("/stalls", HttpServer::Response::hanging("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n0123"));
    server.respond(
        "/trickles", HttpServer::Response::endless("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n"));
    struct Case {
        const char* path;
        double step; // seconds the clock moves at once
        bool bytesEachStep; // some come before each step
        double limit;
    };
    // A fresh Options holds the default time limits, which `options` keeps too, as only other
    // fields of it were changed.
    const ReleaseDownload::Options limits;
    // /stalls moves in single seconds to catch the idle limit closely. /trickles moves 60 seconds
    // at a time, less than the two idle minutes, with bytes before each step, so that only the
    // total limit can end it.
    for (const Case& c :
        {Case{"/stalls", 1, false, limits.idleSeconds}, Case{"/trickles", 60, true, limits.totalSeconds}}) {
        progress.clear();
        std::optional<ReleaseDownload::Result> result;
        ReleaseDownload download(
            network, clock, fixture.events, server.url(QString::fromLatin1(c.path)), root.path(), options,
            [&](ReleaseDownload::Progress p) { progress.push_back(p); },
            [&](const ReleaseDownload::Result& r) { result = r; });
        double elapsed = 0;
        // Twice the limit is the way out if the download does not end by itself.
        while (!result && elapsed < 2 * c.limit) {
            const std::size_t seen = progress.size();
            // /stalls waits here only once, for its first bytes, so that the silence begins before
            // the clock moves.
            if (c.bytesEachStep || seen == 0) {
                ASSERT_TRUE(test::waitUntil([&] { return result || progress.size() > seen; })) << c.path;
            }
            clock.advance(c.step);
            elapsed += c.step;
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->failure, InstallFailure::download) << c.path;
        EXPECT_GE(elapsed, c.limit) << c.path;
        // The end has to come within one step of the limit: with an hour and steps of 60 seconds,
        // at 3600 or later but before 3660.
        EXPECT_LT(elapsed, c.limit + c.step) << c.path;
        EXPECT_TRUE(leftInRoot().isEmpty()) << c.path;
    }
}

} // namespace
} // namespace nivola::updates
