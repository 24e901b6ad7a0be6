/*
 * Runs the updater as a whole against a local HTTPS server and a real install folder in a
 * temporary home. A check asks the server for the latest release, downloads and proves the tarball
 * and stages it beside the running one; installing then points the `current` link at it and
 * relaunches. Time, idleness, screen signals, relaunching and quitting are replaced by values and
 * recorders the fixture holds, so a test can decide when an install may happen and see that it
 * did. Outcomes are read from the updater's state, the recorded events and what is left on disk.
 */
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "platform/screen_state.h"
#include "release_fixtures.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/test_certificate.h"
#include "support/wait.h"
#include "updates/file_hash.h"
#include "updates/release_manifest.h"
#include "updates/updates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <sys/stat.h>

namespace nivola::updates {
namespace {

using namespace Qt::StringLiterals;
using test::HttpServer;

// Reports an awake, unlocked screen throughout. Tests emit its signals by hand, so what the
// updater learns of a change comes from the signal's argument, not from these getters.
class TestScreen final : public ScreenState {
public:
    bool screenAwake() const override { return true; }
    bool locked() const override { return false; }
    bool sessionActive() const override { return true; }
    bool desktopSaverRunning() const override { return false; }
    bool displaysAsleep() const override { return false; }
};

// Used both to serve the tarball and to build the "url" of the reply, so the two cannot drift
// apart.
const QByteArray tarballPath = "/r/nivola-2.4.0-linux-x86_64.tar.xz";

// Builds an installed 2.3.0 with a signed 2.4.0 on offer. A test changes the offer or the services
// before it creates its Updates, which must not outlive the fixture because the callbacks point
// into it.
class UpdatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.root = home.filePath(u".local/opt/nivola"_s);
        ASSERT_TRUE(QDir().mkpath(layout.root));
        ::chmod(QFile::encodeName(layout.root).constData(), 0700);
        const QString tarball = home.filePath(u"old.tar.xz"_s);
        ASSERT_TRUE(test::writeTarball(tarball, test::releaseEntries(u"2.3.0"_s)));
        // The installed release is laid out by the same unpacking as an update, so its files and
        // modes match a real one.
        ASSERT_TRUE(std::holds_alternative<StagedRelease>(unpackRelease(tarball, layout.releases(), u"2.3.0"_s)));
        QFile::remove(tarball);
        // The target is relative, so it is resolved from the folder that holds the link, the
        // install root.
        ASSERT_TRUE(QFile::link(u"releases/2.3.0"_s, layout.current()));
        offer(test::releaseEntries(u"2.4.0"_s));
    }

    // The server offers a release of `entries`, signed by `signer` unless told otherwise.
    void offer(const std::vector<test::TarEntry>& entries, const test::TestSigningKey* signer = nullptr,
        const std::function<void(QJsonObject&)>& change = {})
    {
        // Written in the home folder, outside the install root, so it does not appear in
        // rootEntries() or releases().
        const QString file = home.filePath(u"offer.tar.xz"_s);
        ASSERT_TRUE(test::writeTarball(file, entries));
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray bytes = read.readAll();
        server.respond(tarballPath, HttpServer::Response(200, bytes));
        // The sum belongs to the tarball just written, bad entries included. A case with a
        // forbidden entry therefore passes the sum and the signature and is stopped at unpacking.
        const ReleaseManifest manifest{u"2.4.0"_s, *sha256OfFile(file), u"nivola-2.4.0-linux-x86_64.tar.xz"_s};
        QJsonObject reply{{u"latest"_s, u"2.4.0"_s}, {u"minimum"_s, u"2.0.0"_s},
            {u"url"_s, server.url(QString::fromLatin1(tarballPath)).toString()}, {u"sha256"_s, manifest.sha256},
            {u"signature"_s, QString::fromLatin1((signer ? signer : &ours)->sign(manifest.bytes()).toBase64())}};
        // Runs after signing, so a changed field no longer fits the signature.
        if (change)
            change(reply);
        server.respond("/api/app", HttpServer::Response(200, QJsonDocument(reply).toJson()));
    }

