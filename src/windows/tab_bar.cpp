/*
 * Shows a row of tabs with a pill sliding behind the selected one and red badges counting what is
 * new. A table ties a tab to its current items and to the Defaults key that records what was seen;
 * badges come from comparing the two. TabBar passes selection, hover and counts down to its
 * buttons and recounts when a source, the selection or a tap changes something. A tap is only
 * announced through tapped(): the pill moves when setSelection() is called. It is aimed at the
 * buttons' frames, so the layout has to be up to date first.
 */
#include "windows/tab_bar.h"

#include "core/click_label.h"
#include "core/usage_events.h"
#include "kit/kit_colours.h"
#include "platform/defaults.h"
#include "wallpapers/wallpaper_store.h"
#include "weather/screen_saver.h"
#include "windows/layer.h"
#include "windows/pending_friend_requests.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

const QColor badgeRed = QColor::fromRgbF(1.0f, 0.23f, 0.19f);
const QString seenChangelogKey = u"seenChangelog"_s;

QStringList saverPictureNames(const BadgeSources&)
{
    QStringList names;
    for (const ScreenSaver::Picture& picture : ScreenSaver::pictures())
        names.append(picture.id);
    return names;
}

QStringList wallpaperIds(const BadgeSources& sources)
{
    QStringList ids;
    if (sources.wallpapers) {
        for (const Paper& paper : sources.wallpapers->papers())
            ids.append(paper.id);
    }
    return ids;
}

QStringList friendRequestIds(const BadgeSources& sources)
{
    return sources.friendRequests ? sources.friendRequests->ids() : QStringList();
}

// Null means that the tab has no row in the table and so no count of new items. The pointer leads
// into a static list and stays valid.
const NewItems* rowOf(HomeView::Tab tab)
{
    const auto& rows = newItemsRows();
    const auto row = std::ranges::find(rows, tab, &NewItems::tab);
    return row == rows.end() ? nullptr : &*row;
}

