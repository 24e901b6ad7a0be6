#pragma once

#include "app/app_delegate.h"
#include "app/app_state.h"
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "network/crashes.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/desktop_notifications.h"
#include "platform/xdg_autostart.h"
#include "weather/snowball_feed.h"

#include <QFile>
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

// What the program asks of the later parts behind the delegate's connection points, in order.
// Before each step it records the program's own controllers made since the last one, as
// `made` names them.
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

// The desk snow world and what lives in it, in one object.
class FakeSnowWorld final : public DeskWorld, public FightSender, public Elves, public Train, public TreeGrowing {
public:
    explicit FakeSnowWorld(Steps& steps)
        : m_steps(steps)
    {
    }

    SnowballFeed& feed() override { return m_feed; }
    void setFriends(Friends* given) override
    {
        friends = given;
        m_steps.note(QStringLiteral("snow world"));
    }
    void serveOutbox(Outbox&) override { m_steps.note(QStringLiteral("outbox served")); }
    FightSender* fight() override { return this; }
    Elves* elves() override { return this; }
    Train* train() override { return this; }
    TreeGrowing* trees() override { return this; }
    void sendPlough(bool alongDock) override
    {
        m_steps.note(alongDock ? QStringLiteral("plough along the dock") : QStringLiteral("plough"));
    }
    void sendSanta(bool toDock) override
    {
        m_steps.note(toDock ? QStringLiteral("santa to the dock") : QStringLiteral("santa"));
    }
    void sendYeti() override { m_steps.note(QStringLiteral("yeti")); }
    Train::Summons summonTrain(const std::optional<Friend>& destination) override
    {
        m_steps.note(destination ? QStringLiteral("summon for ") + destination->id : QStringLiteral("summon"));
        return Train::Summons::busy;
    }
    void sendSnowmen() override { m_steps.note(QStringLiteral("queued snowmen")); }
    void sendElves() override { m_steps.note(QStringLiteral("queued elves")); }
    void sendTrain() override { m_steps.note(QStringLiteral("queued train")); }
    void growTree() override { m_steps.note(QStringLiteral("queued tree")); }
    void send() override { m_steps.note(QStringLiteral("fight")); }
    void setSent() override { m_steps.note(QStringLiteral("elves")); }
    void setVisitSent() override { m_steps.note(QStringLiteral("train visit")); }
    bool running() const override
    {
        ++checks;
        return ready;
    }
    bool hasShelves() const override { return ready; }
    void grow() override { m_steps.note(QStringLiteral("tree")); }

    Friends* friends = nullptr;
    bool ready = false; // the trees run and know a shelf
    mutable int checks = 0; // of the trees

private:
    Steps& m_steps;
    SnowballFeed m_feed;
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

class FakeFriends final : public Friends {
public:
    explicit FakeFriends(Steps& steps)
        : m_steps(steps)
    {
    }
    std::vector<FriendRequest> requests() const override { return pending; }
    std::vector<Friend> destinations() const override { return places; }
    std::optional<QString> name() const override { return friendName; }
    void adoptName(const QString& name) override
    {
        friendName = name;
        m_steps.note(QStringLiteral("friend name ") + name);
    }
    QCoro::Task<> answer(int id, bool accept) override
    {
        m_steps.note(QStringLiteral("answer %1 %2").arg(id).arg(accept ? QStringLiteral("yes") : QStringLiteral("no")));
        if (failing)
            throw ServerAPI::Failure(QStringLiteral("offline"));
        co_return;
    }
    void publish(std::vector<FriendRequest> requests)
    {
        pending = std::move(requests);
        Q_EMIT requestsChanged();
    }

    std::vector<FriendRequest> pending;
    std::vector<Friend> places;
    std::optional<QString> friendName;
    bool failing = false;

private:
    Steps& m_steps;
};

class FakeOutbox final : public Outbox { };

class FakeRequestSnowman final : public FriendRequestSnowman {
public:
    explicit FakeRequestSnowman(Steps& steps)
        : m_steps(steps)
    {
    }
    void showRequest(int id, const QString& from, std::function<void(bool)> given) override
    {
        m_steps.note(QStringLiteral("request %1 from %2").arg(id).arg(from));
        answer = std::move(given);
    }
    bool isShown() const override { return false; }

