/*
 * Tests the avatar grid, the username field and the first-play panel as live widgets, with the
 * player's profile stored or its server answers scripted. One fixture writes a profile to the
 * defaults and relaunches the player to read it; the other builds on it, loads a nameless profile
 * and makes the gate on demand. An answer has to be set before the action that sends the request,
 * and the event loop has to run before its effects are read. Callbacks record picks, names and
 * continuations in fixture members, which the tests check beside widget state, defaults and the
 * request log.
 */
#include "play/layer.h"
#include "support/layer.h"

#include "core/language_choice.h"
#include "friends/train_button.h"
#include "kit/text_label.h"
#include "platform/defaults.h"
#include "play/avatar_grid.h"
#include "play/first_play.h"
#include "play/first_play_view.h"
#include "play/play_fixtures.h"
#include "play/username_field.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "texts/player_strings.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

QImage blank(int)
{
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    return picture;
}

// The grids and gates made here call back into the fixture, so a test keeps them in locals or
// members that end before it does.
class PlayerViewsTest : public ::testing::Test, public PlayerFixture {
protected:
    // A stored profile at `points`, read by a new account.
    Player& withPoints(qint64 points, const QByteArray& username = R"("ada")")
    {
        // The profile has to be stored before the relaunch that reads it. The username is JSON
        // text, so its quotes are part of the argument.
        m_fixture.defaults.setText(Player::profileKey, QString::fromUtf8(profileJson(username, points)));
        return relaunched();
    }

    // The callback records the pick and does nothing else, so the grid's own picked avatar stays
    // where the test put it.
    std::unique_ptr<AvatarGrid> grid(int picked = 0)
    {
        auto made = std::make_unique<AvatarGrid>(AvatarGrid::Services{player(), m_fixture.defaults, m_clock, blank},
            picked, 40, [this](int avatar) { m_picks.push_back(avatar); });
        made->show();
        return made;
    }

    void click(QWidget& widget, QPoint at) { QTest::mouseClick(&widget, Qt::LeftButton, {}, at); }

    std::vector<int> m_picks;
};

TEST_F(PlayerViewsTest, TheScoreUnlocksWholeRows)
{
    // The numbers fit a tier of avatar modulo 5: 25 is tier 0, 26 is tier 1 and 29 is tier 4. The
    // pair 299 and 300 pins the edge at which tier 1 opens, for the whole row at once.
    const struct {
        qint64 points;
        std::vector<int> unlocked, locked;
    } cases[] = {
        {0, {0, 5, 25}, {1, 6, 2, 3, 4, 29}},
        {299, {25}, {1, 26}},
        {300, {1, 26}, {2, 27}},
        {5000, {4, 29, 3}, {}},
    };
    for (const auto& row : cases) {
        withPoints(row.points);
        const auto shown = grid();
        for (int avatar : row.unlocked)
            EXPECT_TRUE(shown->isUnlocked(avatar)) << row.points << ' ' << avatar;
        for (int avatar : row.locked)
            EXPECT_FALSE(shown->isUnlocked(avatar)) << row.points << ' ' << avatar;
    }
    withPoints(0);
    const auto shown = grid();
    EXPECT_EQ(shown->cellRect(0).top(), shown->cellRect(25).top()) << "tier 0 is the first row";
    EXPECT_LT(shown->cellRect(25).top(), shown->cellRect(1).top());
    EXPECT_EQ(shown->cellRect(0).left(), shown->cellRect(1).left()) << "one tier a row, in order";
}

