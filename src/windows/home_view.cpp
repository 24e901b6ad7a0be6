/*
 * Assembles the main window's content and swaps the view below the tab bar when the selection
 * changes. The constructor takes the full list of tabs, drops those whose service is absent,
 * settles on a tab that is left, and then builds the header, the tab row and the first view. Later
 * changes pass through select(), which updates the bar, reports the new place and has showTab()
 * replace the view using that tab's entry. The tab views that report through a toast share the one
 * owned here, so it has to exist before the first view does.
 */
#include "windows/home_view.h"

#include "core/app_settings.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/frosted_sky.h"
#include "kit/hairline.h"
#include "kit/kit_colours.h"
#include "kit/logo.h"
#include "kit/text_label.h"
#include "kit/toast.h"
#include "kit/toast_view.h"
#include "texts/language.h"
#include "texts/player_strings.h"
#include "texts/strings.h"
#include "windows/dock_access.h"
#include "windows/effects_tab.h"
#include "windows/folder_pickers.h"
#include "windows/folders_tab.h"
#include "windows/how_to_tab.h"
#include "windows/layer.h"
#include "windows/screen_saver_tab.h"
#include "windows/settings_preload.h"
#include "windows/settings_tab.h"
#include "windows/tab_bar.h"
#include "windows/update_button.h"
#include "windows/updater_slot.h"
#include "windows/version_label.h"
#include "windows/wallpapers_tab.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>
#include <array>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

// tabText() uses the enum's value as an index here, so the order must match the declaration of
// Tab: Tab::folders is 3 and finds "Folders". A tab without a pair makes at() throw.
constexpr std::array tabTexts{
    std::pair{HomeView::Tab::effects, "Effects"},
    std::pair{HomeView::Tab::wallpapers, "Wallpapers"},
    std::pair{HomeView::Tab::screenSaver, "Screen Saver"},
    std::pair{HomeView::Tab::folders, "Folders"},
    std::pair{HomeView::Tab::friends, "Friends"},
    std::pair{HomeView::Tab::leaderboard, "Leaderboard"},
    std::pair{HomeView::Tab::howTo, "How to"},
    std::pair{HomeView::Tab::changelog, "Changelog"},
    std::pair{HomeView::Tab::settings, "Settings"},
};

} // namespace

QString tabText(HomeView::Tab tab)
{
    return QString::fromLatin1(tabTexts.at(std::size_t(tab)).second);
}

QString tabName(HomeView::Tab tab)
{
    return tabText(tab).toLower();
}

// The comparison is case-sensitive, so "Screen Saver" is found but the lower-case form that
// tabName() gives is not.
std::optional<HomeView::Tab> tabFromText(const QString& text)
{
    const auto found = std::ranges::find_if(
        tabTexts, [&text](const auto& entry) { return text == QLatin1StringView(entry.second); });
    return found == tabTexts.end() ? std::nullopt : std::optional(found->first);
}

