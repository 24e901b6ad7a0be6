/*
 * Builds small scenes and checks positions, actions and exact pixels. A parent owns its children,
 * and addChild hands back a plain pointer that the tests use until the node is removed. Advancing
 * a scene runs its nodes' actions; a renderer then gathers the drawable nodes into items sorted by
 * depth and paints them, or repaints just the areas that differ from its last look. The tint and
 * shape caches keep pictures made on the way, and several tests hold their result against a fresh
 * renderer or against Qt's own drawing.
 */
#include "game/scene/scene.h"
#include "game/scene/scene_renderer.h"
#include "game/scene/shape_cache.h"
#include "game/scene/tint_cache.h"

#include "game/layer.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace nivola::game {
namespace {

// The sprite's anchor is left at its middle, so the position is the centre of the block: a size of
// 10 at 20 covers 15 to 25.
std::unique_ptr<SpriteNode> block(QColor color, QSizeF size, QPointF at, double z = 0)
{
    auto sprite = std::make_unique<SpriteNode>(color, size);
    sprite->setPosition(at);
    sprite->setZPosition(z);
    return sprite;
}

// The rectangles of a repaint as one area.
QRegion area(const std::vector<QRect>& rects)
{
    // A region merges rectangles that overlap or touch, so tests can ask what was repainted
    // without depending on how the renderer cut it up.
    QRegion joined;
    for (const QRect& rect : rects)
        joined += rect;
    return joined;
}

QImage filled(QColor color, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    return picture;
}

TEST(GameScene, DrawOrderSumsZAlongTheTree)
{
    Scene scene({200, 100});
    // Two units, each a body and a bar above it; the second unit stands a little in front.
    std::vector<Node*> bodies;
    std::vector<Node*> bars;
    for (int i = 0; i < 2; ++i) {
        auto* unit = scene.addChild(std::make_unique<Node>());
        unit->setPosition({50.0 + 20 * i, 50});
        // With the unit's own z added, the bodies come to 1 and 1.5 and the bars to 5 and 5.5.
        // Both bodies are therefore drawn before either bar, although each bar belongs to its own
        // unit.
        unit->setZPosition(0.5 * i);
        bodies.push_back(unit->addChild(block(Qt::red, {40, 40}, {0, 0}, 1)));
        bars.push_back(unit->addChild(block(Qt::green, {30, 4}, {0, 0}, 5)));
    }
    SceneRenderer renderer(1);
    const QImage picture = renderer.render(scene);
    std::vector<const Node*> order;
    for (const auto& item : renderer.items())
        order.push_back(item.node);
    EXPECT_EQ(order, (std::vector<const Node*>{bodies[0], bodies[1], bars[0], bars[1]}));
    // The first unit's bar lies over the second unit's body.
    EXPECT_EQ(picture.pixelColor(60, 50), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(85, 40), QColor(Qt::red));

    // Equal sums keep the tree's order.
    bodies[1]->setZPosition(0.5);
    // Asking for the changed area gathers and sorts the items again without painting a picture.
    renderer.changedArea(scene);
    EXPECT_EQ(renderer.items()[0].node, bodies[0]);
}

TEST(GameScene, PointsHaveYUp)
{
    Scene scene({100, 50});
    scene.addChild(block(Qt::blue, {10, 10}, {5, 5}));
    SceneRenderer renderer(2);
    const QImage picture = renderer.render(scene);
    EXPECT_EQ(picture.size(), QSize(200, 100));
    // At two pixels a point the block's centre (5, 5) lies 10 pixels from the left and 10 from the
    // bottom, which is row 100 - 10 = 90 counted from the top.
    EXPECT_EQ(picture.pixelColor(10, 90), QColor(Qt::blue)); // bottom left
    EXPECT_EQ(picture.pixelColor(10, 10).alpha(), 0);

    // A picture keeps its top row at the top.
    QImage twoTone(4, 4, QImage::Format_ARGB32_Premultiplied);
    twoTone.fill(Qt::yellow);
    for (int x = 0; x < 4; ++x) {
        twoTone.setPixelColor(x, 0, Qt::red);
        twoTone.setPixelColor(x, 1, Qt::red);
    }
    Scene flip({4, 4});
    auto sprite = std::make_unique<SpriteNode>(twoTone, 1);
    // Anchored at its lower left corner and placed at the origin, the picture covers the 4 by 4
    // scene exactly, row for row.
    sprite->setAnchor({0, 0});
    flip.addChild(std::move(sprite));
    SceneRenderer plain(1);
    const QImage drawn = plain.render(flip);
    EXPECT_EQ(drawn.pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(2, 3), QColor(Qt::yellow));
}

// A sprite that knows where its picture is clear draws as it did, and repaints only the rest.
TEST(GameScene, OpaquePartDrawsTheSameInLess)
{
    QImage limb(32, 32, QImage::Format_ARGB32_Premultiplied);
    limb.fill(Qt::transparent);
    for (int y = 8; y < 12; ++y) {
        for (int x = 20; x < 24; ++x)
            limb.setPixelColor(x, y, Qt::red);
    }
    std::vector<QImage> drawn;
    std::vector<QRect> areas;
    for (const bool trimmed : {false, true}) {
        Scene scene({20, 20});
        auto sprite = std::make_unique<SpriteNode>(limb, 1);
        sprite->setSize({16, 16}); // a pixel of the picture to a pixel of the scene
        sprite->setPosition({10, 10});
        // A slight turn forces the picture to be resampled, which is where drawing a part could
        // differ from drawing the whole.
        sprite->setZRotation(0.3);
        if (trimmed)
            sprite->setOpaquePart(QRect(20, 8, 4, 4));
        scene.addChild(std::move(sprite));
        SceneRenderer renderer(2);
        drawn.push_back(renderer.render(scene));
        areas.push_back(renderer.items().front().pixels);
    }
    int differs = 0;
    for (int y = 0; y < drawn[0].height(); ++y) {
        for (int x = 0; x < drawn[0].width(); ++x) {
            const QColor a = drawn[0].pixelColor(x, y);
            const QColor b = drawn[1].pixelColor(x, y);
            // Red is the only colour painted, so red and alpha together hold any difference there
            // can be.
            differs = std::max({differs, std::abs(a.red() - b.red()), std::abs(a.alpha() - b.alpha())});
        }
    }
    EXPECT_LE(differs, 12); // the smooth sampling of a part rounds a little differently at its edges
    EXPECT_TRUE(areas[0].contains(areas[1]));
    // The mark is 4 by 4 in a picture of 32 by 32, a sixty-fourth of its area. An eighth leaves
    // room for the turn and for a margin around it.
    EXPECT_LT(areas[1].width() * areas[1].height(), areas[0].width() * areas[0].height() / 8);
}

TEST(GameScene, ActionsRunUnderKeysOnTheScenesClock)
{
    Scene scene({100, 100});
    auto* node = scene.addChild(std::make_unique<Node>());
    bool firstDone = false;
    node->run(Action::sequence({Action::moveBy({10, 0}, 1), Action::run([&] { firstDone = true; })}), "walk");
    scene.update(100); // the first time only sets the clock
    EXPECT_EQ(node->position(), QPointF(0, 0));
    scene.update(100.5);
    EXPECT_DOUBLE_EQ(node->position().x(), 5);
    node->run(Action::moveBy({0, 10}, 1), "walk"); // replaces the walk
    EXPECT_TRUE(node->hasAction("walk"));
    // One and a half seconds pass for a move of one second, which must stop at its end: y is 10,
    // not 15. The replaced walk leaves x at the 5 it had reached, and its completion does not run.
    scene.update(102);
    EXPECT_DOUBLE_EQ(node->position().x(), 5);
    EXPECT_DOUBLE_EQ(node->position().y(), 10);
    EXPECT_FALSE(firstDone);
    EXPECT_FALSE(node->hasAction("walk"));

    // Unkeyed runs side by side; leftover time carries through a sequence.
    int runs = 0;
    // After half a second the wait has used 0.25 and the move the other 0.25, half its time. It
    // started from x = 5, so x is now 2.5.
    node->run(Action::sequence({Action::wait(0.25), Action::moveTo({0, 0}, 0.5)}));
    // Three rounds of 0.1 fit inside the single advance of 0.5, so one long frame must run all of
    // them.
    node->run(Action::repeat(Action::sequence({Action::wait(0.1), Action::run([&] { ++runs; })}), 3));
    scene.advance(0.5);
    EXPECT_NEAR(node->position().x(), 2.5, 1e-9);
    EXPECT_EQ(runs, 3);
    scene.advance(1);
    EXPECT_EQ(node->position(), QPointF(0, 0));
    EXPECT_FALSE(node->hasActions());
}

TEST(GameScene, TimingCurvesGroupsAndForever)
{
    Scene scene({100, 100});
    auto* sprite = scene.addChild(block(Qt::white, {10, 10}, {0, 0}));
    // The members run together, each with its own length, and the group lasts as long as the
    // longest, the fade of 2 seconds. After 0.5 the fade is a quarter done, the scaling finished
    // and the turn halfway.
    sprite->run(Action::group({Action::moveTo({100, 0}, 1).timed(kit::TimingCurve::easeIn()), Action::fadeOut(2),
        Action::scaleTo(2, 0.5), Action::rotateBy(1, 1)}));
    scene.advance(0.5);
    EXPECT_LT(sprite->position().x(), 50);
    EXPECT_DOUBLE_EQ(sprite->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(sprite->xScale(), 2);
    EXPECT_DOUBLE_EQ(sprite->zRotation(), 0.5);
    scene.advance(1.5);
    EXPECT_DOUBLE_EQ(sprite->position().x(), 100);
    EXPECT_EQ(sprite->alpha(), 0);
    EXPECT_FALSE(sprite->hasActions());

    int ticks = 0;
    // An action without length uses up no time, so repeating it for ever within a frame would not
    // end. It has to yield after one round.
    sprite->run(Action::forever(Action::run([&] { ++ticks; })), "tick");
    scene.advance(0.1);
    scene.advance(0.1);
    EXPECT_EQ(ticks, 2); // an instant action for ever runs once a frame
    // The same key replaces the first ticker, so its ticks stop at 2. One second holds five rounds
    // of 0.2, which makes 7.
    sprite->run(Action::forever(Action::sequence({Action::wait(0.2), Action::run([&] { ++ticks; })})), "tick");
    scene.advance(1.0);
    EXPECT_EQ(ticks, 7);
    EXPECT_TRUE(sprite->hasAction("tick"));

    const QImage picture = filled(Qt::blue, {2, 2});
    sprite->run(Action::sequence({Action::colorize(Qt::red, 1, 0.5), Action::setPicture(picture)}), "look");
    scene.advance(0.25);
    EXPECT_NEAR(sprite->colorBlendFactor(), 0.5, 1e-9);
    scene.advance(0.5);
    EXPECT_EQ(sprite->colorBlendFactor(), 1);
    // Equal cache keys mean that the sprite shares the picture it was given instead of holding a
    // changed copy.
    EXPECT_EQ(sprite->picture().cacheKey(), picture.cacheKey());
}

TEST(GameScene, PausingStopsTheClock)
{
    Scene scene({100, 100});
    auto* parent = scene.addChild(std::make_unique<Node>());
    auto* child = parent->addChild(std::make_unique<Node>());
    child->run(Action::moveBy({10, 0}, 1));
    scene.setScenePaused(true);
    scene.update(0);
    // The scene's clock goes on while it is paused, but no action receives the time. The update to
    // 1 then brings 0.5 seconds, not the whole second since the first update, so x is 5.
    scene.update(0.5);
    EXPECT_EQ(child->position().x(), 0);
    scene.setScenePaused(false);
    scene.update(1);
    EXPECT_DOUBLE_EQ(child->position().x(), 5);
    parent->setPaused(true);
    scene.update(1.2);
    EXPECT_DOUBLE_EQ(child->position().x(), 5);
    parent->setPaused(false);
    // Of the time since the update at 0.5 sec before the pause ended, only 1.2 to 1.5 counts: 0.3
    // seconds add 3 and x is 8. Catching up on the paused part would have brought it to 10.
    scene.update(1.5);
    EXPECT_DOUBLE_EQ(child->position().x(), 8);
}

TEST(GameScene, RemovalCancelsCompletions)
{
    Scene scene({100, 100});
    bool done = false;
    auto* node = scene.addChild(std::make_unique<Node>());
    auto* child = node->addChild(std::make_unique<Node>());
    child->run(Action::sequence({Action::wait(1), Action::run([&] { done = true; })}));
    scene.advance(0.5);
    // Removing a node stops the actions of everything below it too, so the child's completion is
    // dropped half a second before it was due.
    node->removeFromParent();
    scene.advance(1);
    EXPECT_FALSE(done);

    // A step that removes a node due to finish in the same frame: the removed one's completion
    // never runs, and it stays alive until the frame is over.
    bool secondDone = false;
    auto* first = scene.addChild(std::make_unique<Node>());
    auto* second = scene.addChild(std::make_unique<Node>());
    // Children are updated in tree order, so the first node removes the second before the second's
    // own step comes up in the same frame.
    first->run(Action::sequence({Action::wait(0.1), Action::run([second] { second->removeFromParent(); })}));
    second->run(Action::sequence({Action::wait(0.1), Action::run([&] { secondDone = true; })}));
    scene.advance(0.2);
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(scene.children().size(), 1u);

    // Removing itself ends its own sequence.
    bool after = false;
    auto* self = scene.addChild(std::make_unique<Node>());
    self->run(Action::sequence({Action::removeFromParent(), Action::run([&] { after = true; })}));
    scene.advance(0.1);
    EXPECT_FALSE(after);
    EXPECT_EQ(scene.children().size(), 1u);

    // A block may replace the action that runs it.
    auto* again = scene.addChild(std::make_unique<Node>());
    // The block puts a new action under the key it is running from, so the running one must
    // outlive its own replacement. The new move starts with the next frame: x is 0.5 after the
    // second advance, where 0.6 would mean it had already moved in the first.
    again->run(Action::run([again] { again->run(Action::moveBy({1, 0}, 1), "key"); }), "key");
    scene.advance(0.1);
    scene.advance(0.5);
    EXPECT_DOUBLE_EQ(again->position().x(), 0.5);
}

// The order of children decides which is drawn first when depths are equal, so removal must close
// the gaps without moving the others around.
TEST(GameScene, TakingChildrenOutKeepsTheOthersInTreeOrder)
{
    Scene scene({100, 100});
    Node* parent = scene.addChild(std::make_unique<Node>());
    std::vector<Node*> made;
    for (int i = 0; i < 10; ++i) {
        made.push_back(parent->addChild(std::make_unique<Node>()));
        made.back()->name = QString::number(i);
    }
    const auto names = [&] {
        QStringList listed;
        for (const auto& child : parent->children())
            listed.append(child->name);
        return listed.join(u' ');
    };
    for (const int i : {1, 3, 5})
        made[std::size_t(i)]->removeFromParent();
    EXPECT_EQ(names(), QStringLiteral("0 2 4 6 7 8 9"));
    // Adding between two rounds of removals checks that a new child goes to the end and that later
    // removals still hit the right nodes.
    auto* added = parent->addChild(std::make_unique<Node>());
    added->name = QStringLiteral("10");
    made[0]->removeFromParent();
    made[9]->removeFromParent();
    EXPECT_EQ(names(), QStringLiteral("2 4 6 7 8 10"));
    EXPECT_EQ(parent->childNamed(QStringLiteral("7")), made[7]);
    EXPECT_EQ(parent->childNamed(QStringLiteral("9")), nullptr);
    added->removeFromParent();
    made[2]->removeFromParent();
    EXPECT_EQ(names(), QStringLiteral("4 6 7 8"));
    EXPECT_EQ(made[4]->parent(), parent);

    // Thousands taken out one by one inside a frame, as a flood of units leaving does.
    for (int i = 0; i < 5000; ++i)
        parent->addChild(std::make_unique<Node>())->run(Action::wait(1));
    // The block hands each unnamed child an action and removes none itself, so the list it walks
    // over does not change under the loop.
    parent->run(Action::run([parent] {
        for (const auto& child : parent->children())
            if (child->name.isEmpty())
                child->run(Action::removeFromParent());
    }));
    // Actions handed out during a frame may start with the next one, so a second advance is needed
    // before the removals can be relied on. Two tenths of a second are too short for the
    // children's own waits to end.
    scene.advance(0.1);
    scene.advance(0.1);
    EXPECT_EQ(names(), QStringLiteral("4 6 7 8"));
    parent->removeAllChildren();
    EXPECT_TRUE(parent->children().empty());
}

TEST(GameScene, RepaintsOnlyWhereChangedNodesWereAndAre)
{
    Scene scene({400, 100});
    auto* gold = scene.addChild(block(Qt::yellow, {20, 10}, {350, 80}));
    auto* mover = scene.addChild(block(Qt::red, {10, 10}, {20, 20}));
    scene.addChild(block(Qt::blue, {50, 50}, {200, 50}));
    SceneRenderer renderer(2);
    // The same picture has to be passed on from call to call, as later calls paint only the
    // changed parts and rely on the rest being there already.
    QImage picture;
    EXPECT_EQ(area(renderer.renderInto(picture, scene)), QRegion(0, 0, 800, 200));
    EXPECT_TRUE(renderer.renderInto(picture, scene).empty());

    mover->setPosition({40, 20});
    // At two pixels a point the block covered columns 30 to 50 and now covers 70 to 90. One box
    // around both is 60 wide, and the limit of 70 leaves a few pixels for soft edges.
    const QRect bounds = area(renderer.renderInto(picture, scene)).boundingRect();
    EXPECT_TRUE(bounds.contains(QRect(30, 150, 20, 20)));
    EXPECT_TRUE(bounds.contains(QRect(70, 150, 20, 20)));
    EXPECT_LT(bounds.width(), 70);
    EXPECT_EQ(picture.pixelColor(40, 160).alpha(), 0); // where it was
    EXPECT_EQ(picture.pixelColor(80, 160), QColor(Qt::red));

    gold->setColor(Qt::green);
    const QRegion goldArea = area(renderer.renderInto(picture, scene));
    EXPECT_TRUE(goldArea.boundingRect().contains(QRect(680, 30, 40, 20)));
    EXPECT_LT(goldArea.boundingRect().width(), 50);

    gold->setHidden(true);
    EXPECT_FALSE(renderer.renderInto(picture, scene).empty());
    // This renderer has not seen the scene before, so its picture cannot hold leftovers and serves
    // as the measure for the repainted one.
    SceneRenderer fresh(2);
    EXPECT_EQ(picture, fresh.render(scene));

    // The node is gone from the tree by the next repaint, so the renderer must find the place to
    // clear from what it remembers of its last look.
    mover->removeFromParent();
    const QRegion removed = area(renderer.renderInto(picture, scene));
    EXPECT_TRUE(removed.boundingRect().contains(QRect(70, 150, 20, 20)));
    EXPECT_EQ(picture, fresh.render(scene));
}

TEST(GameScene, ACrowdRepaintedInPartsMatchesAFreshPicture)
{
    // Overlapping turning figures with cropped bars, apart in two groups: the changed area is
    // joined into few rectangles, and repainting only it must still give every pixel.
    Scene scene({300, 80});
    scene.setBackground(QColor(30, 44, 70));
    std::vector<Node*> figures;
    for (int i = 0; i < 8; ++i) {
        auto* figure = scene.addChild(std::make_unique<Node>());
        // The figures stand 12 points apart, at 30 to 66 and at 200 to 236, so neighbours overlap
        // once they turn while the two groups stay well apart.
        figure->setPosition({(i < 4 ? 30.0 : 200.0) + 12 * (i % 4), 30});
        figure->addChild(block(QColor(200, 40 * i, 60, 200), {10, 24}, {0, 0}));
        auto* crop = figure->addChild(std::make_unique<CropNode>());
        QPainterPath mask;
        mask.addRoundedRect({-8, 14, 16, 4}, 2, 2);
        crop->setMask(mask);
        crop->addChild(block(Qt::black, {16, 4}, {0, 16}, 5));
        crop->addChild(block(Qt::green, {10, 4}, {-3, 16}, 5));
        figures.push_back(figure);
    }
    SceneRenderer renderer(2);
    QImage picture;
    renderer.renderInto(picture, scene);
    for (int frame = 1; frame <= 6; ++frame) {
        for (std::size_t i = 0; i < figures.size(); ++i) {
            figures[i]->setZRotation(0.1 * frame * (i % 2 ? 1 : -1));
            // The shift is 1.4 by 0.6 pixels at this scale, so edges fall on a different part of a
            // pixel from frame to frame and stale ones would show.
            figures[i]->setPosition(figures[i]->position() + QPointF(0.7, 0.3));
        }
        const QRegion repainted = area(renderer.renderInto(picture, scene));
        EXPECT_LE(repainted.rectCount(), 6) << "frame " << frame; // two boxes, cut into bands
        // This pixel is the point (150, 40), midway between the groups. One box joined around both
        // of them would contain it.
        EXPECT_FALSE(repainted.contains(QPoint(300, 80))) << "the gap between the groups stays untouched";
        SceneRenderer fresh(2);
        // The pictures must be equal to the last bit, which also catches a translucent figure
        // painted twice over the same place or cut at the border of a repainted box.
        ASSERT_EQ(picture, fresh.render(scene)) << "frame " << frame;
    }
}

TEST(GameScene, CropsTintsShapesAndLabels)
{
    Scene scene({100, 100});
    auto* crop = scene.addChild(std::make_unique<CropNode>());
    QPainterPath mask;
    mask.addRect(0, 0, 50, 100);
    crop->setMask(mask);
    crop->addChild(block(Qt::red, {100, 20}, {50, 50}));
    auto shape = ShapeNode::roundedRect({10, 80, 30, 10}, 5);
    shape->setFillColor(Qt::blue);
    shape->setStrokeColor(Qt::transparent);
    scene.addChild(std::move(shape));
    auto tinted = std::make_unique<SpriteNode>(filled(Qt::white, {20, 20}), 1);
    tinted->setPosition({80, 20});
    tinted->setColor(Qt::red);
    tinted->setColorBlendFactor(1);
    scene.addChild(std::move(tinted));
    SceneRenderer renderer(1);
    const QImage picture = renderer.render(scene);
    EXPECT_EQ(picture.pixelColor(25, 50), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(75, 50).alpha(), 0); // cut away by the mask
    EXPECT_EQ(picture.pixelColor(25, 15), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(80, 80), QColor(Qt::red));

    TintCache& tints = renderer.tints();
    const QImage white = filled(Qt::white, {4, 4});
    const QImage a = tints.tinted(white, Qt::red, 0.5);
    // Blend factors are rounded to steps of 1/64 before the lookup: 0.5 and 0.501 give 32 and
    // 32.06, the same step, while 0.6 gives 38.4 and needs a picture of its own.
    EXPECT_EQ(tints.tinted(white, Qt::red, 0.501).cacheKey(), a.cacheKey()); // the same 1/64 step
    EXPECT_NE(tints.tinted(white, Qt::red, 0.6).cacheKey(), a.cacheKey());
    // Without any tint the picture itself comes back, with no copy made.
    EXPECT_EQ(tints.tinted(white, Qt::red, 0).cacheKey(), white.cacheKey());
    // Red wraps around at 256 and green counts the rounds, so all 600 colours differ; i = 300
    // gives (44, 1, 0). The cache must stay within its limit whatever is asked of it.
    for (int i = 0; i < 600; ++i)
        tints.tinted(white, QColor(i % 256, i / 256, 0), 1);
    EXPECT_LE(tints.size(), TintCache::limit);

    LabelNode label(QStringLiteral("Gold 120"));
    label.setHorizontal(LabelNode::Horizontal::left);
    label.setVertical(LabelNode::Vertical::center);
    // The frame is relative to the label's own position: aligned left it starts at 0, and centred
    // vertically its middle lies at 0.
    const QRectF frame = label.frame();
    EXPECT_EQ(frame.left(), 0);
    EXPECT_NEAR(frame.center().y(), 0, 1e-9);
    EXPECT_NEAR(frame.width(), QFontMetricsF(label.font()).horizontalAdvance(label.text()), 1e-9);
}

// The largest difference of any channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb one = a.pixel(x, y);
            const QRgb two = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(one) - qRed(two)), std::abs(qGreen(one) - qGreen(two)),
                std::abs(qBlue(one) - qBlue(two)), std::abs(qAlpha(one) - qAlpha(two))});
        }
    }
    return largest;
}