TEST_F(PlayerViewsTest, NewBadgesShowOnceAndTheSeenTierNeverFalls)
{
    // 1200 points reach tier 2 but not tier 3. With no tier seen yet, tiers 1 and 2 are new, while
    // tier 0 gets no badge.
    withPoints(1200);
    {
        const auto first = grid();
        EXPECT_TRUE(first->isNew(1));
        EXPECT_TRUE(first->isNew(2));
        EXPECT_FALSE(first->isNew(0));
        EXPECT_FALSE(first->isNew(3));
        // The seen tier is stored while the grid is still open, so its badges must rest on the
        // tier it found, not on a later read.
        EXPECT_EQ(m_fixture.defaults.integer(Player::seenTierKey), 2);
        EXPECT_TRUE(first->isNew(1)) << "the badges stay while this grid lives";
    }
    // The inner scope has ended the first grid; this one starts from the stored 2 and so shows no
    // badge for tier 1.
    EXPECT_FALSE(grid()->isNew(1));

    // A seen tier of 3 with points for tier 1 only stands for a score that fell. Writing the lower
    // tier back would bring old badges up again once the points return.
    m_fixture.defaults.setInteger(Player::seenTierKey, 3);
    withPoints(400);
    const auto fallen = grid();
    EXPECT_EQ(m_fixture.defaults.integer(Player::seenTierKey), 3);
    EXPECT_FALSE(fallen->isNew(1));
    EXPECT_FALSE(fallen->isUnlocked(2));
}

TEST_F(PlayerViewsTest, ALockedAvatarSaysWhatIsMissingAndAnUnlockedOneIsPicked)
{
    // Avatar 2 is in the tier that opens at 1000 points, so 250 points leave 750 to win.
    withPoints(250);
    const auto shown = grid(2);
    click(*shown, shown->cellRect(2).center());
    EXPECT_EQ(shown->note(), u"Win 750 more points to unlock this one."_s);
    EXPECT_TRUE(m_picks.empty()) << "not even the picked one, while locked";
    // Measured while the note is showing; the pick below removes the note, and the grid must give
    // back its height. Avatar 10 is in tier 0, so it is open at any score.
    const int tall = shown->height();
    click(*shown, shown->cellRect(10).center());
    EXPECT_FALSE(shown->note());
    EXPECT_LT(shown->height(), tall);
    EXPECT_EQ(m_picks, std::vector<int>{10});
    EXPECT_EQ(shown->picked(), 2) << "the caller moves the ring";
}

TEST_F(PlayerViewsTest, TheFieldKeepsSixteenCharactersAsTheUserSeesThem)
{
    UsernameField field(300);
    QSignalSpy edits(&field, &UsernameField::edited);
    const QString emoji = u"\U0001F385\U0001F3FD"_s; // one character of two code points and four units
    // The limit counts neither code units nor code points. Sixteen of these emoji are 64 units,
    // where a limit of 16 units would keep four; seventeen accented letters are cut from 34 units
    // to 32. Outer blanks stay in the field and are trimmed only when a name is saved.
    const struct {
        QString typed, kept;
    } cases[] = {
        {u"abcdefghijklmnopq"_s, u"abcdefghijklmnop"_s},
        {u"abcdefghijklmnopqrst"_s, u"abcdefghijklmnop"_s},
        {emoji.repeated(16), emoji.repeated(16)},
        {emoji.repeated(17), emoji.repeated(16)},
        {u"e\u0301"_s.repeated(17), u"e\u0301"_s.repeated(16)},
        {u"  a b  "_s, u"  a b  "_s},
    };
    for (const auto& row : cases) {
        field.box()->clear();
        field.box()->insert(row.typed);
        EXPECT_EQ(field.text(), row.kept);
        // Only the last signal is compared, so any sent for the clearing or before the cut do not
        // matter.
        EXPECT_EQ(edits.last().at(0).toString(), row.kept);
    }
    field.setSuggestions({u"a_very_long_suggested_name"_s, u"bo"_s});
    // The field itself is never shown, so isVisible() would be false here whatever the row's own
    // state.
    ASSERT_TRUE(field.suggestionRow()->isVisibleTo(&field));
    auto chips = field.suggestionRow()->findChildren<QAbstractButton*>();
    ASSERT_EQ(chips.size(), 2);
    QSignalSpy submits(&field, &UsernameField::submitted);
    // The suggestion has 26 characters, which shows that the limit of sixteen binds typing and not
    // a chosen chip. Choosing fills the box but leaves submitting to the user.
    chips[0]->click();
    EXPECT_EQ(field.text(), u"a_very_long_suggested_name"_s) << "whole, not cut";
    EXPECT_EQ(submits.count(), 0);
    field.setSuggestions({});
    EXPECT_FALSE(field.suggestionRow()->isVisibleTo(&field));

    field.box()->clear();
    QTest::keyClick(field.box(), Qt::Key_Return);
    EXPECT_EQ(submits.count(), 1) << "an empty box submits too";
}

