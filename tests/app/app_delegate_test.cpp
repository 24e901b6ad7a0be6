/*
 * Takes an AppDelegate through launch, running and quitting, and judges it by what it leaves
 * behind: usage events, stored settings, files on disk and recorded steps. A test prepares stored
 * values or server addresses first, builds the delegate with make() or makeRecorded(), and calls
 * applicationDidFinishLaunching() where the launch matters. The manual clock moves when a test
 * advances it, so delays are checked on both sides without waiting, while network work runs in
 * real time and is waited for. makeRecorded() hands in desk controllers that write to steps;
 * make() by default leaves the delegate to build its own.
 */
#include "app/layer.h"
#include "delegate_fixtures.h"

#include "app/app_notifications.h"
#include "app/desk_christmas_news.h"
#include "core/machine_identity.h"
#include "friends/friend_request_snowman.h"
#include "friends/friends.h"
#include "friends/question_snowman_panel.h"
#include "network/click_tracking.h"
#include "network/network_fixtures.h"
#include "network/weather_watch.h"
#include "play/player.h"
#include "support/http_server.h"
#include "support/qt_printers.h"
#include "support/test_certificate.h"
#include "support/wait.h"
#include "updates/file_hash.h"
#include "updates/release_fixtures.h"
#include "updates/release_manifest.h"
#include "updates/updates.h"
#include "weather/game_watch.h"
#include "weather/snow_controller.h"
#include "windows/updater_slot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <sys/stat.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

class AppDelegateTest : public test::DelegateTest {
protected:
    AppDelegate& make(QStringList arguments = {}) { return make(std::move(arguments), m_clock); }
    AppDelegate& make(QStringList arguments, Clock& clock, AppDelegate::DeskParts parts = {})
    {
        // Assigning alone would build the new delegate while the old one still lives; the reset
        // keeps two from ever sharing the fixture's files, events and settings.
        m_delegate.reset();
        m_delegate = std::make_unique<AppDelegate>(services(std::move(arguments), clock), std::move(parts));
        return *m_delegate;
    }
    // A delegate whose desk controllers record in `steps`.
    AppDelegate& makeRecorded()
    {
        // make() resets too, but deskParts() is evaluated before its body runs, so the old
        // delegate has to go here, before new recording parts are made.
        m_delegate.reset();
        return make({}, m_clock, deskParts());
    }

    // A new launch of the program: the delegate goes first, then its defaults and events.
    void relaunch()
    {
        m_delegate.reset();
        launch();
    }

    // The program's own steps of the launch taken so far, in their order.
    QStringList made()
    {
        // Each entry is read off a trace the launch leaves. The order is that of the checks below,
        // so a single call tells what has happened so far; when it happened shows only from calls
        // made between other steps.
        QStringList list;
        if (m_crashes && QFile::exists(m_crashes->runningFile()))
            list.append(u"crash bookkeeping"_s);
        if (m_delegate && m_delegate->launched())
            list.append(u"weather"_s);
        if (launchEvent())
            list.append(u"launch event"_s);
        return list;
    }

    // The first launch event's properties, or null when none was recorded. The pointer reaches
    // into the event list, so it is read before anything clears the list or adds to it.
    const QVariantMap* launchEvent()
    {
        for (const auto& event : events().events) {
            if (event.name == u"app opened"_s)
                return &event.properties;
        }
        return nullptr;
    }

    // A member of the derived class, so it is destroyed before the clock, events and other fixture
    // members it works with.
    std::unique_ptr<AppDelegate> m_delegate;
};

