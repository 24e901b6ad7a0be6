/*
 * Runs a NivolaApp inside the test process, on the services and settings the fixture hands it, and
 * checks what launches, later launches, the tray menu and the message forms lead to. A test stores
 * its settings and points the program at a local HTTP server first, because the program is built
 * and launched after that, in most tests through start(). It then drives the program through
 * relaunched(), the shared AppNotifications, the menu actions or a form. The outcome is read from
 * the main window, the recorded events and the rows of the tray menu. Where something answers
 * later, the test moves its clock or waits for a condition.
 */
#include "app/layer.h"
#include "delegate_fixtures.h"

#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/nivola_app.h"
#include "app/status_item.h"
#include "friends/friends.h"
#include "network/account.h"
#include "network/network_fixtures.h"
#include "support/http_server.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "texts/strings.h"
#include "visitors/wishes/wish_trip.h"
#include "windows/main_view.h"
#include "windows/message_form.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

class NivolaAppTest : public test::DelegateTest {
protected:
    // The program, its desk controllers recording when `recorded`.
    NivolaApp& start(QStringList arguments, bool recorded = false)
    {
        // The previous program is destroyed before the next one is built. Assigning straight over
        // it would construct the new one while the old one still lived, and one test calls start()
        // twice.
        m_app.reset();
        // With `recorded` false the default DeskParts go in, which leaves the program to its real
        // controllers.
        m_app = std::make_unique<NivolaApp>(
            services(std::move(arguments), m_clock), recorded ? deskParts() : AppDelegate::DeskParts{});
        // Set between construction and launch(), because an ordinary launch opens the main window
        // at once and would otherwise build the real one.
        m_app->mainWindow().mainWindowFactory = [this] {
            ++made;
            return new QWidget;
        };
        m_app->launch();
        return *m_app;
    }

    // Null stands for two cases alike: no main window has been made yet, or there is one and it is
    // hidden. A test that must tell them apart looks at `made` as well.
    QWidget* shownMainWindow()
    {
        QWidget* window = m_app->mainWindow().window();
        return window && window->isVisible() ? window : nullptr;
    }

    std::unique_ptr<NivolaApp> m_app;
    // How often the factory ran. start() does not set it back, so it counts over the whole test.
    int made = 0;
};

TEST_F(NivolaAppTest, AnOrdinaryStartShowsTheMainWindow)
{
    NivolaApp& app = start({u"nivola"_s});
    QWidget* window = shownMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Nivola"_s);
    EXPECT_EQ(window->objectName(), u"main"_s);
    ASSERT_NE(app.statusItem(), nullptr);
    // front() needs a menu that has rows; the first one is expected to be the snow row.
    EXPECT_EQ(app.statusItem()->menu().actions().front()->text(), u"Snow"_s);
}

TEST_F(NivolaAppTest, AQuietStartNeverShowsTheMainWindowButALaterOpeningDoes)
{
    // Stored before the program is built, so that the launch already finds the welcome done.
    stored().setBoolean("seenWelcome", true);
    launch();
    NivolaApp& app = start({u"nivola"_s, u"--quiet"_s});
    // Stronger than asking whether a window is visible: the factory has not run at all, so there
    // is not even a hidden window.
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(quietStart()) << "a later opening must show the window";
    const auto opened = std::find_if(events().events.begin(), events().events.end(),
        [](const auto& event) { return event.name == u"app opened"_s; });
    // Ends the test when the event is missing, since the next line reads through the iterator and
    // end() must not be dereferenced.
    ASSERT_NE(opened, events().events.end());
    EXPECT_EQ(opened->properties.value(u"quiet"_s), true);

    app.relaunched({u"nivola"_s, u"--quiet"_s}); // the autostart entry again
    EXPECT_EQ(made, 0);
    // The same call without the argument opens the window, so the quiet start and the quiet
    // relaunch before it have not silenced the program for good.
    app.relaunched({u"nivola"_s});
    EXPECT_NE(shownMainWindow(), nullptr);
}

TEST_F(NivolaAppTest, OpeningTheMainWindowAgainBringsTheSameWindowBack)
{
    stored().setBoolean("seenWelcome", true);
    launch();
    // A quiet start makes no window, so the one found below comes from the notification and the
    // count of 1 at the end covers every opening in this test.
    NivolaApp& app = start({u"--quiet"_s});
    Q_EMIT AppNotifications::shared().openNivola();
    QWidget* first = shownMainWindow();
    ASSERT_NE(first, nullptr);
    first->close();
    // Two openings in a row, one by the method and one by the notification. Both have to end at
    // the window that was closed: the pointer stays equal and the factory has run once.
    app.openMainWindow();
    Q_EMIT AppNotifications::shared().openNivola();
    EXPECT_EQ(shownMainWindow(), first);
    EXPECT_EQ(made, 1);
}

