#pragma once

#include "windows/layer.h"
#include "windows/window_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::kit {
class Toast;
} // namespace nivola::kit

namespace nivola::windows {

class TabBar;
class UpdaterSlot;

// What the main window shows: a header with the logo and the program's name, the tab bar, a
// divider and the selected tab's view, over the frosted sky, with the home view's toast rising
// over the bottom. Only the selected tab's view exists: leaving a tab discards it. GUI thread.
class HomeView final : public QWidget {
    Q_OBJECT
public:
    // The tabs in the tab bar's order. Its English name is the text value; lower-cased, it names
    // the tab in events, places and accessibility labels.
    enum class Tab : quint8 {
        effects,
        wallpapers,
        screenSaver,
        folders,
        friends,
        leaderboard,
        howTo,
        changelog,
        settings,
    };

    // A tab the window offers: its title in the current language and how its view is made.
    struct Entry {
        Tab tab;
        QString title;
        std::function<QWidget*(WindowServices& services, QWidget* parent)> make;
    };

    static constexpr int headerSpacing = 12;
    static constexpr int headerSide = 22; // padding left and right
    static constexpr int headerTop = 30;
    static constexpr int logoSize = 28;
    static constexpr int nameSize = 15; // points
    static constexpr int tabRowHeight = 36;
    static constexpr int tabRowSide = 18;
    static constexpr int tabRowTop = 16;
    static constexpr int tabRowBottom = 12;

    // The tabs offered, in order, titled in the current language.
    static std::vector<Entry> entries();

    // Opens on `tab`, or on the first tab offered when `tab` is not.
    HomeView(WindowServices services, Tab tab, QWidget* parent = nullptr);
    ~HomeView() override;

    Tab tab() const { return m_tab; }
    // Selects `tab` as a change of selection does; nothing when it is not offered.
    void select(Tab tab);

    TabBar* tabBar() const { return m_bar; }
    // The selected tab's view.
    QWidget* tabView() const { return m_view; }
    kit::Toast& toast() { return *m_toast; }

Q_SIGNALS:
    // The selection changed to `tab`.
    void tabChanged(nivola::windows::HomeView::Tab tab);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* tabRow();
    QWidget* updateButton(UpdaterSlot& updater, QWidget* parent);
    void showTab();

    WindowServices m_services;
    std::vector<Entry> m_entries;
    Tab m_tab;
    std::unique_ptr<kit::Toast> m_toast;
    QWidget* m_sky = nullptr;
    TabBar* m_bar = nullptr;
    QPointer<QWidget> m_view;
    QWidget* m_toastView = nullptr;
    bool m_painted = false;
};

// The tab's English name: "Effects", "Screen Saver", "How to".
QString tabText(HomeView::Tab tab);
// Its name in events and labels: "effects", "screen saver", "how to".
QString tabName(HomeView::Tab tab);
// The tab whose English name is exactly `text`; nothing for any other text.
std::optional<HomeView::Tab> tabFromText(const QString& text);

} // namespace nivola::windows