// Quietness needs a finished welcome and either a start soon after the system's or the --quiet
// argument; the event reports the login separately.
TEST_F(AppDelegateTest, DecidesAQuietStartOnce)
{
    struct Case {
        const char* start = nullptr;
        bool onboarded = false;
        double uptime = 0;
        QStringList arguments;
        bool quiet = false;
        bool atLogin = false;
    };
    // Uptime alone decides atLogin: 120 s counts as a login, 5000 s does not. So --quiet at 5000 s
    // is quiet but not at login, and the last case is at login yet not quiet, because the
    // unfinished welcome outweighs both signs.
    const Case cases[]{
        {"with the login", true, 120, {}, true, true},
        {"with --quiet long after", true, 5000, {u"nivola"_s, u"--quiet"_s}, true, false},
        {"by hand", true, 5000, {u"nivola"_s}, false, false},
        {"with the login before onboarding", false, 120, {u"--quiet"_s}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_delegate.reset();
        stored().setBoolean("seenWelcome", c.onboarded);
        launch();
        test::ManualClock sinceStart(c.uptime); // the media clock counts from the system's start
        make(c.arguments, sinceStart).applicationDidFinishLaunching();
        EXPECT_EQ(quietStart(), c.quiet);
        const QVariantMap* opened = launchEvent();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->value(u"quiet"_s), c.quiet);
        EXPECT_EQ(opened->value(u"at_login"_s), c.atLogin);
        // Reported as the text yes or no, unlike the two booleans above.
        EXPECT_EQ(opened->value(u"onboarded"_s), c.onboarded ? u"yes"_s : u"no"_s);
        // The delegate was made on sinceStart, which ends with this round of the loop, so the
        // delegate has to go first.
        m_delegate.reset();
    }
}

TEST_F(AppDelegateTest, LaunchesEveryPartInItsOrder)
{
    AppDelegate& delegate = makeRecorded();
    // Set before the launch, so that the program's own steps appear in the list between those the
    // desk controllers record.
    steps.made = [this] { return made(); };
    delegate.applicationDidFinishLaunching();
    // The whole list is compared, so a step that moves, repeats or drops out fails here. The crash
    // bookkeeping comes first, to cover everything after it, and the launch event follows the
    // weather and decorations it describes.
    EXPECT_EQ(steps.list,
        (QStringList{u"crash bookkeeping"_s, u"plant tree"_s, u"weather"_s, u"decorations on"_s, u"launch event"_s,
            u"review snowman"_s}));

    steps.list.clear();
    // One whole interval at a time: the review timer comes due twice, and each time leaves one
    // identical ask.
    m_clock.advance(AppDelegate::reviewInterval);
    m_clock.advance(AppDelegate::reviewInterval);
    EXPECT_EQ(
        steps.list, (QStringList{u"ask for a review: days, strict, 5 s"_s, u"ask for a review: days, strict, 5 s"_s}));

    // The decoration picker's tree brings snow.
    static_cast<test::FakeDecorations&>(delegate.decorations()).plantTree();
    EXPECT_EQ(delegate.settings().shownWeather(), ScreenWeather::snow);
    EXPECT_TRUE(events().names().contains(u"decorate tree"_s));
    m_clock.advance(1.0);

    // Quitting leaves a clean exit behind.
    delegate.applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(m_crashes->runningFile()));
}

// With empty parts the delegate builds its own desk controllers. The run goes through a review
// interval and a tree attempt to quitting, so that they are exercised together and not just
// constructed.
TEST_F(AppDelegateTest, WithNoPartsGivenTheLaunchMakesItsOwn)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(delegate.launched());
    EXPECT_FALSE(delegate.decoratePicker().isOpen());
    EXPECT_FALSE(delegate.decoratePicker().icon().isNull());
    EXPECT_TRUE(QFile::exists(m_crashes->runningFile()));
    m_clock.advance(AppDelegate::reviewInterval);
    delegate.growTree(0); // no snow yet: nothing to grow on
    delegate.applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(m_crashes->runningFile()));
}

