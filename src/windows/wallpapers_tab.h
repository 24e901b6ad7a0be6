#pragma once

#include "core/screen_choices.h"
#include "wallpapers/paper.h"
#include "windows/layer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::kit {
class Chips;
class PictureTile;
class SectionTitle;
class SwitchRow;
class ThumbnailSource;
class Toast;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::wallpapers {
class DesktopPictureSetter;
class WallpaperStore;
class WeatherWallpaper;
} // namespace nivola::wallpapers

namespace nivola::windows {

class DayTimes;
class DownloadRing;
class ResolutionButton;
class TileCapsule;

// What the wallpapers tab stands on; each outlives the tab.
struct WallpaperParts {
    WallpaperStore& store;
    DesktopPictureSetter& setter;
    WeatherWallpaper& weather;
    // The screens a picture can be aimed at, in screen order.
    std::function<std::vector<ScreenChoice>()> screens = [] { return screenChoices(); };
};

// The main window's wallpapers tab: a title that says where a click puts the picture, the
// switch that makes the wallpaper follow the weather, the target screen's chips (with two
// screens or more, where each screen can show a picture of its own), and a tile for every
// wallpaper of the catalogue. A click sets the wallpaper at once, or has its files fetched
// first while the tile shows a ring; its day-and-night button opens the day-part chooser and
// its resolution button the choice of version. The tab remembers only what it marked since it
// was made. GUI thread.
class WallpapersTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int gridColumns = 3;
    static constexpr int gridSpacing = 16;
    static constexpr double tileAspect = 1.6;
    static constexpr int tileSide = 520; // pixels

    // One wallpaper's cell.
    struct Cell {
        Paper paper;
        PictureTile* tile = nullptr;
        DownloadRing* ring = nullptr;
        TileCapsule* dayAndNight = nullptr; // none without a day-long picture
        ResolutionButton* resolution = nullptr; // none without a normal-proportion picture
        QAbstractButton* withWeather = nullptr;
        QLabel* title = nullptr;
    };

    WallpapersTab(WallpaperParts& parts, AppSettings& settings, UsageEvents& events, Toast& toast,
        ThumbnailSource& thumbnails, Clock& clock, QWidget* parent = nullptr);
    ~WallpapersTab() override;

    // Sets `variant` of `paper` (its plain picture when none) on the target screen, or asks the
    // store to fetch it first; `how` is only reported.
    void choose(const Paper& paper, const std::optional<QString>& variant, const QString& how);
    // A pick in the day-part chooser of `paper`.
    void pickDayPart(const Paper& paper, const QString& variant);
    // The attached screen the tab aims at (its identity); none for all screens.
    std::optional<QString> targetScreen() const;
    // The stored choice of the target screen, else the one for all screens.
    std::optional<QString> lastForTarget() const;
    // When the next day part begins, and its name, as a line.
    QString dayPartLine() const;
    // Aims at the screen of identity `target`; the empty text aims at all screens.
    void setTarget(const QString& target);
    // Reads the screens again; a target no longer attached falls back to all screens.
    void screensChanged();
    // Reads each wallpaper's resolution choice again; redraws the tiles when one changed.
    void loadResolutions();
    // Opens the day-part chooser of the wallpaper `id`; nothing for none.
    void openDayTimes(const QString& id);

    const std::optional<QString>& picked() const { return m_picked; }
    const QString& target() const { return m_target; }
    SectionTitle* title() const { return m_title; }
    SwitchRow* followRow() const { return m_followRow; }
    // None with fewer than two screens to choose from.
    QWidget* screensRow() const { return m_screensRow; }
    Chips* screenChips() const { return m_screenChips; }
    const std::vector<Cell>& cells() const { return m_cells; }
    // The open day-part chooser; none while none is open.
    DayTimes* dayTimes() const;
    WallpaperParts& parts() { return m_parts; }
    Toast& toast() { return m_toast; }
    UsageEvents& events() { return m_events; }
    ThumbnailSource& thumbnails() { return m_thumbnails; }
    Clock& clock() { return m_clock; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* followCard();
    void fillScreensRow();
    void fillGrid();
    void setPicked(std::optional<QString> picked);
    void followWeatherSwitched(bool on);
    void storeWent(const QString& variant);
    void updateTitle();
    void updateMarks();
    void updateRings();
    // The picture a tile shows: the normal one where the main screen takes it.
    QString tilePicture(const Paper& paper) const;

    WallpaperParts& m_parts;
    AppSettings& m_settings;
    UsageEvents& m_events;
    Toast& m_toast;
    ThumbnailSource& m_thumbnails;
    Clock& m_clock;
    std::optional<QString> m_picked;
    std::map<QString, QString> m_resolutions; // by wallpaper id: "auto", "normal" or "ultrawide"
    QString m_target; // a screen's identity; empty for all screens
    std::vector<ScreenChoice> m_screens;
    SectionTitle* m_title = nullptr;
    SwitchRow* m_followRow = nullptr;
    QWidget* m_screensHolder = nullptr;
    QWidget* m_screensRow = nullptr;
    Chips* m_screenChips = nullptr;
    QWidget* m_grid = nullptr;
    std::vector<Cell> m_cells;
    QPointer<DayTimes> m_dayTimes;
};

} // namespace nivola::windows
