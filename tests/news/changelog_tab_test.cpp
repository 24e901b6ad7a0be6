/*
 * Builds the changelog tab off the real history and checks what its cards say, how they are laid
 * out and how they are painted. Cards are matched to Changelog::versions() by index, and rows to
 * changes likewise, so both must keep the history's order. The interface language is shared by the
 * whole process and is set before a tab is built; layout is read after the tab was shown and its
 * pending events were processed.
 */
#include "news/layer.h"

#include "core/language_choice.h"
#include "news/changelog_card.h"
#include "news/changelog_tab.h"
#include "platform/case_names.h"
#include "support/qt_printers.h"
#include "texts/strings.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace nivola::news {
namespace {

// The number must belong to one of the tab's cards, since the iterator found is dereferenced as it
// is. The card returned belongs to the tab and is valid while the tab lives.
const ChangelogCard& cardNumbered(const ChangelogTab& tab, const QString& number)
{
    const auto& cards = tab.cards();
    return **std::find_if(cards.begin(), cards.end(), [&](const auto* card) { return card->number() == number; });
}

class ChangelogTabTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrentLanguage(Language::en); }
    // Some tests leave another language behind, the last of all cases for instance; English is put
    // back for whatever runs next in the process.
    void TearDown() override { setCurrentLanguage(Language::en); }
};

TEST_F(ChangelogTabTest, ListsEveryVersionNewestFirstWithItsDay)
{
    const ChangelogTab tab;
    ASSERT_EQ(tab.cards().size(), 53U);
    EXPECT_EQ(tab.cards().front()->number(), u"2.3.0");
    EXPECT_EQ(tab.cards().front()->date(), u"December 2, 2026");
    EXPECT_EQ(tab.cards().back()->number(), u"1.0.0");
    EXPECT_EQ(tab.cards().back()->date(), u"November 5, 2026");
}

TEST_F(ChangelogTabTest, UnderlinesEveryRowButTheLastAndCreditsOnlyTheWished)
{
    const ChangelogTab tab;
    // Dividers stand between rows, so n rows have n - 1 of them: 14 rows give 13, and the single
    // row of 1.24.0 gives none.
    const struct {
        const char* number;
        std::size_t rows;
    } cases[] = {{"1.21.0", 14}, {"1.24.0", 1}, {"1.27.0", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const ChangelogCard& card = cardNumbered(tab, QString::fromLatin1(c.number));
        EXPECT_EQ(card.rows().size(), c.rows);
        EXPECT_EQ(card.dividers(), int(c.rows) - 1);
    }

    // Every card: a credit line under exactly the changes someone wished for.
    for (std::size_t i = 0; i < tab.cards().size(); ++i) {
        const Changelog::Version& version = Changelog::versions().at(i);
        const auto& rows = tab.cards().at(i)->rows();
        // Stops here when the counts differ, because the loop below reads both lists with the same
        // index.
        ASSERT_EQ(rows.size(), version.changes.size());
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const Changelog::Change& change = version.changes.at(j);
            EXPECT_EQ(rows.at(j).credit.has_value(), change.wish.has_value()) << change.en().toStdString();
            if (change.wish) {
                // A wish holding "A.B." reads "A wish from A.B." on the card.
                EXPECT_EQ(rows.at(j).credit, u"A wish from "_qs + *change.wish);
            }
        }
    }
}

TEST_F(ChangelogTabTest, SpeaksTheInterfaceLanguageOnly)
{
    setCurrentLanguage(Language::ja);
    const ChangelogTab tab;
    const Strings::Home& home = strings(Language::ja).home;
    // The labels are indexed by the numeric value of the kind, so they must stand in the order
    // new, improved, fixed.
    const QStringList labels{home.newLabel, home.improvedLabel, home.fixedLabel};
    for (std::size_t i = 0; i < tab.cards().size(); ++i) {
        const Changelog::Version& version = Changelog::versions().at(i);
        const auto& rows = tab.cards().at(i)->rows();
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const Changelog::Change& change = version.changes.at(j);
            EXPECT_EQ(rows.at(j).text, change.text(Language::ja));
            // A text that fell back to English would pass for a filled row; this tells it from a
            // translated one.
            EXPECT_NE(rows.at(j).text, change.en());
            EXPECT_EQ(rows.at(j).badge, labels.at(qsizetype(change.kind)));
        }
    }
    EXPECT_EQ(tab.cards().back()->date(), u"2026年11月5日");
    EXPECT_EQ(ChangelogTab::kindLabel(Changelog::Change::Kind::fixed), home.fixedLabel);
}

TEST_F(ChangelogTabTest, WrapsALongTextBesideItsBadgeOnTheFirstLine)
{
    ChangelogTab tab;
    tab.resize(520, 640);
    tab.show();
    // Delivers the pending show, resize and layout events; the rectangles read below are those of
    // the laid-out card.
    QCoreApplication::processEvents();

    const ChangelogCard& card = cardNumbered(tab, u"1.25.0"_qs);
    ASSERT_GT(card.width(), 0);
    const ChangelogCard::Row& row = card.rows().front();
    EXPECT_GE(row.textLines, 2) << "the whole text, over several lines";
    EXPECT_TRUE(row.text.startsWith(u"There's a new Bethlehem wallpaper"));
    // Every text starts 14 + 80 + 12 in, inside the card; the badge sits on its first line.
    EXPECT_EQ(row.textRect.left(), 106);
    EXPECT_LE(row.textRect.right(), card.width() - ChangelogCard::rowMarginX);
    // The average height of one line: a text 54 high over 3 lines gives 18, and the badge's middle
    // must then lie less than 18 below the text's top.
    const double lineHeight = row.textRect.height() / row.textLines;
    EXPECT_GE(row.badgeRect.top(), row.textRect.top() - ChangelogCard::badgePaddingY);
    EXPECT_LT(row.badgeRect.center().y(), row.textRect.top() + lineHeight);
    EXPECT_GE(card.height(), int(row.textRect.bottom())) << "the card is as tall as its texts";
}

