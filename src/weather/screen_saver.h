#pragma once

#include "weather/layer.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
class Compositor;
class Defaults;
class FrontmostApplication;
class IdleSystem;
class ScreenState;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::weather {

class SaverCovers;
class SnowRenderer;

// The program's own screen saver. While it is on and nobody has touched the keyboard or the
// pointer for `minutes`, it covers every screen with a picture (one of the built-in ones or the
// screen's desktop picture) and, when chosen, heavy snow; the first input after its first second
// takes it away and gives the focus back. It stands aside while the displays sleep, the session
// is locked or in the background, the desktop's own saver runs, a game pauses the weather, or a
// program keeps the display awake. It only reads the system's idle settings. GUI thread only.
class ScreenSaver final : public QObject {
    Q_OBJECT
public:
    static constexpr double idleCheckInterval = 5.0; // seconds
    static constexpr double inputCheckInterval = 0.1; // seconds
    static constexpr double inputGrace = 1.0; // seconds of input ignored after a start
    static constexpr double fadeIn = 1.2; // seconds
    static constexpr double fadeOut = 0.25; // seconds
    // The idle minutes it can wait, as its page offers them; a stored number outside reads as
    // the default.
    static constexpr int fewestMinutes = 1;
    static constexpr int mostMinutes = 30;
    static constexpr int defaultMinutes = 5;

    // A built-in picture: its id ("snowman", "sparkler", "cottage", "forest") and its file.
    struct Picture {
        QString id;
        QString file;
        bool operator==(const Picture&) const = default;
    };

    // The user's own desktop picture on a screen, as the screen shows it; null when unknown.
    // Without it the "desktop" picture shows the first built-in one.
    using DesktopImage = std::function<QImage(const QScreen& screen)>;

    // What the saver stands on; each must outlive it.
    struct Services {
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        AppSettings& settings; // whether the weather pauses for a game in front
        IdleSystem& idle;
        ScreenState& screen;
        FrontmostApplication& frontmost; // given the focus back on close
        Compositor& compositor; // fades only where one blends the windows
        WindowLevels& levels; // stands the windows in front of everything
        // Asked when snow is to fall, so no renderer is made before; nothing where OpenGL cannot
        // draw: pictures without snow.
        SnowRenderer* (*snowRenderer)() = nullptr;
        DesktopImage desktopImage;
        bool reduceMotion = false; // the desktop asks for less motion: gentler snow
        // The snow is painted by the processor, without OpenGL, where it can be shown that way
        // (OpenGL would be drawn in software); elsewhere the renderer draws it.
        bool paintSnow = false;
    };

    // Reads its settings and starts watching the system and, when on, the idle time.
    explicit ScreenSaver(Services services, QObject* parent = nullptr);
    ~ScreenSaver() override;

    // The built-in pictures that exist, in the order "snowman", "sparkler", "cottage", "forest".
    static const std::vector<Picture>& pictures();

    // The settings, stored as they change; a setter that changes nothing does nothing.
    bool on() const { return m_on; }
    void setOn(bool on);
    int minutes() const { return m_minutes; }
    // Minutes outside fewestMinutes…mostMinutes are not taken.
    void setMinutes(int minutes);
    // A built-in picture's id, or "desktop".
    QString picture() const { return m_picture; }
    void setPicture(const QString& picture);
    bool shuffle() const { return m_shuffle; }
    void setShuffle(bool shuffle);
    bool snowing() const { return m_snowing; }
    void setSnowing(bool snowing);
    bool showing() const { return m_showing; }

    // Starts a showing for the reason `how` ("idle", "try"); `picture` ("desktop" or a built-in
    // id) overrides the settings for this showing. Nothing while showing. The program's open
    // menus and popups close first: they would stay above the windows and take their clicks.
    void show(const QString& how, const std::optional<QString>& picture = std::nullopt);
    // Ends the showing for the reason `how`; nothing while not showing.
    void close(const QString& how);
    // The built-in picture the next start without a picture of its own shows.
    std::optional<Picture> nextPicture() const;

    // The desktop's own saver or blanking starts at or before `minutes` of idle. Blocking, so
    // call it off the GUI thread; it reads no state of the saver.
    bool desktopStartsFirst(int minutes) const;
    // The desktop's own power or screen-saver settings; nothing when none is installed.
    std::optional<QStringList> settingsCommand() const;
    // The user's desktop picture on `screen`; null when unknown. GUI thread.
    QImage desktopImage(const QScreen& screen) const;

Q_SIGNALS:
    void onChanged(bool on);
    void minutesChanged(int minutes);
    void pictureChanged(const QString& picture);
    void shuffleChanged(bool shuffle);
    void snowingChanged(bool snowing);
    void showingChanged(bool showing);

private:
    void watchSystem();
    void watchScreen(QScreen* screen);
    void armIdleCheck();
    void idleCheck();
    void inputCheck();
    // Decodes each screen's picture off the GUI thread; the windows go up when they land.
    void decodePictures(const std::optional<Picture>& target);
    void putUp(std::uint64_t showing, const std::vector<QImage>& pictures);
    void setShowing(bool showing);

    Services m_services;
    bool m_on = false;
    int m_minutes = defaultMinutes;
    QString m_picture;
    bool m_shuffle = false;
    bool m_snowing = true;
    bool m_showing = false;

    // What keeps it away.
    bool m_screensAsleep = false;
    bool m_locked = false;
    bool m_desktopSaverRunning = false;

    std::unique_ptr<ClockTimer> m_idleTimer; // while on
    std::unique_ptr<ClockTimer> m_inputTimer; // while showing
    double m_shownAt = 0;
    QString m_startedBy;
    std::optional<std::uint32_t> m_before; // the window in front when the showing started
    // Counts the showings; a decode for an earlier one is dropped.
    std::uint64_t m_showings = 0;
    std::vector<QPointer<QScreen>> m_screens; // of the showing, in the system's order
    std::unique_ptr<SaverCovers> m_covers; // the showing's windows, once its pictures are decoded
    std::vector<std::unique_ptr<SaverCovers>> m_leaving; // windows fading out
    QThreadPool m_decoder; // last: waited for before the rest goes
};

} // namespace nivola::weather
