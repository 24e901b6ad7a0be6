/*
 * Decides when the screen saver starts and ends, and carries one showing from picture choice to
 * fade out. A repeating timer compares the idle time with the chosen minutes; `show` then picks a
 * picture, marks the showing as begun and sends the decoding to a worker, whose result returns to
 * `putUp`, where the windows are made. A second timer watches for input, and system changes such
 * as a lock or a new screen end the showing through the same `close`. Each showing has a number,
 * so that a late decode cannot open windows for one that has ended.
 */
#include "weather/screen_saver.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/defaults.h"
#include "platform/frontmost_application.h"
#include "platform/idle_system.h"
#include "platform/screen_cover.h"
#include "platform/screen_state.h"
#include "weather/layer.h"
#include "weather/saver_covers.h"
#include "weather/saver_picture.h"
#include "weather/saver_snow.h"
#include "weather/saver_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

// Resources of a static library are registered by hand, from the global namespace.
static void registerSaverResources()
{
    Q_INIT_RESOURCE(saver);
}

namespace nivola::weather {

using namespace Qt::StringLiterals;

namespace {

const QString onKey = u"screenSaver"_s;
const QString minutesKey = u"screenSaverMinutes"_s;
const QString pictureKey = u"screenSaverPicture"_s;
const QString shuffleKey = u"screenSaverShuffle"_s;
const QString snowKey = u"screenSaverSnow"_s;
const QString turnKey = u"screenSaverTurn"_s;
// Stands in place of a listed picture's id and means the desktop's own background.
const QString desktopPicture = u"desktop"_s;

bool takenMinutes(qint64 minutes)
{
    return minutes >= ScreenSaver::fewestMinutes && minutes <= ScreenSaver::mostMinutes;
}

} // namespace

// Settings are read straight into the members, not through the setters, so loading them writes
// nothing back, reports no event and emits no signal.
ScreenSaver::ScreenSaver(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    Defaults& defaults = m_services.defaults;
    m_on = defaults.boolean(onKey).value_or(false);
    // Fewer than one minute would bring it back a few seconds after every dismissal.
    const qint64 minutes = defaults.integer(minutesKey).value_or(defaultMinutes);
    // A stored value out of range gives way to the default; it is not moved to the nearest limit.
    m_minutes = takenMinutes(minutes) ? int(minutes) : defaultMinutes;
    m_picture = defaults.text(pictureKey).value_or(u"snowman"_s);
    m_shuffle = defaults.boolean(shuffleKey).value_or(false);
    m_snowing = defaults.boolean(snowKey).value_or(true);
    m_shownAt = m_services.clock.now();

    // The present state is read as well as watched: a screen locked before this object existed
    // must hold back the idle check too.
    ScreenState& screen = m_services.screen;
    m_screensAsleep = screen.displaysAsleep();
    m_locked = screen.locked();
    m_desktopSaverRunning = screen.desktopSaverRunning();
    watchSystem();
    m_services.idle.setAnswering(m_on);
    armIdleCheck();
}

ScreenSaver::~ScreenSaver()
{
    // Decoding jobs keep a pointer to this object and post their result to it, so it must outlive
    // them.
    m_decoder.waitForDone();
}

const std::vector<ScreenSaver::Picture>& ScreenSaver::pictures()
{
    // Built once, on first use. A picture whose resource is absent is left out, so the list can be
    // shorter than the ids below, or empty.
    static const std::vector<Picture> list = [] {
        registerSaverResources();
        std::vector<Picture> found;
        for (const char* id : {"snowman", "sparkler", "cottage", "forest"}) {
            const QString file = u":/saver/screensaver-%1.jpg"_s.arg(QLatin1StringView(id));
            if (QFile::exists(file))
                found.push_back({QString::fromLatin1(id), file});
        }
        return found;
    }();
    return list;
}

void ScreenSaver::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_services.defaults.setBoolean(onKey, on);
    m_services.events.trackToggle(u"screen saver"_s, on, {{u"minutes"_s, m_minutes}});
    m_services.idle.setAnswering(on);
    armIdleCheck();
    Q_EMIT onChanged(on);
}

void ScreenSaver::setMinutes(int minutes)
{
    // A value out of range is ignored without a signal. The idle timer needs no restart after a
    // change, since each check reads `m_minutes` afresh.
    if (minutes == m_minutes || !takenMinutes(minutes))
        return;
    m_minutes = minutes;
    m_services.defaults.setInteger(minutesKey, minutes);
    m_services.events.capture(u"screen saver time picked"_s, {{u"minutes"_s, minutes}});
    Q_EMIT minutesChanged(minutes);
}

