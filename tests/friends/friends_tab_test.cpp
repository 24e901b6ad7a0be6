/*
 * Tests the friends tab against a local HTTP server with canned replies. open() builds the
 * account, the friends service and the tab, shows the tab and waits for its first sync; a test
 * then acts through the widgets or the tab's own methods. Flags such as ownBusy() are checked
 * right after an action, and waitUntil then runs until they clear. Results are read on both sides,
 * in what the tab shows and in the requests the server recorded. A reply must be set before the
 * request it is meant for, and the manual clock moves when a test advances it.
 */
#include "core/saved_mirrors.h"
#include "friends/friends_tab.h"
#include "friends/friends_tab_parts.h"
#include "friends/layer.h"
#include "friends_fixtures.h"
#include "support/layer.h"

#include "core/language_choice.h"
#include "friends/friends.h"
#include "friends/outbox.h"
#include "kit/toast.h"
#include "network/account.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "support/given_desktop.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/text_fits.h"
#include "support/wait.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using test::HttpServer;

// Ana has a computer and Gio has none, so sending to Ana opens a picker and sending to Gio does
// not. Of the user's own two computers, k1 is the one the tab runs on. The single delivery gives
// the singular text about a train on its way.
const QByteArray fullOverview = R"({"name":"Me","friends":[
    {"id":"f1","name":"Ana","online":true,"macs":[{"id":"m1","name":"Studio & Co","online":true}]},
    {"id":"f2","name":"Gio","online":false}],
  "macs":[{"id":"k1","name":"Desk","online":false,"this":true},{"id":"k2","name":"Laptop","online":true,"this":false}],
  "invited":[{"id":42,"email":"eli@example.org","sent":"today"}],
  "requests":[{"id":7,"from":"Zoe"},{"id":8,"from":"Max"}],
  "invitesLeft":3,
  "deliveries":[{"id":1,"from":"Ana","cargo":{"note":"hi"}}]})";

// The friends tab offscreen, over the real friends service talking to a server on 127.0.0.1.
class FriendsTabTest : public ::testing::Test {
protected:
    FriendsTabTest()
        : m_fixture(m_clock)
        , m_runner(RequestRunner::Hosts{m_server.base(), std::nullopt}, m_clock, m_fixture.events)
        , m_api(m_runner, m_fixture.events)
    {
        // The reply until a test sets another. It holds no name, so the tab asks the user for one.
        m_server.respond("/api/friends", {200, emptyOverview});
        // Takes the train's place: records whom it was called for and answers with m_summons as it
        // is at that moment, so a test can change the outcome between two sends.
        m_outbox.summon = [this](const std::optional<Friend>& to) {
            m_summoned.push_back(to);
            return m_summons;
        };
    }

    // The tab goes first, while the services and the outbox it refers to are still alive.
    ~FriendsTabTest() override { m_tab.reset(); }

