/*
 * Drives a ScreenSaver on a hand-moved clock and reads back what it did from recorded events,
 * stored defaults and its own getters. Input, session state and the front window are fakes: a test
 * sets them, then advances the clock, and the saver's periodic checks run during that advance,
 * with no real waiting. Tests put values into the defaults, launch a saver from them and often
 * launch again to see what survives. Real windows matter only in the test that counts covered
 * screens, which has to wait for decoding. The last test leaves the saver aside and checks how
 * picture files are read and scaled.
 */
#include "controller_fakes.h"
#include "core/core_fixtures.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "weather/layer.h"

#include "core/app_settings.h"
#include "platform/defaults.h"
#include "platform/frontmost_application.h"
#include "platform/idle_system.h"
#include "platform/null_desktop.h"
#include "weather/saver_picture.h"
#include "weather/screen_saver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// Idle time as the test's input makes it: the seconds since `touch` on the test's clock.
class FakeIdleSystem final : public IdleSystem {
public:
    // Keeps a reference to the clock, so the clock has to outlive this object.
    explicit FakeIdleSystem(const Clock& clock)
        : m_clock(clock)
    {
    }
    // Worked out afresh at each call, so advancing the clock alone makes the user idle: with the
    // last input at 100 and the clock at 400 it gives 300.
    std::optional<double> idleSeconds() override { return m_clock.now() - lastInput; }
    bool displaySleepHeld() override { return held; }
    // Keeps each call rather than the latest value, so a test can tell one call from a repeated
    // one.
    void setAnswering(bool on) override { answering.push_back(on); }
    std::optional<int> displaySleepMinutes() const override { return std::nullopt; }
    bool desktopStartsFirst(int /*minutes*/) const override { return false; }
    std::optional<QStringList> settingsCommand() const override { return std::nullopt; }

    // A key or the pointer, now.
    void touch() { lastInput = m_clock.now(); }

    // Open to the tests, which move it back by 3600 s to make the user long idle without running
    // the clock through an hour of checks.
    double lastInput = 0;
    bool held = false;
    std::vector<bool> answering;

private:
    const Clock& m_clock;
};

// Names a front window by its id and owning process; the other fields keep their defaults.
ActiveApplication application(uint32_t window, int32_t pid)
{
    ActiveApplication front;
    front.window = window;
    front.pid = pid;
    return front;
}

// The order of the fields matters: each is built from ones declared above it, and destruction runs
// the other way.
class ScreenSaverTest : public ::testing::Test {
protected:
    // Input counts as just made when a test begins. Otherwise the idle time would be the clock's
    // whole reading, measured from zero.
    ScreenSaverTest() { m_idle.touch(); }

    // The saver as the program makes it at launch, from what is stored now.
    ScreenSaver& launch()
    {
        // The old saver has to go first. Assigning over it would build the new one while the old
        // still lived on the same services. A reference returned by an earlier launch is dead from
        // here on.
        m_saver.reset();
        m_saver = std::make_unique<ScreenSaver>(ScreenSaver::Services{.defaults = m_defaults,
            .clock = m_clock,
            .events = m_events,
            .settings = m_settings,
            .idle = m_idle,
            .screen = m_screen,
            .frontmost = m_front,
            .compositor = m_compositor,
            .levels = m_levels,
            .desktopImage = {}});
        return *m_saver;
    }

