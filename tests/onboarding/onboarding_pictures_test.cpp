/*
 * Checks the pictures of the onboarding pages: how they are kept once drawn, where the props
 * stand, and when they move. Small plain images replace the real art, so the expected frames
 * follow from image size, widget size and fixed margins. Placement is read from widgets that are
 * resized but not shown, with reduced motion holding them at rest. The motion tests do show the
 * widgets and run the event loop, because moving() tells whether a page has motion at all, while
 * running() tells whether it is in progress now.
 */
#include "onboarding/decoration_pictures.h"
#include "onboarding/feature_scene.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pictures.h"
#include "onboarding/page_company.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace nivola::onboarding {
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
    // Reads fails at the time of each render, so one object can first fail and then succeed.
    DecorationPictures pictures([&](Decoration) {
        ++renders;
        return fails ? QImage() : square(8);
    });
    EXPECT_FALSE(pictures.picture(Decoration::gift));
    fails = false;
    EXPECT_TRUE(pictures.picture(Decoration::gift));
    EXPECT_TRUE(pictures.picture(Decoration::gift));
    EXPECT_EQ(renders, 2);
}

TEST(KeptPictures, PicturesAskedFromManyThreadsAtOnceAreKept)
{
    KeptPictures<int> kept;
    // Atomic because draw may run on several threads at the same time.
    std::atomic<int> draws = 0;
    const auto draw = [&draws] {
        ++draws;
        return square(8);
    };
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<std::optional<QImage>> got(8);
    {
        // The inner block matters: the threads join when this vector is destroyed, so got is
        // complete before it is read. Eight threads share two keys, four asking for 0 and four for
        // 1.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < got.size(); ++i)
            threads.emplace_back([&, i] { got[i] = kept.get(int(i % 2), draw); });
    }
    for (const std::optional<QImage>& picture : got)
        EXPECT_TRUE(picture && picture->size() == QSize(8, 8));
    EXPECT_TRUE(kept.holds(0) && kept.holds(1));
    // The number of draws so far is left open, since threads asking at once may each draw the same
    // key. What is fixed is that a later request adds none.
    const int drawn = draws;
    kept.get(0, draw);
    EXPECT_EQ(draws, drawn) << "kept, not drawn again";
}

TEST(PageCompanyPoses, EachPageHasItsPropsAndStandsStillUnderReduceMotion)
{
    struct Case {
        int step;
        bool sleigh;
        bool tree;
    };
    const PageCompany::Pictures pictures{square(40), square(20), [](Decoration) { return square(10); }};
    // The tree is expected on steps 1 and 13, the same numbers passed as the second and third
    // arguments; the sleigh on 0 and 13.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{3, false, false}, Case{8, false, false},
             Case{12, false, false}, Case{13, true, true}}) {
        PageCompany still(c.step, 1, 13, true, pictures);
        still.resize(1032, 620);
        EXPECT_FALSE(still.moving()) << c.step;
        EXPECT_EQ(still.sleighOffset().has_value(), c.sleigh) << c.step;
        if (c.sleigh) {
            EXPECT_DOUBLE_EQ(*still.sleighOffset(), sleighBob) << "rests 6 below its middle";
            // A square picture gives a square frame 170 wide, 54 from the right edge: its left is
            // 1032 - 54 - 170 = 808.
            EXPECT_EQ(still.sleighFrame(), QRectF(1032 - 54 - 170, 34, 170, 170));
        }
        EXPECT_EQ(!still.treeFrame().isEmpty(), c.tree) << c.step;
        PageCompany moving(c.step, 1, 13, false, pictures);
        EXPECT_EQ(moving.moving(), c.sleigh) << c.step;
    }
    // Without Santa's picture the language page shows no prop.
    PageCompany bare(0, 1, 13, true, {QImage(), square(20), {}});
    EXPECT_FALSE(bare.sleighOffset());
}

QImage sized(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    return picture;
}