// Sets only size and weight, so a button can pass its present font back in at each change without
// effects piling up.
QFont titleFont(const QFont& base, bool selected)
{
    QFont font = base;
    font.setPixelSize(TabButton::textSize);
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

QFont badgeFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(TabButton::badgeTextSize);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

const std::vector<NewItems>& newItemsRows()
{
    using enum NewItems::Seen;
    // A whenSelected row stores the ids seen as one text, a whenTapped row just a yes or no. The
    // wallpapers' last field is the list taken as seen until one is stored.
    static const std::vector<NewItems> rows{
        {HomeView::Tab::wallpapers, "seenWallpapers", whenSelected, &wallpaperIds,
            "snow,rain,sky,fireflies,autumn,stars"},
        {HomeView::Tab::screenSaver, "seenScreenSaver", whenSelected, &saverPictureNames},
        {HomeView::Tab::friends, "seenFriendsTab", whenTapped, &friendRequestIds},
    };
    return rows;
}

int newItemCount(HomeView::Tab tab, const BadgeSources& sources, const Defaults& defaults)
{
    const NewItems* row = rowOf(tab);
    if (!row)
        return 0;
    const QStringList items = row->items(sources);
    // Waiting items are counted whether or not the tab was tapped: three requests give 3. With
    // none waiting the badge is 1 until the first tap, then 0.
    if (row->seen == NewItems::Seen::whenTapped)
        return !items.isEmpty() ? int(items.size()) : defaults.boolean(row->seenKey).value_or(false) ? 0 : 1;
    // Empty parts are skipped, so an empty text gives no ids rather than one empty id.
    const QStringList seenList
        = defaults.text(row->seenKey).value_or(QString::fromLatin1(row->seenDefault)).split(u',', Qt::SkipEmptyParts);
    const QSet<QString> seen(seenList.begin(), seenList.end());
    // Counts items missing from the seen list. With snow, rain and one unlisted paper on offer and
    // nothing stored yet, the result is 1; seen ids no longer on offer do not matter.
    return int(std::ranges::count_if(items, [&seen](const QString& item) { return !seen.contains(item); }));
}

void markNewItemsSeen(HomeView::Tab tab, const BadgeSources& sources, Defaults& defaults, UsageEvents& events)
{
    const NewItems* row = rowOf(tab);
    if (!row || row->seen != NewItems::Seen::whenSelected)
        return;
    // With nothing new there is neither an event nor a write, so choosing the tab again reports
    // nothing.
    const int count = newItemCount(tab, sources, defaults);
    if (count < 1)
        return;
    events.capture(u"new items seen"_s, {{u"tab"_s, tabName(tab)}, {u"count"_s, count}});
    // Replaces the stored list with the present one, so an id that goes away and comes back after
    // a later store counts as new. The comma separates ids and must not occur in one.
    defaults.setText(row->seenKey, row->items(sources).join(u','));
}

void markTapped(HomeView::Tab tab, Defaults& defaults)
{
    const NewItems* row = rowOf(tab);
    if (row && row->seen == NewItems::Seen::whenTapped)
        defaults.setBoolean(row->seenKey, true);
}

TabButton::TabButton(HomeView::Tab tab, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_tab(tab)
{
    setText(title);
    setAccessibleName(u"tab "_s + tabName(tab));
    setCursor(Qt::PointingHandCursor);
    setFont(titleFont(font(), false));
    // With a fixed policy the layout gives the button its sizeHint(), so whatever changes the hint
    // has to call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setFont(titleFont(font(), selected));
    // The selected weight sets the title wider, which shifts the buttons after it too. Hovering
    // changes only the colour, so setHovered() does without this.
    updateGeometry();
    update();
}

void TabButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

void TabButton::setBadge(int count)
{
    if (m_badge == count)
        return;
    m_badge = count;
    updateGeometry();
    update();
}

QColor TabButton::titleColour() const
{
    const QColor primary = palette().color(QPalette::WindowText);
    if (m_selected)
        return primary;
    return withOpacity(primary, m_hovered ? hoveredOpacity : idleOpacity);
}

QRectF TabButton::badgeRect() const
{
    if (m_badge < 1)
        return {};
    const QFontMetricsF metrics(badgeFont(font()));
    // A short number gets a circle of badgeSide; a number too wide for it, with its padding,
    // stretches the badge into a capsule.
    const double width
        = std::max<double>(badgeSide, metrics.horizontalAdvance(QString::number(m_badge)) + 2 * badgePadding);
    const double left = padding + QFontMetricsF(font()).horizontalAdvance(text()) + badgeGap;
    return {left, (height() - badgeSide) / 2.0, width, double(badgeSide)};
}

QSize TabButton::sizeHint() const
{
    double width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * padding;
    if (m_badge > 0) {
        const QFontMetricsF metrics(badgeFont(font()));
        // The same width as in badgeRect(); the two must stay alike, or the badge runs into the
        // right padding or leaves a gap.
        width += badgeGap
            + std::max<double>(badgeSide, metrics.horizontalAdvance(QString::number(m_badge)) + 2 * badgePadding);
    }
    return {int(std::ceil(width)), buttonHeight};
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The key holds what the picture depends on, with selection and hover entering through the
    // title's colour. Anything else paintTitle() comes to use belongs in the key too.
    m_cache.draw(*this, painter, qHashMulti(0, text(), qHash(font()), titleColour().rgba64(), m_badge),
        [this](QPainter& picture) { paintTitle(picture); });
}

void TabButton::paintTitle(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(titleColour());
    painter.drawText(QRectF(padding, 0, width() - 2 * padding, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    const QRectF badge = badgeRect();
    if (badge.isNull())
        return;
    QPainterPath capsule;
    capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, badgeRed);
    painter.setFont(badgeFont(font()));
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, QString::number(m_badge));
}

// Clicks count only inside the capsule, so the corners of the button's rectangle do nothing.
bool TabButton::hitButton(const QPoint& position) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(position);
}

void TabButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The button only reports the pointer; TabBar decides which one is hovered, so two are not lit
    // at once.
    Q_EMIT entered();
}

void TabButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT left();
}

TabBar::TabBar(const std::vector<HomeView::Entry>& entries, HomeView::Tab selection, Defaults& defaults,
    UsageEvents& events, Clock& clock, BadgeSources sources, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_events(events)
    , m_sources(sources)
    , m_selection(selection)
    , m_pillLeft(pillResponse, pillDamping)
    , m_pillRight(pillResponse, pillDamping)
    , m_ticker(clock, [this](double seconds) {
        // Each edge of the pill has its own spring, and the ticks go on until both have settled.
        m_pillLeft.step(seconds);
        m_pillRight.step(seconds);
        update();
        return !m_pillLeft.settled() || !m_pillRight.settled();
    })
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const HomeView::Entry& entry : entries) {
        auto* button = new TabButton(entry.tab, entry.title, this);
        button->setSelected(entry.tab == selection);
        row->addWidget(button, 0, Qt::AlignVCenter);
        button->installEventFilter(this);
        m_buttons.push_back(button);
        const HomeView::Tab tab = entry.tab;
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            // Set before tapped() goes out, so its listeners find this click's label. The badges
            // are recounted last, after the records of the tap are written.
            lastClickLabel() = u"tab "_s + tabName(tab);
            Q_EMIT tapped(tab);
            markTapped(tab, m_defaults);
            if (tab == HomeView::Tab::changelog && m_newestChangelog)
                m_defaults.setText(seenChangelogKey, *m_newestChangelog);
            updateBadges();
        });
        connect(button, &TabButton::entered, this, [this, tab] { hover(tab, true); });
        connect(button, &TabButton::left, this, [this, tab] { hover(tab, false); });
    }
    // A catalogue that changes, or requests that come or go, show at once.
    if (m_sources.wallpapers)
        connect(m_sources.wallpapers, &WallpaperStore::changed, this, &TabBar::updateBadges);
    if (m_sources.friendRequests)
        connect(m_sources.friendRequests, &PendingFriendRequests::changed, this, &TabBar::updateBadges);
    updateBadges();
}