    // Shows the tab, signed in or not, once the first sync has come back.
    FriendsTab& open(bool signedIn)
    {
        // The token in the file is what makes the account start signed in. The inner scope
        // matters: it closes the QFile, and so writes out its buffer, before Account gets the
        // path.
        const QString path = m_folder.filePath(u"account.json"_s);
        if (signedIn) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(R"({"token":"tok"})");
        }
        // On a second call this destroys the previous account, which the previous friends service
        // refers to, and the next assignment does the same to the service under the tab. Tests
        // that open twice therefore reset m_tab and then m_friends first.
        m_account = std::make_unique<Account>(path, m_api);
        m_friends = std::make_unique<Friends>(
            Friends::Services{m_api, *m_account, m_fixture.defaults, m_clock, m_screen, m_fixture.events});
        m_tab = std::make_unique<FriendsTab>(FriendsTab::Services{
            .friends = *m_friends,
            .outbox = m_outbox,
            .account = *m_account,
            .toast = m_toast,
            .events = m_fixture.events,
            .closeTitledWindows = [this] { ++m_closed; },
            .trainPicture = [] { return m_trainPicture; },
        });
        m_tab->resize(1130, 640);
        m_tab->show();
        settle();
        return *m_tab;
    }

    // Waits for a sync already under way; with none running there is nothing to wait for. Whatever
    // starts the sync has to come before this call, and open() must have made m_friends.
    void settle() const
    {
        EXPECT_TRUE(test::waitUntil([&] { return !m_friends->syncing(); }));
    }

    std::size_t requestsTo(const QByteArray& path) const
    {
        return std::size_t(std::ranges::count_if(
            m_server.requests(), [&](const HttpServer::Request& request) { return request.path() == path; }));
    }

    // Searches from the newest request back. A path that was never asked for gives an empty
    // ParsedJson, so the missing request shows as a failed comparison.
    ParsedJson lastBodyTo(const QByteArray& path) const
    {
        for (auto it = m_server.requests().rbegin(); it != m_server.requests().rend(); ++it)
            if (it->path() == path)
                return ParsedJson::parse(it->body.toStdString());
        return {};
    }

    static void type(QLineEdit& field, const QString& text)
    {
        field.clear();
        QTest::keyClicks(&field, text);
    }

    QString toast() const { return m_toast.text().value_or(QString()); }

    // Members are built in this order, whatever the constructor's list says, and destroyed in
    // reverse. The clock has to precede the fixture, and the server the runner, because the later
    // ones are built from the earlier.
    test::ManualClock m_clock;
    test::EventsFixture m_fixture;
    HttpServer m_server;
    RequestRunner m_runner;
    ServerAPI m_api;
    QTemporaryDir m_folder;
    test::GivenScreen m_screen;
    Toast m_toast{m_clock};
    Outbox m_outbox;
    Train::Summons m_summons = Train::Summons::coming;
    std::vector<std::optional<Friend>> m_summoned;
    int m_closed = 0;
    std::unique_ptr<Account> m_account;
    std::unique_ptr<Friends> m_friends;
    std::unique_ptr<FriendsTab> m_tab;
    // As wide as the train's picture, twice the column's width.
    inline static QImage m_trainPicture = [] {
        QImage picture(600, 150, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        return picture;
    }();
};

TEST_F(FriendsTabTest, ShowsEachSectionAsTheServiceAndTheAccountHoldIt)
{
    FriendsTab& tab = open(false);
    EXPECT_TRUE(tab.signInCard().isVisible());
    EXPECT_TRUE(tab.requestCards().empty());
    EXPECT_TRUE(tab.friendCards().empty());
    ASSERT_NE(tab.emptyBox(), nullptr);
    EXPECT_EQ(tab.emptyTitle().text(), u"Your friends show up here"_s);
    EXPECT_EQ(tab.emptyBox()->minimumHeight(), 0) << "the sign-in card shows";
    EXPECT_FALSE(tab.friendsCount().isVisible());
    EXPECT_FALSE(tab.macsSection()->isVisible());
    EXPECT_FALSE(tab.trainsLine()->isVisible());
    EXPECT_TRUE(tab.nameRow().isVisible());

    m_server.respond("/api/friends", {200, fullOverview});
    m_tab.reset();
    m_friends.reset();
    FriendsTab& full = open(true);
    EXPECT_FALSE(full.signInCard().isVisible());
    EXPECT_EQ(full.requestCards().size(), 2U);
    EXPECT_EQ(full.friendCards().size(), 2U);
    EXPECT_EQ(full.emptyBox(), nullptr);
    EXPECT_EQ(full.friendsCount().text(), u"2"_s);
    EXPECT_EQ(full.invitationRows().size(), 1U);
    EXPECT_TRUE(full.macsSection()->isVisible());
    EXPECT_EQ(full.macRows().size(), 2U);
    EXPECT_FALSE(full.nameRow().isVisible()) << "a user with a friend name types none";
    EXPECT_EQ(full.trainsLine()->text(), u"A train is on its way to you. It comes while it snows."_s);
    EXPECT_EQ(full.invitesLeftLabel().text(), u"3 invites left today"_s);
    // Only this computer's row has no send button.
    EXPECT_EQ(full.macRows().at(0)->findChild<QAbstractButton*>(u"send"_s), nullptr);
    EXPECT_NE(full.macRows().at(1)->findChild<QAbstractButton*>(u"send"_s), nullptr);
}

