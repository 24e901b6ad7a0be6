/*
 * These tests pin down the home window from its parts up to the whole: tab names, the badges for
 * new items, the tab bar with its pill, the update button, and the window that builds and drops
 * them. The first fixture drives TabBar and the counting functions over a defaults file in a
 * temporary folder; the second opens the real window or home view over null platform parts. Both
 * use a manual clock and recorded events, so a test moves time itself and can count what was
 * reported. What a user has seen lives in the defaults, so passes of a loop that share a fixture
 * must reset it.
 */
#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "kit/file_thumbnails.h"
#include "kit/toast.h"
#include "platform/case_names.h"
#include "platform/null_desktop.h"
#include "platform/screen_state.h"
#include "support/manual_compositor.h"
#include "support/qt_printers.h"
#include "tab_services.h"
#include "weather/screen_saver.h"
#include "windows/home_view.h"
#include "windows/layer.h"
#include "windows/main_view.h"
#include "windows/pending_friend_requests.h"
#include "windows/screen_saver_tab.h"
#include "windows/settings_tab.h"
#include "windows/tab_bar.h"
#include "windows/update_button.h"
#include "windows/updater_slot.h"
#include <QAbstractButton>
#include <QBoxLayout>

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;
using Tab = HomeView::Tab;

// Matching is exact, so a different case or a leading space gives no tab. Each name that matches
// must also come back unchanged from tabText, which keeps the two functions inverse to each other.
TEST(HomeTabs, OnlyTheNineEnglishNamesMakeATab)
{
    const std::vector<std::pair<QString, std::optional<Tab>>> cases{
        {u"Effects"_s, Tab::effects},
        {u"Wallpapers"_s, Tab::wallpapers},
        {u"Screen Saver"_s, Tab::screenSaver},
        {u"Folders"_s, Tab::folders},
        {u"Friends"_s, Tab::friends},
        {u"Leaderboard"_s, Tab::leaderboard},
        {u"How to"_s, Tab::howTo},
        {u"Changelog"_s, Tab::changelog},
        {u"Settings"_s, Tab::settings},
        {u"effects"_s, std::nullopt},
        {u"screen saver"_s, std::nullopt},
        {u"How To"_s, std::nullopt},
        {u"Guide"_s, std::nullopt},
        {u" Settings"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [text, tab] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(tabFromText(text), tab);
        if (tab) {
            EXPECT_EQ(tabText(*tab), text);
        }
    }
    // tabName is a separate, lower-case form; the event tests below expect it as the "tab"
    // property of a report, so changing it changes what is reported.
    EXPECT_EQ(tabName(Tab::screenSaver), u"screen saver"_s);
    EXPECT_EQ(tabName(Tab::howTo), u"how to"_s);
}

// A screen of 700 gives 630, while 1000 would give 900 and is held at 735. Just under the limit,
// 816 gives 734.4 and so 734. With no screen height known the result is 630, the same as for 700.
TEST(HomeWindow, TheHomeHeightIsNineTenthsOfTheScreenUpTo735)
{
    EXPECT_EQ(MainView::homeHeight(700.0), 630);
    EXPECT_EQ(MainView::homeHeight(1000.0), 735);
    EXPECT_EQ(MainView::homeHeight(816.0), 734);
    EXPECT_EQ(MainView::homeHeight(std::nullopt), 630);
}

// The ids keep the order of pictures(), which matters where a test compares them, joined by
// commas, with the stored seen list.
QStringList saverNames()
{
    QStringList names;
    for (const ScreenSaver::Picture& picture : ScreenSaver::pictures())
        names.append(picture.id);
    return names;
}

// The members stand in the order they need one another: the folder before the defaults file inside
// it, and both defaults and clock before the events that take them. Each test gets its own set.
class NewItemsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    test::RecordedEvents events{defaults, clock};
};

// The seen list is text separated by commas. Empty pieces count for nothing and an id that is not
// offered lowers nothing: two known ids among stray commas leave 4 - 2 = 2, and "gone" with one
// known id leaves 3.
TEST_F(NewItemsTest, TheSaverCountsItsPicturesNotInTheSeenList)
{
    const QStringList names = saverNames();
    // The counts below are written for four pictures, and the cases index into the names, so the
    // test has to stop here if the number differs.
    ASSERT_EQ(names.size(), 4);
    const std::vector<std::pair<std::optional<QString>, int>> cases{
        {std::nullopt, 4}, // a fresh installation
        {QString(), 4},
        {u",,,"_s, 4},
        {u","_s + names[0] + u",,"_s + names[2] + u","_s, 2},
        {u"gone,"_s + names[1], 3},
        {names.join(u','), 0},
    };
    for (const auto& [seen, count] : cases) {
        SCOPED_TRACE(seen.value_or(u"(none)"_s).toStdString());
        // A missing key and an empty text are separate cases. The key has to be removed, since the
        // defaults keep what the previous case stored.
        if (seen)
            defaults.setText(u"seenScreenSaver"_s, *seen);
        else
            defaults.remove(u"seenScreenSaver"_s);
        EXPECT_EQ(newItemCount(Tab::screenSaver, {}, defaults), count);
    }
    EXPECT_EQ(newItemCount(Tab::effects, {}, defaults), 0) << "a tab without items";
}