// Scrolled to its end, the page stops 24 + 18 points below the last card, each card as tall as
// its texts at the column's own width; and no kind's badge runs past its 80-point column.
TEST_F(ChangelogTabTest, ThePageEndsBelowTheLastCardAndTheBadgesKeepTheirColumnInEveryLanguage)
{
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        ChangelogTab tab;
        tab.resize(1130, 560);
        tab.show();
        QCoreApplication::processEvents();
        const auto* scroll = tab.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QWidget* content = scroll->widget();
        const ChangelogCard& last = *tab.cards().back();
        const int width = last.width();
        // Near the tab's 1130 points, so the heights below are measured at the final width and not
        // at a narrower one from before the layout.
        EXPECT_GT(width, 1000) << "the column's width";
        EXPECT_EQ(last.height(), last.heightForWidth(width));
        // QRect::bottom() is the last row inside, one less than top plus height: a card at 100
        // that is 50 high has bottom 149 and ends at 150.
        EXPECT_EQ(content->height() - (last.geometry().bottom() + 1), ChangelogTab::margin + ChangelogTab::bottomExtra);
        // The scroll range is what does not fit: content 2000 high in a viewport of 500 scrolls by
        // up to 1500.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), content->height() - scroll->viewport()->height());
        for (const ChangelogCard* card : tab.cards()) {
            for (const ChangelogCard::Row& row : card->rows()) {
                EXPECT_LE(row.badgeRect.width(), ChangelogCard::badgeColumn) << row.badge.toStdString();
                // The capsule could keep to its column while the word spills out of it, so the
                // word is measured too, with the padding on both sides and half a point for
                // rounding.
                EXPECT_LE(QFontMetricsF(row.badgeFont).horizontalAdvance(row.badge) + 2 * ChangelogCard::badgePaddingX,
                    ChangelogCard::badgeColumn + 0.5)
                    << "the whole word inside: " << row.badge.toStdString();
                EXPECT_FALSE(row.badge.endsWith(u'…'));
            }
        }
    }
}

TEST_F(ChangelogTabTest, PaintsEachBadgeInItsKindsColour)
{
    ChangelogTab tab;
    // The box behind the rows is tinted with the text colour, so a palette with another WindowText
    // would shift each colour expected below.
    QPalette colours = tab.palette();
    colours.setColor(QPalette::WindowText, Qt::white); // as the main window's
    tab.setPalette(colours);
    tab.resize(640, 480);
    tab.show();
    QCoreApplication::processEvents();
    const ChangelogCard& card = *tab.cards().front(); // 2.3.0: new, improved and fixed
    QImage picture(card.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    // With no render flags, neither a window background nor child widgets are drawn, and the
    // card's own paint lands straight on the black. The cast is needed because render is not
    // const.
    const_cast<ChangelogCard&>(card).render(&picture, {}, {}, QWidget::RenderFlags());

    const struct {
        Changelog::Change::Kind kind = Changelog::Change::Kind::new_;
        QColor colour;
    } kinds[] = {{Changelog::Change::Kind::new_, QColor::fromRgbF(0.45f, 0.7f, 1.0f)},
        {Changelog::Change::Kind::improved, QColor::fromRgbF(0.4f, 0.82f, 0.55f)},
        {Changelog::Change::Kind::fixed, QColor::fromRgbF(1.0f, 0.7f, 0.35f)}};
    const auto& changes = Changelog::versions().front().changes;
    for (const auto& k : kinds) {
        SCOPED_TRACE(int(k.kind));
        // The first change of this kind; its index is also the index of its row, whose badge is
        // then probed.
        const auto at = std::find_if(changes.begin(), changes.end(), [&](const auto& c) { return c.kind == k.kind; });
        ASSERT_NE(at, changes.end());
        const QRectF badge = card.rows().at(std::size_t(at - changes.begin())).badgeRect;
        // The capsule's end, clear of the word: the kind's colour at 16 % over the box and black.
        const QColor seen = picture.pixelColor(QPoint(int(badge.left()) + 3, int(badge.center().y())));
        const QColor white(Qt::white);
        // The box is 12 % white on black, 0.12, and the capsule lets 84 % of it through. For the
        // red of a new change that is 0.16 × 0.45 + 0.84 × 0.12 = 0.173, for its blue 0.261.
        const auto expected = [&](float kind, float box) { return 0.16f * kind + 0.84f * 0.12f * box; };
        EXPECT_NEAR(seen.redF(), expected(k.colour.redF(), white.redF()), 0.03);
        EXPECT_NEAR(seen.greenF(), expected(k.colour.greenF(), white.greenF()), 0.03);
        EXPECT_NEAR(seen.blueF(), expected(k.colour.blueF(), white.blueF()), 0.03);
    }
}

} // namespace
} // namespace nivola::news