// The box gets its minimum height only while no other section shows. Asserting that the pitch is
// taller than the allowance keeps the expected height from being negative. The cast drops the
// fraction: a difference of 100.7 gives 100.
TEST_F(FriendsTabTest, TheEmptyBoxIsAsTallAsTheLeftColumnLessItsAllowanceOnlyWhenNothingElseShows)
{
    FriendsTab& tab = open(true);
    ASSERT_NE(tab.emptyBox(), nullptr);
    ASSERT_GT(tab.pitchHeight(), FriendsTab::emptyBoxAllowance);
    EXPECT_EQ(tab.emptyBox()->minimumHeight(), int(tab.pitchHeight() - FriendsTab::emptyBoxAllowance));

    // One open invitation already counts as something else, though there are still no friends: the
    // box stays but loses its minimum height.
    m_server.respond("/api/friends", {200, R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[],
        "invited":[{"id":1,"email":"a@b.c","sent":"now"}]})"});
    tab.refresh();
    settle();
    ASSERT_NE(tab.emptyBox(), nullptr);
    EXPECT_EQ(tab.emptyBox()->minimumHeight(), 0);
}

// Goes through both steps of the sign-in with untidy input. The name is trimmed before it is cut
// to 30 characters: the two leading spaces go, and "A long name of more than thirty characters"
// ends after "thirt".
TEST_F(FriendsTabTest, SigningInSendsTheCodeToTheTrimmedAddressAndTheSixthDigitConfirms)
{
    FriendsTab& tab = open(false);
    m_server.respond("/api/account/code", {200, R"({"ok":true})"});
    m_server.respond("/api/account/confirm", {200, R"({"token":"new-token"})"});
    m_server.respond("/api/friends/name", {200, R"({"name":"A long name of more than thirty"})"});

    type(tab.ownEmailField(), u" \tana@example.org "_s);
    type(tab.ownNameField(), u"   "_s);
    EXPECT_FALSE(tab.ownSendButton().isEnabled()) << "a blank name cannot send";
    type(tab.ownNameField(), u"  A long name of more than thirty characters"_s);
    ASSERT_TRUE(tab.ownSendButton().isEnabled());
    tab.ownSendButton().click();
    // Checked before any reply has been waited for: the click alone has to move the card to its
    // code step and raise the busy flag.
    EXPECT_EQ(tab.ownSentTo(), u"ana@example.org"_s);
    EXPECT_TRUE(tab.codeStep()->isVisible()) << "the code step shows before the server answers";
    EXPECT_TRUE(tab.ownBusy());
    ASSERT_TRUE(test::waitUntil([&] { return !tab.ownBusy(); }));
    EXPECT_EQ(lastBodyTo("/api/account/code")["email"], "ana@example.org");

    // Seven characters but only five digits, so counting characters instead of digits would
    // already confirm here.
    QTest::keyClicks(&tab.ownCodeField(), u"12 34 5"_s);
    EXPECT_FALSE(tab.ownConfirmButton().isEnabled());
    EXPECT_FALSE(tab.ownBusy());
    QTest::keyClicks(&tab.ownCodeField(), u"6"_s);
    EXPECT_TRUE(tab.ownBusy()) << "the sixth digit confirms at once";
    QTest::keyClicks(&tab.ownCodeField(), u"7"_s); // typed while it waits: nothing new
    ASSERT_TRUE(test::waitUntil([&] { return m_account->available() && !tab.ownBusy(); }));
    EXPECT_EQ(requestsTo("/api/account/confirm"), 1U);
    const ParsedJson confirm = lastBodyTo("/api/account/confirm");
    EXPECT_EQ(confirm["code"], "123456");
    EXPECT_EQ(confirm["email"], "ana@example.org");
    EXPECT_EQ(confirm["name"], "A long name of more than thirt");
    // The confirmation is followed by two more requests: the name is saved in its cut form, and
    // the friends are asked for with the new token.
    EXPECT_EQ(lastBodyTo("/api/friends/name")["name"], "A long name of more than thirt");
    EXPECT_EQ(lastBodyTo("/api/friends")["token"], "new-token");
    EXPECT_FALSE(tab.ownSentTo().has_value());
    EXPECT_TRUE(tab.ownCodeField().text().isEmpty());
    EXPECT_FALSE(tab.signInCard().isVisible()) << "the computer has its own address now";
}