// One of the four pictures is already in the list, so three are new, and that number is reported
// even though the whole list is stored anew.
TEST_F(NewItemsTest, MarkingStoresTheCurrentListAndReportsOnlyWhatWasNew)
{
    defaults.setText(u"seenScreenSaver"_s, u"gone,"_s + saverNames()[1]);
    markNewItemsSeen(Tab::screenSaver, {}, defaults, events);
    EXPECT_EQ(defaults.text(u"seenScreenSaver"_s), saverNames().join(u',')) << "ids no longer offered drop out";
    ASSERT_EQ(events.names(), QStringList{u"new items seen"_s});
    EXPECT_EQ(events.events[0].properties.value(u"tab"_s), u"screen saver"_s);
    EXPECT_EQ(events.events[0].properties.value(u"count"_s), 3);

    // The first marking stored all four ids, so the second finds a count of 0. The effects tab has
    // no items at all; neither adds an event.
    markNewItemsSeen(Tab::screenSaver, {}, defaults, events);
    markNewItemsSeen(Tab::effects, {}, defaults, events);
    EXPECT_EQ(events.events.size(), 1U) << "nothing new, nothing reported";
}

// The saver starts with a badge of 4 when another tab is selected and with none when it is
// selected itself. Building the bar reports nothing yet; the marking is expected once the bar is
// shown.
TEST_F(NewItemsTest, TheBarMarksTheSelectedTabAndNeverBadgesIt)
{
    const std::vector<HomeView::Entry> entries{{Tab::effects, u"Effects"_s, {}}, {Tab::screenSaver, u"Saver"_s, {}}};
    for (const Tab first : {Tab::effects, Tab::screenSaver}) {
        SCOPED_TRACE(tabName(first).toStdString());
        // Both passes share the defaults and the events. Without this reset the second pass would
        // find the four pictures already seen and its report missing.
        defaults.remove(u"seenScreenSaver"_s);
        events.events.clear();
        TabBar bar(entries, first, defaults, events, clock);
        EXPECT_EQ(bar.button(Tab::effects)->badge(), 0);
        EXPECT_EQ(bar.button(Tab::screenSaver)->badge(), first == Tab::screenSaver ? 0 : 4);
        bar.show();
        EXPECT_EQ(events.names().count(u"new items seen"_s), first == Tab::screenSaver ? 1 : 0)
            << "shown with the saver selected, its pictures are seen";

        // In the first pass this selection does the marking; in the second the pictures were
        // marked on showing, so the total stays at one report. Going back to effects proves that
        // the badge is gone because the list was stored, not merely because the tab was selected.
        bar.setSelection(Tab::screenSaver);
        bar.setSelection(Tab::effects);
        EXPECT_EQ(bar.button(Tab::screenSaver)->badge(), 0);
        EXPECT_EQ(events.names().count(u"new items seen"_s), 1);
        EXPECT_EQ(newItemCount(Tab::screenSaver, {}, defaults), 0);
    }
}

// The friend requests waiting, as the test sets them.
class GivenRequests final : public PendingFriendRequests {
public:
    QStringList ids() const override { return waiting; }
    // Use this when a tab bar has to hear of the change. Tests that call newItemCount directly
    // assign `waiting` instead, since the count reads ids() afresh.
    void set(QStringList ids)
    {
        // The new list has to be in place before the signal, because a listener called directly
        // reads ids() while the signal is being emitted.
        waiting = std::move(ids);
        Q_EMIT changed();
    }
    QStringList waiting;
};