    // The properties of every event named `name`, in order.
    std::vector<QVariantMap> events(const QString& name) const
    {
        // The maps are copied out, so a result stays as it was when later events are recorded.
        std::vector<QVariantMap> found;
        for (const auto& event : m_events.events) {
            if (event.name == name)
                found.push_back(event.properties);
        }
        return found;
    }
    QStringList shownPictures() const
    {
        // Lists the pictures picked at each start, tries included. The event comes with the start
        // and not with the windows, so an entry does not show that the picture was painted.
        QStringList pictures;
        for (const QVariantMap& started : events(u"screen saver started"_s))
            pictures.append(started.value(u"picture"_s).toString());
        return pictures;
    }
    QString lastCloseReason() const
    {
        const auto closed = events(u"screen saver closed"_s);
        // An empty string stands for no close so far, since back() on an empty list is undefined.
        return closed.empty() ? QString() : closed.back().value(u"how"_s).toString();
    }
    int errorsAt(const QString& where) const
    {
        int count = 0;
        // The comparison gives true or false, which adds 1 or 0.
        for (const QVariantMap& error : events(u"error"_s))
            count += error.value(u"where"_s) == where;
        return count;
    }
    // The saver's windows on screen: shown, covering a whole screen.
    static int covers()
    {
        int count = 0;
        // Looks at all top-level windows of the process, so another visible window of exactly a
        // screen's size would be counted too.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            count += window->isVisible() && window->screen() && window->geometry() == window->screen()->geometry();
        return count;
    }

    // Each test gets its own empty folder, so nothing stored by one test reaches another.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    test::TestPowerSource m_power;
    AppSettings m_settings{m_defaults, m_power, m_events};
    FakeIdleSystem m_idle{m_clock};
    test::FakeScreenState m_screen;
    test::FakeFrontmost m_front;
    // The test that covers every screen rests on this false: it expects one snow error per screen
    // and windows that vanish as soon as the saver closes.
    test::ManualCompositor m_compositor{false};
    NullWindowLevels m_levels;
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::unique_ptr<ScreenSaver> m_saver;
};

TEST_F(ScreenSaverTest, WithNothingStoredItIsOffWaitsFiveMinutesShowsTheSnowmanAndSnows)
{
    ScreenSaver& saver = launch();
    EXPECT_FALSE(saver.on());
    EXPECT_EQ(saver.minutes(), 5);
    EXPECT_EQ(saver.picture(), u"snowman"_s);
    EXPECT_FALSE(saver.shuffle());
    EXPECT_TRUE(saver.snowing());
    EXPECT_EQ(saver.nextPicture(), ScreenSaver::pictures().front());
    // Launching reports the stored state exactly once, even when that state is off.
    EXPECT_EQ(m_idle.answering, std::vector{false});

    // Off, it never starts by itself.
    m_clock.advance(3600);
    EXPECT_FALSE(saver.showing());
    saver.setOn(true);
    EXPECT_EQ(m_idle.answering, (std::vector{false, true}));
    // The hour spent switched off still counts as idle time, so the first check after switching on
    // is enough.
    m_clock.advance(ScreenSaver::idleCheckInterval);
    EXPECT_TRUE(saver.showing());
    EXPECT_EQ(shownPictures(), QStringList{u"snowman"_s});
}

TEST_F(ScreenSaverTest, ItStartsAtTheFirstIdleCheckAfterTheChosenMinutesUnlessTheDisplayIsHeldAwake)
{
    m_defaults.setBoolean(u"screenSaver"_s, true);
    ScreenSaver& saver = launch();
    // 299 s idle at the first check, 304 s at the second.
    m_idle.lastInput = m_clock.now() + ScreenSaver::idleCheckInterval - 299;
    // The limit is 300 s and checks come 5 s apart. Idle time is 294 s now, then 299 s, just
    // short, then 304 s, so the start falls on the second check and not on the exact minute.
    m_clock.advance(ScreenSaver::idleCheckInterval);
    EXPECT_FALSE(saver.showing());
    m_clock.advance(ScreenSaver::idleCheckInterval);
    EXPECT_TRUE(saver.showing());
    EXPECT_EQ(events(u"screen saver started"_s).back().value(u"how"_s), u"idle"_s);
    saver.close(u"input"_s);

    // A program keeping the display awake keeps it away for good; a try still shows it.
    m_idle.held = true;
    // The user is idle far beyond the five minutes at each of these checks, so the held display is
    // all that stops a start.
    m_clock.advance(3600);
    EXPECT_FALSE(saver.showing());
    // Asking for it directly skips the check for a held display, which is still set here.
    saver.show(u"try"_s);
    EXPECT_TRUE(saver.showing());
}

