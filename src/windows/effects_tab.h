#pragma once

#include "core/screen_weather.h"
#include "windows/layer.h"

#include <QWidget>
#include <array>

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::kit {
class PictureTile;
class QuietButton;
class WindTiles;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::windows {

class DockAccess;
class TwoWays;
struct WallpaperParts;
struct WindowServices;

// The page where the weather over the desktop is picked: a heading with a button that turns
// every effect off, six effect tiles (snow, rain, sakura, leaves, fireflies, starfall), each
// with a picture, its name, an "ON" mark while chosen and its own options, and, while the
// weather cannot see the dock, a card that says why. Every control writes the settings and
// follows them back; the page keeps nothing of its own.
class EffectsTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr double tileAspect = 1.6;
    static constexpr int tileSide = 520; // pixels
    static constexpr int columns = 3;

    // The services and the dock access outlive the page.
    EffectsTab(WindowServices& services, DockAccess& dockAccess, QWidget* parent = nullptr);

    PictureTile* picture(ScreenWeather effect) const { return tileOf(effect).picture; }
    // The symbol over the picture, hidden on the snow tile while the wind tiles stand there.
    QWidget* symbol(ScreenWeather effect) const { return tileOf(effect).symbol; }
    // The "ON" mark beside the name.
    QWidget* onMark(ScreenWeather effect) const { return tileOf(effect).mark; }
    TwoWays* snowWays() const { return m_snowWays; }
    TwoWays* rainWays() const { return m_rainWays; }
    WindTiles* windTiles() const { return m_windTiles; }
    QAbstractButton* rainbowSwitch() const { return m_rainbow; }
    QuietButton* turnOffButton() const { return m_turnOff; }
    QWidget* dockCard() const { return m_dockCard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tile {
        PictureTile* picture = nullptr;
        QWidget* symbol = nullptr;
        QWidget* mark = nullptr;
    };

    const Tile& tileOf(ScreenWeather effect) const { return m_tiles.at(std::size_t(effect)); }
    QWidget* header();
    QWidget* grid(WindowServices& services);
    QWidget* tile(ScreenWeather effect, WindowServices& services);
    QWidget* optionRow(ScreenWeather effect, Clock& clock);
    QWidget* makeRainbowSwitch(Clock& clock);
    QWidget* makeDockCard(Clock& clock);

    // A variant of `effect` was picked: the tile's effect is chosen if it was not.
    void variantPicked(ScreenWeather effect);
    void follow();
    void placeWindTiles();
    // Each tile shows its wallpaper from the catalogue, or its empty look without one.
    void showPapers();

    AppSettings& m_settings;
    DockAccess& m_dockAccess;
    WallpaperParts* m_wallpapers;
    std::array<Tile, 6> m_tiles{};
    TwoWays* m_snowWays = nullptr;
    TwoWays* m_rainWays = nullptr;
    WindTiles* m_windTiles = nullptr;
    QAbstractButton* m_rainbow = nullptr;
    QuietButton* m_turnOff = nullptr;
    QBoxLayout* m_heading = nullptr; // the title and its line, lowered to the button's baseline
    QWidget* m_title = nullptr;
    QWidget* m_dockCard = nullptr;
};

} // namespace nivola::windows
