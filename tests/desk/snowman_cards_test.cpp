/*
 * Drives the card for dressing a snowman on a made-up desk and checks what it shows and what it
 * hands back. Tests open it through the fixture's open(), whose callbacks note each look handed
 * over, each request to close and each press of the send button in the fixture's fields. Those
 * notes run on across openings within a test, so a test that counts afresh clears them first.
 * Presses go through click(), which settles before anything is checked, while movement is stepped
 * by hand on the manual clock.
 */
#include "core/saved_mirrors.h"
#include "desk/snowman_card.h"
#include "desk/snowman_cards.h"
#include "deskkit/card_glyph.h"
#include "deskkit/card_place.h"
#include "deskkit/dress_card_fixture.h"
#include "deskkit/item_tile.h"
#include "deskkit/send_to_friend_row.h"
#include "support/fitted_names.h"
#include "support/layer.h"
#include "support/text_fits.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLayout>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;
using Look = SnowmanLook;
using Tab = SnowmanCard::Tab;

// Global points with y up: it stands 40 above the screen's bottom and its right edge is at 660, so
// its card begins at x 670.
const QRectF snowman(600, 40, 60, 150);

class SnowmanCardsTest : public DressCardTest {
protected:
    void SetUp() override
    {
        // The window services, the events and the clock passed on below come from the base
        // fixture, so its set-up runs first.
        DressCardTest::SetUp();
        m_cards = std::make_unique<SnowmanCards>(SnowmanCards::Services{
            .window = windowServices(),
            .events = events(),
            .clock = m_clock,
            .screens =
                [] {
                    // One screen: its whole area, then its usable part, which starts 25 points
                    // above the bottom and reaches the top, 25 + 1055 = 1080.
                    return std::vector<DeskScreen>{{{0, 0, 1920, 1080}, {0, 25, 1920, 1055}}};
                },
        });
    }

    // A look of none opens the card on a snowman without a look of its own. Unless `sends` is
    // true, the send callback stays an empty function, and the card then has no send row.
    void open(const std::optional<Look>& look, const QRectF& at = snowman, bool sends = false)
    {
        std::function<std::optional<QString>()> send;
        if (sends) {
            // Reads `answer` at the moment of the press, so a test can change the outcome between
            // two presses of the same card.
            send = [this]() -> std::optional<QString> {
                ++presses;
                return answer;
            };
        }
        m_cards->open(look, at,
            {.changed = [this](const std::optional<Look>& dressed) { changes.push_back(dressed); },
                .send = send,
                .closing = [this] { ++closings; }});
    }

    // Needs an open card: it dereferences a pointer that is null once the card has closed.
    SnowmanCard& card() { return *m_cards->card(); }

    void click(QAbstractButton* button)
    {
        button->click();
        settle();
    }

    std::unique_ptr<SnowmanCards> m_cards;

    // One entry for each edit, oldest first; none stands for the classic look.
    std::vector<std::optional<Look>> changes;
    int closings = 0;
    int presses = 0;
    // What a press of the send button gets back: a text says why the train cannot come, none means
    // that it comes.
    std::optional<QString> answer;
};

TEST_F(SnowmanCardsTest, TheSendRowSaysWhyTheTrainCannotCome)
{
    open(std::nullopt);
    EXPECT_EQ(card().sendRow(), nullptr) << "nobody to send through: no row";

    open(std::nullopt, snowman, true);
    ASSERT_NE(card().sendRow(), nullptr);
    // Held across both clicks, so the card must keep this same row when an answer arrives.
    SendToFriendRow& row = *card().sendRow();
    EXPECT_EQ(row.why(), std::nullopt) << "only the button at first";
    answer = u"The train is already here. Look at the bottom of your screen."_s;
    click(row.button());
    EXPECT_EQ(row.why(), answer);
    answer.reset();
    click(row.button());
    EXPECT_EQ(row.why(), std::nullopt) << "the train comes";
    // The refusal did not block the button: the second press reached the callback too.
    EXPECT_EQ(presses, 2);
}

