#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "platform/coordinate_space.h"
#include "platform/defaults.h"
#include "platform/null_desktop.h"
#include "support/canvas_probe.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/elf_colours.h"
#include "visitors/elves/elf_rig.h"
#include "visitors/layer.h"
#include "visitors/train/train_figure.h"
#include "visitors/train/train_panel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// The expected shades are written out here instead of being taken from the figure, so a visible
// change in its colours fails the tests.
const QColor elfGreen = rgb(0.13, 0.50, 0.30);
const QColor cream = rgb(1.00, 0.93, 0.70);
const QColor furWhite = rgb(0.98, 0.98, 1.00);

// The parts are asked for at 3 pixels to the point: a leg of 30 by 51 pixels is 10 by 17 pt.
TEST(ElfRig, DrawsItsPartsAndMirrorsWithItsRoot)
{
    EXPECT_EQ(ElfRig::legPicture(3).size(), QSize(30, 51));
    EXPECT_EQ(ElfRig::armPicture(3).size(), QSize(24, 51));
    EXPECT_EQ(ElfRig::bodyPicture(3).size(), QSize(102, 120));

    // Standing on a canvas of its own: the pompom at the hat's tip leans right; mirrored, left.
    for (const double facing : {1.0, -1.0}) {
        SCOPED_TRACE(facing);
        LayerTree tree;
        tree.root().setBounds({0, 0, 60, 60});
        ElfRig rig(3);
        // The rig stands at the middle of the 60 pt canvas. The scale of -1 below flips it about
        // that position, so mirrored points lie equally far from x 30.
        rig.layer->setPosition({30, 0});
        rig.layer->setTransform(QTransform::fromScale(facing, 1));
        // Position and transform are set first, because take() hands the layer over to the tree.
        tree.root().addSublayer(rig.take());
        const QImage image = tree.image(3);
        // The pompom's middle is 13 pt right of the centre line, 51 pt up (13 + 38).
        EXPECT_TRUE(test::near(test::colourAt(image, {30 + 13 * facing, 51}), furWhite));
        // The mirrored spot must be empty; otherwise a hat drawn the same on both sides would pass
        // for a mirrored one.
        EXPECT_EQ(test::alphaAt(image, {30 - 13 * facing, 51}), 0);
        EXPECT_TRUE(test::near(test::colourAt(image, {30, 26}), elfRed)) << "the tunic";
    }
}

TEST(TrainFigure, TheLookIsReadFromTheDefaults)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    // With nothing stored the look is lumo, and a stored name that isn't known falls back to it
    // too.
    EXPECT_EQ(trainLook(defaults), TrainLook::lumo);
    defaults.setText("trainLook", u"classic"_s);
    EXPECT_EQ(trainLook(defaults), TrainLook::classic);
    defaults.setText("trainLook", u"steam"_s);
    EXPECT_EQ(trainLook(defaults), TrainLook::lumo);
}

TEST(TrainFigure, TheStillPictureShowsEitherLookWithTheLetterUp)
{
    struct Case {
        TrainLook look = TrainLook::lumo;
        QSize size;
        QPointF coachSide; // the first coach's or the box car's body, between windows
        QColor coach;
        QPointF firstBulb;
        QColor bulb;
    };
    // The lumo train is 580 pt long with 24 pt of spare room at either end: 628 pt, or 1256 pixels
    // at two to the point. The 24 in the sample points is that same left margin.
    for (const Case& c : {Case{TrainLook::lumo, {1256, 372}, {24 + 182, 50}, elfRed, {24 + 13, 30}, cream},
             Case{TrainLook::classic, {968, 372}, {24 + 192, 50}, elfGreen, {24 + 156, 85}, rgb(1, 0.25, 0.3)}}) {
        const QImage picture = TrainPanel::picture(c.look);
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.devicePixelRatio(), 2);
        const double length = TrainLayout::of(c.look).length;
        EXPECT_TRUE(test::near(test::colourAt(picture, c.coachSide), c.coach));
        // The boiler, just behind the smoke box; nothing past the ends but the spare room.
        EXPECT_TRUE(test::near(test::colourAt(picture, {24 + length - 40, 45}), elfRed));
        EXPECT_EQ(test::alphaAt(picture, {10, 40}), 0);
        // The train ends at 24 + length, so this point is 16 pt past its front.
        EXPECT_EQ(test::alphaAt(picture, {length + 40, 10}), 0);
        // The first bulb lights at time 0; the letter is held above the roof elf.
        EXPECT_TRUE(test::near(test::colourAt(picture, c.firstBulb), c.bulb, 0.1));
        // The roof elf's place is an offset from the middle of the train. For lumo it is -75,
        // which gives 24 + 290 - 75 = 239.
        const double roofX = 24 + length / 2 + TrainLayout::of(c.look).roofElfX;
        const double noteY = TrainLayout::of(c.look).roofHeight + 46 + 8;
        EXPECT_TRUE(test::near(test::colourAt(picture, {roofX - 13 - 6, noteY}), rgb(0.98, 0.99, 1.00), 0.06))
            << "the letter";
    }
}

