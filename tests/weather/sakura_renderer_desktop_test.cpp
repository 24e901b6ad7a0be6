/*
 * Draws petals and leaves with the real renderer into an offscreen target and judges the pixels
 * read back. Sprites made by hand go through a frame to the renderer, and each draw binds the
 * target, acquires the frame's resources, draws and then reads. Shapes are checked by sampling
 * points just inside and just outside their outline, colours by comparing channels. The last test
 * takes the longer way, from a field through Blossom's own frame steps.
 */
#include "gl_target.h"
#include "target_size.h"
#include "weather/blossom.h"
#include "weather/layer.h"
#include "weather/sakura_renderer.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace nivola::weather {
namespace {

using test::clear;
using test::Pixel;

SakuraSprite sprite(Vec2 position, float shape, float tint = 0, float flip = 1)
{
    SakuraSprite s;
    s.position = position;
    // Half the length: an upright sprite reaches 30 points above and below its position. Shape 0
    // is the petal, 1 the maple leaf and 2 the plain leaf.
    s.size = 30;
    s.flip = flip;
    s.alpha = 1;
    s.tint = tint;
    s.shape = shape;
    return s;
}

std::string text(Pixel p)
{
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a);
}

// Draws frames into a framebuffer of its own, in a context that shares the renderer's program as
// every render thread's does.
class SakuraRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_renderer = SakuraRenderer::shared();
        ASSERT_NE(m_renderer, nullptr) << "no petal renderer in the desktop session";
        ASSERT_TRUE(m_target.ready());
        m_frames = std::make_unique<SakuraRenderer::Frames>(*m_renderer);
    }
    void TearDown() override
    {
        // gtest calls TearDown even when an assertion stopped SetUp, and then there may be no
        // frames yet. They are released here while the target and its context still exist.
        if (m_frames)
            m_frames->release();
    }

    void draw(std::vector<SakuraSprite> petals, SakuraField::Kind kind = SakuraField::Kind::petals)
    {
        m_target.bind();
        // A failed ASSERT leaves this helper only. The calling test goes on, with the pixels of
        // the draw before.
        ASSERT_TRUE(m_frames->acquire());
        SakuraRenderer::Frame frame;
        frame.scene = {targetWidth, targetHeight, {}};
        frame.kind = kind;
        frame.petals = std::move(petals);
        m_renderer->draw(frame, *m_frames, QSize(targetWidth, targetHeight));
        // at() and lit() look at the pixels fetched here, so they tell of the latest draw only.
        m_target.read();
    }
    Pixel at(float x, float y) const { return m_target.at(int(x), int(y)); }
    // Pixels with any colour inside the rectangle from (x0, y0) to (x1, y1).
    int lit(int x0, int y0, int x1, int y1) const
    {
        // The ends x1 and y1 are left out, so a rectangle up to targetWidth and targetHeight stays
        // within the target.
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                count += m_target.at(x, y).a > 0;
        }
        return count;
    }

    // Shared with other users of the renderer, so the test does not own or delete it.
    SakuraRenderer* m_renderer = nullptr;
    test::GlTarget m_target{QSize(targetWidth, targetHeight)};
    std::unique_ptr<SakuraRenderer::Frames> m_frames;
};

