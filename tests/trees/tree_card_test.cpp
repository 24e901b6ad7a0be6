/*
 * Opens the tree's dressing card in a window, clicks its buttons and tiles, and checks both what
 * the card shows and what it reports. Tests start with open, which hands the card callbacks that
 * store each changed look and count chops and closings; click then presses a button and lets
 * things settle before the result is read. Chance and time come from a random source and a clock
 * that the test sets, so draws and animations end where it decides.
 */
#include "core/language_choice.h"
#include "core/saved_mirrors.h"
#include "deskkit/card_glyph.h"
#include "deskkit/dress_card_fixture.h"
#include "deskkit/item_tile.h"
#include "support/fitted_names.h"
#include "support/fixed_random.h"
#include "support/layer.h"
#include "support/text_fits.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/tree_card.h"
#include "trees/tree_card_windows.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLayout>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

class TreeCardTest : public DressCardTest {
protected:
    // Forgets earlier changes, so a test that opens the card again sees only those of the current
    // opening; chops and closings keep counting. Without a line the card picks a quip for its
    // heading.
    QSizeF open(const TreeLook& look, const std::optional<QString>& line = std::nullopt)
    {
        changes.clear();
        return cards.open(look, line,
            {.changed = [this](const TreeLook& dressed) { changes.push_back(dressed); },
                .chop = [this] { ++chops; },
                .close = [this] { ++closings; },
                .send = {}});
    }

    TreeCard& card() { return *cards.card(); }

    void click(QAbstractButton* button)
    {
        button->click();
        settle();
    }

    FixedRandom random;
    // Declared after the random source it is built from, so that source exists first and outlives
    // it.
    TreeCardWindows cards{{.window = windowServices(), .random = random, .clock = m_clock}};
    std::vector<TreeLook> changes;
    int chops = 0;
    int closings = 0;
};

TEST_F(TreeCardTest, OpensAtItsSizeWithItsLineOrAQuipAndShowsWhereTheTreesPutIt)
{
    const QSizeF size = open(TreeLook{}, u"Three's plenty."_s);
    EXPECT_EQ(size.width(), 340);
    EXPECT_GE(size.height(), TreeCard::minimumHeight);
    EXPECT_EQ(card().heading(), u"Three's plenty."_s);
    EXPECT_EQ(card().topperTiles().size(), 10U);
    EXPECT_EQ(card().trimTiles().size(), 18U);

    cards.moveTo({500, 60});
    ASSERT_TRUE(cards.window()->isVisible());
    EXPECT_EQ(globalArea(*cards.window()).topLeft(), QPointF(500, 60));

    open(TreeLook{});
    const Strings::Tree& texts = strings(currentLanguage()).tree;
    EXPECT_TRUE(QStringList({texts.quipProblem, texts.quipNobody, texts.quipResponsibly, texts.quipStop})
                    .contains(card().heading()));
    click(card().chopButton());
    click(card().closeButton());
    EXPECT_EQ(chops, 1);
    EXPECT_EQ(closings, 1);
}

TEST_F(TreeCardTest, TheStepsChangeTheSizeWithinTheSixSizes)
{
    struct Case {
        const char* name;
        std::int64_t level;
        bool minus;
        bool plus;
        std::int64_t afterMinus; // -1: minus cannot act
        int shown; // the size named
    };
    const Case cases[] = {
        {"smallest", 0, false, true, -1, 0},
        {"between", 2, true, true, 1, 2},
        {"largest", 5, true, false, 4, 5},
        {"beyond the sizes, from stored data", 9, true, false, 4, 5},
    };
    // A stored level of 9 is named as size 5 and steps down to 4, not 8: the card clamps before it
    // counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(TreeLook{.level = c.level, .topper = std::nullopt, .trims = {}});
        EXPECT_EQ(card().sizeName(), TreeLook::sizeNames().at(c.shown));
        EXPECT_EQ(card().minusButton()->isEnabled(), c.minus);
        EXPECT_EQ(card().plusButton()->isEnabled(), c.plus);
        // Qt ignores click() on a disabled button, so on the smallest size no change is reported.
        click(card().minusButton());
        if (c.afterMinus < 0) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_EQ(changes.size(), 1U);
        EXPECT_EQ(changes[0].level, c.afterMinus);
    }
    open(TreeLook{.level = 4, .topper = std::nullopt, .trims = {}});
    click(card().plusButton());
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].level, 5);
    // The button switches off as soon as the top size is reached, without the card being opened
    // again.
    EXPECT_FALSE(card().plusButton()->isEnabled());
}