TEST(TrainFigure, PosesLightsElvesAndSmokeFromThePose)
{
    TrainFigure train(TrainLook::lumo, 2);
    TrainPose pose;
    pose.centre = 1000;
    pose.whole = true;
    const QSizeF size(train_figure::bandWidth(580), train_figure::bandHeight);

    // The lights swap every 0.625 s.
    for (const auto& [time, lit] :
        std::vector<std::pair<double, int>>{{0, 0}, {0.6, 0}, {0.63, 1}, {1.24, 1}, {1.26, 0}}) {
        pose.time = time;
        train.pose(pose, size, {});
        EXPECT_EQ(train.lightsShowing(0), lit == 0) << time;
        EXPECT_EQ(train.lightsShowing(1), lit == 1) << time;
    }
    EXPECT_FALSE(train.noteShowing());
    // The pose names no carrier here, so the figure puts the elf at its place on the wagon, 108 pt
    // from the train's rear.
    EXPECT_EQ(train.carrierPosition(), QPointF(train_figure::bandSide + 108, 24)) << "at home on the wagon";
    EXPECT_TRUE(train.carrierTurned());
    EXPECT_EQ(train.roofElfPosition(), QPointF(train_figure::bandSide + 290 - 75, 88));
    EXPECT_EQ(train.smokeBirthRate(), 0.25) << "standing";
    EXPECT_EQ(train.emberBirthRate(), 0);

    pose.moving = true;
    pose.noteUp = true;
    pose.carrier = CarrierPose{.x = -44, .y = 0, .walking = true};
    // Two seconds of frames, with the pose's own time moving along, give the smoke and embers time
    // to appear; a single pose could show the rates but no particles.
    for (int n = 0; n < 120; ++n) {
        pose.time += 1.0 / 60;
        train.pose(pose, size, {});
    }
    EXPECT_EQ(train.smokeBirthRate(), 1);
    EXPECT_EQ(train.emberBirthRate(), 4);
    EXPECT_GT(train.particleCount(), 0);
    EXPECT_TRUE(train.noteShowing());
    // A carrier's x counts from the train's rear, so -44 stands behind it, left of where the train
    // begins in the band.
    EXPECT_EQ(train.carrierPosition(), QPointF(train_figure::bandSide - 44, 0));
    EXPECT_FALSE(train.carrierTurned());

    pose.steaming = true;
    train.pose(pose, size, {});
    EXPECT_EQ(train.steamBirthRate(), 1);
}

// The load falls from the given height, touches down at 0.55 s, bounces to 9 pt halfway through
// the next quarter second and lies still from 0.8 s. Without a drop time there is no offset.
TEST(TrainFigure, ADroppedLoadFallsBouncesAndLies)
{
    EXPECT_EQ(train_figure::dropOffset(std::nullopt, 110), 0);
    EXPECT_DOUBLE_EQ(train_figure::dropOffset(0, 110), 110);
    EXPECT_NEAR(train_figure::dropOffset(0.55, 110), 0, 1e-9);
    EXPECT_NEAR(train_figure::dropOffset(0.675, 110), 9, 1e-9);
    EXPECT_EQ(train_figure::dropOffset(0.8, 110), 0);
    EXPECT_EQ(train_figure::dropOffset(3, 110), 0);
    // At time 0 the offset is whatever height was passed in, so the fall can begin anywhere.
    EXPECT_DOUBLE_EQ(train_figure::dropOffset(0, 55), 55);
}

class TrainPanelTest : public ::testing::Test {
protected:
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    test::ManualClock clock;
    CoordinateSpace space = CoordinateSpace::current();
    // Made from the three members above it, so it has to stay below them.
    FigureWindow::Services services{levels, compositor, clock};
};

TEST_F(TrainPanelTest, ItsWindowIsTheBandCutToItsScreen)
{
    TrainPanel panel(TrainLook::lumo, services, space);
    const QRectF screen(0, 0, 1920, 1080);
    TrainPose pose;
    pose.screen = screen;
    pose.floor = 0;
    pose.centre = 900;
    panel.show(pose);
    EXPECT_TRUE(panel.visible());
    // The band is 5780 pt wide, the train's 580 and 2600 to either side. Around 900 it would run
    // from -1990 to 3790, and the window is cut to the screen.
    EXPECT_EQ(panel.frame(), QRectF(0, 0, 1920, train_figure::bandHeight)) << "never wider than the screen";

    // Entering: the band reaches only part of the screen (the smoke's room behind the train).
    pose.centre = -2600;
    panel.show(pose);
    // Half the band is 2890 pt, so with its middle at -2600 just 290 pt reach onto the screen.
    EXPECT_EQ(panel.frame(), QRectF(0, 0, 290, train_figure::bandHeight));

    // Less than a point on the screen orders it out; back on, in again.
    pose.centre = -train_figure::bandWidth(580) / 2 + 0.5;
    panel.show(pose);
    // Half a point of the band is left on the screen here, too little for a window. The panel must
    // still be able to come back when the next pose brings it in.
    EXPECT_FALSE(panel.visible());
    pose.centre = 900;
    panel.show(pose);
    EXPECT_TRUE(panel.visible());
    panel.hide();
    EXPECT_FALSE(panel.visible());
}

} // namespace
} // namespace nivola::visitors
