#pragma once

#include "core/screen_weather.h"
#include "weather/snow_loop.h"
#include "weather/snow_renderer.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <memory>
#include <optional>

namespace nivola {

class Clock;
class RenderSurface;
class SnowWatcher;
class WindowLevels;

// The weather of one screen: a transparent, click-through panel covering it (a desk window with
// an OpenGL surface), an optional second panel in front of the windows (the above panel, for the
// snow lying on window tops while the weather sits behind them), and the render loop that draws
// into them on a thread of its own. Made, placed, shown and stopped by the weather controller on
// the GUI thread; everything of the weather itself goes through the loop's lock.
class SnowScreen final : public QObject {
    Q_OBJECT
public:
    // What a screen stands on besides its own choices.
    struct Services {
        WindowLevels& levels; // stacks the panels
        Clock& clock; // now, and the 0.1 s placement steps
        // The shared snow renderer, or null when none can be made.
        SnowRenderer* (*snowRenderer)() = &SnowRenderer::shared;
        bool reduceMotion = false; // the user asked for less motion
    };
    // The short-lived panel and loop of a lightning strike, made by the controller.
    struct Strike {
        std::unique_ptr<RenderSurface> window;
        std::unique_ptr<SnowLoop> loop;
    };

    // Gives `screen` the weather `weather`: its panel behind the windows when `behind`, in front
    // of them otherwise, with an above panel for the snow on window tops when `above` (snow
    // only). The panels are shown and the loop runs. `watcher` (may be null) receives the snow
    // carved off and hands in bursts and the plough. Nothing when the weather's renderer cannot
    // be made; then no panel was shown.
    static std::unique_ptr<SnowScreen> make(QScreen& screen, ScreenWeather weather, SnowWatcher* watcher, bool behind,
        bool above, const Services& services);
    // Stops first (see stop()).
    ~SnowScreen() override;

    QScreen* screen() const { return m_screen; }
    // The screen's frame in global coordinates (points, y up).
    QRectF frame() const { return m_frame; }
    // The top safe-area inset: screens here have no notch.
    float notch() const { return 0; }
    // How far the screen's top is taken by panels (its work area's top inset), at least 0.
    float menuBar() const { return m_menuBar; }
    RenderSurface& window() const { return *m_window; }
    RenderSurface* above() const { return m_above.get(); }
    SnowLoop& loop() const { return *m_loop; }
    // The screen's highest frame rate, 0 when it reports none.
    float fastest() const { return m_fastest; }
    // The steady rate chosen for it. Setting it here does not reach the loop: the controller
    // also sets the loop's steadyRate under its lock.
    float frameRate() const { return m_frameRate; }
    void setFrameRate(float rate) { m_frameRate = rate; }

    // Plain marks the controller keeps on the screen.
    bool docked() const { return m_docked; }
    void setDocked(bool docked) { m_docked = docked; }
    float share() const { return m_share; }
    void setShare(float share) { m_share = share; }
    bool quick() const { return m_quick; }
    void setQuick(bool quick) { m_quick = quick; }
    bool lightning() const { return m_lightning; }
    void setLightning(bool lightning) { m_lightning = lightning; }
    bool rainbow() const { return m_rainbow; }
    void setRainbow(bool rainbow) { m_rainbow = rainbow; }
    int strikeTurn() const { return m_strikeTurn; }
    void setStrikeTurn(int turn) { m_strikeTurn = turn; }
    std::optional<Strike>& striking() { return m_striking; }
    // Counts placements; delayed placement steps run only while it is unchanged.
    int turn() const { return m_turn; }
    // Media time the panels were last shown.
    double shownAt() const { return m_shownAt; }

    // The lying snow is drawn above the Dock (while the snowplough works on it): the above panel
    // moves to the lifted level, and the main panel too when it is in front of the windows.
    bool lifted() const { return m_lifted; }
    void setLifted(bool lifted);
    // Panels on screen and the loop drawing; hidden and paused when false.
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    // Whether the main panel can be seen now (mapped).
    bool visible() const;

    // Makes the above panel (replacing any) and returns its surface.
    std::shared_ptr<RenderSurface> makeAbove();
    // Moves the weather behind the windows or in front of them; with `above` (snow only) the snow
    // on window tops moves to the above panel 0.1 s before the main panel goes behind. Only the
    // last of quick successive calls takes effect.
    void place(bool behind, bool above);
    // Ends the strike panel, if any.
    void endStrike();
    // Gives every panel whose geometry differs from the screen's its geometry again.
    void fitPanels();
    // Drops delayed placement steps, hides the panels, ends the loop's thread (waiting for it)
    // and any strike. The screen is then inert; the controller discards it.
    void stop();

private:
    SnowScreen(QScreen& screen, const Services& services);

    std::unique_ptr<RenderSurface> makePanel(bool vsync) const;
    void setMainLevel(int target);
    void showPanel(RenderSurface& panel) const;

    QPointer<QScreen> m_screen;
    WindowLevels& m_levels;
    Clock& m_clock;
    QRect m_geometry; // Qt coordinates
    QRectF m_frame;
    float m_menuBar = 0;
    float m_fastest = 0;
    float m_frameRate = 60;
    int m_mainLevel = 0;
    bool m_docked = false;
    bool m_lifted = false;
    int m_strikeTurn = 0;
    float m_share = 1;
    bool m_quick = false;
    bool m_lightning = true;
    bool m_rainbow = false;
    double m_shownAt = 0;
    bool m_shown = true;
    int m_turn = 0;
    bool m_stopped = false;

    // The loop goes first: its thread draws into the panels.
    std::unique_ptr<RenderSurface> m_window;
    std::shared_ptr<RenderSurface> m_above;
    std::optional<Strike> m_striking;
    std::unique_ptr<SnowLoop> m_loop;
};

} // namespace nivola
