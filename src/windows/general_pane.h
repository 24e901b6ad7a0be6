#pragma once

#include "texts/language.h"
#include "windows/layer.h"
#include "windows/pane_row.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>

class QMenu;

namespace nivola::windows {

class PaneRow;
class RowLabel;
class SettingsSwitch;
class SettingsTab;

// The general settings: the interface language, the switches of the weather, the desk things
// and the visitors, launch at login, and the power and frame-rate switches. Every switch writes
// the settings store; what has to outlive the page lives in the tab.
class GeneralPane final : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPane(SettingsTab& tab, QWidget* parent = nullptr);

    // The fonts and texts the pane draws in the current language, on `base`.
    static std::vector<Lettering> lettering(const QFont& base, Language language);

    QAbstractButton* languageButton() const { return m_languageButton; }
    // Made as it is first opened: a hidden menu still measures all its items as the pane is laid out.
    QMenu* languageMenu();
    // Every row, shown or not, top to bottom.
    const std::vector<PaneRow*>& rows() const { return m_rows; }
    // The switch titled `title`, or null.
    SettingsSwitch* switchFor(const QString& title) const;
    RowLabel* launchLabel() const { return m_launchLabel; }
    QAbstractButton* visitorsDisclosure() const { return m_disclosure; }
    const std::vector<PaneRow*>& visitorRows() const { return m_visitorRows; }
    PaneRow* smoothRow() const { return m_smoothRow; }
    PaneRow* batteryRow() const { return m_batteryRow; }

    // Shows the settings and the tab's state as they are now.
    void follow();

private:
    PaneRow* addRow(RowLabel* label, QWidget* control, bool last = false);
    PaneRow* addSwitchRow(const QString& title, const QString& detail, std::function<bool()> get,
        std::function<void(bool)> set, bool last = false);
    QWidget* languagePicker();
    QWidget* launchSwitch();
    QWidget* visitorsControl();
    void switchLaunchAtLogin(bool on);

    SettingsTab& m_tab;
    std::vector<PaneRow*> m_rows;
    std::vector<SettingsSwitch*> m_switches;
    QAbstractButton* m_languageButton = nullptr;
    QMenu* m_languageMenu = nullptr;
    RowLabel* m_launchLabel = nullptr;
    QAbstractButton* m_disclosure = nullptr;
    std::vector<PaneRow*> m_visitorRows;
    PaneRow* m_smoothRow = nullptr;
    PaneRow* m_batteryRow = nullptr;
};

} // namespace nivola::windows
