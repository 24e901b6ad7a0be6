#pragma once

#include "wallpapers/paper.h"
#include "windows/chooser_popup.h"
#include "windows/layer.h"

#include <QLabel>
#include <QString>
#include <vector>

namespace nivola::wallpapers {
struct DayPart;
} // namespace nivola::wallpapers

namespace nivola::kit {
class CapsuleButton;
class PictureTile;
} // namespace nivola::kit

namespace nivola::windows {

class WallpapersTab;

// A wallpaper's day-and-night chooser: follow the time of day, or keep one part of the day all
// day, picked from the day-long picture's eight images. It is drawn again from the tab's state
// after each pick.
class DayTimes final : public ChooserPopup {
    Q_OBJECT
public:
    static constexpr int width = 534;
    static constexpr int columns = 4;
    static constexpr int columnWidth = 118;
    static constexpr int spacing = 10;

    DayTimes(WallpapersTab& tab, Paper paper, QWidget* anchor);

    const Paper& paper() const { return m_paper; }
    // Whether the choice now (the tab's mark, else the stored one) follows the time of day.
    bool followsDay() const;
    // Marks, header line and button from the tab's state.
    void refresh();

    kit::CapsuleButton* button() const { return m_button; }
    QLabel* line() const { return m_line; }
    // The eight parts' tiles, from dawn to night, and the time each begins under it.
    const std::vector<kit::PictureTile*>& tiles() const { return m_tiles; }
    const std::vector<QLabel*>& times() const { return m_times; }
    // When `part` begins, in the interface language's short form ("6:00 AM", "06:00").
    static QString startTime(const DayPart& part);

private:
    QWidget* header();
    QWidget* grid();

    WallpapersTab& m_tab;
    Paper m_paper;
    QWidget* m_check = nullptr;
    QLabel* m_line = nullptr;
    QWidget* m_buttonHolder = nullptr;
    kit::CapsuleButton* m_button = nullptr;
    std::vector<kit::PictureTile*> m_tiles;
    std::vector<QLabel*> m_times;
};

} // namespace nivola::windows
