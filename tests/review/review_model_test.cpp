/*
 * Runs the review model against a local HTTPS server and checks the request it sends, the step it
 * ends in, the stored done mark and the reported events. A test sets stars, words and consent,
 * sends, and waits for the step to move on before it reads the results. The fixture counts the
 * model's requests to leave and to hop, and a manual clock decides when the thanks are over. The
 * character limits are tested apart, without a server.
 */
#include "review/layer.h"
#include "review/review_model.h"

#include "core/language_choice.h"
#include "core/launch_info.h"
#include "core/machine_identity.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "support/test_certificate.h"
#include "support/wait.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace nivola::review {
namespace {

using namespace Qt::StringLiterals;
using Kind = ReviewModel::Step::Kind;

// Made once, on first use, and then shared. The server presents it and the runners trust it, so
// both sides must get the same one or the connection fails.
const test::TestCertificate& certificate()
{
    static const test::TestCertificate made = test::TestCertificate::make();
    return made;
}

// The end of the expected body, closing brace included; the literals before it therefore end in a
// comma. Machine and language are read at run time, so the comparison holds on any computer.
QByteArray envelopeTail()
{
    return R"("mac":")" + machineID().toUtf8() + R"(","lang":")" + rawValue(currentLanguage()).toUtf8() + R"("})";
}

TEST(ReviewModelLimits, TextsAreCutOnCharacterBoundaries)
{
    const QString accented = u"e\u0301"_s; // one character of two code units
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one emoji of eight
    struct Case {
        QString text;
        qsizetype count;
        QString kept;
    };
    // Counts are characters as a reader sees them: 45 accented letters are 90 units, and a cut to
    // 40 keeps 80. The last emoji row is ten units but only three characters, so nothing is cut.
    const Case cases[] = {
        {QString(2500, u'a'), 2000, QString(2000, u'a')},
        {QString(2000, u'a'), 2000, QString(2000, u'a')},
        {accented.repeated(45), 40, accented.repeated(40)},
        {family.repeated(3), 2, family.repeated(2)},
        {u"ab"_s + family, 3, u"ab"_s + family},
        {{}, 40, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReviewModel::firstCharacters(c.text, c.count), c.kept) << c.text.size() << " cut to " << c.count;
}

// The model on a web API at 127.0.0.1 over HTTPS.
class ReviewModelTest : public ::testing::Test {
protected:
    ReviewModelTest()
    {
        // Success is the standing answer; a test that wants a refusal replaces it before sending.
        server.respond("/api/review", {200, R"({"ok":true})", {}});
        QObject::connect(&model, &ReviewModel::leaveAsked, [this] { ++leaves; });
        QObject::connect(&model, &ReviewModel::hopAsked, [this] { ++hops; });
    }

    // The model's send, carried to its end.
    void sendAndWait()
    {
        // Counted before the send, so the helper also works for a second try, when earlier
        // requests are already in the log.
        const std::size_t before = server.requests().size();
        model.send();
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // The end may be thanks or a failure, so the caller still has to check which.
        ASSERT_TRUE(test::waitUntil([&] { return model.step().kind != Kind::sending; }));
    }

    std::vector<QString> eventNames() const
    {
        std::vector<QString> names;
        for (const auto& event : fixture.events.events())
            names.push_back(event.name);
        return names;
    }

    // The order matters: each member below is built from ones above it, as the runner needs the
    // server's address and the model needs the API, and destruction runs the other way.
    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    test::HttpServer server{test::HttpServer::Options{QHostAddress::LocalHost, certificate().serverConfiguration()}};
    RequestRunner runner{RequestRunner::Hosts{server.base(), std::nullopt}, clock, fixture.events,
        certificate().trustingConfiguration()};
    ServerAPI api{runner, fixture.events};
    // The reason, gift, turns up in the events and not in the request body, while the version goes
    // into the body. The untidy blanks in the name are there for the first-name test.
    ReviewModel model{
        ReviewModel::Services{api, fixture.defaults, fixture.events, clock, u"2.2.0"_s}, u"gift"_s, u"  Zoe  Anne"_s};
    int leaves = 0;
    int hops = 0;
};

TEST_F(ReviewModelTest, TheFirstNameOfferedIsTheNamesFirstWord)
{
    EXPECT_EQ(model.firstName(), u"Zoe"_s);
    const ReviewModel nameless{
        ReviewModel::Services{api, fixture.defaults, fixture.events, clock, u"2.2.0"_s}, u"gift"_s, u"   "_s};
    EXPECT_EQ(nameless.firstName(), QString());
}

TEST_F(ReviewModelTest, SendingNeedsAStarAndWithConsentAFirstName)
{
    struct Case {
        int stars; // 0: none picked
        bool consent;
        QString firstName;
        bool canSend;
    };
    // A name is needed only along with consent: two or four stars send without one, but five stars
    // with consent and a name of mere blanks do not.
    const Case cases[] = {
        {0, false, u"Zoe"_s, false},
        {2, false, {}, true},
        {4, false, {}, true},
        {4, true, u"Zoe"_s, true},
        {5, true, u"  \n "_s, false},
    };
    for (const Case& c : cases) {
        ReviewModel fresh{
            ReviewModel::Services{api, fixture.defaults, fixture.events, clock, u"2.2.0"_s}, u"gift"_s, std::nullopt};
        if (c.stars > 0)
            fresh.pick(c.stars);
        if (c.consent)
            fresh.toggleConsent();
        fresh.setFirstName(c.firstName);
        EXPECT_EQ(fresh.canSend(), c.canSend) << c.stars << c.consent << c.firstName.toStdString();
        if (c.stars == 5) {
            // Clearing the consent also lifts the need for a name, so the same blank name no
            // longer stops the send.
            fresh.pick(3);
            EXPECT_FALSE(fresh.consent()) << "three stars or fewer clear the consent";
            EXPECT_TRUE(fresh.canSend());
        }
    }
}

TEST_F(ReviewModelTest, ASentReviewCarriesTrimmedWordsAndTheNameOnlyWithConsent)
{
    model.pick(5);
    model.setText(u"  Lovely snow!\n\n"_s);
    model.toggleConsent();
    model.setFirstName(u" Zoe "_s);
    sendAndWait();

    // Compared byte for byte, so the order of the fields counts as well as the trimmed text and
    // name.
    EXPECT_EQ(server.requests().back().body,
        R"({"stars":5,"text":"Lovely snow!","consent":true,"firstName":"Zoe","version":"2.2.0",)" + envelopeTail());
    EXPECT_EQ(model.step().kind, Kind::thanks);
    EXPECT_EQ(fixture.defaults.boolean("reviewDone"), true);
    EXPECT_EQ(hops, 1);
    // The model leaves by the manual clock: not a hundredth before the thanks time is up, and once
    // when it is.
    clock.advance(ReviewModel::thanksTime - 0.01);
    EXPECT_EQ(leaves, 0);
    clock.advance(0.01);
    EXPECT_EQ(leaves, 1);
    const auto events = fixture.events.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, u"review sent"_s);
    // The event tells only that there were words, not what they were, and leaves the name out.
    EXPECT_EQ(events.back().properties,
        (QVariantMap{{u"stars"_s, 5}, {u"text"_s, true}, {u"consent"_s, true}, {u"reason"_s, u"gift"_s}}));
}

TEST_F(ReviewModelTest, WithoutConsentTheNameStaysHomeAndBlankWordsGoEmpty)
{
    model.pick(4);
    model.toggleConsent();
    model.pick(3); // clears the consent though a name is typed
    model.setText(u" \n\t "_s);
    sendAndWait();

    // Without consent the firstName field is missing altogether, whereas blank words are still
    // sent as an empty string.
    EXPECT_EQ(
        server.requests().back().body, R"({"stars":3,"text":"","consent":false,"version":"2.2.0",)" + envelopeTail());
    EXPECT_EQ(fixture.events.events().back().properties[u"text"_s], false);
}

TEST_F(ReviewModelTest, ARefusalShowsTheServersWordsAndASecondTrySucceeds)
{
    server.respond("/api/review", {400, R"({"error":"Too <b>many</b> reviews"})", {}});
    model.pick(2);
    model.send();
    model.send(); // while one is under way
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(test::waitUntil([&] { return model.step().kind == Kind::failed; }));
    // The second send() must have been dropped, not queued, or another request would be in the log
    // by now or follow later.
    EXPECT_EQ(server.requests().size(), 1u);
    // The server's words are handed on unchanged, tags included.
    EXPECT_EQ(model.step().message, u"Too <b>many</b> reviews"_s);
    // Only a review the server accepted is marked done; after a refusal the user can try again.
    EXPECT_FALSE(fixture.defaults.boolean("reviewDone"));
    const auto events = fixture.events.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, u"error"_s);
    EXPECT_EQ(events.back().properties[u"where"_s], u"review send"_s);

