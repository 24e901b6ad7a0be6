#pragma once

#include "windows/home_view.h"
#include "windows/layer.h"
#include "windows/window_services.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace nivola::windows {

// The main window's root: a top-level window in the dark look, with close and minimise but no
// maximise, that shows the first-run walk-through until it is finished, then the home view, each
// at its fixed size. It owns the selected tab, so the home
// view, rebuilt in the new language whenever the language changes, keeps it. Closing the window
// discards its content; it is built afresh, on the effects tab, where the window was closed, when
// the window shows again. The walk-through's end blends into the home view, centred on the screen.
class MainView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int homeWidth = 1130;
    static constexpr int homeHeightCap = 735;
    static constexpr int homeHeightWithoutScreen = 630;
    static constexpr double screenShare = 0.9; // of the primary screen's available height
    static constexpr int textSize = 13; // points: the windows' base font
    // The change from the walk-through to the home view.
    static constexpr double changeResponse = 0.3;
    static constexpr double changeDamping = 0.85;
    static constexpr int giveBackDelayMs = 2000; // from closing to handing its memory back

    // The home view's height on a primary screen whose available area is `availableHeight`
    // points high; none without a screen.
    static int homeHeight(std::optional<double> availableHeight);

    // Makes the first-run walk-through in `parent`.
    using Onboarding = std::function<QWidget*(QWidget* parent)>;

    // Without `onboarding` the window always shows the home view.
    explicit MainView(WindowServices services, Onboarding onboarding = {}, QWidget* parent = nullptr);
    ~MainView() override;

    HomeView::Tab tab() const { return m_tab; }
    // Selects `tab`, now in the home view while it shows, else when it is next built.
    void select(HomeView::Tab tab);
    // The home view while the window has content.
    HomeView* home() const { return m_home; }
    // The walk-through while the window shows it.
    QWidget* onboarding() const { return m_onboarding; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void onboarded(bool seen);
    void retire(QWidget* view);

    WindowServices m_services;
    Onboarding m_makeOnboarding;
    QPointer<QWidget> m_onboarding;
    HomeView::Tab m_tab = HomeView::Tab::effects;
    QTimer m_giveBack;
    QPointer<HomeView> m_home;
    std::optional<QPoint> m_closedAt; // the window's top-left inside its frame, as it was last closed
};

} // namespace nivola::windows