TEST_F(NivolaAppTest, TheMainWindowIsTheHomeAndClosingItDiscardsItsContent)
{
    stored().setBoolean("seenWelcome", true); // the walk-through is done: the window opens on home
    launch();
    // Built by hand and not through start(), which would put a plain QWidget in place of the
    // MainView this test is about.
    m_app = std::make_unique<NivolaApp>(services({u"nivola"_s}, m_clock));
    EXPECT_EQ(m_app->mainWindow().open(), nullptr) << "its tabs stand on what the launch makes";
    m_app->launch();
    // The cast gives null for a window of another class as well as for no window, so the check
    // below covers both.
    auto* window = qobject_cast<MainView*>(m_app->mainWindow().window());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(window->home(), nullptr);
    EXPECT_EQ(window->width(), MainView::homeWidth);
    // The program reads the same clock as the test, so the moment can be compared exactly and not
    // within a tolerance.
    EXPECT_EQ(mainWindowShownAt(), m_clock.wallNow());

    window->close();
    // Closing drops the home view but keeps the window object, which is why `window` may still be
    // used here and is compared again after the reopening.
    EXPECT_EQ(window->home(), nullptr);
    EXPECT_FALSE(mainWindowShownAt());
    Q_EMIT AppNotifications::shared().openNivola();
    EXPECT_EQ(m_app->mainWindow().window(), window) << "the same window comes back";
    ASSERT_NE(window->home(), nullptr);
    // The home was made anew by the opening, and it is expected to start on the effects tab.
    EXPECT_EQ(window->tab(), HomeView::Tab::effects);
    EXPECT_TRUE(mainWindowShownAt());
}

// The number of fights sent, as the fight reports them.
qsizetype fightsSent(const test::RecordedEvents& events)
{
    // Both the name and the `how` property have to match, so a fight reported with another `how`
    // does not count.
    return std::ranges::count_if(events.events, [](const auto& event) {
        return event.name == u"snowman fight"_s && event.properties.value(u"how"_s) == u"sent"_s;
    });
}

TEST_F(NivolaAppTest, TheMenuReachesTheFightAndTheDecorationPicker)
{
    // Once with the real desk controllers and once with the recording ones, so the menu is known
    // to reach its targets with either set.
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded);
        MenuActions& menu = start({u"--quiet"_s}, recorded).menuActions();
        // Drops what the launch recorded, so the 1 expected below is the fight of this pass alone.
        events().events.clear();
        menu.sendSnowmen();
        EXPECT_EQ(fightsSent(events()), 1);
        menu.openDecoratePicker();
        EXPECT_TRUE(menu.decoratePickerOpen());
        // The expected value flips with the pass: false for the real picker, which has an icon,
        // and true for the recording one, which has none.
        EXPECT_EQ(menu.decorateIcon().isNull(), recorded) << "the real picker draws its bauble";
        menu.closeDecoratePicker();
        EXPECT_FALSE(menu.decoratePickerOpen());
    }
}

TEST_F(NivolaAppTest, TheDecorateItemShowsThePickersIconFromTheFirstOpening)
{
    // The weather is in the settings before the start, so the menu is built with it and no later
    // change of a setting can be what brings the icon.
    stored().setText(u"weather"_s, u"snow"_s);
    StatusItem* item = start({u"--quiet"_s}).statusItem();
    ASSERT_NE(item, nullptr);
    // No setting has changed since the launch.
    const QList<QAction*> actions = item->menu().actions();
    const auto decorate
        = std::ranges::find_if(actions, [](const QAction* action) { return action->text() == u"Decorate"_s; });
    ASSERT_NE(decorate, actions.end());
    EXPECT_FALSE((*decorate)->icon().isNull());
}

TEST_F(NivolaAppTest, SnowmenSentWhileTheGameHoldsTheFocusFightOnceItIsGivenBack)
{
    MenuActions& menu = start({u"--quiet"_s}).menuActions();
    events().events.clear();
    // From here the queue holds back what the menu asks for, so the two calls below must leave no
    // fight in the events.
    m_attention.holdFocus();
    menu.sendSnowmen();
    menu.sendSnowmen();
    EXPECT_EQ(fightsSent(events()), 0);
    m_attention.releaseFocus();
    // Long enough for the first release and for one more after it. Had both requests been kept,
    // the second would have come out too and the count would be 2; the 1 shows that the later
    // request replaced the earlier.
    m_clock.advance(AttentionQueue::firstReleaseDelay + AttentionQueue::releaseInterval);
    EXPECT_EQ(fightsSent(events()), 1) << "the latest of the kind only";
}