    Updates::Services services()
    {
        // Filled by position, so a field added in the middle shifts all that follow. The program
        // path lies inside releases/2.3.0, which is what makes this copy one that may update
        // itself. 4242 stands for this process and comes back in the relaunch.
        Updates::Services made{clock, fixture.events, runner, server.base(), network,
            SigningKeys::fromBase64({ours.publicBase64()}, {retired.publicBase64()}), layout,
            QDir(layout.releases()).filePath(u"2.3.0/bin/nivola"_s), 4242, u"2.3.0"_s, u"230"_s, {}, nullptr, {}, {},
            {}, {}};
        // Reads the member at each call, so a test can change `idle` after the updater exists.
        made.idleSeconds = [this] { return idle; };
        made.screen = &screen;
        // The tarball comes from the same HTTPS server, so the download needs the test certificate
        // trusted just as the runner does.
        made.download.tls = certificate.trustingConfiguration();
        made.packaged = [](const QString&) { return false; };
        // Notes the call instead of starting a program; returning true reports that the relaunch
        // worked.
        made.relaunch = [this](const QString& program, qint64 pid) {
            relaunched.emplace_back(program, pid);
            return true;
        };
        made.quit = [this] { ++quits; };
        return made;
    }

    // Checks once and runs until the check, the download and the staging are over.
    void checkAndWait(Updates& updates)
    {
        // The task is not awaited here. The loop below watches working() instead, which also
        // covers the download and the staging that follow the check.
        updates.check();
        ASSERT_TRUE(test::waitUntil([&] { return !updates.working(); }));
    }

    std::vector<QString> eventNames() const
    {
        std::vector<QString> names;
        // An error report is listed under its "where", since all of them share the name "error".
        for (const auto& event : fixture.events.events())
            names.push_back(event.name == u"error"_s ? event.properties.value(u"where"_s).toString() : event.name);
        return names;
    }

    // The last event of `name` (for an error report: of its "where").
    QVariantMap event(const QString& name) const
    {
        // Keeps a local list so that both ends of the loop belong to the same one. Walking it
        // backwards finds the newest match first, which matters when a test runs several cases.
        const auto events = fixture.events.events();
        for (auto e = events.rbegin(); e != events.rend(); ++e) {
            if (e->name == name || (e->name == u"error"_s && e->properties.value(u"where"_s) == name))
                return e->properties;
        }
        // No such event: looking up a property in the empty map gives an invalid value, so the
        // caller's comparison fails without a crash.
        return {};
    }