TEST_F(SnowmanCardsTest, OpensBesideItsSnowmanAtItsSizeAndCloses)
{
    // The second snowman leaves just room enough for the card on its right.
    for (const QRectF& at : {snowman, QRectF(1500, 40, 60, 150)}) {
        // The second round opens over the first card without closing it, so an open card must move
        // to the new snowman.
        open(std::nullopt, at);
        ASSERT_TRUE(m_cards->window());
        EXPECT_TRUE(m_cards->window()->isVisible());
        const QRectF area = globalArea(*m_cards->window());
        EXPECT_EQ(area.width(), 340);
        EXPECT_GE(area.height(), SnowmanCard::minimumHeight);
        // Placed with the size the window really has, because the card's height depends on its
        // content and only its minimum is fixed.
        EXPECT_EQ(area.topLeft(), place(at, {0, 25, 1920, 1055}, area.size()));
        // 660 + 10 = 670 for the first, 1560 + 10 = 1570 for the second, whose card ends at 1910,
        // just short of the screen's edge at 1920.
        EXPECT_EQ(area.left(), at.right() + 10) << "on the snowman's right";
    }
    EXPECT_EQ(card().look(), Look()) << "a snowman without a look of its own wears the classic one";
    EXPECT_EQ(card().tiles().size(), 12U);

    // The button only calls the closing callback. The card goes when the owner calls close(), and
    // is looked for after settling.
    click(card().closeButton());
    EXPECT_EQ(closings, 1) << "the card asks its owner to close it";
    m_cards->close();
    settle();
    EXPECT_FALSE(m_cards->card());
}

TEST_F(SnowmanCardsTest, APickDressesTheWorkingLookAndHandsItOver)
{
    // The classic look plus a top hat: Look() itself has no hat, the classic face, stick arms and
    // a scarf.
    const Look scarfAndTopHat{Look::Hat::topHat, Look::Face::classic, Look::Arms::sticks, Look::Outfit::scarf};
    struct Case {
        const char* name;
        Tab tab;
        Look worn;
        int tile;
        std::optional<Look> handed; // none: back to the classic look
        QString word;
        QString item;
        bool on; // the tile is lit afterwards
    };
    // A hat or an outfit picked while worn comes off, but a face stays, since a snowman may go
    // without the first two and not without a face. Taking the scarf off a classic snowman hands
    // over a look with no outfit, not none, because bare differs from classic. The tab's word in
    // the event is not the enumerator's name: arms report "body" and outfits "clothes".
    const Case cases[] = {
        {"a hat", Tab::hat, Look(), 0, scarfAndTopHat, u"hat"_s, u"hat:topHat"_s, true},
        {"the hat worn comes off", Tab::hat, scarfAndTopHat, 0, std::nullopt, u"hat"_s, u"hat:topHat"_s, false},
        {"the face worn stays", Tab::face, Look(), 0, std::nullopt, u"face"_s, u"face:classic"_s, true},
        {"arms", Tab::arms, Look(), 3, Look{std::nullopt, Look::Face::classic, Look::Arms::broom, Look::Outfit::scarf},
            u"body"_s, u"arms:broom"_s, true},
        {"body wear replaces the scarf", Tab::outfit, Look(), 4,
            Look{std::nullopt, Look::Face::classic, Look::Arms::sticks, Look::Outfit::sweater}, u"clothes"_s,
            u"outfit:sweater"_s, true},
        {"the outfit worn comes off", Tab::outfit, Look(), 0,
            Look{std::nullopt, Look::Face::classic, Look::Arms::sticks, std::nullopt}, u"clothes"_s, u"outfit:scarf"_s,
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly one change and one event of its own.
        changes.clear();
        events().events.clear();
        open(c.worn);
        card().setTab(c.tab);
        click(card().tiles().at(std::size_t(c.tile)));
        // A pick that alters nothing, such as the classic face on a classic snowman, is still
        // handed over once.
        ASSERT_EQ(changes.size(), 1U);
        EXPECT_EQ(changes[0], c.handed);
        // The card itself holds a full look even where it handed over none.
        EXPECT_EQ(card().look(), c.handed.value_or(Look()));
        ASSERT_EQ(events().names(), QStringList{u"snowman dressed"_s});
        EXPECT_EQ(events().events[0].properties, (QVariantMap{{u"tab"_s, c.word}, {u"item"_s, c.item}}));
        EXPECT_EQ(card().tiles().at(std::size_t(c.tile))->isOn(), c.on) << "the tile shows what is worn now";
    }
}

TEST_F(SnowmanCardsTest, StartOverActsOnlyOnADressedSnowmanAndGivesTheClassicLook)
{
    open(std::nullopt);
    EXPECT_FALSE(card().startOverButton()->isEnabled()) << "nothing to start over from";
    card().setTab(Tab::face);
    click(card().tiles().at(1));
    ASSERT_TRUE(card().startOverButton()->isEnabled());
    // Drops the event of the face picked above, so that only the one from starting over is left;
    // `changes` keeps both.
    events().events.clear();
    click(card().startOverButton());
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes.back(), std::nullopt) << "the classic look, with its scarf, is no look of its own";
    EXPECT_EQ(card().look(), Look());
    EXPECT_EQ(events().names(), QStringList{u"snowman back to classic"_s});
    EXPECT_FALSE(card().startOverButton()->isEnabled());
}