// The wish and help forms fill an empty address from the one the friends' sign-in confirmed, and a
// wish the makers took sends Santa off with the words that went, not those typed since.
TEST_F(NivolaAppTest, TheFormsTakeTheAccountsAddressAndATakenWishFliesWithTheWordsSent)
{
    test::HttpServer server;
    server.respond("/api/account/confirm", {200, R"({"token":"t0k3n"})"});
    server.respond("/api/message", {200, R"({"ok":true})"});
    // Set before start(), so that the program is built with the local server as its API.
    m_apiBase = server.base();
    NivolaApp& app = start({u"nivola"_s}, true);
    Account& account = app.delegate().account();
    // Runs on each way out of the test, a failed ASSERT included. The program is a member of the
    // fixture and so is still alive when the guard calls into its account.
    const auto signOut = qScopeGuard([&] { account.forget(); });
    const MessageForm::Texts texts{u"Label"_s, u"Hint"_s, u"Go"_s, u"Done!"_s};
    // Each draft is declared before the form that gets it and therefore outlives that form.
    QString wishDraft;
    MessageForm wish(u"wish"_s, texts, wishDraft, app.messages(), app.delegate().events());
    wish.show();
    wish.emailField()->setText(u"me@mine.org"_s);
    QString helpDraft;
    MessageForm help(u"help"_s, texts, helpDraft, app.messages(), app.delegate().events());
    help.show();
    // Nobody has signed in yet, so the help form has no address to offer. The same form is asked
    // again after the confirmation, which shows that an open form is filled too.
    EXPECT_EQ(help.email(), QString());

    auto confirm = account.confirmOwnEmail(u"ana@example.org"_s, u"123456"_s, u"Ana"_s);
    test::finish(confirm);
    EXPECT_EQ(help.email(), u"ana@example.org"_s);
    EXPECT_EQ(wish.email(), u"me@mine.org"_s) << "a typed address stays";

    wish.editor()->setPlainText(u"A reindeer"_s);
    bool finished = false;
    // Connected before send(), so the signal cannot be missed however soon the answer comes.
    QObject::connect(&wish, &MessageForm::sendFinished, [&] { finished = true; });
    wish.send();
    // The editor changes while the answer is still awaited. From here the words sent and the words
    // shown differ, which lets the checks below tell which of the two each part uses.
    wish.editor()->setPlainText(u"A reindeer and a sled"_s);
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_EQ(wish.result(), u"Done!"_s);
    EXPECT_EQ(world->wishes().words(), u"A reindeer"_s);
    EXPECT_EQ(wish.text(), u"A reindeer and a sled"_s) << "the words typed since stay";
}

// The game's submenu lists the friends as the friends service has them, from the sync that brings
// them and with the presence each later sync brings, not as they stood when the menu was built.
TEST_F(NivolaAppTest, TheGamesSubmenuFollowsTheFriendsAndTheirPresence)
{
    test::HttpServer server;
    // The handler holds this by reference, so setting it to true later changes the next answer
    // without a new handler.
    bool online = false;
    server.setHandler([&online](const test::HttpServer::Request& request) -> test::HttpServer::Response {
        if (request.path() != "/api/friends")
            return {404};
        return {200,
            QByteArray(R"({"friends":[{"id":"f1","name":"Ana","online":)") + (online ? "true" : "false")
                + R"(}],"requests":[],"invitesLeft":5,"deliveries":[]})"};
    });
    m_apiBase = server.base();
    // In place before the program starts, so the launch finds an account to sync friends for; it
    // lasts until the end of the test.
    const test::SignedIn signedIn;
    ASSERT_TRUE(signedIn.written());
    stored().setText(u"weather"_s, u"snow"_s); // the desk's rows, the game's among them, show
    NivolaApp& app = start({u"--quiet"_s});
    const auto& game = strings(Language::en).game;
    // Walks from the tray menu to the game's row and on to the friends' row, and returns the rows
    // below it. A row that is missing on the way gives an empty list, which the size checks then
    // report.
    const auto friendRows = [&]() -> QList<QAction*> {
        // Lets queued work run first, so the menu is read after the changes a sync has set going.
        QCoreApplication::processEvents();
        const auto inside = [](const QMenu* menu, const QString& text) -> QMenu* {
            const QList<QAction*> rows = menu->actions();
            const auto found = std::ranges::find_if(rows, [&](const QAction* row) { return row->text() == text; });
            return found == rows.end() ? nullptr : (*found)->menu();
        };
        const QMenu* play = inside(&app.statusItem()->menu(), game.playGame);
        const QMenu* against = play ? inside(play, game.againstFriend) : nullptr;
        return against ? against->actions() : QList<QAction*>{};
    };
    Friends& friends = app.delegate().friends();
    // Both conditions are needed: a sync has completed and no other is under way, so the answer
    // with `online` false is the one the menu shows.
    ASSERT_TRUE(test::waitUntil([&] { return friends.syncedAt().has_value() && !friends.syncing(); }));
    QList<QAction*> rows = friendRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->text(), u"Ana"_s) << "not \"" << game.noFriends.toStdString() << "\" once she is listed";
    // Kept as an image and not as a pointer to the action, because the rows may be replaced by the
    // next sync.
    const QImage offline = rows.front()->icon().pixmap(16).toImage();

    online = true;
    auto synced = friends.sync();
    test::finish(synced);
    // Fetched again for the same reason: the actions from before the sync may be gone.
    rows = friendRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NE(rows.front()->icon().pixmap(16).toImage(), offline) << "the presence dot stayed grey";
}

} // namespace
} // namespace nivola::app