TEST_F(TreeCardTest, ATileTogglesItsTopperOrTrim)
{
    open(TreeLook{.level = 2, .topper = TreeTopper::star, .trims = {TreeTrim::lights}});
    ItemTile* star = card().topperTiles().at(0);
    EXPECT_TRUE(star->isOn());
    // No pointer moves in a test, so the tile is told of the hover directly. The second that
    // follows lets it grow to its full 1.12.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(star, &enter);
    m_clock.advance(1);
    click(star);
    // A card that rebuilt its tiles on a change would have a new, ungrown one here and the hover
    // would be lost.
    EXPECT_EQ(card().topperTiles().at(0), star) << "the tile stays, grown under the pointer";
    EXPECT_DOUBLE_EQ(star->iconScale(), 1.12);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].topper, std::nullopt) << "the topper worn comes off";
    EXPECT_FALSE(card().topperTiles().at(0)->isOn());
    click(card().topperTiles().at(6));
    EXPECT_EQ(changes.back().topper, TreeTopper::angel);

    click(card().trimTiles().at(1));
    EXPECT_EQ(changes.back().trims, TreeTrims{}) << "the lights come off";
    click(card().trimTiles().at(1));
    click(card().trimTiles().at(17));
    EXPECT_EQ(changes.back().trims, (TreeTrims{TreeTrim::lights, TreeTrim::snowmen}));
    EXPECT_TRUE(card().trimTiles().at(17)->isOn());
    // Star off, angel on, lights off, lights on, snowmen on.
    EXPECT_EQ(changes.size(), 5U) << "one change a click";
}

TEST_F(TreeCardTest, SurpriseMeAlwaysSetsATopperAndDealsTheTrimsButKeepsTheSize)
{
    struct Case {
        double draw;
        TreeTopper topper;
        TreeTrims trims;
    };
    TreeTrims every;
    for (const TreeTrim trim : allCases<TreeTrim>())
        every.insert(trim);
    // The same draw serves the topper and each trim. 0 and 0.35 put every trim on, while 0.7 and 1
    // put none on; a draw of 1 still has to land on a topper, not past the last one.
    const Case cases[] = {
        {0, TreeTopper::star, every},
        {0.35, TreeTopper::bell, every},
        {0.7, TreeTopper::moon, {}},
        {1, TreeTopper::bird, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // The bells worn at the start show that the deal replaces the old trims: they are gone at
        // 0.7 and 1.
        open(TreeLook{.level = 3, .topper = std::nullopt, .trims = {TreeTrim::bells}});
        random.fraction = c.draw;
        click(card().surpriseButton());
        ASSERT_EQ(changes.size(), 1U);
        EXPECT_EQ(changes[0].level, 3);
        EXPECT_EQ(changes[0].topper, c.topper);
        EXPECT_EQ(changes[0].trims, c.trims);
        EXPECT_EQ(card().look(), changes[0]);
    }
}

// In every language every tile shows its name whole, smaller or on a second line where it must.
TEST_F(TreeCardTest, EveryNameShowsWholeInEveryLanguage)
{
    const test::SavedMirrors saved;
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        open(TreeLook{});
        cards.moveTo({100, 100});
        settle();
        // Works out any pending layout now, so that the widths and heights read below are final.
        card().layout()->activate();
        std::vector<ItemTile*> tiles = card().topperTiles();
        tiles.insert(tiles.end(), card().trimTiles().begin(), card().trimTiles().end());
        for (const ItemTile* tile : tiles) {
            const ItemTile::Look& look = tile->look();
            // The title may use the width between the side paddings and the number of rows its
            // look allows.
            EXPECT_TRUE(showsWhole(ItemTile::fitTitle(tile->text(), look, tile->width()), tile->text(),
                tile->width() - 2 * look.paddingX, look.titleRows))
                << tile->text().toStdString();
            EXPECT_GE(tile->height(), tile->sizeHint().height()) << "its title's room";
        }
        cards.close();
    }
}

// In every language each heading the card opens with and each size's name take the lines they need.
TEST_F(TreeCardTest, EveryHeadingAndSizeNameFitsInEveryLanguage)
{
    const test::SavedMirrors saved;
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        const Strings::Tree& texts = strings(language).tree;
        const QStringList headings{texts.quipProblem, texts.quipNobody, texts.quipResponsibly, texts.quipStop,
            texts.threesPlenty, texts.stillThree};
        // Pairs each of the six headings with one of the six sizes, so six openings a language
        // cover both lists.
        for (std::int64_t level = 0; level <= 5; ++level) {
            TreeLook look;
            look.level = level;
            open(look, headings.at(level));
            cards.moveTo({100, 100});
            settle();
            EXPECT_TRUE(everyTextFits(card())) << "level " << level;
            // The height needed depends on how the texts wrap at this width; a lower card would
            // cut them.
            EXPECT_GE(card().height(), card().heightForWidth(card().width())) << "level " << level;
            cards.close();
        }
    }
}

} // namespace
} // namespace nivola::test