TEST_F(AppDelegateTest, DescribesTheLaunchToTheUsageEventsAndTracksClicks)
{
    make().applicationDidFinishLaunching();
    EXPECT_EQ(events().distinctID, machineID());
    EXPECT_TRUE(events().launchProperties.contains(u"install_id"_s));

    QPushButton button(u"Snow"_s);
    button.resize(200, 100);
    button.show();
    // The press below goes to the native window, which exists once the button has been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Sent to the window and not to the widget, so it passes through the application's event
    // delivery, where click tracking can see it; (50, 50) lies inside the 200 by 100 button.
    QTest::mousePress(button.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    // The click is reported after this delay on the test clock, so the event is looked for only
    // once the clock has moved.
    m_clock.advance(ClickTracking::namingDelay);
    ASSERT_TRUE(events().names().contains(u"click"_s));
    EXPECT_EQ(events().events.back().properties.value(u"label"_s), u"Snow"_s);
}

TEST_F(AppDelegateTest, PassesEverySettingsChangeOn)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    // Attached after the launch, so that changes made by the launch itself are not counted.
    QSignalSpy changed(&delegate, &AppDelegate::changed);
    delegate.settings().setLanguage(Language::de);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AppDelegateTest, TheLaunchEventTellsTheChoices)
{
    // Stored before the delegate exists, so the launch event has to describe choices it read back
    // and not defaults.
    stored().setTexts("visitorsAway", {u"yeti"_s, u"elves"_s});
    stored().setBoolean("trainVisits", true);
    stored().setText("weather", u"leaves"_s);
    launch();
    AppDelegate& delegate = makeRecorded(); // four decorations saved
    delegate.launchAtLogin().setLaunchAtLogin(true);
    delegate.applicationDidFinishLaunching();
    const QVariantMap* opened = launchEvent();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->value(u"effect"_s), u"leaves"_s);
    EXPECT_EQ(opened->value(u"shown"_s), u"leaves"_s);
    EXPECT_EQ(opened->value(u"language"_s), u"en"_s);
    EXPECT_EQ(opened->value(u"wind"_s), u"none"_s);
    // Saved as yeti, elves but reported in alphabetical order, so the same choice gives the same
    // value however it was stored.
    EXPECT_EQ(opened->value(u"visitors_away"_s).toStringList(), (QStringList{u"elves"_s, u"yeti"_s}));
    EXPECT_EQ(opened->value(u"launch_at_login"_s), true);
    EXPECT_EQ(opened->value(u"decorations"_s), 4);
    EXPECT_EQ(opened->value(u"behind_windows"_s), true);
    // Pins the full set of properties: one added or dropped has to be changed here too.
    EXPECT_EQ(opened->size(), 22);
}

TEST_F(AppDelegateTest, FinishingOnboardingTurnsLaunchAtLoginOnOnce)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    // Launching with the welcome unfinished leaves autostart alone; the file's presence is what
    // tells whether it is on.
    EXPECT_FALSE(QFile::exists(m_autostart.path()));
    delegate.settings().setSeenWelcome(true);
    EXPECT_TRUE(QFile::exists(m_autostart.path()));

    // Turned off by the user, it stays off at the next launch.
    delegate.launchAtLogin().setLaunchAtLogin(false);
    // The finished welcome stays stored, so the next launch starts with it already done. Turning
    // autostart on belongs to the moment of finishing, and without that rule this launch would
    // undo the user's choice.
    relaunch();
    make().applicationDidFinishLaunching();
    EXPECT_FALSE(QFile::exists(m_autostart.path()));
}

