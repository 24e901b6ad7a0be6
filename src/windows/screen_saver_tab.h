#pragma once

#include "windows/layer.h"

#include <QThreadPool>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::kit {
class Chips;
class PictureTile;
class QuietButton;
class SwitchRow;
class ThumbnailSource;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::weather {
class ScreenSaver;
} // namespace nivola::weather

namespace nivola::windows {

class TryButton;

// The screen saver's settings page: a scrolling column with the switch that turns the saver
// on, its idle minutes, its snow and its shuffling, and a grid of the pictures it can show (the
// user's desktop first, then the built-in ones), each chosen by a click and tried at once by its
// "Try it" button. While the desktop's own saver or blanking would come first, a warning says so
// and offers the desktop's settings. Every control writes the saver's settings and follows them
// back; the page keeps nothing of its own but the warning.
class ScreenSaverTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array minuteChoices{1, 2, 5, 10, 15, 30};
    static constexpr double tileAspect = 2.3337393422655297;
    static constexpr int tileSide = 1200; // pixels

    // The saver, the thumbnails and the events outlive the page.
    ScreenSaverTab(
        ScreenSaver& saver, ThumbnailSource& thumbnails, UsageEvents& events, Clock& clock, QWidget* parent = nullptr);
    ~ScreenSaverTab() override;

    SwitchRow* onRow() const { return m_onRow; }
    SwitchRow* snowRow() const { return m_snowRow; }
    SwitchRow* shuffleRow() const { return m_shuffleRow; }
    QWidget* minutesRow() const { return m_minutesRow; }
    Chips* minuteChips() const { return m_minuteChips; }
    QWidget* warningRow() const { return m_warningRow; }
    // Nothing where the desktop has no settings to open.
    QuietButton* settingsButton() const { return m_settingsButton; }
    // The desktop's tile first, then one per built-in picture.
    const std::vector<PictureTile*>& tiles() const { return m_tiles; }
    const std::vector<TryButton*>& tryButtons() const { return m_tryButtons; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* settingsCard(Clock& clock);
    QWidget* makeMinutesRow(Clock& clock);
    QWidget* makeWarningRow();
    QWidget* pictureGrid(ThumbnailSource& thumbnails, Clock& clock);
    PictureTile* tile(const QString& id, const std::optional<QString>& file, ThumbnailSource& thumbnails, Clock& clock);

    void follow();
    void checkWarning();
    void warningAnswered(int minutes, bool desktopFirst);
    void openSettings();
    void showDesktopPicture();

    ScreenSaver& m_saver;
    UsageEvents& m_events;
    std::optional<QStringList> m_settingsCommand;
    bool m_desktopFirst = false;
    SwitchRow* m_onRow = nullptr;
    SwitchRow* m_snowRow = nullptr;
    SwitchRow* m_shuffleRow = nullptr;
    QWidget* m_minutesRow = nullptr;
    Chips* m_minuteChips = nullptr;
    QWidget* m_warningRow = nullptr;
    QuietButton* m_settingsButton = nullptr;
    std::vector<PictureTile*> m_tiles;
    std::vector<QString> m_tileIds; // beside m_tiles: "desktop" or a built-in picture's id
    std::vector<TryButton*> m_tryButtons;
    // The warning's checks, which block on the desktop's settings; waited for when the page goes.
    QThreadPool m_checks;
};

} // namespace nivola::windows