TEST_F(PlayerViewsTest, AServersLongErrorKeepsToTheFieldsWidth)
{
    UsernameField field(300);
    // A run without blanks offers no place for word wrapping, so the lines have to be broken
    // inside the word.
    const QString error = QString(499, u'x') + u"…"_s; // the longest a server's error comes
    field.setError(error);
    EXPECT_EQ(field.error(), error);
    // The label's text carries its own line breaks, so splitting it gives the lines as drawn,
    // while error() still returns the full message.
    const QStringList lines = field.errorLabel()->text().split(u'\n');
    EXPECT_LE(lines.size(), UsernameField::errorLines);
    EXPECT_TRUE(lines.back().endsWith(u"…"_s));
    const QFontMetricsF metrics(field.errorLabel()->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 300);
}

class FirstPlayTest : public PlayerViewsTest {
protected:
    FirstPlayTest()
    {
        answer("/api/play/profile", {{200, profileJson({})}});
        player().start(m_api, [this](const QString& name) { m_named.append(name); });
        // The profile request made here stays in the log, so the tests below count from one. This
        // is an EXPECT because a fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(waitUntil([&] { return player().profile().has_value(); }));
    }

    // Made on first use, so a test can change the player beforehand, and made anew after m_gate is
    // reset.
    FirstPlay& gate()
    {
        if (!m_gate)
            m_gate = std::make_unique<FirstPlay>(
                FirstPlay::Services{player(), m_fixture.defaults, m_clock, blank, m_compositor});
        return *m_gate;
    }

    // Declared before the gate that is handed it, so it is destroyed after the gate.
    ManualCompositor m_compositor;
    std::unique_ptr<FirstPlay> m_gate;
    QStringList m_named;
    // A count and not a flag, so that a step run twice is noticed.
    int m_continued = 0;
};

TEST_F(FirstPlayTest, ANameOfThreeCharactersWithoutItsBlanksSavesAndContinuesOnce)
{
    gate().show([this] { ++m_continued; });
    FirstPlayView* view = gate().view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shownAvatar(), 3) << "the profile's avatar";

    // Blanks at the ends, tabs included, do not count: the first two rows have two characters
    // left. The last has three, as the accent belongs to its b, though it takes four units.
    const struct {
        QString typed;
        bool canSave;
    } names[] = {{u" ab "_s, false}, {u"\tab\t"_s, false}, {u"  abc  "_s, true}, {u"ab\u0301c"_s, true}};
    for (const auto& row : names) {
        view->field()->box()->clear();
        view->field()->box()->insert(row.typed);
        EXPECT_EQ(view->canSave(), row.canSave) << row.typed.toStdString();
        EXPECT_EQ(view->mainButton()->isEnabled(), row.canSave);
        // Inside the capsule, left of its label.
        const QColor drawn = view->mainButton()->grab().toImage().pixelColor(8, 17);
        EXPECT_NEAR(drawn.alphaF(), row.canSave ? 1.0 : 0.5, 0.05) << "half opacity while no save can start";
    }
    view->field()->box()->clear();
    view->field()->box()->insert(u" ab "_s);
    QTest::keyClick(view->field()->box(), Qt::Key_Return);
    // Gives a save started by mistake the chance to reach the request log before it is counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsTo("/api/play/profile").size() == 1) << "too short: nothing sent";

    answer("/api/play/profile", {{200, profileJson(R"("abc")")}});
    view->field()->box()->clear();
    view->field()->box()->insert(u"  abc  "_s);
    view->mainButton()->click();
    // The event loop has not run since the click, so the answer cannot have been handled and the
    // save is still under way.
    EXPECT_EQ(view->mainButton()->text(), playerStrings(currentLanguage()).saving);
    EXPECT_FALSE(view->canSave()) << "one save at a time";
    ASSERT_TRUE(waitUntil([&] { return m_continued == 1; }));
    const auto saves = requestsTo("/api/play/profile");
    // The first is the fixture's own profile request, the second the save.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_TRUE(saves[1].body.startsWith(R"({"username":"abc","first":true,)")) << "no avatar picked, none sent";
    EXPECT_EQ(m_named, QStringList{u"abc"_s});
    EXPECT_FALSE(gate().panel());
}

