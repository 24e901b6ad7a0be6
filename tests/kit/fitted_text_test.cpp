#include "kit/fitted_text.h"
#include "kit/layer.h"
#include "support/fitted_names.h"

#include <QFontMetricsF>
#include <algorithm>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

QFont pixels(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

// A name fits at its own size where it can, else on a second line or smaller as its rule says,
// and a word too long even at the floor is broken, with a hyphen only in scripts that have one.
TEST(FittedText, ShrinksOrWrapsByItsRuleAndBreaksOnlyWhatNothingElseFits)
{
    const QFont font = pixels(11);
    // Advance or ink, whichever reaches further.
    const auto widthOf = [&](const QString& text) {
        const QFontMetricsF metrics(font);
        return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
    };
    const double wide = widthOf(u"Striped scarf"_s);
    const double wordWide = widthOf(u"Striped"_s);
    struct Row {
        const char* what;
        QString text;
        double width;
        FitRule rule;
        int pixelSize; // 0: smaller than the font, at least its floor
        int lines;
    };
    const Row rows[] = {
        {"fits as it is", u"Striped scarf"_s, wide + 1, {.lines = 2, .floor = 0.7}, 11, 1},
        {"a second line first", u"Striped scarf"_s, wide - 4, {.lines = 2, .floor = 0.7, .wrapFirst = true}, 11, 2},
        {"smaller first", u"Striped scarf"_s, wide - 4, {.lines = 2, .floor = 0.7, .wrapFirst = false}, 0, 1},
        {"too long for one line at the floor", u"Striped scarf"_s, wordWide + 1,
            {.lines = 2, .floor = 0.9, .wrapFirst = false}, 11, 2},
        {"one word broken", u"Weihnachtsmütze"_s, 50, {.lines = 2, .floor = 0.8}, 9, 2},
        {"no hyphens in Chinese", u"圣诞老人的帽子和围巾"_s, 50, {.lines = 2, .floor = 0.8}, 9, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FittedText fitted = fitText(row.text, font, row.width, row.rule);
        EXPECT_TRUE(test::showsWhole(fitted, row.text, row.width, row.rule.lines));
        EXPECT_EQ(fitted.lines.size(), row.lines) << fitted.lines.join(u'|').toStdString();
        if (row.pixelSize > 0) {
            EXPECT_EQ(fitted.font.pixelSize(), row.pixelSize);
        } else {
            EXPECT_LT(fitted.font.pixelSize(), 11);
            EXPECT_GE(fitted.font.pixelSize(), 8);
        }
    }
    EXPECT_TRUE(fitText(u"Weihnachtsmütze"_s, font, 50, {.lines = 2, .floor = 0.8}).lines.front().endsWith(u'-'));
    // Between syllables rather than as far as it fits, and never a letter or two alone.
    const double longestHead = QFontMetricsF(pixels(9)).horizontalAdvance(u"Weihnachtsmüt-"_s) + 1;
    EXPECT_EQ(fitText(u"Weihnachtsmütze"_s, font, longestHead, {.lines = 2, .floor = 0.8}).lines,
        QStringList({u"Weihnachts-"_s, u"mütze"_s}));
    EXPECT_EQ(fitText(u"Petits bonshommes de neige"_s, font, 62, {.lines = 2, .floor = 0.75}).lines.size(), 2);
    EXPECT_FALSE(fitText(u"圣诞老人的帽子和围巾"_s, font, 50, {.lines = 2, .floor = 0.8}).lines.front().endsWith(u'-'));

    // What cannot fit even broken ends in "…" rather than running out of its box.
    const FittedText cut = fitText(u"Weihnachtsmützenständer und mehr"_s, font, 30, {.lines = 1, .floor = 0.8});
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_TRUE(cut.lines.front().endsWith(u'…'));
    EXPECT_LE(QFontMetricsF(cut.font).horizontalAdvance(cut.lines.front()), 30);
}

} // namespace
} // namespace nivola::kit