// Waiting requests decide the count whenever there are any; the tapped flag matters only for an
// empty list. Three requests and no tap therefore give 3, not 4, while no requests give 1 until
// the flag is true.
TEST_F(NewItemsTest, TheFriendsBadgeCountsTheRequestsOrOneUntilTheFirstTap)
{
    GivenRequests requests;
    const BadgeSources sources{.friendRequests = &requests};
    const std::vector<std::tuple<QStringList, std::optional<bool>, int>> cases{
        {{}, std::nullopt, 1}, // a fresh installation
        {{}, false, 1},
        {{}, true, 0},
        {{u"7"_s, u"8"_s, u"9"_s}, std::nullopt, 3},
        {{u"7"_s, u"8"_s, u"9"_s}, true, 3},
    };
    for (const auto& [ids, tapped, count] : cases) {
        SCOPED_TRACE(testing::Message() << ids.size() << " requests, tapped " << tapped.value_or(false));
        requests.waiting = ids;
        if (tapped)
            defaults.setBoolean(u"seenFriendsTab"_s, *tapped);
        else
            defaults.remove(u"seenFriendsTab"_s);
        EXPECT_EQ(newItemCount(Tab::friends, sources, defaults), count);
    }
    // Without a source of requests the count falls back to the same single mark as an empty list.
    // Marking must leave the flag unset here, or merely opening the window on this tab would clear
    // the badge.
    defaults.remove(u"seenFriendsTab"_s);
    requests.waiting.clear();
    EXPECT_EQ(newItemCount(Tab::friends, {}, defaults), 1) << "no requests to count";
    markNewItemsSeen(Tab::friends, sources, defaults, events);
    EXPECT_FALSE(defaults.contains(u"seenFriendsTab"_s)) << "selecting it is not a tap";
    EXPECT_TRUE(events.events.empty());
}

TEST_F(NewItemsTest, TheFriendsBadgeShowsWhileSelectedAndOnlyATapClearsIt)
{
    GivenRequests requests;
    const std::vector<HomeView::Entry> entries{{Tab::effects, u"Effects"_s, {}}, {Tab::friends, u"Friends"_s, {}}};
    // The bar gets the same request source as the counting function, so its badge can follow the
    // changed() signal emitted by set().
    TabBar bar(entries, Tab::effects, defaults, events, clock, {.friendRequests = &requests});
    bar.show();
    TabButton* friends = bar.button(Tab::friends);
    EXPECT_EQ(friends->badge(), 1);
    bar.setSelection(Tab::friends); // as opening the window on friends does
    EXPECT_EQ(friends->badge(), 1);
    EXPECT_FALSE(defaults.contains(u"seenFriendsTab"_s));

    // A click takes the path of a real tap and stores the flag, which setSelection above did not
    // do.
    friends->click();
    EXPECT_EQ(defaults.boolean(u"seenFriendsTab"_s), true);
    EXPECT_EQ(friends->badge(), 0);
    // Requests arriving later bring the badge back even though the tab is selected and was tapped:
    // the flag silences only the mark for an empty list.
    requests.set({u"41"_s, u"42"_s, u"43"_s});
    EXPECT_EQ(friends->badge(), 3) << "while selected and after the tap";
    bar.setSelection(Tab::effects);
    EXPECT_EQ(friends->badge(), 3);
    requests.set({});
    EXPECT_EQ(friends->badge(), 0);
    EXPECT_FALSE(events.names().contains(u"new items seen"_s));
}

// A badge that goes from the selected tab takes the pill's room with it, so the pill never runs
// under the next tab's title.
TEST_F(NewItemsTest, ThePillFollowsTheSelectedTabWhenItsBadgeGoes)
{
    const std::vector<HomeView::Entry> entries{
        {Tab::effects, u"Effects"_s, {}}, {Tab::friends, u"Friends"_s, {}}, {Tab::howTo, u"Guide"_s, {}}};
    TabBar bar(entries, Tab::effects, defaults, events, clock);
    // No parent layout sizes the bar here, so it is given its own preferred size and the tabs get
    // the widths they ask for.
    bar.resize(bar.sizeHint());
    bar.show();
    TabButton* friends = bar.button(Tab::friends);
    ASSERT_EQ(friends->badge(), 1);
    // This has to be read before the click, since the width the tab asks for shrinks once the
    // badge is gone.
    const int withBadge = friends->sizeHint().width();

    // The home view selects the tab as it hears the tap, before the tap has cleared the badge.
    QObject::connect(&bar, &TabBar::tapped, &bar, &TabBar::setSelection);
    friends->click();
    ASSERT_EQ(bar.selection(), Tab::friends);
    ASSERT_EQ(friends->badge(), 0);
    // Layout changes are posted rather than made at once, and the test runs no event loop.
    // Delivering them by hand gives the tab its new geometry before the pill is compared with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The pill moves by the manual clock. At most 120 steps of 1/60 s, two seconds in all, are
    // allowed, so an animation that never ends fails the checks below instead of hanging the test.
    for (int frame = 0; frame < 120 && bar.moving(); ++frame)
        clock.advance(1.0 / 60);
    EXPECT_LT(friends->width(), withBadge);
    EXPECT_NEAR(bar.pill().left(), friends->geometry().left(), 0.5);
    // QRect::right() is left + width - 1, so a tab at 100 that is 80 wide reports 179 while its
    // edge lies at 180; hence the added pixel.
    EXPECT_NEAR(bar.pill().right(), friends->geometry().right() + 1, 0.5);
    EXPECT_LT(bar.pill().right(), bar.button(Tab::howTo)->geometry().left());
}