TabButton* TabBar::button(HomeView::Tab tab) const
{
    const auto found = std::ranges::find(m_buttons, tab, &TabButton::tab);
    return found == m_buttons.end() ? nullptr : *found;
}

// Until this is called the changelog tab has no number to compare and no row in the table, so its
// badge is 0.
void TabBar::setNewestChangelog(const QString& number)
{
    m_newestChangelog = number;
    updateBadges();
}

void TabBar::setSelection(HomeView::Tab tab)
{
    if (tab == m_selection)
        return;
    m_selection = tab;
    for (TabButton* button : m_buttons)
        button->setSelected(button->tab() == tab);
    // Needs the new m_selection, whose items it marks as seen.
    markSeen();
    // The buttons' widths follow the selection's weight: lay them out before aiming the pill.
    layout()->activate();
    placePill(isVisible());
}

QRectF TabBar::pill() const
{
    // The width follows from the two edges. Going from a tab at 0 to 80 to one at 80 to 200, the
    // left edge travels 80 and the right 120, and the pill grows from 80 to 120 on the way.
    return {m_pillLeft.value(), (height() - TabButton::buttonHeight) / 2.0, m_pillRight.value() - m_pillLeft.value(),
        double(TabButton::buttonHeight)};
}

void TabBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first selection counts as seen only once the bar is shown; the constructor just counts
    // badges. The pill then jumps into place, as there is nothing to slide from.
    markSeen();
    layout()->activate();
    placePill(false);
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A slide under way is not cut short; if the selected button moves, eventFilter() aims the
    // pill again.
    if (!m_ticker.running())
        placePill(false);
}

void TabBar::paintEvent(QPaintEvent*)
{
    // A selection without a button has no pill. The bar paints before its children, so the pill
    // lies beneath the titles.
    if (!button(m_selection))
        return;
    const QRectF area = pill();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, withOpacity(palette().color(QPalette::WindowText), pillOpacity));
}

bool TabBar::eventFilter(QObject* watched, QEvent* event)
{
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    // A badge that comes or goes on an earlier tab moves the selected button without a change of
    // selection, and the pill has to follow. The event itself is passed on.
    if (moved && watched == button(m_selection))
        placePill(isVisible());
    return QWidget::eventFilter(watched, event);
}

void TabBar::markSeen()
{
    markNewItemsSeen(m_selection, m_sources, m_defaults, m_events);
    updateBadges();
}

void TabBar::updateBadges()
{
    // A tab's new things are never counted while it is selected; the friend requests are, and the
    // changelog's mark stays until a tap on its tab.
    for (TabButton* button : m_buttons) {
        const HomeView::Tab tab = button->tab();
        const NewItems* row = rowOf(tab);
        if (tab == HomeView::Tab::changelog && m_newestChangelog)
            button->setBadge(m_defaults.text(seenChangelogKey).value_or(QString()) == *m_newestChangelog ? 0 : 1);
        else if (tab == m_selection && row && row->seen == NewItems::Seen::whenSelected)
            button->setBadge(0);
        else
            button->setBadge(newItemCount(tab, m_sources, m_defaults));
    }
}

void TabBar::placePill(bool animated)
{
    const TabButton* selected = button(m_selection);
    if (!selected)
        return;
    const QRect frame = selected->geometry();
    if (!animated) {
        // Stopped first, so that an earlier slide does not carry on after the jump.
        m_ticker.stop();
        m_pillLeft.jump(frame.left());
        // QRect's right() is the last pixel inside: a frame at 80, 120 wide, gives 199, and the
        // edge is 200.
        m_pillRight.jump(frame.right() + 1);
        update();
        return;
    }
    m_pillLeft.setTarget(frame.left());
    m_pillRight.setTarget(frame.right() + 1);
    m_ticker.wake();
}

void TabBar::hover(HomeView::Tab tab, bool inside)
{
    // Entering B before leaving A leaves B hovered.
    if (inside)
        m_hovered = tab;
    else if (m_hovered == tab)
        m_hovered.reset();
    // While no tab is hovered the optional is empty and equals no tab, so this clears all the
    // buttons.
    for (TabButton* button : m_buttons)
        button->setHovered(button->tab() == m_hovered);
}

} // namespace nivola::windows