// Where the card stands after a failure depends on the step: a code that could not be sent leads
// back to the address, while a refused code leaves the address and the digits in place to be
// corrected.
TEST_F(FriendsTabTest, AFailedFirstSendGoesBackToTheAddressAndAFailedConfirmationStaysOnTheCode)
{
    FriendsTab& tab = open(false);
    // The status is 200, so the failure has to be read from the body.
    m_server.respond("/api/account/code", {200, R"({"ok":false})"});
    type(tab.ownNameField(), u"Ana"_s);
    type(tab.ownEmailField(), u"ana@example.org"_s);
    tab.sendOwnCode(false);
    ASSERT_TRUE(test::waitUntil([&] { return !tab.ownBusy(); }));
    EXPECT_FALSE(tab.ownSentTo().has_value());
    ASSERT_TRUE(tab.ownError().has_value());
    EXPECT_EQ(toast(), *tab.ownError());
    EXPECT_EQ(tab.ownEmailField().text(), u"ana@example.org"_s) << "what was typed stays";

    m_server.respond("/api/account/code", {200, R"({"ok":true})"});
    m_server.respond("/api/account/confirm", {401, R"({"error":"wrong code"})"});
    tab.sendOwnCode(false);
    ASSERT_TRUE(test::waitUntil([&] { return !tab.ownBusy(); }));
    EXPECT_FALSE(tab.ownError().has_value());
    type(tab.ownCodeField(), u"654321"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !tab.ownBusy(); }));
    EXPECT_TRUE(tab.ownError().has_value());
    EXPECT_EQ(tab.ownSentTo(), u"ana@example.org"_s);
    EXPECT_EQ(tab.ownCodeField().text(), u"654321"_s);
    EXPECT_FALSE(m_account->available());

    // "Send again" goes to the address shown, whatever the field holds now.
    tab.useOtherEmail();
    // Going back by choice forgets both the address the code went to and the error.
    EXPECT_FALSE(tab.ownSentTo().has_value());
    EXPECT_FALSE(tab.ownError().has_value());
}

// The first sync brings no name, so the name row shows and a blank name blocks the invitation. The
// reply set for /api/friends after that carries the name, and the sync that follows the invitation
// can hide the row.
TEST_F(FriendsTabTest, InvitingSavesAMissingNameFirstAndTellsHowTheInvitationWentOut)
{
    FriendsTab& tab = open(true);
    m_server.respond("/api/friends/name", {200, R"({"name":"Me"})"});
    m_server.respond("/api/friends/invite", {200, R"({"emailed":false})"});
    m_server.respond(
        "/api/friends", {200, R"({"name":"Me","friends":[],"requests":[],"invitesLeft":4,"deliveries":[]})"});

    struct Case {
        const char* email;
        const char* name;
        bool can;
    };
    // The address must hold an @, and "@" alone passes while "eli" does not. The order of the
    // cases counts: the last one leaves a valid address and name in the fields, and the click
    // after the loop sends them, with the spaces around the address trimmed.
    for (const Case& c : {Case{"eli@example.org", "", false}, Case{"eli@example.org", " \t ", false},
             Case{"eli", "Me", false}, Case{"@", "Me", true}, Case{" eli@example.org ", "Me", true}}) {
        type(tab.emailField(), QString::fromUtf8(c.email));
        type(tab.nameField(), QString::fromUtf8(c.name));
        EXPECT_EQ(tab.canInvite(), c.can) << c.email << " / " << c.name;
        EXPECT_EQ(tab.inviteButton().isEnabled(), c.can) << c.email;
    }
    tab.inviteButton().click();
    EXPECT_TRUE(tab.inviting());
    ASSERT_TRUE(test::waitUntil([&] { return !tab.inviting(); }));
    EXPECT_EQ(lastBodyTo("/api/friends/name")["name"], "Me");
    EXPECT_EQ(lastBodyTo("/api/friends/invite")["email"], "eli@example.org");
    EXPECT_EQ(tab.note(), strings(Language::en).friends.invitedInApp) << "the server did not e-mail them";
    EXPECT_FALSE(tab.inviteFailed());
    EXPECT_TRUE(tab.emailField().text().isEmpty());
    EXPECT_EQ(tab.nameField().text(), u"Me"_s);
    EXPECT_FALSE(tab.nameRow().isVisible()) << "the name is saved";

    // A failed invitation keeps the address in its field, ready to be sent again, and the note
    // says the same as the toast.
    m_server.respond("/api/friends/invite", {500, R"({"error":"no"})"});
    type(tab.emailField(), u"max@example.org"_s);
    tab.invite();
    ASSERT_TRUE(test::waitUntil([&] { return !tab.inviting(); }));
    EXPECT_TRUE(tab.inviteFailed());
    ASSERT_TRUE(tab.note().has_value());
    EXPECT_EQ(toast(), *tab.note());
    EXPECT_EQ(tab.emailField().text(), u"max@example.org"_s);
}