TEST_F(ScreenSaverTest, StoredMinutesItDoesNotOfferReadAsFiveAndNeverBringItBackAtOnce)
{
    // Each row stores through a function because the defaults have a separate setter for integers,
    // fractions and texts.
    struct Row {
        const char* stored;
        std::function<void(Defaults&)> store;
        int minutes;
    };
    const QString key = u"screenSaverMinutes"_s;
    // The 64-bit rows catch a value narrowed before its range is checked: cut to 32 bits, 2^32 + 1
    // would become a valid 1, and 2^32 would become 0. The text "10" also reads as five, so texts
    // are not converted.
    const std::vector<Row> rows{
        {"1", [&](Defaults& d) { d.setInteger(key, 1); }, 1},
        {"30", [&](Defaults& d) { d.setInteger(key, 30); }, 30},
        {"0", [&](Defaults& d) { d.setInteger(key, 0); }, 5},
        {"-1", [&](Defaults& d) { d.setInteger(key, -1); }, 5},
        {"31", [&](Defaults& d) { d.setInteger(key, 31); }, 5},
        {"2^32", [&](Defaults& d) { d.setInteger(key, qint64(1) << 32); }, 5},
        {"2^32 + 1", [&](Defaults& d) { d.setInteger(key, (qint64(1) << 32) + 1); }, 5},
        {"the smallest integer", [&](Defaults& d) { d.setInteger(key, std::numeric_limits<qint64>::min()); }, 5},
        {"a fraction", [&](Defaults& d) { d.setReal(key, 0.5); }, 5},
        {"a text", [&](Defaults& d) { d.setText(key, u"10"_s); }, 5},
    };
    m_defaults.setBoolean(u"screenSaver"_s, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        row.store(m_defaults);
        // An hour exceeds even the longest choice, 30 minutes or 1800 s, so each row starts at its
        // first check.
        m_idle.lastInput = m_clock.now() - 3600;
        ScreenSaver& saver = launch();
        EXPECT_EQ(saver.minutes(), row.minutes);
        m_clock.advance(ScreenSaver::idleCheckInterval);
        ASSERT_TRUE(saver.showing());
        // Dismissed, it stays away for at least a minute.
        m_clock.advance(ScreenSaver::inputGrace + 1);
        // The touch comes after the grace period has passed, so it counts as a dismissal, and it
        // also sets the idle time back to zero.
        m_idle.touch();
        m_clock.advance(ScreenSaver::inputCheckInterval);
        ASSERT_FALSE(saver.showing());
        // Had 0 or -1 been used as stored, the limit would be zero or less and a check within
        // these 59 s would bring the saver straight back.
        m_clock.advance(59);
        EXPECT_FALSE(saver.showing());
    }

    // Nor does it take them from anyone else.
    ScreenSaver& saver = launch();
    // Replaces the text left by the last row with the integer 10, which the refused values below
    // must leave alone both in the saver and in the defaults.
    saver.setMinutes(10);
    for (const int minutes : {0, -5, 31}) {
        saver.setMinutes(minutes);
        EXPECT_EQ(saver.minutes(), 10);
        EXPECT_EQ(m_defaults.integer(key), 10);
    }
}