TEST(GameScene, OutlinedShapesAreDrawnFromPicturesThatLookTheSame)
{
    auto shape = ShapeNode::roundedRect({-14, -3, 28, 6}, 3);
    shape->setFillColor(QColor::fromRgbF(0, 0, 0, 0.55F));
    shape->setStrokeColor(QColor::fromRgbF(0, 0, 0, 0.85F));
    // Both caches live outside the helper, so its calls share them and the size shows whether a
    // call reused a picture or made a new one.
    ShapeCache cache;
    TintCache tints;
    // Draws the shape on a plain ground, directly or through the cache. A null picture means that
    // the cache declined, and the caller would have to draw the shape itself.
    const auto drawn = [&](QPointF at, bool cached, double opacity = 1, double turn = 0) {
        QImage picture(120, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(200, 220, 240));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        // The position is in pixels. The scale is two pixels a point, negative for y because
        // points count upwards and pixels downwards.
        QTransform place(2, 0, 0, -2, at.x(), at.y());
        place.rotateRadians(turn);
        painter.setTransform(place);
        if (!cached)
            shape->draw(painter, tints);
        else if (!cache.draw(painter, *shape))
            return QImage();
        return picture;
    };
    // Within a sixteenth of a pixel of where the shape itself would be drawn.
    const QImage direct = drawn({40.3, 20.6}, false);
    const QImage fromPicture = drawn({40.3, 20.6}, true);
    ASSERT_FALSE(fromPicture.isNull());
    EXPECT_LE(largestDifference(direct, fromPicture), 24);
    EXPECT_EQ(cache.size(), 1U);
    // Whole pixels further, and another shape alike, the same picture serves.
    EXPECT_EQ(largestDifference(drawn({43.3, 20.6}, true), drawn({43.3, 20.6}, false)),
        largestDifference(direct, fromPicture));
    EXPECT_EQ(cache.size(), 1U);
    EXPECT_FALSE(drawn({40.5, 20.6}, true).isNull());
    EXPECT_EQ(cache.size(), 2U) << "half a pixel on: another place within the pixel";
    // Translucent or turned, a picture would not look the same; thin outlines Qt draws quickly.
    EXPECT_TRUE(drawn({40, 20}, true, 0.5).isNull());
    EXPECT_TRUE(drawn({40, 20}, true, 1, 0.3).isNull());
    // Half a point is one pixel wide at this scale, thin enough for the cache to leave the outline
    // to Qt.
    shape->setLineWidth(0.5);
    EXPECT_TRUE(drawn({40, 20}, true).isNull());
}