// Lists every tab, whether or not its service is there. The functions run only when a tab is
// shown, and some dereference an optional service, so entries without their service must be
// removed before use.
std::vector<HomeView::Entry> HomeView::entries()
{
    const Strings& t = strings(currentLanguage());
    return {
        {Tab::effects, t.home.effects,
            [](WindowServices& s, QWidget* parent) { return new EffectsTab(s, DockAccess::shared(), parent); }},
        {Tab::wallpapers, t.home.wallpapers,
            [](WindowServices& s, QWidget* parent) {
                // The parent must be a HomeView, as it is when showTab() passes `this`; for any
                // other parent the cast gives null and there is no toast to reach.
                auto* home = qobject_cast<HomeView*>(parent);
                return new WallpapersTab(
                    *s.wallpapers, s.settings, s.events, home->toast(), s.thumbnails, s.clock, parent);
            }},
        {Tab::screenSaver, t.saver.tab,
            [](WindowServices& s, QWidget* parent) {
                return new ScreenSaverTab(s.screenSaver, s.thumbnails, s.events, s.clock, parent);
            }},
        {Tab::folders, t.folders.tab,
            [](WindowServices& s, QWidget* parent) {
                // Made by the home view, whose toast it speaks through.
                auto* home = qobject_cast<HomeView*>(parent);
                return new FoldersTab(
                    *s.folderIcons, FolderPickers::desktop(), home->toast(), s.thumbnails, s.clock, parent);
            }},
        {Tab::friends, t.friends.tab,
            [](WindowServices& s, QWidget* parent) {
                auto* home = qobject_cast<HomeView*>(parent);
                return s.friendsTab(home->toast(), parent);
            }},
        {Tab::leaderboard, playerStrings(currentLanguage()).leaderboard,
            [](WindowServices& s, QWidget* parent) { return s.leaderboardTab(parent); }},
        {Tab::howTo, t.home.howTo, [](WindowServices& s, QWidget* parent) { return new HowToTab(s, parent); }},
        {Tab::changelog, t.home.changelog,
            [](WindowServices& s, QWidget* parent) { return s.changelogTab.make(parent); }},
        {Tab::settings, t.home.settings, [](WindowServices& s, QWidget* parent) { return new SettingsTab(s, parent); }},
    };
}