TEST_F(FirstPlayTest, ARefusalShowsItsMessageAndNamesAndClosingNeverContinues)
{
    gate().show([this] { ++m_continued; });
    FirstPlayView* view = gate().view();
    answer("/api/play/profile", {{409, R"({"error":"That one's taken","suggestions":["abc_1","abc.2"]})"}});
    view->field()->box()->insert(u"abc"_s);
    view->save();
    ASSERT_TRUE(waitUntil([&] { return !view->saving(); }));
    EXPECT_EQ(view->field()->error(), u"That one's taken"_s);
    EXPECT_EQ(view->field()->suggestions(), (QStringList{u"abc_1"_s, u"abc.2"_s}));
    EXPECT_TRUE(gate().panel());

    view->setPicking(true);
    ASSERT_TRUE(view->grid());
    // The view takes the grid's pick, closes the grid and shows the avatar, which is open at any
    // score.
    QTest::mouseClick(view->grid(), Qt::LeftButton, {}, view->grid()->cellRect(10).center());
    EXPECT_FALSE(view->picking());
    EXPECT_EQ(view->shownAvatar(), 10);

    view->closeButton()->click();
    EXPECT_FALSE(gate().panel());
    // Adding ten tells this step from the first one in the final count. Zero at the end means that
    // neither ran, whether its panel was closed or followed by another show().
    gate().show([this] { m_continued += 10; });
    EXPECT_TRUE(gate().view()->name().isEmpty()) << "a new panel starts empty";
    gate().show({});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_continued, 0);
}

TEST_F(FirstPlayTest, TheGateRunsTheStepAtOnceForANamedPlayer)
{
    // A quoted empty string is a username, unlike the empty argument in the fixture's constructor,
    // which leaves the player without one.
    answer("/api/play/profile", {{200, profileJson(R"("")")}});
    auto task = gate().ensureName([this] { ++m_continued; });
    finish(task);
    EXPECT_EQ(m_continued, 1) << "an empty name is a name";
    EXPECT_FALSE(gate().panel());
    EXPECT_EQ(requestsTo("/api/play/profile").size(), 2u) << "it refreshed first";

    // Offline with nothing stored: the refresh fails quietly and the panel opens.
    m_gate.reset();
    m_fixture.defaults.remove(Player::profileKey);
    // The old gate is already gone, so the next gate() call builds one on the relaunched player.
    relaunched();
    auto offline = gate().ensureName([this] { ++m_continued; });
    finish(offline);
    // Still the one from the first half: the step now waits behind the panel.
    EXPECT_EQ(m_continued, 1);
    EXPECT_TRUE(gate().panel());
}

TEST_F(FirstPlayTest, ASuggestionFillsOnlyAnEmptyField)
{
    gate().show({});
    FirstPlayView* view = gate().view();
    // The last argument is raw JSON spliced into the profile, hence its leading comma.
    answer("/api/play/profile", {{200, profileJson({}, 0, "[]", R"(,"suggestion":"snowy_owl")")}});
    auto refresh = player().refresh();
    finish(refresh);
    EXPECT_EQ(view->name(), u"snowy_owl"_s);
    EXPECT_EQ(view->field()->text(), u"snowy_owl"_s);

    // Typed text has to survive the next refresh, even though the earlier suggestion was cleared
    // away.
    view->field()->box()->clear();
    view->field()->box()->insert(u"mine"_s);
    answer("/api/play/profile", {{200, profileJson({}, 0, "[]", R"(,"suggestion":"other")")}});
    auto again = player().refresh();
    finish(again);
    EXPECT_EQ(view->name(), u"mine"_s);
}

} // namespace
} // namespace nivola::test
