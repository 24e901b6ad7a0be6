/*
 * Drives the account pane of the settings tab against a recorded player account. The pane reads
 * the profile and the hidden players from RecordedPlayer and writes back through save and unhide,
 * while the tests play the server by calling the answers it kept. What a test puts into the player
 * before its first pane() is what the pane is built from; later changes have to be announced
 * through set(), whose signal makes the pane read again.
 */
#include "core/language_choice.h"
#include "platform/case_names.h"
#include "support/text_fits.h"
#include "texts/player_strings.h"
#include "texts/strings.h"
#include "windows/account_pane.h"
#include "windows/pane_row.h"
#include "windows/player_port.h"
#include "windows/settings_fixture.h"
#include "windows/small_button.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace nivola::windows::test {
namespace {

using namespace Qt::StringLiterals;

// A player account as the test sets it, keeping what the pane asks of it; its name field is a
// plain line edit.
class RecordedPlayer final : public PlayerPort {
public:
    std::optional<PlayerProfile> profile() const override { return shownProfile; }
    std::vector<Hidden> hiddenPlayers() const override { return hidden; }
    bool hasNewAvatars() const override { return newAvatars; }
    // Nothing is answered here. A test calls answers[i] for saves[i] when it likes, so it can look
    // at the pane while the save is still under way.
    void save(const ProfileChange& change, std::function<void(const ProfileSaveResult&)> done) override
    {
        saves.push_back(change);
        answers.push_back(std::move(done));
    }
    void unhide(const Hidden& entry) override { unhidden.push_back(entry.id); }
    void refresh() override { ++refreshes; }
    QWidget* avatar(int, int size, QWidget* parent) override
    {
        auto* view = new QWidget(parent);
        // A fixed size also sets the minimum width, by which the avatar row's test finds this view
        // among the button's children.
        view->setFixedSize(size, size);
        return view;
    }
    // Keeps the pane's callback, so that a test picks an avatar by calling pick() with no grid to
    // click in.
    QWidget* avatarGrid(int picked, int, std::function<void(int)> onPick, QWidget* parent) override
    {
        gridPicked = picked;
        pick = std::move(onPick);
        return new QWidget(parent);
    }
    QWidget* nameField(
        int width, std::function<void(const QString&)> edited, std::function<void()> submit, QWidget* parent) override
    {
        auto* box = new QLineEdit(parent);
        box->setFixedWidth(width);
        // textEdited reports typing but not setText, so a text set by showName does not come back
        // to the pane as an edit.
        QObject::connect(box, &QLineEdit::textEdited, box, edited);
        QObject::connect(box, &QLineEdit::returnPressed, box, submit);
        return box;
    }
    void showName(QWidget* field, const QString& text, const std::optional<QString>& error, const QStringList&) override
    {
        // The cast is unchecked: `field` has to be a widget made by nameField.
        auto* box = static_cast<QLineEdit*>(field);
        // Setting an equal text again would still move the cursor to the end and drop the
        // selection.
        if (box->text() != text)
            box->setText(text);
        shownError = error;
    }
    // Emits changed even for an equal profile, so it also serves to announce a change made
    // directly to `hidden`.
    void set(std::optional<PlayerProfile> profile)
    {
        shownProfile = std::move(profile);
        Q_EMIT changed();
    }

