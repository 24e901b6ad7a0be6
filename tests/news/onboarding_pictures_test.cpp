/*
 * Checks two helpers that supply pictures for the onboarding pages: a cache that asks its render
 * callback again after an empty result, and a widget that places props by step number. The first
 * test flips a captured flag between requests and counts the renders. The second builds the widget
 * directly for chosen steps and reads its frames and offsets without showing it.
 */
#include "news/layer.h"
#include "news/onboarding_pictures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace nivola::news {
namespace {

QImage square(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    return picture;
}

TEST(DecorationPictures, AFailedRenderIsTriedAgainAndASuccessfulOneKept)
{
    int renders = 0;
    bool fails = true;
    // The callback captures by reference, so changing fails later alters what the same object gets
    // on its next render.
    DecorationPictures pictures([&](Decoration) {
        ++renders;
        return fails ? QImage() : square(8);
    });
    EXPECT_FALSE(pictures.picture(Decoration::gift));
    fails = false;
    EXPECT_TRUE(pictures.picture(Decoration::gift));
    EXPECT_TRUE(pictures.picture(Decoration::gift));
    // Three requests make two renders: the empty first result is not kept, the second succeeds,
    // and the third is answered from the kept picture.
    EXPECT_EQ(renders, 2);
}

TEST(PageCompanyPoses, EachPageHasItsPropsAndStandsStillUnderReduceMotion)
{
    struct Case {
        int step;
        bool sleigh;
        bool tree;
    };
    const PageCompany::Pictures pictures{square(40), square(20), [](Decoration) { return square(10); }};
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{3, false, false}, Case{8, false, false},
             Case{12, false, false}, Case{13, true, true}}) {
        PageCompany still(c.step, 1, 13, true, pictures);
        still.resize(1032, 620);
        EXPECT_FALSE(still.moving()) << c.step;
        EXPECT_EQ(still.sleighOffset().has_value(), c.sleigh) << c.step;
        if (c.sleigh) {
            EXPECT_DOUBLE_EQ(*still.sleighOffset(), sleighBob) << "rests 6 below its middle";
            EXPECT_EQ(still.sleighFrame(), QRectF(1032 - 54 - 170, 34, 170, 170));
        }
        EXPECT_EQ(!still.treeFrame().isEmpty(), c.tree) << c.step;
        PageCompany moving(c.step, 1, 13, false, pictures);
        // With motion allowed, the sleigh alone decides: step 1 has a tree but does not move.
        EXPECT_EQ(moving.moving(), c.sleigh) << c.step;
    }
    // Without Santa's picture the language page shows no prop.
    PageCompany bare(0, 1, 13, true, {QImage(), square(20), {}});
    EXPECT_FALSE(bare.sleighOffset());
}

} // namespace
} // namespace nivola::news
