#pragma once

#include "core/screen_choices.h"
#include "windows/layer.h"

#include <QWidget>
#include <set>
#include <vector>

class QAbstractButton;
class QLabel;

namespace nivola::windows {

class PaneRow;
class SettingsSwitch;
class SettingsTab;

// Which of `displays` show the weather: those not in `screensOff`, or all of them when that
// leaves none, as the weather itself does.
std::vector<bool> shownScreens(const std::vector<ScreenChoice>& displays, const std::set<QString>& screensOff);
// `screensOff` once screen `id` is switched on or off: every connected screen then shows as
// the rows showed it, but `id`; entries of screens not connected stay.
std::set<QString> screensOffAfter(
    const std::vector<ScreenChoice>& displays, const std::set<QString>& screensOff, const QString& id, bool on);

// The screens settings: a row per connected screen, to switch its weather and to make it the
// main one, and whether visitors travel across all screens.
class ScreensPane final : public QWidget {
    Q_OBJECT
public:
    struct ScreenRow {
        QString id;
        PaneRow* row;
        QLabel* badge; // "Main"
        QAbstractButton* makeMain;
        SettingsSwitch* weather;
    };

    explicit ScreensPane(SettingsTab& tab, QWidget* parent = nullptr);

    const std::vector<ScreenRow>& screenRows() const { return m_screenRows; }
    SettingsSwitch* acrossSwitch() const { return m_across; }

    void follow();

private:
    SettingsTab& m_tab;
    // The screens as the rows list them; a change of screens makes a new pane.
    const std::vector<ScreenChoice> m_displays;
    std::vector<ScreenRow> m_screenRows;
    SettingsSwitch* m_across = nullptr;
};

} // namespace nivola::windows