    server.respond("/api/review", {200, R"({"ok":true})", {}});
    // The stars are not picked again: the model keeps them through the failure.
    sendAndWait();
    EXPECT_EQ(model.step().kind, Kind::thanks);
    EXPECT_EQ(fixture.defaults.boolean("reviewDone"), true);
}

TEST_F(ReviewModelTest, AnUnreachableServerFailsWithTheOfflineText)
{
    // Listening for a moment gets a free port from the system. The port has to be read before
    // close(), and the server closed before the send, so that nothing answers there.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    RequestRunner gone{RequestRunner::Hosts{QUrl(u"https://127.0.0.1:%1"_s.arg(closed.serverPort())), std::nullopt},
        clock, fixture.events, certificate().trustingConfiguration()};
    ServerAPI offline{gone, fixture.events};
    closed.close();
    ReviewModel lonely{
        ReviewModel::Services{offline, fixture.defaults, fixture.events, clock, u"2.2.0"_s}, u"days"_s, std::nullopt};
    lonely.pick(5);
    lonely.send();
    ASSERT_TRUE(test::waitUntil([&] { return lonely.step().kind == Kind::failed; }, 20'000));
    // Only checked for being there, so the test does not depend on the wording.
    EXPECT_FALSE(lonely.step().message.isEmpty());
    EXPECT_FALSE(fixture.defaults.boolean("reviewDone"));
}

TEST_F(ReviewModelTest, NotNowLeavesAndSaysSo)
{
    model.pick(1);
    model.notNow();
    // Leaves at once, with no need to advance the clock.
    EXPECT_EQ(leaves, 1);
    // The star picked is reported even though no review was sent.
    EXPECT_EQ(fixture.events.events().back().properties,
        (QVariantMap{{u"how"_s, u"not now"_s}, {u"stars"_s, 1}, {u"reason"_s, u"gift"_s}}));
}

} // namespace
} // namespace nivola::review