// The id is stored unchecked; one that is not in the list leads to the first listed picture in
// `nextPicture`.
void ScreenSaver::setPicture(const QString& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_services.defaults.setText(pictureKey, picture);
    m_services.events.capture(u"screen saver picture picked"_s, {{u"picture"_s, picture}});
    Q_EMIT pictureChanged(picture);
}

void ScreenSaver::setShuffle(bool shuffle)
{
    if (shuffle == m_shuffle)
        return;
    m_shuffle = shuffle;
    m_services.defaults.setBoolean(shuffleKey, shuffle);
    m_services.events.trackToggle(u"screen saver shuffle"_s, shuffle);
    Q_EMIT shuffleChanged(shuffle);
}

void ScreenSaver::setSnowing(bool snowing)
{
    if (snowing == m_snowing)
        return;
    m_snowing = snowing;
    m_services.defaults.setBoolean(snowKey, snowing);
    m_services.events.trackToggle(u"screen saver snow"_s, snowing);
    Q_EMIT snowingChanged(snowing);
}

// The handlers may call `close` at any time, as it does nothing without a showing. The flags they
// keep outlast it and hold back `idleCheck` until the state changes again.
void ScreenSaver::watchSystem()
{
    ScreenState& screen = m_services.screen;
    connect(&screen, &ScreenState::displaysAsleepChanged, this, [this](bool asleep) {
        m_screensAsleep = asleep;
        if (asleep)
            close(u"screens slept"_s);
    });
    connect(&screen, &ScreenState::sessionActiveChanged, this, [this](bool active) {
        if (!active)
            close(u"user switched"_s);
    });
    connect(&screen, &ScreenState::lockedChanged, this, [this](bool locked) {
        m_locked = locked;
        if (locked)
            close(u"locked"_s);
    });
    connect(&screen, &ScreenState::desktopSaverChanged, this, [this](bool running) {
        m_desktopSaverRunning = running;
        if (running)
            close(u"desktop screen saver"_s);
    });
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Screens can be watched only with a GUI application.
    if (!application)
        return;
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* added) {
        watchScreen(added);
        close(u"screens changed"_s);
    });
    connect(application, &QGuiApplication::screenRemoved, this, [this] { close(u"screens changed"_s); });
    for (QScreen* each : QGuiApplication::screens())
        watchScreen(each);
}

void ScreenSaver::watchScreen(QScreen* screen)
{
    // The pictures and covers were made for the old geometry, so the showing ends rather than
    // being fitted anew.
    connect(screen, &QScreen::geometryChanged, this, [this] { close(u"screens changed"_s); });
}

void ScreenSaver::armIdleCheck()
{
    // Dropping the old timer first leaves at most one running, and none while the saver is off.
    m_idleTimer.reset();
    if (m_on)
        m_idleTimer = m_services.clock.start(idleCheckInterval, Clock::Repeat::repeating, [this] { idleCheck(); });
}

void ScreenSaver::idleCheck()
{
    if (!m_on || m_showing || m_screensAsleep || m_locked || m_desktopSaverRunning
        || m_services.settings.pausedForGame())
        return;
    // With 5 minutes chosen it starts from 300 seconds of idle time on. Without an idle reading it
    // does not start by itself, nor while something holds the display awake.
    const std::optional<double> idle = m_services.idle.idleSeconds();
    if (idle && *idle >= m_minutes * 60.0 && !m_services.idle.displaySleepHeld())
        show(u"idle"_s);
}

void ScreenSaver::inputCheck()
{
    // Tries again on each tick, as the window system may have refused the grab when the covers
    // were shown.
    if (m_covers)
        m_covers->holdInput();
    const double now = m_services.clock.now();
    std::optional<double> idle = m_services.idle.idleSeconds();
    // Where the system tells no idle time, the input that reaches the windows counts.
    if (!idle && m_covers && m_covers->lastTouched())
        idle = now - *m_covers->lastTouched();
    // `now - *idle` is the moment of the last input, so this asks whether it came later than
    // `m_shownAt + inputGrace`. Shown at 100, with 2 s idle at 160, the last input was at 158,
    // well after the start. Early in a showing the right side is below zero, so the input that
    // started it by hand does not end it.
    if (idle && *idle < now - m_shownAt - inputGrace)
        close(u"input"_s);
}

