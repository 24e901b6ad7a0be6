#pragma once

#include "app/app_delegate.h"
#include "app/app_state.h"
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "core/random_source.h"
#include "fight/snowman_fight.h"
#include "network/account.h"
#include "network/crashes.h"
#include "network/request_runner.h"
#include "platform/coordinate_space.h"
#include "platform/desktop_notifications.h"
#include "platform/null_desktop.h"
#include "platform/xdg_autostart.h"
#include "support/layer.h"
#include "support/manual_compositor.h"
#include "visitors/visitors.h"
#include "weather/snowball_feed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace nivola::test {

// The desktop notifications the program sent, summary first.
class RecordedNotifications final : public DesktopNotifications {
public:
    void notify(const QString& summary, const QString& body) override { sent.append(summary + u'\n' + body); }
    QStringList sent;
};

// This computer signed in to the friends server, as the delegate's account reads it, for as long
// as it lives.
class SignedIn {
public:
    SignedIn()
    {
        QDir().mkpath(QFileInfo(Account::standardPath()).path());
        QFile file(Account::standardPath());
        m_written = file.open(QIODevice::WriteOnly) && file.write(R"({"token":"tok"})") > 0;
    }
    ~SignedIn() { QFile::remove(Account::standardPath()); }
    SignedIn(const SignedIn&) = delete;
    SignedIn& operator=(const SignedIn&) = delete;

    bool written() const { return m_written; }

private:
    bool m_written = false;
};

// What the program asks of the desk's controllers, in order. Before each step it records the
// program's own controllers made since the last one, as `made` names them.
class Steps {
public:
    void note(const QString& step)
    {
        if (made) {
            for (const QString& controller : made()) {
                if (!m_seen.contains(controller)) {
                    m_seen.append(controller);
                    list.append(controller);
                }
            }
        }
        list.append(step);
    }

    std::function<QStringList()> made;
    QStringList list;

private:
    QStringList m_seen;
};

// The desk snow world with its real snowman fight and visitors, whose trees record what they are asked.
class FakeSnowWorld final : public DeskWorld, public TreeGrowing, public DeskTrain {
public:
    FakeSnowWorld(Steps& steps, Defaults& defaults, Clock& clock, UsageEvents& events, AttentionQueue& attention)
        : m_steps(steps)
        , m_fight({
              .feed = m_feed,
              .defaults = defaults,
              .clock = clock,
              .events = events,
              .attention = attention,
              .random = RandomSource::system(),
              .figures = {m_levels, m_compositor, clock},
              .coordinates = [] { return CoordinateSpace::current(); },
          })
        , m_visitors({
              .defaults = defaults,
              .clock = clock,
              .events = events,
              .attention = attention,
              .random = RandomSource::system(),
              .figures = {m_levels, m_compositor, clock},
              .space = m_space,
              .coordinates = [] { return CoordinateSpace::current(); },
              .feed = &m_feed,
          })
    {
    }

    SnowballFeed& feed() override { return m_feed; }
    SnowmanFight& fight() override { return m_fight; }
    SnowploughDrive& plough() override { return m_visitors.plough(); }
    SantaVisit& santa() override { return m_visitors.santa(); }
    YetiVisit& yeti() override { return m_visitors.yeti(); }
    ElvesVisit& elves() override { return m_visitors.elves(); }
    WishTrip& wishes() override { return m_visitors.wishTrip(); }
    TreeGrowing& trees() override { return *this; }
    DeskTrain& train() override { return *this; }
    void sendTrain() override { m_visitors.train().send(); }
    Train::Summons summonTrain() override { return m_visitors.train().summon(); }
    void setFriends(Friends* given) override { friends = given; }
    void serveOutbox(Outbox& /*outbox*/) override { }
    bool running() const override
    {
        ++checks;
        return ready;
    }
    bool hasLedges() const override { return ready; }
    void grow() override { m_steps.note(QStringLiteral("tree")); }

    bool ready = false; // the trees run and know a ledge
    mutable int checks = 0; // of the trees
    Friends* friends = nullptr; // the service the train was given

private:
    Steps& m_steps;
    SnowballFeed m_feed;
    NullWindowLevels m_levels;
    ManualCompositor m_compositor;
    SnowmanFight m_fight;
    CoordinateSpace m_space = CoordinateSpace::current();
    Visitors m_visitors;
};