TEST_F(ScreenSaverTest, WhatTheSessionDoesClosesItAndSomeOfItKeepsItAway)
{
    // Calling `set` with true brings on the disturbance and with false ends it. For the session
    // case that is the reverse of the state's own flag, hence the `!on` there.
    struct Case {
        const char* what;
        std::function<void(test::FakeScreenState&, bool)> set;
        QString reason; // of the close
        bool keepsAway;
    };
    const std::vector<Case> cases{
        {"displays asleep", [](test::FakeScreenState& s, bool on) { s.setDisplaysAsleep(on); }, u"screens slept"_s,
            true},
        {"locked", [](test::FakeScreenState& s, bool on) { s.setLocked(on); }, u"locked"_s, true},
        {"desktop saver", [](test::FakeScreenState& s, bool on) { s.setDesktopSaverRunning(on); },
            u"desktop screen saver"_s, true},
        {"another session in front", [](test::FakeScreenState& s, bool on) { s.setSessionActive(!on); },
            u"user switched"_s, false},
    };
    m_defaults.setBoolean(u"screenSaver"_s, true);
    m_defaults.setInteger(u"screenSaverMinutes"_s, 1);
    // Set once and never touched again, so the user stays idle beyond the one-minute limit through
    // all the cases.
    m_idle.lastInput = m_clock.now() - 3600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenSaver& saver = launch();
        m_clock.advance(ScreenSaver::idleCheckInterval);
        ASSERT_TRUE(saver.showing());
        c.set(m_screen, true);
        // The close follows the change itself: the clock has not moved since, so no periodic check
        // was involved.
        EXPECT_FALSE(saver.showing());
        EXPECT_EQ(lastCloseReason(), c.reason);
        // Still idle: the next check starts it again unless the session keeps it away.
        m_clock.advance(ScreenSaver::idleCheckInterval);
        EXPECT_EQ(saver.showing(), !c.keepsAway);
        saver.close(u"input"_s);
        if (!c.keepsAway) {
            // Ends the disturbance so that the next case starts from an undisturbed session.
            c.set(m_screen, false);
            continue;
        }
        // A new instance reads the state as it is.
        launch();
        // The state was set before this instance existed, so it gets no notice of a change and has
        // to ask for the current state.
        m_clock.advance(ScreenSaver::idleCheckInterval);
        // Goes through m_saver because the launch above destroyed the instance that `saver` refers
        // to.
        EXPECT_FALSE(m_saver->showing());
        c.set(m_screen, false);
        m_clock.advance(ScreenSaver::idleCheckInterval);
        EXPECT_TRUE(m_saver->showing());
        m_saver->close(u"input"_s);
    }

    // A game in front keeps it away while the weather pauses for games.
    ScreenSaver& saver = launch();
    m_settings.setWeather(ScreenWeather::snow);
    m_settings.setPauseWhileGaming(true);
    m_settings.setGame(GameFound::steam);
    // The pause needs snow chosen, pausing switched on and a game found. Without this guard, a
    // missing pause would look like a fault of the saver.
    ASSERT_TRUE(m_settings.pausedForGame());
    // Room for a dozen checks, each of which would start the saver if the game did not hold it
    // back.
    m_clock.advance(60);
    EXPECT_FALSE(saver.showing());
    m_settings.setGame(std::nullopt);
    m_clock.advance(ScreenSaver::idleCheckInterval);
    EXPECT_TRUE(saver.showing());
}