// All nine tabs, each with the badge it can have, fit the window's tab row whole in every
// language, leaving the update button the room for at least its icon.
TEST_F(NewItemsTest, TheNineTabsWithTheirBadgesFitTheTabRowWholeInEveryLanguage)
{
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        TabBar bar(HomeView::entries(), Tab::effects, defaults, events, clock);
        // The badges are set by hand so that the widths do not depend on pictures, requests or
        // versions.
        bar.button(Tab::wallpapers)->setBadge(12);
        bar.button(Tab::screenSaver)->setBadge(4);
        bar.button(Tab::friends)->setBadge(1);
        bar.button(Tab::changelog)->setBadge(1);
        UpdateButton update(clock, events, [] { return QUrl(); });
        // What the row can share out is the window's width less both side margins and one gap
        // between bar and button. The empty layout is made just to ask the style for its usual
        // spacing.
        const int room = MainView::homeWidth - 2 * HomeView::tabRowSide - QHBoxLayout().spacing();
        EXPECT_LE(bar.sizeHint().width() + update.minimumSizeHint().width(), room);
        // With equal minimum and preferred sizes a layout has no slack to take from a tab, so any
        // shortage falls on the update button.
        for (const TabButton* button : bar.buttons())
            EXPECT_EQ(button->minimumSizeHint(), button->sizeHint()) << "a tab never gives way";
    }
    // The current language is not part of the fixture, so it has to be put back or later tests
    // would run in the last one of the loop.
    setCurrentLanguage(Language::en);
}

// The badge compares the newest version handed to the bar with the one stored at the last tap.
// With 2.2.1 stored and 2.3.0 newest it shows, and neither showing the bar nor selecting the tab
// stores anything.
TEST_F(NewItemsTest, TheChangelogStaysMarkedUntilATapOnItsTab)
{
    const std::vector<HomeView::Entry> entries{{Tab::effects, u"Effects"_s, {}}, {Tab::changelog, u"Changelog"_s, {}}};
    defaults.setText(u"seenChangelog"_s, u"2.2.1"_s);
    TabBar bar(entries, Tab::changelog, defaults, events, clock);
    bar.setNewestChangelog(u"2.3.0"_s);
    bar.show();
    EXPECT_EQ(bar.button(Tab::changelog)->badge(), 1) << "selected and shown, yet not tapped";
    bar.setSelection(Tab::effects);
    bar.setSelection(Tab::changelog);
    EXPECT_EQ(bar.button(Tab::changelog)->badge(), 1);

    bar.button(Tab::changelog)->click();
    EXPECT_EQ(defaults.text(u"seenChangelog"_s), u"2.3.0"_s);
    EXPECT_EQ(bar.button(Tab::changelog)->badge(), 0);
    EXPECT_FALSE(events.names().contains(u"new items seen"_s));

    // An update brings a newer first version.
    bar.setNewestChangelog(u"2.4.0"_s);
    // The tab is still selected and was tapped a moment ago, but 2.3.0 is what was stored, so
    // 2.4.0 counts as unseen.
    EXPECT_EQ(bar.button(Tab::changelog)->badge(), 1);
}

TEST_F(NewItemsTest, ThePointerMovingAcrossTabsLeavesOnlyTheLastHovered)
{
    const std::vector<HomeView::Entry> entries{{Tab::effects, u"Effects"_s, {}}, {Tab::screenSaver, u"Saver"_s, {}}};
    TabBar bar(entries, Tab::effects, defaults, events, clock);
    TabButton* effects = bar.button(Tab::effects);
    TabButton* saver = bar.button(Tab::screenSaver);
    const QColor idle = saver->titleColour();
    // The signals come in the awkward order, with the new tab entered before the old one is left.
    // A leave may clear the hover only if it comes from the tab now hovered; otherwise the late
    // one from effects would wipe out the saver's.
    Q_EMIT effects->entered();
    Q_EMIT saver->entered();
    Q_EMIT effects->left();
    EXPECT_EQ(bar.hovered(), Tab::screenSaver);
    EXPECT_GT(saver->titleColour().alphaF(), idle.alphaF());
    Q_EMIT saver->left();
    EXPECT_EQ(bar.hovered(), std::nullopt);
    EXPECT_EQ(saver->titleColour(), idle);
}

// A self-updater that only records what the window asks of it; the test ends its checks.
class RecordedUpdater final : public UpdaterSlot {
public:
    UpdateState state() const override { return shown; }
    UpdateProblem problem() const override { return shownProblem; }
    // Only keeps the callback and leaves the state alone, so a test decides separately when a
    // check shows as running and when it ends.
    void check(std::function<void()> finished) override
    {
        ++checks;
        running.push_back(std::move(finished));
    }
    void installNow() override { ++installs; }