// answering() is empty again once no answer waits for its reply. The cards follow the order of the
// overview, so card 0 is request 7 and card 1 is request 8.
TEST_F(FriendsTabTest, AnAnsweredRequestsCardWaitsDisabledAndComesBackWhenTheAnswerFails)
{
    m_server.respond("/api/friends", {200, fullOverview});
    FriendsTab& tab = open(true);
    m_server.respond("/api/friends/answer", {500, R"({"error":"no"})"});
    tab.answerRequest(7, true);
    ASSERT_EQ(tab.requestCards().size(), 2U);
    EXPECT_FALSE(tab.requestCards().at(0)->isEnabled());
    EXPECT_TRUE(tab.requestCards().at(1)->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return tab.answering().empty(); }));
    EXPECT_FALSE(toast().isEmpty());
    ASSERT_EQ(tab.requestCards().size(), 2U);
    EXPECT_TRUE(tab.requestCards().at(0)->isEnabled());
    EXPECT_EQ(lastBodyTo("/api/friends/answer")["id"], 7);
    EXPECT_EQ(lastBodyTo("/api/friends/answer")["accept"], true);

    // Two answers waiting at once: each card stays disabled until its own reply.
    m_server.respond("/api/friends/answer", HttpServer::Response::heldBack({200, R"({"ok":true})"}));
    tab.answerRequest(7, false);
    tab.answerRequest(8, true);
    EXPECT_FALSE(tab.requestCards().at(0)->isEnabled());
    EXPECT_FALSE(tab.requestCards().at(1)->isEnabled());
    // Counts from the start of the test: the failed answer and the two held back. Once both have
    // arrived and neither has its reply, they are known to wait at the same time.
    ASSERT_TRUE(test::waitUntil([&] { return requestsTo("/api/friends/answer") == 3; }));
    m_server.release();
    ASSERT_TRUE(test::waitUntil([&] { return tab.answering().empty(); }));
    settle();
    // The server still lists both requests, so their cards may be back after the sync; those that
    // are must not have stayed disabled.
    for (QWidget* card : tab.requestCards())
        EXPECT_TRUE(card->isEnabled());
}

// The button calls the train at once or, for a friend with listed computers, opens the picker
// first. The titled windows close when the summons answers coming; for the other two answers a
// toast tells why.
TEST_F(FriendsTabTest, SendingCallsTheTrainForTheFriendOrThePickedComputerAndSaysWhyItCannotCome)
{
    m_server.respond("/api/friends", {200, fullOverview});
    FriendsTab& tab = open(true);
    ASSERT_EQ(tab.friendCards().size(), 2U);

    tab.friendCards().at(0)->findChild<QAbstractButton*>(u"send"_s)->click();
    EXPECT_EQ(tab.picking(), u"f1"_s);
    ASSERT_NE(tab.macPicker(), nullptr);
    ASSERT_EQ(tab.macPicker()->actions().size(), 1);
    // In a menu text a single & marks the shortcut letter, and a doubled one shows as a plain
    // ampersand.
    EXPECT_EQ(tab.macPicker()->actions().at(0)->text(), u"Studio && Co"_s) << "an ampersand is no shortcut";
    tab.macPicker()->actions().at(0)->trigger();
    EXPECT_FALSE(tab.picking().has_value());
    ASSERT_EQ(m_summoned.size(), 1U);
    // A picked computer is passed on as a friend of its own: the ids are joined as f1|m1 and the
    // names with a dot between, here with the ampersand single again.
    EXPECT_EQ(m_summoned.at(0), (Friend{u"f1|m1"_s, u"Ana · Studio & Co"_s, true, std::nullopt}));
    EXPECT_EQ(m_closed, 1);

    m_summons = Train::Summons::busy;
    tab.friendCards().at(1)->findChild<QAbstractButton*>(u"send"_s)->click();
    // Gio is offline and the train is called all the same; the state is passed on, not required.
    EXPECT_EQ(m_summoned.at(1), (Friend{u"f2"_s, u"Gio"_s, false, std::nullopt}));
    EXPECT_EQ(toast(), u"The train is already here. Look at the bottom of your screen."_s);
    m_summons = Train::Summons::noSnow;
    tab.macRows().at(1)->findChild<QAbstractButton*>(u"send"_s)->click();
    EXPECT_EQ(m_summoned.at(2), (Friend{u"k2"_s, u"Laptop"_s, true, std::nullopt}));
    EXPECT_EQ(toast(), u"Turn on Snow first. The train only runs in snow."_s);
    EXPECT_EQ(m_closed, 1) << "the window stays open when the train cannot come";
}