TEST_F(AppDelegateTest, TheNewsComesFiveSecondsAfterALaunchThatBeganWithTheWelcomeDone)
{
    struct Case {
        const char* launch = nullptr;
        bool onboarded = false;
        bool answered = false;
        bool shown = false;
    };
    // The news needs both a welcome finished before this launch and no stored answer for this
    // version; the first and last cases each fail one of the two.
    const Case cases[]{
        {"before the welcome was finished", false, false, false},
        {"after the welcome", true, false, true},
        {"with this version's news answered", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch);
        // The old delegate has to be gone before the stored values change, or it could react to
        // them as settings changes of its own run.
        relaunch();
        stored().setBoolean("seenWelcome", c.onboarded);
        stored().setBoolean(seenNewsKey(), c.answered);
        steps.list.clear();
        AppDelegate& delegate = makeRecorded();
        delegate.applicationDidFinishLaunching();
        // Finishing the welcome in this run does not bring the news over its last page.
        delegate.settings().setSeenWelcome(true);
        // The two advances end just before and just after the delay: with 5 s, the checks fall at
        // 4.9 s and 5.1 s.
        m_clock.advance(AppDelegate::newsDelay - 0.1);
        EXPECT_FALSE(steps.list.contains(u"news shown"_s));
        m_clock.advance(0.2);
        EXPECT_EQ(steps.list.count(u"news shown"_s), c.shown ? 1 : 0);
        EXPECT_EQ(events().names().count(u"whats new shown"_s), c.shown ? 1 : 0);
        // Much later the count is unchanged, so the news is shown once a run and a case without it
        // does not get it late.
        m_clock.advance(AppDelegate::reviewInterval);
        EXPECT_EQ(steps.list.count(u"news shown"_s), c.shown ? 1 : 0);
    }
}

TEST_F(AppDelegateTest, ATreeForTheDecorationsBringsSnowAndWaitsForALedge)
{
    AppDelegate& delegate = makeRecorded();
    // makeRecorded() has just put this world in place; the test decides through it whether there
    // is a ledge for the tree.
    test::FakeSnowWorld& snowWorld = *world;
    delegate.settings().setWeather(ScreenWeather::rain);

    delegate.decorateTree();
    EXPECT_EQ(delegate.settings().weather(), ScreenWeather::snow);
    EXPECT_EQ(events().events.front().name, u"decorate tree"_s);
    // Tells the weather before the tree changed it: rain was on, so this is false although snow is
    // set by now.
    EXPECT_EQ(events().events.front().properties.value(u"snowing"_s), false);
    m_clock.advance(1.0);
    // The checks fall at 0, 0.5 and 1.0 s, which makes three.
    EXPECT_EQ(snowWorld.checks, 3); // at once, then every half second
    snowWorld.ready = true;
    // The world turned ready between two checks; the tree grows at the next one, at 1.5 s.
    m_clock.advance(AppDelegate::treeRetryDelay);
    EXPECT_EQ(steps.list, QStringList{u"tree"_s});

    // Never ready: the seventeenth check gives up.
    events().events.clear();
    // Still true from the first tree, which would let this one grow at once.
    snowWorld.ready = false;
    snowWorld.checks = 0;
    delegate.decorateTree();
    // Checks are numbered from 0 to lastTreeAttempt, so 16 gives seventeen. Half a second apart,
    // the last falls at 8 s, well within these 20 s, and the count shows that none follows it.
    m_clock.advance(20.0);
    EXPECT_EQ(snowWorld.checks, AppDelegate::lastTreeAttempt + 1);
    EXPECT_EQ(events().names().last(), u"decorate tree failed"_s);
    EXPECT_EQ(events().events.back().properties.value(u"shown"_s), u"snow"_s);
}

TEST_F(AppDelegateTest, ATreeWaitsWhileTheGameHoldsTheFocus)
{
    AppDelegate& delegate = makeRecorded();
    // With a ledge ready, the held focus is the one thing left that keeps the tree back.
    world->ready = true;
    m_attention.holdFocus();
    delegate.growTree(0);
    delegate.growTree(0);
    EXPECT_TRUE(steps.list.isEmpty());
    m_attention.releaseFocus();
    // Long enough for two waiting trees to be let out one after the other, so a single one shows
    // that the second ask was merged with the first.
    m_clock.advance(AttentionQueue::firstReleaseDelay + AttentionQueue::releaseInterval);
    EXPECT_EQ(steps.list, QStringList{u"tree"_s}) << "asked twice, grown once";
}

