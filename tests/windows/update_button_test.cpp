/*
 * Checks which content each update state shows, how long the result of a requested check stays up,
 * and what the download and support buttons open. A table covers the mapping from state to
 * content. The other update tests play the updater themselves: they feed states in with setState,
 * end a check with checkFinished, and read back the content, text and signals. Waits run on a
 * manual clock, so no test sleeps. Addresses meant for the browser or the mail program are caught
 * by a QObject that registers itself as Qt's URL handler for its lifetime.
 */
#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "core/launch_info.h"
#include "platform/case_names.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/update_button.h"
#include "windows/version_label.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace nivola::windows {

// Takes the addresses the program opens in the browser or the mail program.
class Browser final : public QObject {
    Q_OBJECT
public:
    Browser()
    {
        // Qt calls the handler by its name, so "open" must stay a slot that takes a QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open");
    }
    ~Browser() override
    {
        // Handlers are registered for the whole process, so they are taken back here and later
        // tests do not inherit them.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& address) { opened.append(address); }
};

namespace {

using namespace Qt::StringLiterals;
using State = UpdateState;
using Problem = UpdateProblem;
using Content = UpdateContent;

TEST(UpdateContent, FollowsTheStateAndWhetherTheUserAsked)
{
    struct Row {
        State state;
        Problem problem; // read only when failed
        Content notAsked;
        Content asked;
    };
    // Asking makes a difference for checking, upToDate and the four failures that fall back to the
    // check button. For example, a failed check with Problem::offline gives checkButton unasked
    // and problemLine asked, while Problem::install gives installProblem either way.
    const Row rows[] = {
        {State::ready, Problem::offline, Content::restartButton, Content::restartButton},
        {State::downloading, Problem::offline, Content::downloading, Content::downloading},
        {State::checking, Problem::offline, Content::checkButton, Content::checking},
        {State::upToDate, Problem::offline, Content::checkButton, Content::upToDate},
        {State::failed, Problem::install, Content::installProblem, Content::installProblem},
        {State::failed, Problem::revoked, Content::revoked, Content::revoked},
        {State::failed, Problem::notInApplications, Content::checkButton, Content::problemLine},
        {State::failed, Problem::packaged, Content::checkButton, Content::problemLine},
        {State::failed, Problem::offline, Content::checkButton, Content::problemLine},
        {State::failed, Problem::download, Content::checkButton, Content::problemLine},
        // A check that came back without publishing anything.
        {State::idle, Problem::offline, Content::checkButton, Content::checkButton},
    };
    for (const Row& row : rows) {
        // The rows share two EXPECT lines, so the trace carries the state and problem numbers that
        // tell which row failed.
        SCOPED_TRACE(testing::Message() << int(row.state) << " " << int(row.problem));
        EXPECT_EQ(updateContent(row.state, row.problem, false), row.notAsked);
        EXPECT_EQ(updateContent(row.state, row.problem, true), row.asked);
    }
}

TEST(UpdateButton, TheDownloadPageKeepsTheLanguageOnEitherBase)
{
    // The first base ends in a slash and the second in a path without one. Neither may lead to a
    // doubled slash or a lost "site".
    EXPECT_EQ(downloadAddress(QUrl(u"https://nivola.example/"_s), Language::de),
        QUrl(u"https://nivola.example/download?lang=de"_s));
    EXPECT_EQ(downloadAddress(QUrl(u"https://backup.example/site"_s), Language::zh),
        QUrl(u"https://backup.example/site/download?lang=zh"_s));
}

class UpdateButtonTest : public ::testing::Test {
protected:
    // Looked up at each call, so expected texts follow the current language instead of fixing one.
    const Strings& texts() const { return strings(currentLanguage()); }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    test::RecordedEvents events{defaults, clock};
    QUrl base{u"https://nivola.example/"_s};
    // The button is handed a function rather than an address, so a test can change `base` after
    // the button is built. It is declared last because it uses the clock and events above it.
    UpdateButton button{clock, events, [this] { return base; }};
};

TEST_F(UpdateButtonTest, AnAskedCheckShowsItsOutcomeForFourSeconds)
{
    QSignalSpy asked(&button, &UpdateButton::checkRequested);
    EXPECT_EQ(button.content(), Content::checkButton);
    EXPECT_EQ(button.checkButton()->text(), texts().settings.checkForUpdates);

    // The click alone turns asked() on and emits the signal. Nothing here answers checkRequested,
    // so the states that follow are set by hand.
    button.checkButton()->click();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(button.asked());
    button.setState(State::checking, Problem::offline);
    EXPECT_EQ(button.content(), Content::checking);
    EXPECT_EQ(button.statusText(), texts().settings.checking);

    button.setState(State::upToDate, Problem::offline);
    // The wait for the result starts here. The two steps below, 3.9 and then 0.2 seconds, land on
    // either side of four seconds.
    button.checkFinished();
    EXPECT_EQ(button.content(), Content::upToDate);
    EXPECT_EQ(button.statusText(), texts().settings.upToDate);
    clock.advance(3.9);
    EXPECT_EQ(button.content(), Content::upToDate);
    clock.advance(0.2);
    EXPECT_FALSE(button.asked());
    EXPECT_EQ(button.content(), Content::checkButton);

    // The settings tab's own check shows nothing.
    button.setState(State::checking, Problem::offline);
    // No click came before this check, so asked() is still false and upToDate maps to the plain
    // button.
    button.setState(State::upToDate, Problem::offline);
    EXPECT_EQ(button.content(), Content::checkButton);
}

TEST_F(UpdateButtonTest, ProblemsShowAsTheyNeed)
{
    button.checkButton()->click();
    button.setState(State::failed, Problem::notInApplications);
    button.checkFinished();
    EXPECT_EQ(button.content(), Content::problemLine);
    EXPECT_EQ(button.statusText(), texts().updates.notInApplications);
    // Advancing by exactly resultSeconds is enough to end the wait.
    clock.advance(UpdateButton::resultSeconds);
    EXPECT_EQ(button.content(), Content::checkButton);

    button.checkButton()->click();
    button.setState(State::failed, Problem::packaged);
    button.checkFinished();
    EXPECT_EQ(button.statusText(), u"Your package manager keeps Nivola up to date."_s);
    clock.advance(UpdateButton::resultSeconds);

    // A check that ends idle while asked still offers the button.
    button.checkButton()->click();
    button.setState(State::idle, Problem::offline);
    EXPECT_EQ(button.content(), Content::checkButton);
    // The button under test is never shown, so isVisible() would be false for its children.
    // isVisibleTo asks whether they would show if it were.
    EXPECT_TRUE(button.checkButton()->isVisibleTo(&button));

    // Two presses: each check's wait ends on its own.
    button.checkFinished();
    // The first wait started at 0 and the second press comes at 2. At 4.5 the first wait has run
    // out and cleared asked(), although the second check is still in the checking state.
    clock.advance(2);
    button.checkButton()->click();
    button.setState(State::checking, Problem::offline);
    clock.advance(2.5);
    EXPECT_FALSE(button.asked());
    EXPECT_EQ(button.content(), Content::checkButton);
}

TEST_F(UpdateButtonTest, ANewVersionStaysUntilUsed)
{
    QSignalSpy install(&button, &UpdateButton::installRequested);
    // Nobody pressed the check button here: a download and a ready update show unasked.
    button.setState(State::downloading, Problem::offline);
    EXPECT_EQ(button.statusText(), texts().settings.downloadingUpdate);
    button.setState(State::ready, Problem::offline);
    EXPECT_EQ(button.content(), Content::restartButton);
    EXPECT_TRUE(button.restartButton()->isVisibleTo(&button));
    EXPECT_FALSE(button.checkButton()->isVisibleTo(&button));
    EXPECT_EQ(button.restartButton()->text(), texts().settings.restartToUpdate);
    button.restartButton()->click();
    EXPECT_EQ(install.size(), 1);
}

TEST_F(UpdateButtonTest, DownloadOpensThePageOnTheBaseOfTheMoment)
{
    Browser browser;
    button.setState(State::failed, Problem::install);
    EXPECT_EQ(button.content(), Content::installProblem);
    EXPECT_TRUE(button.downloadButton()->isVisibleTo(&button));

    // Changed after the button was built and the failure shown, so the click passes only if the
    // base is read at that moment.
    base = QUrl(u"https://backup.example/"_s);
    button.downloadButton()->click();
    // ASSERT, not EXPECT, because front() on an empty list is undefined.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.front(), downloadAddress(base, currentLanguage()));
    EXPECT_EQ(events.names(), QStringList{u"update download clicked"_s});
}

TEST_F(UpdateButtonTest, ContactSupportMailsTheProgramAndSystemOnlyWhenTheBuildNamesAnAddress)
{
    button.setState(State::failed, Problem::revoked);
    EXPECT_EQ(button.content(), Content::revoked);
    EXPECT_EQ(button.supportButton(), nullptr) << "no address: no button that does nothing";

    // The variable is set only while the second button is constructed, so the address has to be
    // read then. Unsetting it straight away keeps it from the other tests.
    qputenv("NIVOLA_SUPPORT_MAIL", "help@nivola.example");
    UpdateButton mailing(clock, events, [] { return QUrl(); });
    qunsetenv("NIVOLA_SUPPORT_MAIL");
    mailing.setState(State::failed, Problem::revoked);
    ASSERT_NE(mailing.supportButton(), nullptr);
    Browser browser;
    mailing.supportButton()->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(events.names().back(), u"support clicked"_s);
    const QUrl mail = browser.opened.front();
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_EQ(mail.path(), u"help@nivola.example"_s);
    // Spaces and line breaks in the subject and body are percent-encoded in the address, so the
    // fields are compared fully decoded.
    const QUrlQuery fields(mail);
    EXPECT_EQ(fields.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"Nivola install problem"_s);
    EXPECT_EQ(fields.queryItemValue(u"body"_s, QUrl::FullyDecoded),
        u"Nivola "_s + appVersion() + u" ("_s + appBuild() + u"), "_s + QSysInfo::prettyProductName() + u"\n\n"_s);
}

TEST(VersionLabel, ShowsTheVersionSelectably)
{
    VersionLabel label;
    EXPECT_EQ(label.text(), strings(currentLanguage()).settings.version(appVersion()));
    EXPECT_TRUE(label.text().contains(appVersion()));
    // The flags are a set of bits. Testing this one leaves the label free to allow other
    // interactions too.
    EXPECT_TRUE(label.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(label.font().pixelSize(), 12);
}

} // namespace
} // namespace nivola::windows

#include "update_button_test.moc"