TEST_F(ScreenSaverTest, ShuffledStartsTakeThePicturesInTurnAcrossLaunchesAndATryKeepsTheTurn)
{
    // The expected order and the turn arithmetic below hold for exactly four pictures.
    ASSERT_EQ(ScreenSaver::pictures().size(), 4U);
    m_defaults.setBoolean(u"screenSaver"_s, true);
    m_defaults.setBoolean(u"screenSaverShuffle"_s, true);
    // Shuffled, the desktop's picture is not among them.
    m_defaults.setText(u"screenSaverPicture"_s, u"desktop"_s);
    m_idle.lastInput = m_clock.now() - 3600;
    ScreenSaver& saver = launch();
    // Five starts, one more than there are pictures, to see the order wrap round to the first.
    for (int start = 0; start < 5; ++start) {
        m_clock.advance(ScreenSaver::idleCheckInterval);
        ASSERT_TRUE(saver.showing());
        saver.close(u"input"_s);
    }
    EXPECT_EQ(shownPictures(), (QStringList{u"snowman"_s, u"sparkler"_s, u"cottage"_s, u"forest"_s, u"snowman"_s}));
    // The stored turn counts starts and is not cut down to the number of pictures; the picture is
    // the turn modulo four, so the fifth start, at turn 4, took picture 0.
    EXPECT_EQ(m_defaults.integer(u"screenSaverTurn"_s), 5);

    // A try that names its picture leaves the stored turn alone.
    saver.show(u"try"_s, u"forest"_s);
    saver.close(u"input"_s);
    EXPECT_EQ(shownPictures().back(), u"forest"_s);
    EXPECT_EQ(m_defaults.integer(u"screenSaverTurn"_s), 5);

    launch();
    // Turn 5 modulo 4 is 1, the second picture, so the order carries on from the stored turn after
    // a new launch.
    EXPECT_EQ(m_saver->nextPicture()->id, u"sparkler"_s);
    m_clock.advance(ScreenSaver::idleCheckInterval);
    EXPECT_EQ(shownPictures().back(), u"sparkler"_s);

    // A turn stored out of range still picks one of them, and the next start counts on.
    m_saver->close(u"input"_s);
    m_defaults.setInteger(u"screenSaverTurn"_s, -3);
    // The remainder must be made non-negative: -3 modulo 4 is 1, while the C++ % operator gives
    // -3, no valid index. The running saver sees the new value, so the turn is read from the
    // defaults when asked for.
    EXPECT_EQ(m_saver->nextPicture()->id, u"sparkler"_s);
    m_defaults.setInteger(u"screenSaverTurn"_s, std::numeric_limits<qint64>::max());
    m_clock.advance(ScreenSaver::idleCheckInterval);
    ASSERT_TRUE(m_saver->showing());
    // Adding one to the largest 64-bit integer would overflow, which is undefined for signed
    // numbers, so the count begins again at 0.
    EXPECT_EQ(m_defaults.integer(u"screenSaverTurn"_s), 0);
}

TEST_F(ScreenSaverTest, ChosenPicturesAndTheDesktopShowWithoutShuffle)
{
    ScreenSaver& saver = launch();
    const std::vector<std::pair<QString, QString>> cases{
        // chosen, shown
        {u"cottage"_s, u"cottage"_s}, {u"desktop"_s, u"desktop"_s},
        {u"gone"_s, u"snowman"_s}, // no such picture: the first one
    };
    for (const auto& [chosen, shown] : cases) {
        // The choice is used by a show that names no picture, and it takes effect without a new
        // launch.
        saver.setPicture(chosen);
        saver.show(u"try"_s);
        saver.close(u"input"_s);
        EXPECT_EQ(shownPictures().back(), shown) << chosen.toStdString();
    }
    // A picture named in the call wins over the stored choice, which is still the unknown "gone".
    saver.show(u"try"_s, u"desktop"_s);
    EXPECT_EQ(shownPictures().back(), u"desktop"_s);
    // Neither falling back from an unknown name nor showing the desktop is reported as a missing
    // picture.
    EXPECT_EQ(errorsAt(u"screen saver picture missing"_s), 0);
}

TEST_F(ScreenSaverTest, OnlyInputAfterTheFirstSecondClosesItAndTheFrontGoesBack)
{
    // A window of another process, which is what allows the saver to hand the front back to it on
    // closing.
    m_front.front = application(77, 4242);
    ScreenSaver& saver = launch();
    saver.show(u"try"_s);
    ASSERT_TRUE(saver.showing());
    // A try while showing, or switching the saver off, changes nothing.
    saver.show(u"try"_s, u"forest"_s);
    saver.setOn(true);
    saver.setOn(false);
    EXPECT_EQ(events(u"screen saver started"_s).size(), 1U);

    m_clock.advance(0.5);
    m_idle.touch(); // a key 0.5 s in
    m_clock.advance(1.0);
    // The early key is dropped and not just put off: the clock is past the first second now and
    // the saver still shows.
    EXPECT_TRUE(saver.showing());
    m_idle.touch(); // the pointer 1.5 s in
    m_clock.advance(ScreenSaver::inputCheckInterval);
    EXPECT_FALSE(saver.showing());
    const QVariantMap closed = events(u"screen saver closed"_s).back();
    EXPECT_EQ(closed.value(u"how"_s), u"input"_s);
    EXPECT_EQ(closed.value(u"started_by"_s), u"try"_s);
    // Whole seconds only: it was up for a little over 1.5 s, and the fraction is dropped.
    EXPECT_EQ(closed.value(u"seconds"_s).toInt(), 1);
    EXPECT_EQ(m_front.activated, std::vector<uint32_t>{77});

    // The program's own window in front is not given the front back.
    m_front.front = application(78, std::int32_t(QCoreApplication::applicationPid()));
    saver.show(u"try"_s);
    saver.close(u"input"_s);
    // The list still has its one entry from the first close, so the second activated nothing.
    EXPECT_EQ(m_front.activated, std::vector<uint32_t>{77});
}