TEST(FeatureScenePlaces, EachFeatureStandsInItsCornerOfTheCard)
{
    // Pictures at two pixels a point: the sleigh 440 × 220 px, the tree 100 × 150, the train
    // 720 × 200, the yeti 64 × 76 pt at three a point, the gift 20 × 32.
    const FeatureScene::Pictures pictures{
        sized(440, 220), sized(100, 150), sized(720, 200), sized(192, 228), [](Decoration) { return sized(20, 32); }};
    const QSizeF card(1032, 560);
    // A ratio of width to height, about 0.438, so a snowman 130 high is about 56.9 wide.
    const double snowmanWidth = 55.8 / 127.42;
    // The scene needs the card's size before its frames are read, because they are measured from
    // the right and bottom edges.
    const auto made = [&](Feature feature) {
        auto scene = std::make_unique<FeatureScene>(feature, true, pictures);
        scene->resize(card.toSize());
        return scene;
    };

    const auto dress = made(Feature::dressUp);
    EXPECT_EQ(dress->treeFrame(), QRectF(1032 - 36 - 100, 560 - 26 - 150, 100, 150));
    const QRectF dressed = dress->snowmanFrame();
    // The tree's left edge is at 896, which puts the snowman's right edge at 888.
    EXPECT_DOUBLE_EQ(dressed.right(), 1032 - 36 - 100 - 8) << "8 points left of the tree";
    EXPECT_DOUBLE_EQ(dressed.height(), 130);
    EXPECT_NEAR(dressed.width(), 130 * snowmanWidth, 1e-9);
    EXPECT_DOUBLE_EQ(dressed.bottom(), 560 - 26) << "bottoms aligned";

    const auto train = made(Feature::train);
    // 720 × 200 pixels become 360 × 100 points, with the left edge at 622 and the top at 436.
    EXPECT_EQ(train->trainFrame(), QRectF(1032 - 50 - 360, 560 - 24 - 100, 360, 100));
    const QRectF rider = train->snowmanFrame();
    // The rider is placed relative to the train: 14 in from its left edge, at 636, and 12 above
    // its bottom, at 524.
    EXPECT_DOUBLE_EQ(rider.left(), 1032 - 50 - 360 + 14);
    EXPECT_DOUBLE_EQ(rider.bottom(), 560 - 24 - 12);
    EXPECT_DOUBLE_EQ(rider.height(), 50);

    const auto yeti = made(Feature::yeti);
    // The yeti is scaled to a height of 100 and keeps its 64 to 76 proportions, so it is about
    // 84.2 wide.
    EXPECT_EQ(yeti->yetiFrame(), QRectF(1032 - 110 - 100 * 64.0 / 76, 560 - 22 - 100, 100 * 64.0 / 76, 100));

    const auto santa = made(Feature::santa);
    EXPECT_EQ(santa->sleighFrame(), QRectF(1032 - 60 - 220, 50, 220, 110));
    // The gift's rest position, 790 to 810 across and 104 to 136 down, lies inside the sleigh's
    // frame of 752 to 972 and 50 to 160.
    EXPECT_EQ(santa->giftFrame(), QRectF(1032 - 222 - 20, 104, 20, 32));
    // Pages without a sleigh or gift return empty optionals, not zero, so callers can tell absence
    // from rest.
    EXPECT_FALSE(dress->sleighOffset());
    EXPECT_FALSE(dress->giftDrop());
}