TEST_F(FriendsTabTest, RenamingTrimsAndCutsTheNameAndSendsNothingWhenItIsUnchanged)
{
    m_server.respond("/api/friends", {200, fullOverview});
    FriendsTab& tab = open(true);
    m_server.respond("/api/friends/mac", {200, R"({"name":"Kept"})"});
    const KeyMac laptop{u"k2"_s, u"Laptop"_s, true, false};

    tab.startRename(laptop);
    ASSERT_NE(tab.macNameField(), nullptr);
    EXPECT_EQ(tab.macNameField()->text(), u"Laptop"_s);
    // Trimming leaves "Laptop", the name it already has, so saving closes the field without a
    // request.
    type(*tab.macNameField(), u"  Laptop\t"_s);
    tab.saveRename(laptop);
    EXPECT_FALSE(tab.renaming().has_value());
    tab.startRename(laptop);
    QTest::keyClick(tab.macNameField(), Qt::Key_Escape);
    EXPECT_FALSE(tab.renaming().has_value());
    EXPECT_EQ(requestsTo("/api/friends/mac"), 0U);

    tab.startRename(laptop);
    type(*tab.macNameField(), u"   "_s);
    tab.saveRename(laptop);
    EXPECT_EQ(tab.renaming(), u"k2"_s) << "an empty name keeps the field open";
    // Thirty digits and an X behind a space. Trimming leaves 31 characters and the cut to 30 drops
    // the X; cutting before trimming would lose the last digit as well.
    type(*tab.macNameField(), u" 123456789012345678901234567890X"_s);
    QTest::keyClick(tab.macNameField(), Qt::Key_Return);
    ASSERT_TRUE(m_server.waitForRequests(m_server.requests().size() + 1));
    EXPECT_EQ(lastBodyTo("/api/friends/mac")["name"], "123456789012345678901234567890");
    EXPECT_EQ(lastBodyTo("/api/friends/mac")["id"], "k2");
    // The list takes the name the server answers with, not the one that was typed.
    ASSERT_TRUE(test::waitUntil([&] { return m_friends->macs().at(1).name == u"Kept"_s; }));
}

// The pencil opens the field ready for typing: no click into it first.
TEST_F(FriendsTabTest, TheRenameFieldTakesTheKeyboardAsItOpens)
{
    m_server.respond("/api/friends", {200, fullOverview});
    FriendsTab& tab = open(true);
    // A widget has the keyboard focus only inside the active window, so the window is made active
    // first.
    tab.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return tab.isActiveWindow(); }));
    ASSERT_GE(tab.macRows().size(), 2U);
    auto* pencil = tab.macRows().at(1)->findChild<QAbstractButton*>(u"rename"_s);
    ASSERT_NE(pencil, nullptr);
    pencil->click();
    ASSERT_NE(tab.macNameField(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return tab.macNameField()->hasFocus(); }));
    EXPECT_EQ(QApplication::focusWidget(), tab.macNameField());
    // The keys go to whatever holds the focus, not to the field by name. That " Pro" lands behind
    // "Laptop" shows the old name was not selected and the cursor stood at its end.
    QTest::keyClicks(QApplication::focusWidget(), u" Pro"_s);
    EXPECT_EQ(tab.macNameField()->text(), u"Laptop Pro"_s);
}