// A picture unlike itself mirrored, in a clear ring or up to its edges.
QImage markedPicture(bool clearRing)
{
    QImage picture(24, 16, QImage::Format_ARGB32_Premultiplied);
    // In a clear ring, nothing is painted outside columns 3 to 20 and rows 2 to 13, which is the
    // opaque part one of the cases names. Otherwise a translucent blue reaches all four edges,
    // where a hard or a soft outline makes a visible difference.
    picture.fill(clearRing ? Qt::transparent : QColor(0, 0, 255, 90));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(3, 2, 12, 9));
    painter.fillRect(QRect(16, 9, 5, 5), QColor(0, 160, 0, 200));
    return picture;
}

// The sprite as Qt draws its picture under the node's transform, smoothly and antialiased.
QImage drawnByQt(const SpriteNode& sprite, QSize size, double scale)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(20, 30, 40));
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QSizeF box = sprite.size();
    const QTransform toPixels(scale, 0, 0, -scale, 0, size.height());
    // Qt applies the factors from left to right. The first turns the picture's downward rows into
    // upward points around the anchor: for an anchor in the middle, the top row lands half the
    // height above the position. Then come the node's own place in the scene and the step to
    // pixels.
    painter.setTransform(
        QTransform(1, 0, 0, -1, -sprite.anchor().x() * box.width(), (1 - sprite.anchor().y()) * box.height())
        * sprite.sceneTransform() * toPixels);
    painter.drawImage(QRectF(QPointF(0, 0), box), sprite.picture());
    return picture;
}