// A picture passed in beats shuffle, and shuffle beats the stored choice. An id that is not listed
// falls back to `nextPicture`. Nothing is stored or shown until the picture's file has proved
// readable.
void ScreenSaver::show(const QString& how, const std::optional<QString>& picture)
{
    const auto listed = [](const QString& id) -> std::optional<Picture> {
        const auto& list = pictures();
        const auto found = std::find_if(list.begin(), list.end(), [&](const Picture& p) { return p.id == id; });
        return found == list.end() ? std::nullopt : std::optional(*found);
    };
    std::optional<Picture> target;
    bool desktopMode = false;
    if (!picture && m_shuffle)
        target = nextPicture();
    else if (picture.value_or(m_picture) == desktopPicture)
        desktopMode = true;
    else if (picture)
        target = listed(*picture);
    if (!desktopMode && !target)
        target = nextPicture();

    if (m_showing)
        return;
    if (!desktopMode && !(target && readablePicture(target->file))) {
        const std::optional<Picture> chosen = nextPicture();
        m_services.events.reportError(u"screen saver picture missing"_s, std::nullopt,
            {{u"picture"_s, picture ? *picture : (chosen ? chosen->id : m_picture)}});
        return;
    }
    const QString name = desktopMode ? desktopPicture : target->id;
    // The turn moves on only when shuffle made the choice and the showing goes ahead.
    // `nextPicture` has read the old value by now, so turn 0 shows the first picture and leaves 1
    // for the next time. At the largest value it restarts from 0 instead of overflowing.
    if (!picture && m_shuffle) {
        const qint64 turn = m_services.defaults.integer(turnKey).value_or(0);
        m_services.defaults.setInteger(turnKey, turn < std::numeric_limits<qint64>::max() ? turn + 1 : 0);
    }

    closePopups();
    m_shownAt = m_services.clock.now();
    m_startedBy = how;
    m_before.reset();
    const std::optional<ActiveApplication> front = m_services.frontmost.current();
    // The window in front is remembered so that `close` can activate it again; the program's own
    // windows are left out.
    if (front && front->pid != std::int32_t(QCoreApplication::applicationPid()))
        m_before = front->window;
    // Must change before the decode starts, because the job takes this number along.
    ++m_showings;
    setShowing(true);
    m_inputTimer = m_services.clock.start(inputCheckInterval, Clock::Repeat::repeating, [this] { inputCheck(); });
    // Has to come before the event below, which counts the screens this fills in.
    decodePictures(desktopMode ? std::nullopt : target);
    m_services.events.capture(u"screen saver started"_s,
        {{u"how"_s, how}, {u"picture"_s, name}, {u"shuffle"_s, m_shuffle}, {u"minutes"_s, m_minutes},
            {u"screens"_s, int(m_screens.size())}});
}

// Makes one job per screen, in the order of `m_screens`, so that `putUp` can match pictures to
// screens by index. Desktop pictures are fetched here, on the GUI thread; the worker gets only
// finished images and file names.
void ScreenSaver::decodePictures(const std::optional<Picture>& target)
{
    struct Job {
        QString file;
        QImage desktop; // the screen's desktop picture, in place of a file
        QString fallback;
        QSize pixels;
    };
    // The desktop's own picture, where a screen has none that can be read: the first built-in one.
    const QString fallback = target || pictures().empty() ? QString() : pictures().front().file;
    std::vector<Job> jobs;
    m_screens.clear();
    for (QScreen* screen : QGuiApplication::screens()) {
        m_screens.emplace_back(screen);
        const QSize pixels = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
        if (target)
            jobs.push_back({target->file, {}, fallback, pixels});
        else
            jobs.push_back({{}, desktopImage(*screen), fallback, pixels});
    }
    m_decoder.start([this, showing = m_showings, jobs = std::move(jobs)] {
        std::vector<QImage> decoded;
        for (const Job& job : jobs) {
            QImage picture
                = job.file.isEmpty() ? fillingPicture(job.desktop, job.pixels) : fillingPicture(job.file, job.pixels);
            // Only desktop showings have a fallback. If that fails as well, the null picture is
            // passed on and the cover is black.
            if (picture.isNull() && !job.fallback.isEmpty())
                picture = fillingPicture(job.fallback, job.pixels);
            decoded.push_back(std::move(picture));
        }
        // Queued, so `putUp` runs in this object's thread, where windows may be made.
        QMetaObject::invokeMethod(
            this, [this, showing, decoded = std::move(decoded)] { putUp(showing, decoded); }, Qt::QueuedConnection);
    });
}