TEST(FeatureSceneMotion, OnlySantasPageMovesAndReduceMotionHoldsItAtRest)
{
    const FeatureScene::Pictures pictures{
        sized(440, 220), sized(100, 150), sized(720, 200), sized(192, 228), [](Decoration) { return sized(20, 32); }};
    // Motion is allowed here, so these pages stand still because nothing on them moves.
    for (const Feature feature : {Feature::dressUp, Feature::train, Feature::yeti})
        EXPECT_FALSE(FeatureScene(feature, false, pictures).moving()) << int(feature);

    const FeatureScene still(Feature::santa, true, pictures);
    EXPECT_FALSE(still.moving());
    EXPECT_EQ(still.sleighOffset(), sleighBob) << "rests 6 points below its middle";
    EXPECT_EQ(still.giftDrop(), 0.0) << "the gift hangs at rest";

    // Moving, the gift only ever falls: it is never seen rising back.
    FeatureScene moving(Feature::santa, false, pictures);
    moving.resize(1032, 560);
    EXPECT_TRUE(moving.moving());
    moving.show();
    ASSERT_TRUE(test::waitUntil([&] { return moving.running(); }));
    double last = *moving.giftDrop();
    int restarts = 0;
    QElapsedTimer timer;
    timer.start();
    // 2.6 s is longer than one 2.2 s fall, so at least one restart falls within the loop.
    while (timer.elapsed() < 2600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const double drop = *moving.giftDrop();
        // A drop back by more than half a point counts as a restart: 40 to 0 is one, while 40 to
        // 39.8 fails the next check as a rise.
        restarts += drop < last - 0.5;
        EXPECT_TRUE(drop >= last || drop < last - 0.5) << "rose from " << last << " to " << drop;
        last = drop;
    }
    EXPECT_GE(restarts, 1) << "the fall starts again after 2.2 s";
}

// The sleigh and the gift move only while their page shows in a window that is not minimised,
// and go on from where they stood.
TEST(FeatureSceneMotion, TheSceneStopsWhileMinimisedOrItsPageIsHiddenAndGoesOnAfter)
{
    const FeatureScene::Pictures pictures{
        sized(440, 220), sized(100, 150), sized(720, 200), sized(192, 228), [](Decoration) { return sized(20, 32); }};
    QWidget window;
    window.resize(1032, 620);
    // The window is the parent and deletes both widgets, so they are created with plain new.
    auto* santa = new FeatureScene(Feature::santa, false, pictures, &window);
    // Step 0 has a sleigh, so this widget moves too and shows that both classes follow the
    // window's state.
    auto* company = new PageCompany(0, 1, 13, false, {sized(40, 40), sized(20, 20), {}}, &window);
    santa->resize(1032, 560);
    company->resize(1032, 620);
    EXPECT_FALSE(santa->running()) << "not before it is seen";
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return santa->running() && company->running(); }));

    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(test::waitUntil([&] { return !santa->running() && !company->running(); })) << "minimised";
    // Read after both have stopped. The loop below keeps handling events for 200 ms, so a timer
    // still running would change these values and break the exact comparison.
    const double bob = *santa->sleighOffset();
    const double drop = *santa->giftDrop();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(*santa->sleighOffset(), bob) << "the sleigh stands still";
    EXPECT_EQ(*santa->giftDrop(), drop);
    window.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(test::waitUntil([&] { return santa->running() && company->running(); })) << "restored";

    santa->hide(); // another page is shown
    ASSERT_TRUE(test::waitUntil([&] { return !santa->running(); }));
    // Hiding one widget stops that one alone; its sibling in the same visible window keeps
    // running.
    EXPECT_TRUE(company->running());
    santa->show();
    ASSERT_TRUE(test::waitUntil([&] { return santa->running(); }));
}

TEST(FeatureSceneMotion, AMissingSleighStillLetsTheGiftFall)
{
    const FeatureScene santa(Feature::santa, false, {QImage(), {}, {}, {}, [](Decoration) { return sized(20, 32); }});
    EXPECT_FALSE(santa.sleighOffset());
    EXPECT_TRUE(santa.giftDrop());
    // The gift by itself is enough to make the page count as moving.
    EXPECT_TRUE(santa.moving());
    // Without the train the train page shows nothing, its rider included.
    const FeatureScene train(Feature::train, true, {});
    EXPECT_TRUE(train.snowmanFrame().isEmpty());
}

} // namespace
} // namespace nivola::onboarding