    // Publishes `state` and ends the check started `index`-th among those running.
    void finish(std::size_t index, UpdateState state)
    {
        // The state is published first, so the callback already finds the outcome. The callback is
        // copied and taken off the list before it runs, because one that starts another check
        // would append to that same list.
        shown = state;
        Q_EMIT stateChanged();
        const std::function<void()> finished = running.at(index);
        running.erase(running.begin() + std::ptrdiff_t(index));
        // A caller may pass no callback, and calling an empty std::function throws.
        if (finished)
            finished();
    }
    // Changes the state without ending a check, as when progress is announced or the updater goes
    // back to idle.
    void publish(UpdateState state)
    {
        shown = state;
        Q_EMIT stateChanged();
    }

    UpdateState shown = UpdateState::idle;
    UpdateProblem shownProblem = UpdateProblem::offline;
    int checks = 0;
    int installs = 0;
    // Callbacks in the order their checks were started. Ending one moves the later ones down, so
    // after finish(0, ...) the second check is the one at index 0.
    std::vector<std::function<void()>> running;
};

class RecordedShell final : public MainWindowShell {
public:
    bool launchAtLogin() const override { return false; }
    LoginResult setLaunchAtLogin(bool) override { return LoginResult::matches; }
    bool pointAtTrayIcon() override { return false; }
    QUrl webBase() const override { return {}; }
    void quit() override { }
    // With no updater the tab row gets no update button. A test that wants one sets `updaterShown`
    // before it opens the window.
    UpdaterSlot* updater() override { return updaterShown ? &recorded : nullptr; }

    bool updaterShown = false;
    RecordedUpdater recorded;
};

// The main window on a real screen saver, with the desktop left out.
class MainViewTest : public test::MirrorsTest {
protected:
    ~MainViewTest() override
    {
        // The window goes first so that it starts no more background work; the wait then lets
        // tasks already in the pool end while the members below still exist.
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Without a maker for the friends tab the window does not offer that tab. A test that opens a
    // second window resets `view` first, since the assignment would otherwise build the new window
    // while the old one still lives.
    MainView& open(std::function<QWidget*(Toast&, QWidget*)> friendsTab = nullptr)
    {
        WindowServices services{settings, events, clock, saver, thumbnails, shell};
        services.friendsTab = std::move(friendsTab);
        view = std::make_unique<MainView>(services);
        view->show();
        return *view;
    }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    test::RecordedEvents events{defaults, clock};
    test::TestPowerSource power;
    AppSettings settings{defaults, power, events};
    NullIdleSystem idle;
    AwakeScreenState screen;
    NullFrontmostApplication frontmost;
    test::ManualCompositor compositor;
    NullWindowLevels levels;
    // The saver is built from references to the members above, so it has to stay below them. Its
    // last service returns a null image for every screen.
    ScreenSaver saver{ScreenSaver::Services{defaults, clock, events, settings, idle, screen, frontmost, compositor,
        levels, nullptr, [](const QScreen&) { return QImage(); }}};
    FileThumbnails thumbnails;
    RecordedShell shell;
    std::unique_ptr<MainView> view;
};

TEST_F(MainViewTest, TheWindowIsFixedInSizeAndOpensOnTheFirstTabOffered)
{
    MainView& window = open();
    // The width is a constant, but the height follows from the screen the test runs on, so it is
    // compared only with itself. Equal minimum and maximum sizes are what fix the window.
    EXPECT_EQ(window.size(), QSize(MainView::homeWidth, window.height()));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.tab(), Tab::effects);
    ASSERT_NE(window.home(), nullptr);
    EXPECT_EQ(window.home()->tab(), HomeView::entries().front().tab);
    EXPECT_EQ(window.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(events.currentPlace(), tabName(window.home()->tab()));
}

TEST_F(MainViewTest, TheChangelogTabComesWithItsMakerAndATapOnItMarksItSeen)
{
    EXPECT_EQ(open().home()->tabBar()->button(Tab::changelog), nullptr) << "no maker, no tab";
    view.reset();

    QWidget* made = nullptr;
    WindowServices services{settings, events, clock, saver, thumbnails, shell};
    // The maker comes with the newest version. Nothing is stored as seen yet, so the badge shows
    // at first, and the click has to both build the tab through the maker and store 2.3.0.
    services.changelogTab = {[&made](QWidget* parent) { return made = new QWidget(parent); }, u"2.3.0"_s};
    view = std::make_unique<MainView>(services);
    view->show();
    TabButton* button = view->home()->tabBar()->button(Tab::changelog);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->badge(), 1);
    button->click();
    EXPECT_EQ(view->home()->tab(), Tab::changelog);
    EXPECT_EQ(view->home()->tabView(), made);
    EXPECT_EQ(defaults.text(u"seenChangelog"_s), u"2.3.0"_s);
    EXPECT_EQ(button->badge(), 0);
}