    std::optional<PlayerProfile> shownProfile;
    std::vector<Hidden> hidden;
    bool newAvatars = false;
    // From here on, what the pane did or handed over; the fields above are what it is told.
    std::vector<ProfileChange> saves;
    std::vector<std::function<void(const ProfileSaveResult&)>> answers;
    std::vector<qint64> unhidden;
    int refreshes = 0;
    int gridPicked = -1;
    std::function<void(int)> pick;
    std::optional<QString> shownError;
};

class AccountPaneTest : public SettingsTabTest {
protected:
    // Opens the tab at the first call, with the player already in the services, and looks up the
    // body anew at each call. A reference kept across a language change would point into the old
    // tab, so the tests call pane() again each time.
    AccountPane& pane()
    {
        if (!tab) {
            services.player = &player;
            open().setPane(Pane::account);
        }
        auto* shown = qobject_cast<AccountPane*>(tab->body());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    QLineEdit& field() { return *static_cast<QLineEdit*>(pane().nameField()); }
    double saveOpacity()
    {
        // The dimming is an opacity effect on the button; without one the button is drawn in full,
        // which counts as 1.0.
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(pane().saveButton()->graphicsEffect());
        return dim ? dim->opacity() : 1.0;
    }
    QStringList hiddenTexts()
    {
        QStringList texts;
        for (const QLabel* label : pane().hiddenRow()->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    RecordedPlayer player;
};

TEST_F(AccountPaneTest, ThePaneComesWithTheAccount)
{
    EXPECT_EQ(std::ranges::count(open().shownPanes(), Pane::account), 0);
    // This tab was built without a player, so a new one has to be built to take the account up.
    tab.reset();
    services.player = &player;
    EXPECT_EQ(open().shownPanes(), (std::vector{Pane::general, Pane::account, Pane::trust, Pane::help}));
}

TEST_F(AccountPaneTest, WithoutAProfileTheNameWaitsAndSaveIsDimmed)
{
    pane();
    EXPECT_EQ(player.refreshes, 1);
    EXPECT_TRUE(field().text().isEmpty());
    EXPECT_FALSE(pane().saveButton()->isEnabled());
    EXPECT_EQ(saveOpacity(), 0.5);
    EXPECT_FALSE(pane().newBadge()->isVisibleTo(&pane()));
    EXPECT_TRUE(hiddenTexts().contains(playerStrings(Language::en).noneHidden));

    // A profile that arrives later fills the empty field with its suggestion.
    player.set(PlayerProfile{3, std::nullopt, u"snowy_owl"_s});
    EXPECT_EQ(field().text(), u"snowy_owl"_s);
    // A suggestion can be saved straight away, since it is not yet the player's name; a name the
    // player already has cannot.
    EXPECT_TRUE(pane().saveButton()->isEnabled());
}

TEST_F(AccountPaneTest, SavingANameDisablesSaveWithoutDimmingItAndShowsARefusal)
{
    player.shownProfile = PlayerProfile{0, u"ada"_s, std::nullopt};
    pane();
    EXPECT_EQ(field().text(), u"ada"_s);
    EXPECT_FALSE(pane().saveButton()->isEnabled()) << "the name it has";
    EXPECT_EQ(saveOpacity(), 0.5);

    // The keys add to "ada", giving "ada_of_the_north_pole_x" with 23 characters, of which the
    // save carries the first 16.
    QTest::keyClicks(&field(), u"_of_the_north_pole_x"_s);
    QTest::mouseClick(pane().saveButton(), Qt::LeftButton, {}, pane().saveButton()->rect().center());
    ASSERT_EQ(player.saves.size(), 1u);
    EXPECT_EQ(player.saves[0].username, u"ada_of_the_north"_s) << "its first 16 characters";
    EXPECT_FALSE(player.saves[0].avatar);
    EXPECT_EQ(pane().saveButton()->text(), strings(Language::en).friends.saving);
    EXPECT_FALSE(pane().saveButton()->isEnabled());
    // The two disabled states look different: 0.5 when there is nothing to save, full opacity
    // while a save is under way.
    EXPECT_EQ(saveOpacity(), 1.0);

    // The refusal ends the save: its message reaches the name field through showName and the
    // button gets its usual caption back.
    player.answers[0](ProfileRefused{u"Taken"_s, {u"ada2"_s}});
    EXPECT_EQ(player.shownError, u"Taken"_s);
    EXPECT_EQ(pane().saveButton()->text(), strings(Language::en).friends.save);
}

TEST_F(AccountPaneTest, TheAvatarButtonOpensTheGridAndAPickSavesIt)
{
    player.shownProfile = PlayerProfile{7, u"ada"_s, std::nullopt};
    player.newAvatars = true;
    pane();
    EXPECT_TRUE(pane().newBadge()->isVisibleTo(&pane()));
    pane().avatarButton()->click();
    ASSERT_TRUE(pane().gridRow());
    EXPECT_EQ(player.gridPicked, 7);
    player.pick(12);
    // The grid closes at the pick itself, before the save is answered, and the change carries the
    // avatar alone.
    EXPECT_FALSE(pane().gridRow());
    ASSERT_EQ(player.saves.size(), 1u);
    EXPECT_EQ(player.saves[0].avatar, 12);
    EXPECT_FALSE(player.saves[0].username);

    // A pick that is not saved says why, under the avatar's title.
    const QString noServer = strings(Language::en).errors.noServer;
    player.answers[0](ProfileFailed{noServer});
    EXPECT_EQ(pane().avatarLabel()->note(), noServer);
}

// Once the profile has come, the avatar row shows the whole avatar, "Change" and the "New" badge.
TEST_F(AccountPaneTest, TheAvatarRowShowsTheWholeAvatarItsCaptionAndTheBadgeInEveryLanguage)
{
    player.newAvatars = true;
    pane();
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        settings.setLanguage(language); // the tab is built anew in it, before the profile comes
        // Taking the profile away first makes the row go from empty to filled in each language,
        // not just in the first.
        player.set(std::nullopt);
        player.set(PlayerProfile{7, u"ada"_s, std::nullopt});
        // Laid out as the window would, the desktop's own events left alone.
        QCoreApplication::sendPostedEvents();
        QAbstractButton* button = pane().avatarButton();
        const QList<QWidget*> parts = button->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The avatar is told by its fixed width; labels are passed over, as one of them might be
        // just as wide.
        const auto avatar = std::ranges::find_if(parts, [](const QWidget* child) {
            return child->minimumWidth() == AccountPane::avatarSize && !qobject_cast<const QLabel*>(child);
        });
        ASSERT_NE(avatar, parts.end());
        EXPECT_EQ((*avatar)->size(), QSize(AccountPane::avatarSize, AccountPane::avatarSize));
        EXPECT_TRUE((*avatar)->isVisible());
        EXPECT_TRUE(button->rect().contains((*avatar)->geometry())) << "the whole avatar";
        EXPECT_TRUE(pane().newBadge()->isVisibleTo(button));
        EXPECT_TRUE(button->rect().contains(pane().newBadge()->geometry())) << "the whole badge";
        EXPECT_TRUE(test::everyTextFits(*button));
        EXPECT_TRUE(test::everyTextFits(pane()));
    }
}

TEST_F(AccountPaneTest, HiddenPlayersAreTaggedAndUndone)
{
    // "block" gives the blocked tag, while "mute" and the unlisted kind "other" both give the
    // muted one, hence one and two below. The id -1 shows that a negative id is passed to unhide
    // unchanged.
    player.hidden = {{5, u"Cy"_s, 1, u"block"_s}, {-1, u"Frosty"_s, 2, u"mute"_s}, {8, u"Di"_s, 3, u"other"_s}};
    pane();
    const PlayerStrings& en = playerStrings(Language::en);
    const QStringList texts = hiddenTexts();
    EXPECT_EQ(texts.count(en.blocked), 1);
    EXPECT_EQ(texts.count(en.muted), 2);
    EXPECT_FALSE(texts.contains(en.noneHidden));
    const auto undos = pane().hiddenRow()->findChildren<SmallButton*>();
    ASSERT_EQ(undos.size(), 3);
    undos[1]->click();
    EXPECT_EQ(player.unhidden, std::vector<qint64>{-1});

    player.hidden.clear();
    // The profile stays the same; the call is there for its signal, which makes the pane read the
    // emptied list.
    player.set(player.shownProfile);
    EXPECT_TRUE(hiddenTexts().contains(en.noneHidden));
}

} // namespace
} // namespace nivola::windows::test