TEST_F(FriendsTabTest, TheTabSyncsEvery10SecondsWhileItShowsAndStopsWhenItLeaves)
{
    FriendsTab& tab = open(true);
    const std::size_t before = requestsTo("/api/friends");
    // Half a second past one period: enough for the sync at 10 s and short of the one at 20 s.
    m_clock.advance(10.5);
    settle();
    EXPECT_EQ(requestsTo("/api/friends"), before + 1);
    tab.hide();
    // Three whole periods, which would add syncs if the timer still ran.
    m_clock.advance(30);
    settle();
    EXPECT_EQ(requestsTo("/api/friends"), before + 1);
    tab.show();
    settle();
    EXPECT_EQ(requestsTo("/api/friends"), before + 2) << "coming back syncs at once";
}

// A friend and a computer with names as long as a name may be, and a queue of trains.
const QByteArray longOverview = R"({"name":"Me","friends":[
    {"id":"f1","name":"Александра Константинопольская","online":true},
    {"id":"f2","name":"Gio","online":false,"macs":[]}],
  "macs":[{"id":"k1","name":"Рабочий компьютер в мастерской","online":false,"this":true},
    {"id":"k2","name":"Laptop","online":true,"this":false}],
  "invited":[{"id":42,"email":"eine.sehr.lange.adresse.fuer.die.einladung@beispiel-domain.example.org","sent":"today"}],
  "requests":[{"id":7,"from":"Максимилиан Вольдемарович"}],
  "invitesLeft":20,
  "deliveries":[{"id":1,"from":"Ana","cargo":{"note":"hi"}},{"id":2,"from":"Ana","cargo":{"note":"hi"}}]})";

TEST_F(FriendsTabTest, EverySectionFitsItsTextsInLongLanguages)
{
    const test::SavedMirrors saved;
    for (const Language language : {Language::en, Language::de, Language::ru, Language::ja}) {
        setCurrentLanguage(language);
        const std::string where = rawValue(language).toStdString();
        // The round before ended on longOverview, so the reply is set back before the tab is built
        // anew.
        m_server.respond("/api/friends", {200, emptyOverview});
        m_tab.reset();
        m_friends.reset();
        FriendsTab& out = open(false);
        EXPECT_TRUE(test::everyTextFits(out)) << where << ", signed out";
        m_server.respond("/api/account/code", {200, R"({"ok":true})"});
        type(out.ownNameField(), u"Ana"_s);
        type(out.ownEmailField(), u"ana@example.org"_s);
        out.sendOwnCode(false);
        ASSERT_TRUE(test::waitUntil([&] { return !out.ownBusy(); }));
        EXPECT_TRUE(test::everyTextFits(out)) << where << ", the code step";

        for (const QByteArray& overview : {fullOverview, longOverview}) {
            m_server.respond("/api/friends", {200, overview});
            m_tab.reset();
            m_friends.reset();
            FriendsTab& in = open(true);
            EXPECT_TRUE(test::everyTextFits(in)) << where << ", signed in";
            // The main window's narrowest.
            in.resize(1032, 620);
            // Lets layout work still waiting in the event loop run, so the texts are measured at
            // the new width.
            QCoreApplication::processEvents();
            EXPECT_TRUE(test::everyTextFits(in)) << where << ", signed in, narrow";
        }
        // A name on one line too long for its card is cut, and whole in its tooltip.
        const QList<tabParts::OneLineLabel*> lines = m_tab->findChildren<tabParts::OneLineLabel*>();
        // m_tab is the last tab of the loop above, with longOverview at the narrow width. The
        // label is looked up by its whole text because text() holds the shortened one.
        const auto name
            = std::ranges::find(lines, u"Александра Константинопольская"_s, &tabParts::OneLineLabel::wholeText);
        ASSERT_NE(name, lines.end()) << where;
        EXPECT_TRUE((*name)->text().endsWith(u'…')) << where;
        EXPECT_EQ((*name)->toolTip(), (*name)->wholeText()) << where;
    }
}

} // namespace
} // namespace nivola::friends