TEST_F(MainViewTest, TheTabRowEndsWithTheUpdateButtonThatFollowsTheUpdater)
{
    EXPECT_EQ(open().findChild<UpdateButton*>(), nullptr);
    view.reset();

    // The updater has to be there before the window is built, which is why the first window was
    // dropped and a second one is opened.
    shell.updaterShown = true;
    auto* button = open().findChild<UpdateButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->content(), UpdateContent::checkButton);
    button->checkButton()->click();
    EXPECT_EQ(shell.recorded.checks, 1);

    shell.recorded.shown = UpdateState::ready;
    Q_EMIT shell.recorded.stateChanged();
    EXPECT_EQ(button->content(), UpdateContent::restartButton);
    button->restartButton()->click();
    EXPECT_EQ(shell.recorded.installs, 1);
}

TEST_F(MainViewTest, ShowingTheSettingsTabChecksForAReleaseAndTheButtonShowsWhatNeedsNoAsking)
{
    shell.updaterShown = true;
    MainView& window = open();
    auto* button = window.findChild<UpdateButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(shell.recorded.checks, 0) << "the effects tab asks for nothing";

    // After a check nobody asked for, only a download, a failed installation and a ready update
    // change the button. Being up to date, being offline or running from the wrong place stay
    // silent.
    const std::vector<std::tuple<UpdateState, UpdateProblem, UpdateContent>> outcomes{
        {UpdateState::upToDate, UpdateProblem::offline, UpdateContent::checkButton},
        {UpdateState::failed, UpdateProblem::offline, UpdateContent::checkButton},
        {UpdateState::failed, UpdateProblem::notInApplications, UpdateContent::checkButton},
        {UpdateState::idle, UpdateProblem::offline, UpdateContent::checkButton},
        {UpdateState::downloading, UpdateProblem::offline, UpdateContent::downloading},
        {UpdateState::failed, UpdateProblem::install, UpdateContent::installProblem},
        {UpdateState::ready, UpdateProblem::offline, UpdateContent::restartButton},
    };
    int checks = 0;
    for (const auto& [state, problem, content] : outcomes) {
        // The trace number holds the state in its tens and the problem in its units, which tells
        // the three failed cases apart.
        SCOPED_TRACE(int(state) * 10 + int(problem));
        window.home()->select(Tab::settings);
        EXPECT_EQ(shell.recorded.checks, ++checks) << "each showing of the tab checks";
        shell.recorded.publish(UpdateState::checking);
        EXPECT_EQ(button->content(), UpdateContent::checkButton) << "a check nobody asked for shows no progress";
        shell.recorded.shownProblem = problem;
        // Each pass ends the check it started, so the one from this showing is at index 0.
        shell.recorded.finish(0, state);
        EXPECT_EQ(button->content(), content);
        // The time after which an asked-for result goes away must change nothing here, neither
        // hiding what is shown nor bringing up something else.
        clock.advance(UpdateButton::resultSeconds);
        EXPECT_EQ(button->content(), content);
        // The tab has to be left, or selecting it in the next pass would not be a new showing.
        // Going back to idle clears the outcome for that pass.
        window.home()->select(Tab::effects);
        shell.recorded.publish(UpdateState::idle);
    }
    // A language change builds the tab again, shown again.
    window.home()->select(Tab::settings);
    settings.setLanguage(Language::de);
    // Two more than the loop counted: one for selecting the tab, one for the tab rebuilt in the
    // new language.
    EXPECT_EQ(shell.recorded.checks, checks + 2);
}

TEST_F(MainViewTest, ThePressedButtonWaitsForItsOwnCheckNotTheSettingsTabs)
{
    shell.updaterShown = true;
    MainView& window = open();
    window.home()->select(Tab::settings);
    auto* button = window.findChild<UpdateButton*>();
    ASSERT_NE(button, nullptr);
    shell.recorded.publish(UpdateState::checking);

    button->checkButton()->click();
    // The settings tab's check was started first and is at index 0; the pressed button's own is at
    // index 1.
    ASSERT_EQ(shell.recorded.running.size(), 2U);
    EXPECT_EQ(button->content(), UpdateContent::checking);
    shell.recorded.finish(0, UpdateState::checking); // the tab's check
    // Had the tab's check ended the button's wait, its result would have run out by now and the
    // button would no longer show that it is checking.
    clock.advance(UpdateButton::resultSeconds + 1);
    EXPECT_EQ(button->content(), UpdateContent::checking);

    // The button's own check has moved down to index 0. Its result stays for resultSeconds and
    // then gives way to the check button.
    shell.recorded.finish(0, UpdateState::upToDate);
    EXPECT_EQ(button->content(), UpdateContent::upToDate);
    clock.advance(UpdateButton::resultSeconds);
    EXPECT_EQ(button->content(), UpdateContent::checkButton);
}