class FakeDecorations final : public DeskDecorations {
public:
    explicit FakeDecorations(Steps& steps)
        : m_steps(steps)
    {
    }
    void setPlantTree(std::function<void()> given) override
    {
        plantTree = std::move(given);
        m_steps.note(QStringLiteral("plant tree"));
    }
    void setOn(bool on) override { m_steps.note(on ? QStringLiteral("decorations on") : QStringLiteral("off")); }
    int savedCount() const override { return 4; }

    std::function<void()> plantTree;

private:
    Steps& m_steps;
};

class FakeDecoratePicker final : public DecoratePicker {
public:
    bool isOpen() const override { return shown; }
    void open() override { shown = true; }
    void close() override { shown = false; }
    QImage icon() const override { return {}; }

    bool shown = false;
};

class FakeReviewSnowman final : public ReviewPort {
public:
    explicit FakeReviewSnowman(Steps& steps)
        : m_steps(steps)
    {
    }
    void noteLaunch() override { m_steps.note(QStringLiteral("review snowman")); }
    void ask(const QString& reason, bool strict, double delay) override
    {
        m_steps.note(QStringLiteral("ask for a review: %1%2, %3 s")
                         .arg(reason, strict ? QStringLiteral(", strict") : QString())
                         .arg(delay));
    }

private:
    Steps& m_steps;
};

class FakeChristmasNews final : public NewsPort {
public:
    explicit FakeChristmasNews(Steps& steps)
        : m_steps(steps)
    {
    }
    void show() override { m_steps.note(QStringLiteral("news shown")); }

private:
    Steps& m_steps;
};

// What the delegate stands on: the test's defaults, events, power source and attention queue,
// a clock, crash bookkeeping in a folder of its own for each run, an autostart folder of the
// test's own, and a web API without a host unless the test names one in `m_apiBase` (trusted as
// `m_tls` says).
class DelegateTest : public SettingsTest {
protected:
    void SetUp() override
    {
        quietStart() = false;
        mainWindowShownAt().reset();
        launch();
    }

    // Call only while no delegate made from the previous services lives.
    AppDelegate::Services services(QStringList arguments, Clock& clock)
    {
        m_requests
            = std::make_unique<RequestRunner>(RequestRunner::Hosts{m_apiBase, std::nullopt}, clock, events(), m_tls);
        m_crashes = std::make_unique<Crashes>(
            m_home.filePath(QStringLiteral("run-%1").arg(++m_runs)), std::nullopt, clock, events());
        return {stored(), m_power, events(), clock, m_autostart, m_attention, *m_requests, *m_crashes, m_notifications,
            std::move(arguments)};
    }

    // The desk's controllers, each recording in `steps`; the snow world's stays in `world`.
    AppDelegate::DeskParts deskParts()
    {
        auto made = std::make_unique<FakeSnowWorld>(steps, stored(), m_clock, events(), m_attention);
        world = made.get();
        auto asking = std::make_unique<FakeReviewSnowman>(steps);
        review = asking.get();
        return {
            .snowWorld = std::move(made),
            .decorations = std::make_unique<FakeDecorations>(steps),
            .decoratePicker = std::make_unique<FakeDecoratePicker>(),
            .reviewSnowman = std::move(asking),
            .christmasNews = std::make_unique<FakeChristmasNews>(steps),
            .game = {}, // made on the desktop only when the tray opens it
        };
    }

    QTemporaryDir m_home;
    XdgAutostart m_autostart{m_home.filePath(QStringLiteral("autostart")),
        {QStringLiteral("/usr/bin/nivola"), ProgramPlace::installed}, {QStringLiteral("--quiet")}};
    AttentionQueue m_attention{m_clock};
    RecordedNotifications m_notifications;
    QUrl m_apiBase;
    QSslConfiguration m_tls = QSslConfiguration::defaultConfiguration();
    std::unique_ptr<RequestRunner> m_requests;
    std::unique_ptr<Crashes> m_crashes;
    int m_runs = 0;
    Steps steps;
    FakeSnowWorld* world = nullptr; // the last one deskParts() made
    FakeReviewSnowman* review = nullptr; // likewise
};

} // namespace nivola::test