HomeView::HomeView(WindowServices services, Tab tab, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_entries(entries())
    , m_tab(tab)
    , m_toast(std::make_unique<Toast>(services.clock))
{
    // Each entry removed here has a function that relies on the service being tested. Removing
    // them before the tab row is built also keeps them out of the bar.
    if (!services.folderIcons)
        std::erase_if(m_entries, [](const Entry& entry) { return entry.tab == Tab::folders; });
    if (!services.changelogTab.make)
        std::erase_if(m_entries, [](const Entry& entry) { return entry.tab == Tab::changelog; });
    if (!services.friendsTab)
        std::erase_if(m_entries, [](const Entry& entry) { return entry.tab == Tab::friends; });
    if (!services.leaderboardTab)
        std::erase_if(m_entries, [](const Entry& entry) { return entry.tab == Tab::leaderboard; });
    if (!services.wallpapers)
        std::erase_if(m_entries, [](const Entry& entry) { return entry.tab == Tab::wallpapers; });
    // The list can't be empty here, since Effects comes first and is never removed. A request for
    // Friends without its service therefore opens Effects.
    if (std::ranges::find(m_entries, tab, &Entry::tab) == m_entries.end())
        m_tab = m_entries.front().tab;

    // Made first, the sky stays behind everything else.
    m_sky = new FrostedSky(services.clock, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(tabRow());
    column->addWidget(new Hairline(this));
    showTab();
    // Made after the first view so that it lies on top of it; showTab() finds a null pointer on
    // that first call and skips raising it.
    m_toastView = new ToastView(*m_toast, services.clock, *this);
}

// Defined here, where Toast is a complete type, because the header only declares it and the
// unique_ptr needs the full type to delete it.
HomeView::~HomeView() = default;

QWidget* HomeView::header()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(headerSide, headerTop, headerSide, 0);
    row->setSpacing(headerSpacing);
    row->addWidget(new Logo(logoSize, box), 0, Qt::AlignVCenter);
    row->addWidget(
        textLabel(u"Nivola"_s, nameSize, QFont::Bold, palette().color(QPalette::WindowText), box), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(new VersionLabel(box), 0, Qt::AlignVCenter);
    return box;
}

// The update button at the end of the tab row, following the self-updater.
QWidget* HomeView::updateButton(UpdaterSlot& updater, QWidget* parent)
{
    auto* button = new UpdateButton(
        m_services.clock, m_services.events, [&shell = m_services.shell] { return shell.webBase(); }, parent);
    // Run once by hand for the present state, then on each change. The button is the connection's
    // context, so the updates end when it is destroyed.
    const auto follow = [button, &updater] { button->setState(updater.state(), updater.problem()); };
    follow();
    connect(&updater, &UpdaterSlot::stateChanged, button, follow);
    connect(button, &UpdateButton::checkRequested, &updater, [button, &updater] {
        // A check may finish after the button is gone, so the callback holds a QPointer, which
        // turns null in that case, rather than the bare pointer.
        updater.check([button = QPointer(button)] {
            if (button)
                button->checkFinished();
        });
    });
    connect(button, &UpdateButton::installRequested, &updater, &UpdaterSlot::installNow);
    return button;
}

QWidget* HomeView::tabRow()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(tabRowSide, tabRowTop, tabRowSide, tabRowBottom);
    // The wallpapers service is optional, so its store's address is taken only when the service
    // exists.
    const BadgeSources sources{
        .wallpapers = m_services.wallpapers ? &m_services.wallpapers->store : nullptr,
        .friendRequests = m_services.friendRequests,
    };
    m_bar = new TabBar(
        m_entries, m_tab, m_services.settings.defaults(), m_services.events, m_services.clock, sources, box);
    m_bar->setFixedHeight(tabRowHeight);
    if (m_services.changelogTab.make)
        m_bar->setNewestChangelog(m_services.changelogTab.newestVersion);
    connect(m_bar, &TabBar::tapped, this, &HomeView::select);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Without an updater the row ends in the stretch and has no update button.
    if (UpdaterSlot* updater = m_services.shell.updater())
        row->addWidget(updateButton(*updater, box), 0, Qt::AlignVCenter);
    // Fixes the row at 16 + 36 + 12 = 64 pixels, so spare height goes to the tab's view.
    box->setFixedHeight(tabRowTop + tabRowHeight + tabRowBottom);
    return box;
}

void HomeView::select(Tab tab)
{
    // Ignoring the current tab keeps its view, and whatever the user has done in it, from being
    // thrown away by a second click.
    if (tab == m_tab || std::ranges::find(m_entries, tab, &Entry::tab) == m_entries.end())
        return;
    // The order matters: showTab() builds from `m_tab`, so that is set first, and the signal comes
    // last so that its receivers already find the new view in tabView().
    m_tab = tab;
    m_bar->setSelection(tab);
    m_services.events.enterPlace(tabName(tab), u"tab opened"_s, {{u"tab"_s, tabName(tab)}});
    showTab();
    Q_EMIT tabChanged(tab);
}

void HomeView::showTab()
{
    // The tab left takes its own state with it.
    delete m_view;
    // Always finds an entry, because the constructor and select() only ever store a tab that is
    // offered.
    const auto entry = std::ranges::find(m_entries, m_tab, &Entry::tab);
    m_view = entry->make(m_services, this);
    // The cast relies on the constructor having set a box layout. The old view left the layout
    // when it was deleted, so the new one takes the last place, and its stretch of 1 claims the
    // remaining height.
    static_cast<QBoxLayout*>(layout())->addWidget(m_view, 1);
    m_view->show();
    // A new child is stacked above its older siblings and would otherwise cover the toast.
    if (m_toastView)
        m_toastView->raise();
}

void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restored window sends a spontaneous event and is not a new visit. Showing the window
    // enters the place without a "tab opened" event, which select() alone sends.
    if (!event->spontaneous())
        m_services.events.enterPlace(tabName(m_tab));
}

void HomeView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Once the first frame is out, the settings tab's first opening is made ready while the
    // user looks at the window.
    if (!m_painted && m_tab != Tab::settings)
        new SettingsPreload(*this);
    // Set on the first paint whichever tab is showing, so a window that opens on the settings
    // never starts the preload, even after the user moves to another tab.
    m_painted = true;
}

// The sky is not part of the layout and has to be fitted to the window by hand.
void HomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_sky->setGeometry(rect());
}

} // namespace nivola::windows