// Long languages leave the update button less room than its texts need: every state keeps to
// what the tab bar leaves it, and what it cuts shows whole in its tooltip.
TEST_F(MainViewTest, TheUpdateButtonKeepsToTheRoomTheTabsLeaveAndCutTextsShowWhole)
{
    using enum UpdateState;
    struct Shown {
        UpdateState state = idle;
        UpdateProblem problem = UpdateProblem::offline;
        // Whether the check button is pressed before the state is published. Some outcomes show
        // only after such a press.
        bool asked = false;
    };
    const std::array cases{Shown{idle}, Shown{ready}, Shown{downloading}, Shown{checking, {}, true},
        Shown{upToDate, {}, true}, Shown{failed, UpdateProblem::offline, true}, Shown{failed, UpdateProblem::install},
        Shown{failed, UpdateProblem::revoked}};
    shell.updaterShown = true;
    constexpr int room = 120; // px beside the tabs
    for (const Language language : {Language::en, Language::de, Language::fr, Language::tr}) {
        settings.setLanguage(language);
        int cut = 0;
        int icons = 0;
        for (const Shown& shown : cases) {
            SCOPED_TRACE(rawValue(language).toStdString() + " case " + std::to_string(&shown - cases.data()));
            // The main window has a fixed width, so a bare home view is used, wide enough for the
            // tabs, both margins and exactly `room` pixels besides.
            WindowServices services{settings, events, clock, saver, thumbnails, shell};
            HomeView home(services, Tab::effects);
            home.resize(home.tabBar()->sizeHint().width() + 2 * HomeView::tabRowSide + room, 700);
            home.show();
            auto* button = home.findChild<UpdateButton*>();
            ASSERT_NE(button, nullptr);
            if (shown.asked)
                button->checkButton()->click();
            shell.recorded.shownProblem = shown.problem;
            shell.recorded.publish(shown.state);
            QCoreApplication::processEvents(); // the row lays out again

            // Both rectangles are brought into the home view's coordinates, as the bar and the
            // button may sit in different parents.
            const QRect bar(home.tabBar()->mapTo(&home, QPoint()), home.tabBar()->size());
            const QRect kept(button->mapTo(&home, QPoint()), button->size());
            EXPECT_GT(kept.left(), bar.right());
            EXPECT_LE(kept.right(), home.width() - HomeView::tabRowSide);
            // Collects every text in full, the status and the button titles, so that a tooltip can
            // be checked against the uncut wording.
            QStringList whole{button->statusText()};
            for (const QAbstractButton* each : button->findChildren<QAbstractButton*>())
                whole.append(each->text());
            for (QWidget* part : button->findChildren<QWidget*>()) {
                if (!part->isVisible())
                    continue;
                EXPECT_TRUE(button->rect().contains(QRect(part->mapTo(button, QPoint()), part->size())));
                // A button's title is never cut: narrower, it shows its symbol in a circle at its end.
                if (qobject_cast<QAbstractButton*>(part) && part->width() < part->sizeHint().width()) {
                    ++icons;
                    // Only the children are drawn, over black, so whatever the button paints
                    // stands out. Outside the square at its right end all pixels must stay nearly
                    // black: in a button 60 wide and 28 high, nothing may show left of x = 32. A
                    // leftover piece of the title would fail this.
                    QImage drawn(part->size(), QImage::Format_ARGB32_Premultiplied);
                    drawn.fill(Qt::black);
                    part->render(&drawn, {}, {}, QWidget::DrawChildren);
                    const QRect circle(part->width() - part->height(), 0, part->height(), part->height());
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x)
                            EXPECT_TRUE(circle.contains(x, y) || qGray(drawn.pixel(x, y)) < 8) << x << "," << y;
                }
                // Rows give up their room to the texts and buttons in them.
                const bool text = part->findChildren<QWidget*>().isEmpty();
                if (text && part->width() < part->sizeHint().width()) {
                    ++cut;
                    EXPECT_TRUE(whole.contains(part->toolTip())) << part->toolTip().toStdString();
                }
            }
            // Ends the wait of an asked-for check directly and lets its result run out before this
            // home view is destroyed. The callback kept by the updater is never run in this test.
            button->checkFinished();
            clock.advance(UpdateButton::resultSeconds);
        }
        // The checks above apply only to parts that are too narrow. These minimums, counted per
        // language, keep the test from passing without having checked anything.
        EXPECT_GE(cut, 4) << "the room is too small for most states";
        EXPECT_GE(icons, 2) << "the check and the restart buttons";
    }

    // With room to spare, nothing is cut.
    settings.setLanguage(Language::en);
    shell.recorded.publish(ready);
    const UpdateButton* button = open().findChild<UpdateButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->restartButton()->width(), button->restartButton()->sizeHint().width());
    EXPECT_TRUE(button->restartButton()->toolTip().isEmpty());
}

