#include "news/layer.h"

#include "core/language_choice.h"
#include "kit/hairline.h"
#include "news/changelog_tab.h"
#include "support/qt_printers.h"
#include "texts/strings.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace nivola::news {
namespace {

const Changelog::Version& versionNumbered(const QString& number)
{
    const auto& versions = Changelog::versions();
    return *std::find_if(versions.begin(), versions.end(), [&](const auto& version) { return version.number == number; });
}

const ChangelogTab::Card& cardNumbered(const ChangelogTab& tab, const QString& number)
{
    const auto& cards = tab.cards();
    return *std::find_if(cards.begin(), cards.end(), [&](const auto& card) { return card.number->text() == number; });
}

class ChangelogTabTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrentLanguage(Language::en); }
    void TearDown() override { setCurrentLanguage(Language::en); }
};

TEST_F(ChangelogTabTest, ListsEveryVersionNewestFirstWithItsDay)
{
    const ChangelogTab tab;
    ASSERT_EQ(tab.cards().size(), 53U);
    EXPECT_EQ(tab.cards().front().number->text(), u"2.3.0");
    EXPECT_EQ(tab.cards().front().date->text(), u"December 2, 2026");
    EXPECT_EQ(tab.cards().back().number->text(), u"1.0.0");
    EXPECT_EQ(tab.cards().back().date->text(), u"November 5, 2026");
}

TEST_F(ChangelogTabTest, UnderlinesEveryRowButTheLastAndCreditsOnlyTheWished)
{
    const ChangelogTab tab;
    const struct {
        const char* number;
        std::size_t rows;
    } cases[] = {{"1.21.0", 14}, {"1.24.0", 1}, {"1.27.0", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const ChangelogTab::Card& card = cardNumbered(tab, QString::fromLatin1(c.number));
        ASSERT_EQ(card.rows.size(), c.rows);
        const QList<QWidget*> inside = card.box->findChildren<QWidget*>();
        // Hairline has no meta-object of its own: told apart by its type.
        EXPECT_EQ(std::count_if(inside.begin(), inside.end(), [](QWidget* w) { return dynamic_cast<Hairline*>(w); }),
            qsizetype(c.rows - 1));
    }

    // Every card: a credit line under exactly the changes someone wished for.
    for (std::size_t i = 0; i < tab.cards().size(); ++i) {
        const Changelog::Version& version = Changelog::versions().at(i);
        for (std::size_t j = 0; j < version.changes.size(); ++j) {
            const Changelog::Change& change = version.changes.at(j);
            const QLabel* credit = tab.cards().at(i).rows.at(j).credit;
            ASSERT_EQ(credit != nullptr, change.wish.has_value()) << change.en().toStdString();
            if (credit) {
                EXPECT_EQ(credit->text(), u"A wish from "_qs + *change.wish);
            }
        }
    }
}

TEST_F(ChangelogTabTest, SpeaksTheInterfaceLanguageOnly)
{
    setCurrentLanguage(Language::ja);
    const ChangelogTab tab;
    const Strings::Home& home = strings(Language::ja).home;
    const QStringList labels{home.newLabel, home.improvedLabel, home.fixedLabel};
    for (std::size_t i = 0; i < tab.cards().size(); ++i) {
        const Changelog::Version& version = Changelog::versions().at(i);
        for (std::size_t j = 0; j < version.changes.size(); ++j) {
            const Changelog::Change& change = version.changes.at(j);
            const ChangelogTab::Row& row = tab.cards().at(i).rows.at(j);
            EXPECT_EQ(row.text->text(), change.text(Language::ja));
            EXPECT_NE(row.text->text(), change.en());
            EXPECT_EQ(row.badge->accessibleName(), labels.at(qsizetype(change.kind)));
        }
    }
    EXPECT_EQ(tab.cards().back().date->text(), u"2026年11月5日");
    EXPECT_EQ(ChangelogTab::kindLabel(Changelog::Change::Kind::fixed), home.fixedLabel);
}

TEST_F(ChangelogTabTest, WrapsALongTextBesideItsBadgeOnTheFirstLine)
{
    ChangelogTab tab;
    tab.resize(520, 640);
    tab.show();
    QCoreApplication::processEvents();

    const Changelog::Version& version = versionNumbered(u"1.25.0"_qs);
    const ChangelogTab::Row& row = cardNumbered(tab, version.number).rows.front();
    const QFontMetrics metrics(row.text->font());
    EXPECT_GE(row.text->height(), 2 * metrics.lineSpacing()) << "the whole text, over several lines";
    EXPECT_EQ(row.text->text(), version.changes.front().en());

    // The text starts 14 + 80 + 12 in; the badge sits on its first line.
    const QWidget* box = cardNumbered(tab, version.number).box;
    EXPECT_EQ(row.text->mapTo(box, QPoint()).x(), 106);
    const QRect badge(row.badge->mapTo(box, QPoint()), row.badge->size());
    const int textTop = row.text->mapTo(box, QPoint()).y();
    EXPECT_GE(badge.top(), textTop - ChangelogTab::badgePaddingY);
    EXPECT_LT(badge.center().y(), textTop + metrics.lineSpacing());
}

} // namespace
} // namespace nivola::news