TEST_F(SakuraRendererTest, DrawsAPetalAMapleLeafAndAPlainLeafWhereTheyAreInTheirColours)
{
    draw({sprite({80, 150}, 0)});

    // A cherry petal, pink, 0.72 of its length wide: about 19 points either side at its middle.
    const Pixel petal = at(80, 150);
    EXPECT_EQ(petal.a, 255) << text(petal);
    EXPECT_GT(petal.r, 230) << text(petal);
    EXPECT_GT(petal.b, petal.g) << "pink: " << text(petal);
    EXPECT_LT(petal.g, 225) << text(petal);
    // With about 19 points either side of the middle, 15 is well inside the petal and 24 well
    // outside.
    EXPECT_GT(at(80 + 15, 150).a, 200);
    EXPECT_TRUE(clear(at(80 + 24, 150)));
    EXPECT_GT(at(80, 150 - 26).a, 200) << "the claw at the base";
    EXPECT_TRUE(clear(at(80, 150 + 29))) << "the notch at the tip";
    // Nothing beyond its quad.
    EXPECT_EQ(lit(0, 0, targetWidth, 110), 0);
    EXPECT_EQ(lit(0, 190, targetWidth, targetHeight), 0);
    // The empty borders begin 35 points beside the centre and 40 above and below it, leaving some
    // room around the 30 points of the sprite.
    EXPECT_EQ(lit(0, 0, 45, targetHeight), 0);
    EXPECT_EQ(lit(115, 0, targetWidth, targetHeight), 0);

    draw({sprite({200, 150}, 1), sprite({320, 150}, 2, 1)}, SakuraField::Kind::leaves);

    // A red maple leaf as wide as long: the top lobe reaches nearly its whole length, the gaps
    // between lobes much less.
    const Pixel maple = at(200, 150);
    EXPECT_EQ(maple.a, 255) << text(maple);
    EXPECT_GT(maple.r, 2 * maple.g) << "red: " << text(maple);
    EXPECT_GT(maple.r, 3 * maple.b) << "red: " << text(maple);
    EXPECT_GT(at(200, 150 + 24).a, 200) << "the top lobe";
    EXPECT_GT(at(200 + 19, 154).a, 200) << "a side lobe";
    // This point is about 28 from the centre, less than the leaf's length of 30, so it is clear
    // because of the gap and not because the leaf ends there.
    EXPECT_TRUE(clear(at(200 + 20, 150 + 20))) << "between lobes";
    EXPECT_GT(at(200, 150 - 28).a, 100) << "the stem";

    // A brown plain leaf, 0.56 of its length wide.
    const Pixel plain = at(320, 145);
    EXPECT_EQ(plain.a, 255) << text(plain);
    EXPECT_GT(plain.r, plain.g) << "brown: " << text(plain);
    EXPECT_GT(plain.g, plain.b) << "brown: " << text(plain);
    EXPECT_LT(plain.r, 190) << "brown: " << text(plain);
    // Half the width is 30 x 0.56 = 16.8, so 9 points out is leaf and 19 is not.
    EXPECT_GT(at(320 + 9, 145).a, 200);
    EXPECT_TRUE(clear(at(320 + 19, 145)));

    // Nothing beyond the two quads.
    EXPECT_EQ(lit(0, 0, targetWidth, 110), 0);
    EXPECT_EQ(lit(0, 190, targetWidth, targetHeight), 0);
    EXPECT_EQ(lit(0, 0, 160, targetHeight), 0);
    EXPECT_EQ(lit(355, 0, targetWidth, targetHeight), 0);
}

TEST_F(SakuraRendererTest, TurnsAndNarrowsWithItsAngleAndFlip)
{
    SakuraSprite turned = sprite({100, 150}, 0);
    turned.angle = std::numbers::pi_v<float> / 2; // counter-clockwise: the tip points left
    draw({turned, sprite({300, 150}, 0, 0, 0)});
    // After a quarter turn the length lies along x: 20 points to either side are covered, while 24
    // above the centre is now past its width.
    EXPECT_GT(at(100 - 20, 150).a, 200);
    EXPECT_GT(at(100 + 20, 150).a, 200);
    EXPECT_TRUE(clear(at(100, 150 + 24)));
    EXPECT_TRUE(clear(at(100 - 29, 150))) << "the notch at the tip";

    // Edge-on: 12 % of its width, about 2.3 points either side.
    EXPECT_GT(at(300, 150).a, 100);
    EXPECT_TRUE(clear(at(300 + 5, 150)));
    EXPECT_TRUE(clear(at(300 - 5, 150)));
}