TEST_F(MainViewTest, ALanguageChangeRebuildsTheHomeOnTheSameTabWithoutTheToast)
{
    MainView& window = open();
    HomeView* before = window.home();
    before->select(Tab::screenSaver);
    before->toast().show(u"Saved"_s);
    // Marked rather than compared by address, which a new view may take over from the old.
    before->setProperty("before", true);
    // The title is read now because the old view, and `before` with it, must not be used once the
    // language has changed.
    const QString englishTitle = window.home()->tabBar()->button(Tab::screenSaver)->text();

    settings.setLanguage(Language::de);
    HomeView* after = window.home();
    ASSERT_NE(after, nullptr);
    // A dynamic property that was never set reads as an invalid QVariant, so the mark is missing
    // exactly when the view is another object.
    EXPECT_FALSE(after->property("before").isValid()) << "a new home view";
    EXPECT_EQ(after->tab(), Tab::screenSaver);
    EXPECT_NE(qobject_cast<ScreenSaverTab*>(after->tabView()), nullptr);
    EXPECT_FALSE(after->toast().text()) << "the toast is dropped";
    EXPECT_NE(after->tabBar()->button(Tab::screenSaver)->text(), englishTitle);
    EXPECT_TRUE(after->isVisible());
}

TEST_F(MainViewTest, ATapOnAnotherTabDropsTheSettingsDraftsAndTheNextVisitStartsAfresh)
{
    MainView& window = open();
    TabBar& bar = *window.home()->tabBar();
    bar.button(Tab::settings)->click();
    // QPointer turns null when its object is destroyed, which lets the test see that the tab was
    // deleted and not just hidden.
    QPointer<SettingsTab> first = qobject_cast<SettingsTab*>(window.home()->tabView());
    ASSERT_NE(first, nullptr);
    first->state().wishDraft = u"Dear Nivola"_s;
    first->state().helpDraft = u"The snow is"_s;
    // A pane other than the one a fresh tab opens on; otherwise the check of the pane at the end
    // would prove nothing.
    first->setPane(Pane::trust);

    bar.button(Tab::howTo)->click();
    EXPECT_EQ(first, nullptr) << "the tab left goes with its state";
    bar.button(Tab::settings)->click();
    auto* again = qobject_cast<SettingsTab*>(window.home()->tabView());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pane(), Pane::general);
    EXPECT_TRUE(again->state().wishDraft.isEmpty());
    EXPECT_TRUE(again->state().helpDraft.isEmpty());
}

TEST_F(MainViewTest, ClosingDiscardsTheContentAndTheNextOpeningStartsAfresh)
{
    MainView& window = open();
    window.home()->select(Tab::screenSaver);
    // Closing keeps the window object but drops its home view and goes back to the first tab, so
    // home() is null until the window is shown again.
    window.close();
    EXPECT_EQ(window.home(), nullptr);
    EXPECT_EQ(window.tab(), Tab::effects);
    window.show();
    ASSERT_NE(window.home(), nullptr);
    EXPECT_TRUE(window.home()->isVisible());
}

TEST_F(MainViewTest, TheFriendsTabIsOfferedOnlyWithItsMakerAndCanBeSelectedFromOutside)
{
    MainView& without = open();
    // Selecting a tab that is not offered leaves the window on one that is.
    without.select(Tab::friends);
    EXPECT_NE(without.home()->tab(), Tab::friends);
    EXPECT_EQ(without.home()->tabBar()->button(Tab::friends), nullptr);
    view.reset();

    Toast* handed = nullptr;
    MainView& window = open([&handed](Toast& toast, QWidget* parent) {
        handed = &toast;
        return new QWidget(parent);
    });
    window.select(Tab::friends);
    EXPECT_EQ(window.home()->tab(), Tab::friends);
    EXPECT_EQ(handed, &window.home()->toast()) << "the tab speaks through the window's toast";
    EXPECT_EQ(window.home()->tabBar()->button(Tab::friends)->badge(), 1) << "opened from outside, not tapped";
    window.close();
    // With the window closed there is no home view to switch, so the window has to remember the
    // choice and build its next view on it.
    window.select(Tab::friends);
    window.show();
    EXPECT_EQ(window.home()->tab(), Tab::friends) << "a closed window opens on the tab selected meanwhile";
}

} // namespace
} // namespace nivola::windows