TEST_F(AppDelegateTest, ClosingATitledWindowClosesTheMainWindowsPlace)
{
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    events().enterPlace(u"effects"_s);
    // Marks the main window as open by hand; none is made in this test.
    mainWindowShownAt() = QDateTime::currentDateTime();
    QWidget panel(nullptr, Qt::FramelessWindowHint);
    panel.show();
    panel.hide();
    EXPECT_TRUE(mainWindowShownAt()) << "a frameless panel is no titled window";
    // A QWidget without parent or flags gets an ordinary titled window. Closing it clears the time
    // and moves the place to closed, which hiding the frameless panel did not.
    QWidget window;
    window.show();
    window.close();
    EXPECT_FALSE(mainWindowShownAt());
    EXPECT_EQ(events().currentPlace(), u"closed"_s);
}

TEST_F(AppDelegateTest, AReopenWithNoWindowAsksForTheMainWindow)
{
    AppDelegate& delegate = make();
    QSignalSpy asked(&AppNotifications::shared(), &AppNotifications::openNivola);
    // The argument tells whether a window is visible. The answer is true both times; the signal
    // alone differs, and goes out when there is none.
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(asked.count(), 1);
}

// The name the player saves for online play becomes the friend name; a refresh alone, or a save
// the server refuses, leaves the friend name alone.
TEST_F(AppDelegateTest, ThePlayersSavedNameBecomesTheFriendName)
{
    test::HttpServer server;
    // Carries its own quotes because it is pasted into the JSON reply as it stands. The handler
    // holds this and refuse by reference, so changing them later changes the next reply.
    QByteArray profileName = R"("Old")";
    bool refuse = false;
    server.setHandler([&](const test::HttpServer::Request& request) {
        if (request.path() != "/api/play/profile")
            return test::HttpServer::Response(404);
        if (refuse)
            return test::HttpServer::Response(409, R"({"error":"taken"})");
        return test::HttpServer::Response(200,
            R"({"id":7,"username":)" + profileName
                + R"(,"avatar":3,"points":0,"wins":0,"losses":0,"draws":0,"hidden":[]})");
    });
    // Set before make(), which puts the services together and so fixes the address the delegate
    // talks to.
    m_apiBase = server.base();
    AppDelegate& delegate = make();
    delegate.applicationDidFinishLaunching();
    // The launch itself fetches the profile; waiting for it makes sure that the name Old has
    // really arrived before the next check.
    ASSERT_TRUE(test::waitUntil([&] { return delegate.player().profile().has_value(); }));
    EXPECT_NE(delegate.friends().name(), std::optional(u"Old"_s)) << "a refresh names nobody";

    profileName = R"("Mira")";
    auto saved = delegate.player().saveProfile(u"Mira"_s, std::nullopt, true);
    EXPECT_TRUE(std::holds_alternative<play::SavedProfile>(test::finish(saved)));
    EXPECT_EQ(delegate.friends().name(), std::optional(u"Mira"_s));
    // Stored as well as held in memory, so the name survives a relaunch.
    EXPECT_EQ(stored().text(u"friendName"_s), u"Mira"_s);

    refuse = true;
    auto refused = delegate.player().saveProfile(u"Zed"_s, std::nullopt, false);
    // The 409 reply comes back as NameTaken, and the friend name keeps the last accepted one,
    // Mira.
    EXPECT_TRUE(std::holds_alternative<play::NameTaken>(test::finish(refused)));
    EXPECT_EQ(delegate.friends().name(), std::optional(u"Mira"_s));
}