TEST_F(ScreenSaverTest, ItCoversEveryScreenOnceThePictureIsDecodedAndWithoutSnowSaysSoPerScreen)
{
    ScreenSaver& saver = launch();
    const int screens = int(QGuiApplication::screens().size());
    // A close before the pictures are decoded puts nothing up.
    saver.show(u"try"_s);
    saver.close(u"input"_s);
    // A condition that is never true turns this into a plain wait, so that a decode finishing late
    // has time to put up a window by mistake.
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(covers(), 0);

    saver.show(u"try"_s);
    // Showing returns before the pictures are decoded, so the windows have to be waited for.
    EXPECT_TRUE(test::waitUntil([&] { return covers() == screens; }));
    // The total also covers the start that was closed early, so that one reported no snow error.
    EXPECT_EQ(errorsAt(u"screen saver snow"_s), screens);
    // Without a compositor the windows go at once.
    saver.close(u"input"_s);
    EXPECT_EQ(covers(), 0);

    saver.setSnowing(false);
    saver.show(u"try"_s);
    EXPECT_TRUE(test::waitUntil([&] { return covers() == screens; }));
    // Unchanged from the count above: with snow switched off, this start adds no error.
    EXPECT_EQ(errorsAt(u"screen saver snow"_s), screens);
    saver.close(u"input"_s);
}

TEST(SaverPicture, APictureFillsTheScreenKeepingItsProportionsAndABrokenFileReadsAsNothing)
{
    QTemporaryDir folder;
    // Red on the left half, blue on the right.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // The temporary painter is destroyed at the end of this statement, which finishes the painting
    // before the image is saved.
    QPainter(&halves).fillRect(100, 0, 100, 100, Qt::blue);
    const QString file = folder.filePath(u"halves.png"_s);
    ASSERT_TRUE(halves.save(file));
    EXPECT_TRUE(readablePicture(file));

    // A square screen cuts the sides: half of each colour stays.
    const QImage square = fillingPicture(file, QSize(100, 100));
    // At 200 by 100 the picture already has the right height, so it keeps its scale and loses 50
    // columns on each side. Column 10 then comes from column 60, still red, and column 90 from
    // column 140, blue.
    EXPECT_EQ(square.size(), QSize(100, 100));
    EXPECT_EQ(square.format(), QImage::Format_RGB32);
    EXPECT_EQ(square.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(90, 50), QColor(Qt::blue));
    // A wide screen cuts top and bottom.
    const QImage wide = fillingPicture(file, QSize(800, 200));
    // Width decides here: four times larger gives 800 by 400, of which 200 rows are kept. Both
    // colours still reach the edges, so the sides were not cut.
    EXPECT_EQ(wide.size(), QSize(800, 200));
    EXPECT_EQ(wide.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(790, 190), QColor(Qt::blue));

    const QString broken = folder.filePath(u"broken.jpg"_s);
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
    // Closing writes out the buffered text; before that, the file on disk could still be empty.
    out.close();
    EXPECT_FALSE(readablePicture(broken));
    // A file that cannot be decoded gives a null image, not a blank one of the requested size, so
    // callers can test for it.
    EXPECT_TRUE(fillingPicture(broken, QSize(100, 100)).isNull());
    // A missing file gets the same answer as a broken one, with no separate error.
    EXPECT_FALSE(readablePicture(folder.filePath(u"missing.jpg"_s)));
}

} // namespace
} // namespace nivola::weather
