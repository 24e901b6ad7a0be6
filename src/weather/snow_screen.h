#pragma once

#include "core/screen_weather.h"
#include "platform/parts_presenter.h"
#include "weather/firefly_renderer.h"
#include "weather/layer.h"
#include "weather/rain_renderer.h"
#include "weather/sakura_renderer.h"
#include "weather/snow_loop.h"
#include "weather/snow_renderer.h"
#include "weather/starfall_renderer.h"
#include "weather/weather_screen.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <memory>

namespace nivola::platform {
class Clock;
class FrameBeat;
class RenderSurface;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::weather {

class SnowWatcher;

// The weather of one screen: a transparent, click-through panel covering it (a desk window with
// an OpenGL surface), an optional second panel in front of the windows (the above panel, for
// what lies on window tops while the weather sits behind them), and the render loop that draws
// the weather into them on a thread of its own. Made, placed, shown and stopped by the weather
// controller on the GUI thread; everything of the weather itself goes through the loop's lock.
class SnowScreen final : public QObject, public WeatherScreen {
    Q_OBJECT
public:
    // What a screen stands on besides its own choices.
    struct Services {
        WindowLevels& levels; // stacks the panels
        Clock& clock; // now, and the 0.1 s placement steps
        // The shared snow renderer, or null when none can be made.
        SnowRenderer* (*snowRenderer)() = &SnowRenderer::shared;
        // The shared rain renderer, or null when none can be made.
        RainRenderer* (*rainRenderer)() = &RainRenderer::shared;
        // The shared renderer of petals and leaves, or null when none can be made.
        SakuraRenderer* (*sakuraRenderer)() = &SakuraRenderer::shared;
        // The shared renderer of fireflies, or null when none can be made.
        FireflyRenderer* (*fireflyRenderer)() = &FireflyRenderer::shared;
        // The shared starfall renderer, or null when none can be made.
        StarfallRenderer* (*starfallRenderer)() = &StarfallRenderer::shared;
        bool reduceMotion = false; // the user asked for less motion
        // The weather is painted by the processor without OpenGL where it can be shown that way
        // (OpenGL would be drawn in software: that saves the driver's memory and its compiled
        // programs). Otherwise, and where it cannot, OpenGL draws it.
        bool paintWeather = false;
        // What the desk's frames follow, beaten by a painted weather's frames; none: not beaten.
        FrameBeat* beat = nullptr;
    };

    // Gives the screen of `spot` the weather `weather`: its panel behind the windows when
    // `behind`, in front of them otherwise, with an above panel for what lies on window tops when
    // `above` (for a weather that draws one). The panels are shown and the loop runs. `watcher`
    // (may be null) receives the snow carved off and hands in bursts and the plough. Nothing
    // when the weather's renderer cannot be made; then no panel was shown.
    // Where no compositor blends the panels, `backdrop` is the desktop's picture (root pixels):
    // the main panel is then opaque and stays behind the windows, drawing its screen's part of
    // the picture under the weather, and there is no above panel.
    static std::unique_ptr<SnowScreen> make(const ScreenSpot& spot, ScreenWeather weather, SnowWatcher* watcher,
        bool behind, bool above, const Services& services, const QImage& backdrop = {});
    // The short-lived panel of a lightning strike on the screen of `spot`: rain that holds no drops
    // and strikes only when told, above the docks and panels. Nothing when rain cannot be drawn.
    static std::unique_ptr<SnowScreen> makeStrike(const ScreenSpot& spot, const Services& services);
    // Stops first (see stop()).
    ~SnowScreen() override;

    int panelCount() const override { return m_above ? 2 : 1; }
    bool shown() const override { return m_shown; }
    void setShown(bool shown) override;
    double shownAt() const override { return m_shownAt; }
    // The above panel moves to the lifted level, and the main panel too when it is in front of
    // the windows.
    void setLifted(bool lifted) override;
    // With `above` the weather on window tops moves to the above panel 0.1 s before the main
    // panel goes behind. Only the last of quick successive calls takes effect.
    void place(bool behind, bool above) override;
    void setBackdrop(const QImage& picture) override;
    void refit() override;
    // The main panel is mapped and exposed now.
    bool visible() const override;
    void setDraggedWindow(std::optional<std::uint32_t> window) override;
    void feed(const ScreenFeed& feed) override;
    void setShare(float share) override;
    void setSteadyRate(double rate) override;
    void setLightning(bool on) override;
    void setRainbow(bool on) override;
    void strike(float x, float y, float size) override;
    std::uint64_t progress() const override { return m_loop->progress(); }
    // Drops delayed placement steps, hides the panels and ends the loop's thread (waiting for it).
    // The screen is then inert.
    void stop() override;

    RenderSurface& window() const { return *m_window; }
    // The weather is painted by the processor, not drawn with OpenGL.
    bool painted() const { return m_painted; }
    RenderSurface* above() const { return m_above.get(); }
    SnowLoop& loop() const { return *m_loop; }

private:
    SnowScreen(QScreen& screen, const Services& services);

    std::unique_ptr<RenderSurface> makePanel(bool vsync) const;
    // Makes the painted main panel and the presenter that shows its frames; none where such
    // frames cannot be shown (the log says why), and then no panel stays.
    std::unique_ptr<PartsPresenter> makePaintedPanel();
    // Makes the above panel (replacing any) and returns its surface.
    std::shared_ptr<RenderSurface> makeAbove();
    // Hands the loop the above panel's surface (the weather splits across both panels), or none.
    void useAbove(std::shared_ptr<RenderSurface> layer);
    void setMainLevel(int target);
    void showPanel(RenderSurface& panel) const;
    // The screen's part of the desktop's picture, for the loop.
    void useBackdrop(const QImage& picture);

    QPointer<QScreen> m_screen;
    WindowLevels& m_levels;
    Clock& m_clock;
    QRect m_geometry; // Qt coordinates
    int m_mainLevel = 0;
    bool m_lifted = false;
    bool m_opaque = false; // drawn over the desktop's picture: no compositor blends it
    bool m_painted = false; // painted by the processor: its panels have no OpenGL
    double m_shownAt = 0;
    bool m_shown = true;
    int m_turn = 0; // counts placements; delayed placement steps run only while it is unchanged
    bool m_stopped = false;

    // The loop goes first: its thread draws into the panels.
    std::unique_ptr<RenderSurface> m_window;
    std::shared_ptr<RenderSurface> m_above;
    std::unique_ptr<SnowLoop> m_loop;
    // What the loop's weather can do beyond every weather, called under the loop's lock; null
    // where it cannot.
    SplitFalling* m_split = nullptr;
    SnowSwitches* m_snow = nullptr;
    RainSwitches* m_rain = nullptr;
};

} // namespace nivola::weather