// A friend request waits while another bubble (here the review snowman) holds the corner and
// comes once it has gone; one left unanswered is asked again the next time the service lists it;
// "Yes" reaches the server.
TEST_F(AppDelegateTest, AFriendRequestWaitsItsTurnAndIsAskedAgainAtTheNextSync)
{
    test::HttpServer server;
    server.setHandler([&server](const test::HttpServer::Request& request) -> test::HttpServer::Response {
        if (request.path() == "/api/friends/answer")
            return {200, R"({"ok":true})"};
        if (request.path() != "/api/friends")
            return {404};
        // The request is open until the server hears its answer.
        const bool answered = std::ranges::any_of(
            server.requests(), [](const auto& each) { return each.path() == "/api/friends/answer"; });
        return {200,
            answered ? R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[]})"
                     : R"({"friends":[],"requests":[{"id":7,"from":"Ana"}],"invitesLeft":5,"deliveries":[]})"};
    });
    m_apiBase = server.base();
    const test::SignedIn signedIn;
    ASSERT_TRUE(signedIn.written());
    AppDelegate& delegate = makeRecorded();
    // The corner is held for as long as this object lives; destroying it is what frees the corner.
    auto reviewUp = std::make_unique<QObject>();
    delegate.attention().holdCorner(reviewUp.get());
    delegate.applicationDidFinishLaunching();
    Friends& friends = delegate.friends();
    // Waits until the sync is over, so that an empty corner below means the request is waiting and
    // not that it has yet to arrive.
    ASSERT_TRUE(test::waitUntil([&] { return friends.syncedAt().has_value() && !friends.syncing(); }));
    ASSERT_EQ(friends.requests().size(), 1u);
    EXPECT_EQ(delegate.questionSnowman().current(), nullptr) << "not while the review snowman is up";

    const auto asking = [&] {
        const friends::QuestionSnowmanPanel* panel = delegate.questionSnowman().current();
        return panel && panel->key() == u"request 7"_s;
    };
    reviewUp.reset();
    // Moves no time but runs what is already due, such as the request's turn now that the corner
    // is free.
    m_clock.advance(0);
    ASSERT_TRUE(asking()) << "it came once the corner was free";
    // The panel's life in three stretches: until the bubble appears, the unanswered wait, and the
    // walk out, with 0.1 s more so that the last one is surely over.
    m_clock.advance(friends::QuestionSnowmanPanel::bubbleDelay);
    m_clock.advance(friends::FriendRequestSnowman::requestWaits);
    m_clock.advance(friends::QuestionSnowmanPanel::walkOut + 0.1);
    ASSERT_EQ(delegate.questionSnowman().current(), nullptr) << "left unanswered";
    // The server has heard no answer, so it lists request 7 again, and the unanswered question
    // must not count as settled.
    auto synced = friends.sync();
    test::finish(synced);
    ASSERT_TRUE(asking()) << "the same list, handed over again";

    // The question can be answered once its bubble is up.
    m_clock.advance(friends::QuestionSnowmanPanel::bubbleDelay);
    delegate.questionSnowman().current()->model().answer(true);
    const auto answered = [&] {
        return std::ranges::find_if(
            server.requests(), [](const auto& each) { return each.path() == "/api/friends/answer"; });
    };
    ASSERT_TRUE(test::waitUntil([&] { return answered() != server.requests().end(); }));
    // Looked up afresh after the wait, since further requests may have been added to the list
    // meanwhile.
    const auto answer = answered();
    EXPECT_TRUE(answer->body.startsWith(R"({"id":7,"accept":true,)"));
    // Having heard the answer, the server lists no requests, and a later sync empties the list
    // here.
    EXPECT_TRUE(test::waitUntil([&] { return friends.requests().empty() && !friends.syncing(); }));
}

