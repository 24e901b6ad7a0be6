#pragma once

#include "kit/animation_ticker.h"
#include "kit/paint_cache.h"
#include "kit/spring.h"
#include "windows/home_view.h"
#include "windows/layer.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::wallpapers {
class WallpaperStore;
} // namespace nivola::wallpapers

namespace nivola::windows {

class PendingFriendRequests;

// Where the badges find what the tabs offer now; either may be missing, offering nothing. Each
// outlives the bar.
struct BadgeSources {
    const WallpaperStore* wallpapers = nullptr; // the catalogue's papers
    const PendingFriendRequests* friendRequests = nullptr;
};

// The things behind a tab that can be new, and what marks them seen.
struct NewItems {
    enum class Seen : quint8 {
        // The items offered now that are not in the seen list (the key's text, joined with ",",
        // `seenDefault` while unset); never counted while the tab is selected, and all stored as
        // the list when it is selected.
        whenSelected,
        // The items waiting (the friend requests), or 1 while the key's flag is unset; counted
        // while the tab is selected too, and only a tap on the tab sets the flag.
        whenTapped,
    };

    HomeView::Tab tab = HomeView::Tab::effects;
    const char* seenKey = "";
    Seen seen = Seen::whenSelected;
    QStringList (*items)(const BadgeSources& sources) = nullptr;
    const char* seenDefault = "";
};
// The tabs that have new things, one row each.
const std::vector<NewItems>& newItemsRows();

// The number the tab's badge shows, by its row's rule (an item offered twice counts twice); 0 for
// a tab without a row. The selection is not looked at.
int newItemCount(HomeView::Tab tab, const BadgeSources& sources, const Defaults& defaults);
// The tab was selected: every item of a row marked when selected is stored as seen, replacing the
// stored list, and "new items seen" reports their number; nothing when none is new.
void markNewItemsSeen(HomeView::Tab tab, const BadgeSources& sources, Defaults& defaults, UsageEvents& events);
// The tab was tapped: a row marked by a tap stores its flag.
void markTapped(HomeView::Tab tab, Defaults& defaults);

// One tab's button: its title and its "new" badge, semibold in the primary colour while
// selected, dimmer otherwise and brighter under the pointer. The bar paints the pill behind it.
class TabButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 30;
    static constexpr int padding = 11; // left and right
    static constexpr int badgeGap = 6;
    static constexpr int textSize = 13; // points
    static constexpr int badgeTextSize = 10; // points
    static constexpr int badgeSide = 16; // at least, both ways
    static constexpr int badgePadding = 4; // on each side of the number
    static constexpr double hoveredOpacity = 0.85;
    static constexpr double idleOpacity = 0.55;

    TabButton(HomeView::Tab tab, const QString& title, QWidget* parent = nullptr);

    HomeView::Tab tab() const { return m_tab; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    void setHovered(bool hovered);
    // 0: no badge.
    void setBadge(int count);
    int badge() const { return m_badge; }

    // The title's colour now.
    QColor titleColour() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF badgeRect() const;
    void paintTitle(QPainter& painter) const;

    HomeView::Tab m_tab;
    bool m_selected = false;
    bool m_hovered = false;
    int m_badge = 0;
    PaintCache m_cache;
};

// The row of tab buttons, 2 points apart, with the selected tab's pill sliding between them.
// A click names the tab for the click tracking and asks for the tab; the selection itself is
// the home view's. Selecting a tab, and showing the bar, marks its new things seen; a tap on a
// tab marks what waits for a tap.
class TabBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 2;
    static constexpr double pillOpacity = 0.10;
    static constexpr double pillResponse = 0.28;
    static constexpr double pillDamping = 0.85;

    // `defaults`, `events` and `clock` outlive the bar; the badges follow `sources` as they change.
    TabBar(const std::vector<HomeView::Entry>& entries, HomeView::Tab selection, Defaults& defaults,
        UsageEvents& events, Clock& clock, BadgeSources sources = {}, QWidget* parent = nullptr);

    HomeView::Tab selection() const { return m_selection; }
    void setSelection(HomeView::Tab tab);
    std::optional<HomeView::Tab> hovered() const { return m_hovered; }
    // The number of the changelog's newest version: the changelog tab shows "1" until a tap on it
    // stores that number under "seenChangelog". Selecting the tab otherwise leaves the mark.
    void setNewestChangelog(const QString& number);

    const std::vector<TabButton*>& buttons() const { return m_buttons; }
    TabButton* button(HomeView::Tab tab) const;
    // Where the pill is drawn now, in the bar's coordinates.
    QRectF pill() const;
    bool moving() const { return m_ticker.running(); }

Q_SIGNALS:
    // The user clicked `tab`, also the one already selected.
    void tapped(nivola::windows::HomeView::Tab tab);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The selected button changing its size or place (a badge coming or going) takes the pill along.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markSeen();
    void updateBadges();
    // Moves the pill towards the selected button, or puts it there at once.
    void placePill(bool animated);
    void hover(HomeView::Tab tab, bool inside);

    Defaults& m_defaults;
    UsageEvents& m_events;
    BadgeSources m_sources;
    HomeView::Tab m_selection;
    std::optional<HomeView::Tab> m_hovered;
    std::vector<TabButton*> m_buttons;
    std::optional<QString> m_newestChangelog;
    kit::Spring m_pillLeft;
    kit::Spring m_pillRight;
    kit::AnimationTicker m_ticker;
};

} // namespace nivola::windows