TEST_F(SakuraRendererTest, TheBackIsPalerTheTintDeeperAndOneSideLit)
{
    // Petals front and back, at half their width; then the lighter and deeper tints.
    draw({sprite({50, 150}, 0, 0.5F, 0.5F), sprite({100, 150}, 0, 0.5F, -0.5F), sprite({250, 150}, 0, 0),
        sprite({300, 150}, 0, 1)});
    const Pixel front = at(50, 140);
    const Pixel back = at(100, 140);
    EXPECT_GT(back.g, front.g + 5) << "a petal's back is paler: " << text(front) << " / " << text(back);
    EXPECT_GT(back.b, front.b + 5) << text(front) << " / " << text(back);
    const Pixel light = at(250, 150);
    const Pixel deep = at(300, 150);
    EXPECT_GT(light.g, deep.g + 10) << text(light) << " / " << text(deep);
    // Lit across one side: its left (negative across) brighter than its right.
    const Pixel left = at(250 - 12, 150);
    const Pixel right = at(250 + 12, 150);
    EXPECT_GT(left.r + left.g + left.b, right.r + right.g + right.b) << text(left) << " / " << text(right);

    // Leaves front and back, and the first tint.
    draw({sprite({150, 150}, 1, 0.5F, 0.5F), sprite({200, 150}, 1, 0.5F, -0.5F), sprite({350, 150}, 1, 0)},
        SakuraField::Kind::leaves);
    const Pixel leafFront = at(150, 140);
    const Pixel leafBack = at(200, 140);
    EXPECT_GT(leafBack.b, leafFront.b) << "a leaf's back is greyer: " << text(leafFront) << " / " << text(leafBack);
    const Pixel red = at(350, 150);
    EXPECT_GT(red.r, 3 * red.g) << "tint 0 is red: " << text(red);
}

TEST_F(SakuraRendererTest, AnEmptyFrameOrClearPetalsLeaveNothing)
{
    draw({sprite({100, 150}, 0)});
    // Shows that something was there, or the empty frame below would prove nothing.
    ASSERT_GT(lit(0, 0, targetWidth, targetHeight), 100);
    draw({});
    EXPECT_EQ(lit(0, 0, targetWidth, targetHeight), 0) << "the frame clears what was drawn before";
    SakuraSprite hidden = sprite({100, 150}, 1);
    // A clear sprite still goes through the renderer, unlike in the empty frame, and must leave no
    // trace.
    hidden.alpha = 0;
    draw({hidden}, SakuraField::Kind::leaves);
    EXPECT_EQ(lit(0, 0, targetWidth, targetHeight), 0);
}

TEST_F(SakuraRendererTest, BlossomDrawsItsFieldsPetalsThroughTheFrameSteps)
{
    Blossom blossom(
        std::make_unique<SakuraField>(SakuraField::Kind::leaves, false, targetWidth, targetHeight, Random(3)),
        *m_renderer);
    ASSERT_GT(blossom.field().petals().size(), 4U);
    m_target.bind();
    // The steps have a fixed order: take the next frame, stage it, draw it into the bound target,
    // and only then read.
    ASSERT_TRUE(blossom.nextFrame());
    blossom.stage(1);
    blossom.draw(QSize(targetWidth, targetHeight));
    m_target.read();
    int shown = 0;
    for (const SakuraField::Petal& leaf : blossom.field().petals()) {
        // A field also keeps leaves above the screen and beyond its sides. Those have no pixel in
        // the target and must be skipped before at() is asked.
        if (leaf.position.x > 0 && leaf.position.x < targetWidth && leaf.position.y > 0
            && leaf.position.y < targetHeight)
            shown += at(leaf.position.x, leaf.position.y).a > 0;
    }
    EXPECT_GT(shown, 0);
    blossom.releaseFrames();
}

} // namespace
} // namespace nivola::weather