// The updater replaces the user's own install under the home folder; a release it staged while
// the program ran goes in as the program quits, and the next start runs it.
TEST_F(AppDelegateTest, TheUpdaterStagesIntoTheUsersInstallAndSwapsItInAtQuit)
{
    QTemporaryDir home;
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The environment belongs to the whole process, so the guard puts HOME back even when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { qputenv("HOME", ownHome); });
    const InstallLayout layout{home.filePath(u".local/opt/nivola"_s)};
    ASSERT_TRUE(QDir().mkpath(layout.releases()));
    ::chmod(QFile::encodeName(layout.root).constData(), 0700);
    const QString old = home.filePath(u"old.tar.xz"_s);
    ASSERT_TRUE(test::writeTarball(old, test::releaseEntries(u"2.3.0"_s)));
    ASSERT_TRUE(std::holds_alternative<StagedRelease>(unpackRelease(old, layout.releases(), u"2.3.0"_s)));
    // A relative target is resolved from the link's own folder, so the link names the release
    // beside it wherever the install lies.
    ASSERT_TRUE(QFile::link(u"releases/2.3.0"_s, layout.current()));

    const test::TestCertificate certificate = test::TestCertificate::make();
    test::HttpServer server{{QHostAddress(QHostAddress::LocalHost), certificate.serverConfiguration()}};
    const QString offered = home.filePath(u"offer.tar.xz"_s);
    // Higher than any version the program would plausibly have, so the offer counts as newer.
    const QString version = u"999.0.0"_s;
    ASSERT_TRUE(test::writeTarball(offered, test::releaseEntries(version)));
    QFile tarball(offered);
    ASSERT_TRUE(tarball.open(QIODevice::ReadOnly));
    server.respond("/r/nivola.tar.xz", {200, tarball.readAll()});
    const test::TestSigningKey ours;
    // Version, hash and file name must match what the server offers, since the signature below is
    // made over this manifest's bytes.
    const ReleaseManifest manifest{version, *sha256OfFile(offered), u"nivola.tar.xz"_s};
    server.respond("/api/app",
        {200,
            QJsonDocument(QJsonObject{{u"latest"_s, version}, {u"minimum"_s, u"1.0.0"_s},
                              {u"url"_s, server.url(u"/r/nivola.tar.xz"_s).toString()}, {u"sha256"_s, manifest.sha256},
                              {u"signature"_s, QString::fromLatin1(ours.sign(manifest.bytes()).toBase64())}})
                .toJson()});
    m_apiBase = server.base();
    m_tls = certificate.trustingConfiguration();
    // Built by hand and not through make(), because the keys and the program path have to be
    // changed before the delegate takes the services.
    AppDelegate::Services given = services({}, m_clock);
    // The public half of the key that signed the offer; with other keys the signature would not
    // verify and nothing would be staged.
    given.updateKeys = SigningKeys::fromBase64({ours.publicBase64()}, {});
    // Makes the delegate take itself for release 2.3.0 of this install, though the running test
    // program lies elsewhere.
    given.updatedProgram = QDir(layout.releases()).filePath(u"2.3.0/bin/nivola"_s);
    m_delegate = std::make_unique<AppDelegate>(std::move(given), deskParts());
    m_delegate->applicationDidFinishLaunching();

    Updates& updates = m_delegate->updates();
    EXPECT_EQ(updates.layout().root, layout.root);
    ASSERT_TRUE(test::waitUntil([&] { return updates.ready().has_value(); }));
    EXPECT_EQ(m_delegate->updaterSlot()->state(), UpdateState::ready);
    EXPECT_EQ(QFileInfo(layout.currentRelease()).fileName(), u"2.3.0"_s) << "nothing goes in while it runs";

    // Quitting is the step that points current at the staged release; until here it was still
    // 2.3.0.
    m_delegate->applicationWillTerminate();
    EXPECT_EQ(QFileInfo(layout.currentRelease()).fileName(), version);
    const auto installed = std::find_if(events().events.begin(), events().events.end(),
        [](const auto& event) { return event.name == u"update installed"_s; });
    ASSERT_NE(installed, events().events.end());
    EXPECT_EQ(installed->properties.value(u"when"_s), u"quit"_s);
    QProcess next;
    // Started through current, as the next launch would be; the packed program prints its version,
    // which proves that the link leads to a release that runs.
    next.start(layout.currentProgram(), {});
    ASSERT_TRUE(next.waitForFinished());
    EXPECT_EQ(next.readAllStandardOutput(), version.toUtf8() + '\n');
}

} // namespace
} // namespace nivola::app