    QStringList releases() const
    {
        // Sorted by name for exact comparison. Hidden entries count too, so an unfinished staging
        // folder under a dot name would show.
        return QDir(layout.releases()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    QStringList rootEntries() const
    {
        return QDir(layout.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir home;
    InstallLayout layout;
    // Made before the server and the runner, which both take their TLS settings from it. Clock and
    // events likewise precede the runner, which uses them.
    test::TestCertificate certificate = test::TestCertificate::make();
    HttpServer server{HttpServer::Options{QHostAddress(QHostAddress::LocalHost), certificate.serverConfiguration()}};
    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    RequestRunner runner{
        RequestRunner::Hosts{server.base(), std::nullopt}, clock, fixture.events, certificate.trustingConfiguration()};
    QNetworkAccessManager network;
    test::TestSigningKey ours;
    test::TestSigningKey retired;
    test::TestSigningKey stranger;
    TestScreen screen;
    // Seconds since the user last did something; 0 means active, so nothing installs by itself
    // until a test raises it.
    std::optional<double> idle = 0.0;
    std::vector<std::pair<QString, qint64>> relaunched;
    int quits = 0;
};

TEST_F(UpdatesTest, FindsStagesAndInstallsANewerRelease)
{
    Updates updates(services());
    checkAndWait(updates);
    EXPECT_EQ(updates.state(), Updates::State::ready);
    EXPECT_EQ(updates.ready(), u"2.4.0"_s);
    // The whole list is compared, so an unexpected error report would fail here as well.
    EXPECT_EQ(eventNames(), (std::vector<QString>{u"update found"_s, u"update ready"_s}));
    EXPECT_EQ(event(u"update found"_s).value(u"from"_s), u"2.3.0"_s);
    EXPECT_EQ(releases(), (QStringList{u"2.3.0"_s, u"2.4.0"_s}));
    // The tarball went once unpacked, before anything was installed.
    EXPECT_EQ(rootEntries(), (QStringList{u"current"_s, u"releases"_s}));
    EXPECT_TRUE(relaunched.empty()); // the user was not idle

    // While one is ready, checks ask nothing.
    const std::size_t asked = server.requests().size();
    // The release already staged is kept, and the check ends without a request.
    checkAndWait(updates);
    EXPECT_EQ(server.requests().size(), asked);

    EXPECT_TRUE(updates.install(u"quit"_s));
    EXPECT_EQ(event(u"update installed"_s).value(u"when"_s), u"quit"_s);
    // Once installed, nothing is ready any more, so a second install has nothing to do.
    EXPECT_FALSE(updates.install(u"now"_s));

    // The next start runs the new release.
    QProcess next;
    // Goes through the `current` link. The program prints its version, so the output proves that
    // the link leads to the new release.
    next.start(layout.currentProgram(), {});
    ASSERT_TRUE(next.waitForFinished());
    EXPECT_EQ(next.readAllStandardOutput(), "2.4.0\n");
}

// Each case serves a release with one thing wrong and expects the old one untouched, nothing
// staged and nothing relaunched.
TEST_F(UpdatesTest, AReleaseThatIsNotProvedLeavesNothingBehind)
{
    std::vector<test::TarEntry> climbing = test::releaseEntries(u"2.4.0"_s);
    climbing.push_back({u"../../evil"_s, "x", test::TarEntry::Kind::file, 0644, {}});
    std::vector<test::TarEntry> linked = test::releaseEntries(u"2.4.0"_s);
    linked.push_back({u"bin/sh"_s, {}, test::TarEntry::Kind::symlink, 0777, u"/bin/sh"_s});
    std::vector<test::TarEntry> device = test::releaseEntries(u"2.4.0"_s);
    device.push_back({u"dev/mem"_s, {}, test::TarEntry::Kind::device, 0666, {}});
    const auto normal = test::releaseEntries(u"2.4.0"_s);
    struct Case {
        const char* name;
        std::vector<test::TarEntry> entries;
        const test::TestSigningKey* signer;
        std::function<void(QJsonObject&)> change;
        const char* reason;
        // Most refusals show to the user as a failed download; a revoked key is the one with a
        // problem of its own.
        Updates::Problem problem = Updates::Problem::download;
    };
    // In "other sum" the changed sum breaks the signature as well, yet the reason is "unverified":
    // the sum is judged before the signature. The last three are properly signed and fall at
    // unpacking, which gives "not_ours".
    const Case cases[] = {
        {"no sum", normal, nullptr, [](QJsonObject& r) { r.remove(u"sha256"_s); }, "unverified"},
        {"null sum", normal, nullptr, [](QJsonObject& r) { r[u"sha256"_s] = QJsonValue::Null; }, "unverified"},
        {"other sum", normal, nullptr, [](QJsonObject& r) { r[u"sha256"_s] = QString(64, u'a'); }, "unverified"},
        {"no signature", normal, nullptr, [](QJsonObject& r) { r.remove(u"signature"_s); }, "not_ours"},
        {"foreign signature", normal, &stranger, {}, "not_ours"},
        {"revoked signature", normal, &retired, {}, "revoked", Updates::Problem::revoked},
        {"climbing path", climbing, nullptr, {}, "not_ours"},
        {"link", linked, nullptr, {}, "not_ours"},
        {"device", device, nullptr, {}, "not_ours"},
    };
    for (const Case& c : cases) {
        offer(c.entries, c.signer, c.change);
        Updates updates(services());
        // Two hours is well past the hour that triggers an install, so an empty `relaunched` comes
        // from the refusal and not from an active user. The services made above read this value
        // when they need it.
        idle = 7200.0;
        checkAndWait(updates);
        EXPECT_EQ(updates.state(), Updates::State::failed) << c.name;
        EXPECT_EQ(updates.problem(), c.problem) << c.name;
        EXPECT_EQ(event(u"update failed"_s).value(u"reason"_s), QString::fromLatin1(c.reason)) << c.name;
        // A refusal leaves two traces: the "update failed" event with its reason, and an error
        // report naming the version.
        EXPECT_EQ(event(u"update download"_s).value(u"version"_s), u"2.4.0"_s) << c.name;
        EXPECT_FALSE(updates.ready()) << c.name;
        EXPECT_EQ(releases(), QStringList{u"2.3.0"_s}) << c.name;
        EXPECT_EQ(rootEntries(), (QStringList{u"current"_s, u"releases"_s})) << c.name;
        EXPECT_TRUE(relaunched.empty()) << c.name;
    }
}

TEST_F(UpdatesTest, RepliesThatCannotBeUsedFailAsOffline)
{
    struct Case {
        const char* name = "";
        HttpServer::Response reply;
        Updates::State state = Updates::State::idle;
        // Properties left out here are not compared, so an empty map asks for none in particular.
        QVariantMap report; // expected properties of "update check"
    };
    const QByteArray older = R"({"latest":"2.3.0.9","minimum":"1","url":"https://x.invalid/a.tar.xz"})";
    // A reply without "minimum" is refused even though it names a newer release, and a tarball
    // address has to be https.
    const Case cases[] = {
        {"server error", HttpServer::Response(500, "oops"), Updates::State::failed, {{u"status"_s, 500}}},
        {"html", HttpServer::Response(200, "<html></html>"), Updates::State::failed, {}},
        {"no minimum", HttpServer::Response(200, R"({"latest":"2.4.0","url":"https://x.invalid/a.tar.xz"})"),
            Updates::State::failed, {}},
        {"plain http", HttpServer::Response(200, R"({"latest":"2.4.0","minimum":"1","url":"http://x.invalid/a"})"),
            Updates::State::failed, {{u"reason"_s, u"bad url"_s}}},
        {"only a fourth piece newer", HttpServer::Response(200, older), Updates::State::upToDate, {}},
    };
    for (const Case& c : cases) {
        server.respond("/api/app", c.reply);
        Updates updates(services());
        checkAndWait(updates);
        EXPECT_EQ(updates.state(), c.state) << c.name;
        if (c.state == Updates::State::failed) {
            EXPECT_EQ(updates.problem(), Updates::Problem::offline) << c.name;
            const QVariantMap report = event(u"update check"_s);
            for (auto it = c.report.begin(); it != c.report.end(); ++it)
                EXPECT_EQ(report.value(it.key()), it.value()) << c.name;
        }
        EXPECT_EQ(releases(), QStringList{u"2.3.0"_s}) << c.name;
    }
}

TEST_F(UpdatesTest, AsksNothingWithoutKeysForAPackageOrFromElsewhere)
{
    {
        // Without a key nothing could be proved: nothing is asked, the log says so once, and a
        // check the user asked for shows that this copy does not update itself.
        test::LogCapture log("nivola.updates");
        // Each block starts from fresh services and spoils one of them. The first three together
        // must leave the server without a single request.
        Updates::Services noKeys = services();
        noKeys.keys = {};
        Updates updates(noKeys);
        checkAndWait(updates);
        // The second check shows that the log line is not repeated.
        checkAndWait(updates);
        EXPECT_EQ(updates.state(), Updates::State::failed);
        EXPECT_EQ(updates.problem(), Updates::Problem::notInApplications);
        EXPECT_EQ(log.lines.size(), 1) << log.lines.join(u'\n').toStdString();
        EXPECT_TRUE(fixture.events.events().empty()) << "no error report leaves either";
    }
    {
        // The package comes first, in every build; dpkg-query is asked once, off the GUI thread.
        for (const bool keys : {true, false}) {
            // Atomic because `packaged` is called on another thread while the test thread reads
            // the results.
            std::atomic<int> asked = 0;
            std::atomic<bool> onGuiThread = false;
            Updates::Services owned = services();
            if (!keys)
                owned.keys = {};
            owned.packaged = [&](const QString&) {
                ++asked;
                onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                return true;
            };
            Updates updates(owned);
            checkAndWait(updates);
            checkAndWait(updates);
            EXPECT_EQ(updates.state(), Updates::State::failed) << keys;
            EXPECT_EQ(updates.problem(), Updates::Problem::packaged) << keys;
            // Two checks, one question: the answer is kept for the life of the updater.
            EXPECT_EQ(asked, 1) << keys;
            EXPECT_FALSE(onGuiThread) << keys;
        }
    }
    EXPECT_TRUE(server.requests().empty());
    {
        // An updater destroyed while dpkg-query is still out ends its check; the late answer
        // reaches nothing.
        const auto answer = std::make_shared<std::latch>(1);
        // The lambda holds the latch by shared pointer, so the waiting thread still has it if this
        // block ends first.
        Updates::Services slow = services();
        slow.packaged = [answer](const QString&) {
            answer->wait();
            return false;
        };
        auto updates = std::make_unique<Updates>(slow);
        const QCoro::Task<> check = updates->check();
        // The check cannot finish yet, as the package question is blocked on the latch.
        EXPECT_FALSE(check.isReady());
        updates.reset();
        // Destroying the updater ends the task at once; it does not wait for the blocked thread.
        EXPECT_TRUE(check.isReady());
        // Releases the thread after the updater is gone. Processing events then gives a late
        // answer the chance to arrive, which must do no harm.
        answer->count_down();
        QCoreApplication::processEvents();
    }
    {
        Updates::Services elsewhere = services();
        // Lies outside the install root, so replacing the `current` link would not change the copy
        // that is running.
        elsewhere.program = home.filePath(u"Downloads/nivola/bin/nivola"_s);
        Updates updates(elsewhere);
        checkAndWait(updates);
        EXPECT_EQ(updates.state(), Updates::State::failed);
        EXPECT_EQ(updates.problem(), Updates::Problem::notInApplications);
        // The report names just the folder that holds the program, not the full path, which would
        // contain the user's home.
        EXPECT_EQ(event(u"update"_s).value(u"folder"_s), u"bin"_s);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdatesTest, TwoQuickChecksMakeOneRequest)
{
    Updates updates(services());
    updates.check();
    // Comes while the first check is still working, so it has to join or skip, not ask again.
    updates.check();
    ASSERT_TRUE(test::waitUntil([&] { return !updates.working(); }));
    std::size_t asked = 0;
    // The tarball is fetched from the same server, so requests are counted by path. The comparison
    // adds 1 or 0.
    for (const auto& request : server.requests())
        asked += request.path() == "/api/app";
    EXPECT_EQ(asked, 1u);
}

// Three things can start an install by themselves: a locked screen, sleeping displays and an hour
// of idleness. An open window holds back all three.
TEST_F(UpdatesTest, InstallsWhenAwayOrIdleOnlyWithNoWindowOpen)
{
    Updates updates(services());
    bool windowOpen = true;
    // Asked anew each time, so changing the variable below is enough to close the window.
    updates.windowOpen = [&] { return windowOpen; };
    updates.start();
    ASSERT_TRUE(test::waitUntil([&] { return !updates.working(); }));
    ASSERT_EQ(updates.state(), Updates::State::ready);

    idle = 3600.0;
    // Lets the periodic idle check come due once; with an hour idle, the open window is what stops
    // it.
    clock.advance(Updates::idleCheckSeconds);
    Q_EMIT screen.lockedChanged(true);
    Q_EMIT screen.displaysAsleepChanged(true);
    EXPECT_TRUE(relaunched.empty()) << "a window is open";

    windowOpen = false;
    // One second short of the hour, so the next idle check still declines.
    idle = 3599.0;
    clock.advance(Updates::idleCheckSeconds);
    EXPECT_TRUE(relaunched.empty()) << "not idle long enough";

    // Locking installs without regard to idle time, which is still 3599 here.
    Q_EMIT screen.lockedChanged(true);
    ASSERT_EQ(relaunched.size(), 1u);
    // The relaunch gets the path through the `current` link, not one inside releases/2.3.0, and
    // the ID of the process it takes over from.
    EXPECT_EQ(relaunched.front(), std::make_pair(layout.currentProgram(), qint64(4242)));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(event(u"update installed"_s).value(u"when"_s), u"away"_s);
    // Both sides are canonical paths, so a temporary folder that itself lies behind a link does
    // not upset the comparison.
    EXPECT_EQ(layout.currentRelease(), QFileInfo(QDir(layout.releases()).filePath(u"2.4.0"_s)).canonicalFilePath());
}

TEST_F(UpdatesTest, DisplaysGoingToSleepInstallWithNoWindowOpen)
{
    Updates updates(services());
    updates.start();
    ASSERT_TRUE(test::waitUntil([&] { return updates.state() == Updates::State::ready; }));
    // The signal fires for both directions; only its true value means the user has left.
    Q_EMIT screen.displaysAsleepChanged(false);
    EXPECT_TRUE(relaunched.empty()) << "waking does not install";
    Q_EMIT screen.displaysAsleepChanged(true);
    ASSERT_EQ(relaunched.size(), 1u);
    EXPECT_EQ(event(u"update installed"_s).value(u"when"_s), u"away"_s);
    EXPECT_EQ(layout.currentRelease(), QFileInfo(QDir(layout.releases()).filePath(u"2.4.0"_s)).canonicalFilePath());
}

TEST_F(UpdatesTest, AnIdleHourInstallsAtOnce)
{
    // Set before the check, so the install follows straight after staging, with no clock step or
    // screen signal.
    idle = 3600.0;
    Updates updates(services());
    checkAndWait(updates);
    ASSERT_EQ(relaunched.size(), 1u);
    EXPECT_EQ(event(u"update installed"_s).value(u"when"_s), u"idle"_s);
}

TEST_F(UpdatesTest, AFailedInstallStopsFurtherChecks)
{
    Updates updates(services());
    checkAndWait(updates);
    ASSERT_TRUE(QFile::remove(layout.current()));
    // Puts a folder with something in it where the link belongs, so the new link cannot take its
    // place. Unlike a withdrawn permission, this also stops a test run as root.
    ASSERT_TRUE(QDir().mkpath(QDir(layout.current()).filePath(u"x"_s)));
    EXPECT_FALSE(updates.install(u"now"_s));
    EXPECT_EQ(updates.state(), Updates::State::failed);
    EXPECT_EQ(updates.problem(), Updates::Problem::install);
    // The user sees an install problem, while the event carries the narrower reason "replace".
    EXPECT_EQ(event(u"update failed"_s).value(u"reason"_s), u"replace"_s);
    const std::size_t asked = server.requests().size();
    checkAndWait(updates);
    // The failure stays for the life of this updater: a further check sends no request, so the
    // same release is not fetched again just to fail at the same step.
    EXPECT_EQ(server.requests().size(), asked);
}

} // namespace
} // namespace nivola::updates