void ScreenSaver::putUp(std::uint64_t showing, const std::vector<QImage>& pictures)
{
    // If showing 1 is closed while decoding, the number becomes 2, and a new start makes it 3. The
    // result marked 1 then matches nothing and is dropped, even though a showing is on again.
    if (showing != m_showings || !m_showing)
        return;
    std::vector<std::unique_ptr<SaverWindow>> windows;
    for (std::size_t i = 0; i < m_screens.size(); ++i) {
        QScreen* screen = m_screens[i];
        // A screen that has gone leaves a null entry. It is skipped, not removed, so `i` still
        // fits the pictures.
        if (!screen)
            continue;
        std::unique_ptr<SaverSnow> snow;
        if (m_snowing) {
            // Painted snow is tried first where it is asked for, and OpenGL takes over if it
            // cannot be had. When both fail the window still opens, with the picture alone.
            if (m_services.paintSnow)
                snow = SaverSnow::painted(*screen, m_services.reduceMotion);
            if (!snow) {
                snow = SaverSnow::make(
                    *screen, m_services.snowRenderer ? m_services.snowRenderer() : nullptr, m_services.reduceMotion);
            }
            if (!snow)
                m_services.events.reportError(u"screen saver snow"_s, std::nullopt);
        }
        windows.push_back(std::make_unique<SaverWindow>(*screen, pictures[i], std::move(snow), m_services.levels));
    }
    closePopups(); // one opened while the pictures were decoded
    m_covers = std::make_unique<SaverCovers>(std::move(windows), m_services.clock);
    // Without a compositor opacity has no effect, so the covers come at once instead of after an
    // unseen fade.
    m_covers->show(m_services.compositor.active() ? fadeIn : 0);
}

// Ends a showing at any stage. While the pictures are still being decoded there are no covers yet,
// and only the state is put back.
void ScreenSaver::close(const QString& how)
{
    if (!m_showing)
        return;
    m_inputTimer.reset();
    ++m_showings; // a decode still under way is dropped
    m_screens.clear();
    if (m_covers) {
        SaverCovers* leaving = m_covers.get();
        // Covers fading out are kept apart from `m_covers`, so a new showing can start before they
        // are gone.
        m_leaving.push_back(std::move(m_covers));
        leaving->leave(m_services.compositor.active() ? fadeOut : 0, [this, leaving] {
            // The covers must not be destroyed inside their own callback, so the removal waits for
            // the event loop. This holds for a fade of 0 seconds too, where the callback runs
            // within `leave`.
            QMetaObject::invokeMethod(
                this,
                [this, leaving] {
                    std::erase_if(m_leaving, [&](const auto& covers) { return covers.get() == leaving; });
                },
                Qt::QueuedConnection);
        });
    }
    if (m_before) {
        m_services.frontmost.activate(*m_before);
        m_before.reset();
    }
    setShowing(false);
    m_services.events.capture(u"screen saver closed"_s,
        {{u"how"_s, how}, {u"started_by"_s, m_startedBy}, {u"seconds"_s, qint64(m_services.clock.now() - m_shownAt)}});
}

void ScreenSaver::setShowing(bool showing)
{
    // Set before the signal, so that whoever receives it already sees the new state.
    m_showing = showing;
    Q_EMIT showingChanged(showing);
}

// Only reads the turn; `show` moves it on. Calling this several times therefore gives the same
// picture.
std::optional<ScreenSaver::Picture> ScreenSaver::nextPicture() const
{
    const std::vector<Picture>& list = pictures();
    if (list.empty())
        return std::nullopt;
    if (m_shuffle) {
        const auto count = qint64(list.size());
        const qint64 turn = m_services.defaults.integer(turnKey).value_or(0);
        // Adding `count` brings a negative stored turn back into range: with 4 pictures, -1 gives
        // -1 + 4 = 3, the last one, and 6 gives 2.
        return list[std::size_t(((turn % count) + count) % count)];
    }
    const auto chosen = std::find_if(list.begin(), list.end(), [&](const Picture& p) { return p.id == m_picture; });
    // The stored choice may be the desktop or an unknown id, neither of which is in the list.
    return chosen == list.end() ? list.front() : *chosen;
}

bool ScreenSaver::desktopStartsFirst(int minutes) const
{
    return m_services.idle.desktopStartsFirst(minutes);
}

std::optional<QStringList> ScreenSaver::settingsCommand() const
{
    return m_services.idle.settingsCommand();
}

QImage ScreenSaver::desktopImage(const QScreen& screen) const
{
    // The function is optional; the null image returned without it makes the decoder use the
    // fallback picture.
    if (!m_services.desktopImage)
        return {};
    return m_services.desktopImage(screen);
}

} // namespace nivola::weather