// In every language every tile shows its name whole, smaller or on a second line where it must,
// and the card keeps its height from tab to tab.
TEST_F(SnowmanCardsTest, EveryNameShowsWholeInEveryLanguage)
{
    const test::SavedMirrors saved;
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        // Set before the card opens, so that its texts are made in this language.
        setCurrentLanguage(language);
        open(std::nullopt);
        // The height on the tab shown first is the measure for all the others.
        const int height = m_cards->window()->height();
        for (const Tab tab : SnowmanCard::allTabs) {
            card().setTab(tab);
            settle(); // the new tiles show
            // Qt puts layout work off; this does it now, so the sizes read below belong to the new
            // tiles.
            card().layout()->activate();
            EXPECT_EQ(m_cards->window()->height(), height);
            for (const ItemTile* tile : card().tiles()) {
                const ItemTile::Look& look = tile->look();
                // The title has the tile's width less the padding on both sides, and at most
                // `titleRows` lines.
                EXPECT_TRUE(showsWhole(ItemTile::fitTitle(tile->text(), look, tile->width()), tile->text(),
                    tile->width() - 2 * look.paddingX, look.titleRows))
                    << tile->text().toStdString();
                EXPECT_GE(tile->height(), tile->sizeHint().height()) << "its title's room";
            }
        }
        m_cards->close();
    }
}

// Whichever quip heads the card, in every language, it takes the lines it needs and the card is
// as tall as its content at its width.
TEST_F(SnowmanCardsTest, EveryHeadingFitsInEveryLanguage)
{
    const test::SavedMirrors saved;
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        // Quips are struck off as they turn up. The cap of 200 openings ends the loop even if one
        // never does, and the check after it then fails.
        QStringList unseen = strings(language).snowman.quips;
        // The heading is one of the quips at random: enough cards to meet them all.
        for (int opened = 0; opened < 200 && !unseen.isEmpty(); ++opened) {
            open(std::nullopt);
            settle();
            const QString heading = card().heading();
            // Zero removed means this quip was measured already, so the costly checks run once for
            // each.
            if (unseen.removeAll(heading) > 0) {
                EXPECT_TRUE(everyTextFits(card())) << heading.toStdString();
                EXPECT_GE(card().height(), card().heightForWidth(card().width())) << heading.toStdString();
            }
            m_cards->close();
        }
        EXPECT_TRUE(unseen.isEmpty());
    }
}

TEST_F(SnowmanCardsTest, TheTabsLightOnASpringAndATileUnderThePointerKeepsItsGrowthThroughAClick)
{
    open(std::nullopt);
    EXPECT_EQ(card().tabLight(Tab::hat), 1) << "lit from the start, not sprung";
    EXPECT_EQ(card().tabLight(Tab::face), 0);
    click(card().tabButton(Tab::face));
    // One frame at 60 a second: both lights must be on their way, neither still at its start nor
    // already there.
    m_clock.advance(1.0 / 60);
    EXPECT_GT(card().tabLight(Tab::face), 0);
    EXPECT_LT(card().tabLight(Tab::face), 0.9);
    EXPECT_LT(card().tabLight(Tab::hat), 1);
    // A second is enough for the spring to end on exactly 1 and 0, not merely near them.
    m_clock.advance(1);
    EXPECT_EQ(card().tabLight(Tab::face), 1);
    EXPECT_EQ(card().tabLight(Tab::hat), 0);

    // A tile of the face tab, kept by pointer to tell below whether the click rebuilt the grid.
    ItemTile* tile = card().tiles().at(2);
    // No real pointer moves in the test, so the tile is told of its arrival directly. A rebuilt
    // tile would have missed this event and lost its growth.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(tile, &enter);
    m_clock.advance(1);
    ASSERT_DOUBLE_EQ(tile->iconScale(), 1.1);
    click(tile);
    EXPECT_EQ(card().tiles().at(2), tile) << "the grid stays for an edit";
    EXPECT_TRUE(tile->isOn());
    EXPECT_DOUBLE_EQ(tile->iconScale(), 1.1);
    EXPECT_FALSE(tile->moving());
}

} // namespace
} // namespace nivola::test