    std::function<void(bool)> answer;

private:
    Steps& m_steps;
};

// A part that only records one step each time the program calls it.
class FakeStep {
public:
    FakeStep(Steps& steps, QString step)
        : m_steps(steps)
        , m_step(std::move(step))
    {
    }

protected:
    void note() { m_steps.note(m_step); }
    void note(const QString& step) { m_steps.note(step); }

private:
    Steps& m_steps;
    QString m_step;
};

class FakeNews final : public ChristmasNews, FakeStep {
public:
    explicit FakeNews(Steps& steps)
        : FakeStep(steps, QStringLiteral("news"))
    {
    }
    void show() override { note(); }
    bool isShown() const override { return false; }
};

class FakeFriendPlay final : public FriendPlay, FakeStep {
public:
    explicit FakeFriendPlay(Steps& steps)
        : FakeStep(steps, QStringLiteral("friend matches"))
    {
    }
    void start(ServerAPI&) override { note(); }
    void playFriend(const Friend& destination) override { note(QStringLiteral("play ") + destination.id); }
    void playStranger() override { note(QStringLiteral("stranger")); }
};

class FakePlayer final : public Player, FakeStep {
public:
    explicit FakePlayer(Steps& steps)
        : FakeStep(steps, QStringLiteral("player"))
    {
    }
    void start(ServerAPI&, std::function<void(const QString&)> given) override
    {
        named = std::move(given);
        note();
    }
    std::function<void(const QString&)> named;
};

class FakeReviewSnowman final : public ReviewSnowman, FakeStep {
public:
    explicit FakeReviewSnowman(Steps& steps)
        : FakeStep(steps, QStringLiteral("review snowman"))
    {
    }
    void setAPI(ServerAPI& given) override { api = &given; }
    void setUserName(std::function<std::optional<QString>()> given) override { userName = std::move(given); }
    void noteLaunch() override { note(); }
    void ask(const QString& reason, bool strict, double delay) override
    {
        note(QStringLiteral("ask for a review: %1%2, %3 s")
                 .arg(reason, strict ? QStringLiteral(", strict") : QString())
                 .arg(delay));
    }
    ServerAPI* api = nullptr;
    std::function<std::optional<QString>()> userName;
};

class FakeWallpapers final : public Wallpapers, FakeStep {
public:
    explicit FakeWallpapers(Steps& steps)
        : FakeStep(steps, QStringLiteral("repair wallpapers"))
    {
    }
    void repair() override { note(); }
};

class FakeWallpaperStore final : public WallpaperStore, FakeStep {
public:
    explicit FakeWallpaperStore(Steps& steps)
        : FakeStep(steps, {})
    {
    }
    void start(bool firstRun) override
    {
        note(firstRun ? QStringLiteral("wallpaper store, first run") : QStringLiteral("wallpaper store"));
    }
};

class FakeUpdates final : public Updates, FakeStep {
public:
    explicit FakeUpdates(Steps& steps)
        : FakeStep(steps, QStringLiteral("updater"))
    {
    }
    void setWindowOpen(std::function<bool()> given) override { windowOpen = std::move(given); }
    void start() override { note(windowOpen ? QStringLiteral("updater") : QStringLiteral("updater without a test")); }
    bool install(const QString& reason) override
    {
        note(QStringLiteral("install update on ") + reason);
        return false;
    }
    std::function<bool()> windowOpen;
};

class FakeGame final : public Glacivar, FakeStep {
public:
    explicit FakeGame(Steps& steps)
        : FakeStep(steps, QStringLiteral("computer"))
    {
    }
    void playComputer() override { note(); }
};

// What the delegate stands on: the test's defaults, events, power source and attention queue,
// a clock, crash bookkeeping in a folder of its own for each run, an autostart folder of the
// test's own, and a web API without a host.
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
        m_requests = std::make_unique<RequestRunner>(RequestRunner::Hosts{}, clock, events());
        m_crashes = std::make_unique<Crashes>(
            m_home.filePath(QStringLiteral("run-%1").arg(++m_runs)), std::nullopt, clock, events());
        return {stored(), m_power, events(), clock, m_autostart, m_attention, *m_requests, *m_crashes, m_notifications,
            std::move(arguments)};
    }

    // Fills every connection point of `delegate` with a part that records in `steps`.
    void connectParts(AppDelegate& delegate)
    {
        delegate.updates = std::make_unique<FakeUpdates>(steps);
        delegate.outbox = std::make_unique<FakeOutbox>();
        delegate.friends = std::make_unique<FakeFriends>(steps);
        delegate.snowballs = std::make_unique<FakeSnowWorld>(steps);
        delegate.decorations = std::make_unique<FakeDecorations>(steps);
        delegate.decoratePicker = std::make_unique<FakeDecoratePicker>();
        delegate.requestSnowman = std::make_unique<FakeRequestSnowman>(steps);
        delegate.news = std::make_unique<FakeNews>(steps);
        delegate.friendPlay = std::make_unique<FakeFriendPlay>(steps);
        delegate.player = std::make_unique<FakePlayer>(steps);
        delegate.reviewSnowman = std::make_unique<FakeReviewSnowman>(steps);
        delegate.wallpapers = std::make_unique<FakeWallpapers>(steps);
        delegate.wallpaperStore = std::make_unique<FakeWallpaperStore>(steps);
        delegate.game = std::make_unique<FakeGame>(steps);
    }

    static FakeSnowWorld& snowWorld(AppDelegate& delegate) { return static_cast<FakeSnowWorld&>(*delegate.snowballs); }
    static FakeFriends& friends(AppDelegate& delegate) { return static_cast<FakeFriends&>(*delegate.friends); }

    QTemporaryDir m_home;
    XdgAutostart m_autostart{m_home.filePath(QStringLiteral("autostart")),
        {QStringLiteral("/usr/bin/nivola"), ProgramPlace::installed}, {QStringLiteral("--quiet")}};
    AttentionQueue m_attention{m_clock};
    RecordedNotifications m_notifications;
    std::unique_ptr<RequestRunner> m_requests;
    std::unique_ptr<Crashes> m_crashes;
    int m_runs = 0;
    Steps steps;
};

} // namespace nivola::test
