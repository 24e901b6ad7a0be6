#pragma once

#include "core/screen_choices.h"
#include "kit/animation_ticker.h"
#include "texts/language.h"
#include "windows/layer.h"
#include "windows/pane_row.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QMessageBox;
class QScrollArea;
class QPainter;
class QScreen;

namespace nivola::platform {
class AccessibilityOptions;
} // namespace nivola::platform

namespace nivola::windows {

class DockAccess;
class GroundStrip;
class ProfileEdits;
struct WindowServices;

// The settings panes, in the sidebar's order.
enum class Pane { general, screens, account, trust, wish, help };

// What the panes share across pane switches; it lives as long as the tab.
struct SettingsState {
    bool atLogin = false; // launch at login, as last read back
    std::optional<QString> atLoginNote; // why launch at login did not change
    bool visitorsOpen = false; // the visitor rows are unfolded
    bool askSmooth = false; // the 120 fps question is asked
    QString wishDraft; // the wish being written
    QString helpDraft; // the help message being written
    std::vector<ScreenChoice> displays; // the connected screens
};

class SettingsTab;

// One sidebar row: a pane's symbol and title, filled while selected and faintly under the
// pointer, the faint fill fading in and out.
class NavRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 36;
    static constexpr double hoverFade = 0.12; // seconds

    NavRow(Pane pane, bool selected, Clock& clock, QWidget* parent = nullptr);
    // The row's font on `base`.
    static QFont shownFont(QFont base, bool selected);

    Pane pane() const { return m_pane; }
    bool selected() const { return m_selected; }
    bool hovering() const { return m_hovering; }
    QSize sizeHint() const override;
    // The capsule's fill now.
    QColor currentFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    Pane m_pane;
    bool m_selected;
    bool m_hovering = false;
    double m_hover = 0; // how far the hover fill has come in, 0 to 1
    double m_fadeFrom = 0;
    double m_fadeTime = hoverFade; // seconds into the current fade
    AnimationTicker m_ticker;
};

// The settings tab: a sidebar of panes, a divider and the chosen pane's page, which scrolls.
// It keeps the state the panes share, follows the connected screens (the screens pane is
// offered only with more than one), reads launch at login back whenever the program becomes
// active, asks the updater for a release check each time it is shown, and asks before 120
// frames a second are turned on.
class SettingsTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 224;
    static constexpr int bottomPadding = 130; // room for what lies over the tab's bottom

    // What the tab reads of the computer.
    struct Environment {
        std::function<std::vector<ScreenChoice>()> listDisplays;
        std::function<bool()> fastScreen; // a screen shows more than 60 frames a second
        bool battery = false;
        DockAccess* dock = nullptr;
        // Whether motion is reduced, for the ground strip; no strip without it.
        const AccessibilityOptions* accessibility = nullptr;

        static Environment system();
    };

    using SymbolDrawer = void (*)(QPainter&, const QRectF&, const QColor&);
    // One pane: its symbol, title, detail line and the body of its page.
    struct PaneEntry {
        Pane pane;
        SymbolDrawer symbol;
        QString (*title)();
        std::optional<QString> (*detail)();
        std::function<QWidget*(SettingsTab&)> body;
    };
    static const std::vector<PaneEntry>& panes();
    // The fonts and texts the tab draws as it opens on the general pane in `language`, on `base`.
    static std::vector<Lettering> lettering(const QFont& base, Language language);
    static const PaneEntry& entry(Pane pane);

    explicit SettingsTab(WindowServices& services, QWidget* parent = nullptr);
    SettingsTab(WindowServices& services, Environment environment, QWidget* parent = nullptr);

    WindowServices& services() const { return m_services; }
    const Environment& environment() const { return m_environment; }
    SettingsState& state() { return m_state; }
    // The account pane's name and avatar edits, kept across pane switches.
    ProfileEdits& profileEdits();

    Pane pane() const { return m_pane; }
    // Shows `pane`'s page, a new one scrolled to the top; the same pane keeps its page.
    void setPane(Pane pane);
    // The panes the sidebar lists now.
    std::vector<Pane> shownPanes() const;
    const std::vector<NavRow*>& navRows() const { return m_navRows; }
    QScrollArea* page() const { return m_page; }
    // The winter scene over the tab's bottom, when the tab has one.
    GroundStrip* groundStrip() const { return m_strip; }
    // The pane's body inside the page.
    QWidget* body() const { return m_body; }

    // Asks whether to turn 120 frames a second on; only the answer's confirm button does.
    void askSmooth();
    // The open question, or null.
    QMessageBox* smoothQuestion() const { return m_smoothQuestion; }

    // Reads the connected screens again.
    void refreshDisplays();
    // Reads launch at login back from the system.
    void readLaunchAtLogin();

Q_SIGNALS:
    // The shared state changed from outside the pane shown.
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildSidebar();
    void buildPage();
    void rebuild();
    void watchScreen(QScreen* screen);

    WindowServices& m_services;
    Environment m_environment;
    SettingsState m_state;
    Pane m_pane = Pane::general;
    QWidget* m_sidebar = nullptr;
    std::vector<NavRow*> m_navRows;
    QScrollArea* m_page = nullptr;
    GroundStrip* m_strip = nullptr;
    QWidget* m_body = nullptr;
    QMessageBox* m_smoothQuestion = nullptr;
    ProfileEdits* m_profileEdits = nullptr;
};

} // namespace nivola::windows