TEST(GameScene, PicturesOnWholePixelsAndInClearRingsDrawAsQtWould)
{
    struct Case {
        const char* name = "";
        QPointF at;
        double xScale = 1;
        double yScale = 1;
        double turn = 0;
        double scale = 2;
        bool clearRing = false;
        QRect opaque; // drawn from this part of the picture when not empty
        int within = 0; // the largest difference of a channel allowed
        bool outlined = false; // drawn with Qt's antialiased outline, as Qt would
    };
    // Copied, a mirrored picture misses only the level or two by which Qt's smooth sampling of
    // it rounds off whole pixels; outlines dropped in a clear ring, its own or one added to a
    // copy of a picture painted up to its edges, a few levels of their edges. Far from a device
    // pixel a pixel, a picture up to its edges keeps its outline.
    const Case cases[] = {
        {"mirrored on whole pixels", {20, 15}, -1, 1, 0, 2, false, {}, 2},
        {"upside down on whole pixels", {20, 15}, 1, -1, 0, 2, false, {}, 2},
        {"both ways at one pixel a point", {20, 15}, -1, -1, 0, 1, false, {}, 2, true},
        {"its opaque part mirrored", {20, 15}, -1, 1, 0, 2, true, {3, 2, 18, 12}, 2},
        {"turned in a clear ring", {20.3, 14.6}, 1, 1, 0.4, 2, true, {}, 8},
        {"scaled in a clear ring", {20.3, 14.6}, 1.7, 1.3, 0, 2, true, {}, 8},
        {"mirrored on half pixels up to its edges", {20.25, 15}, -1, 1, 0, 2, false, {}, 8},
        {"turned up to its edges", {20.3, 14.6}, 1, 1, 0.4, 2, false, {}, 8},
        {"turned, its opaque part at its edges", {20.3, 14.6}, 1, 1, 0.4, 2, false, {0, 0, 24, 16}, 8},
        {"slightly scaled up to its edges", {20.3, 14.6}, 1.05, 0.96, 0.2, 2, false, {}, 8},
        {"scaled up to its edges", {20.3, 14.6}, 1.7, 1.3, 0, 2, false, {}, 0, true},
        {"turned up to its edges at one pixel a point", {20.3, 14.6}, -1, 1, -0.7, 1, false, {}, 0, true},
    };
    for (const Case& c : cases) {
        Scene scene({40, 30});
        scene.setBackground(QColor(20, 30, 40));
        auto sprite = std::make_unique<SpriteNode>(markedPicture(c.clearRing));
        sprite->setPosition(c.at);
        sprite->setXScale(c.xScale);
        sprite->setYScale(c.yScale);
        sprite->setZRotation(c.turn);
        if (!c.opaque.isEmpty())
            sprite->setOpaquePart(c.opaque);
        const SpriteNode* node = scene.addChild(std::move(sprite));
        SceneRenderer renderer(c.scale);
        // The same mapping the renderer uses: the scene is 30 points high, so the bottom lies at
        // row 60 for a scale of 2. The sprite's choice of outline depends on it, so another
        // mapping here could give another answer.
        const QTransform toDevice = node->sceneTransform() * QTransform(c.scale, 0, 0, -c.scale, 0, 30 * c.scale);
        EXPECT_EQ(node->antialiased(toDevice), c.outlined) << c.name;
        const QImage drawn = renderer.render(scene);
        // The last two cases allow no difference at all: they keep Qt's outline, so the renderer
        // has to match Qt's drawing pixel for pixel.
        EXPECT_LE(largestDifference(drawn, drawnByQt(*node, drawn.size(), c.scale)), c.within) << c.name;
    }
    // The copy in its ring is made once.
    TintCache tints;
    const QImage picture = markedPicture(false);
    const QImage& ringed = tints.ringed(picture, 1);
    // A ring of one pixel on every side makes 24 by 16 into 26 by 18 and moves the picture's first
    // pixel to (1, 1).
    EXPECT_EQ(ringed.size(), QSize(26, 18));
    EXPECT_EQ(ringed.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(ringed.pixel(1, 1), picture.pixel(0, 0));
    EXPECT_EQ(tints.ringed(picture, 1).cacheKey(), ringed.cacheKey());
}

} // namespace
} // namespace nivola::game
