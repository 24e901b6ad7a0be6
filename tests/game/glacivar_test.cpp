/*
 * Drives one strip through opening, hiding, reopening and closing, on a clock that moves when a
 * test advances it. The fixture hands the strip over already open, so the tests start in the
 * middle of its life. Hiding and closing take effect on the match and the sound at once, while the
 * windows follow when their animation time is over, so most tests check a state straight after the
 * call and again after advancing the clock.
 */
#include "game/glacivar.h"

#include "game/layer.h"
#include "glacivar_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

TEST_F(GlacivarTest, OpensAtTheBottomOfThePrimaryScreenHoldingTheAttention)
{
    EXPECT_TRUE(attention.focusHeld());
    EXPECT_TRUE(world.sounds.heard(u"music_battle"_s));
    // The extra twentieth of a second carries the clock past the end of the slide, so the geometry
    // compared is the resting one.
    world.clock.advance(Glacivar::slideInTime + 0.05);
    EXPECT_EQ(strip.panel().geometry(), Glacivar::stripFrame());
    EXPECT_EQ(Glacivar::stripFrame().height(), 344);
    EXPECT_DOUBLE_EQ(strip.scene().size().width(), Glacivar::stripFrame().width());

    const QRect before = strip.panel().geometry();
    strip.open();
    EXPECT_EQ(strip.panel().geometry(), before) << "opening a shown strip does nothing";
    EXPECT_FALSE(strip.tab());
}

TEST_F(GlacivarTest, StepsOnTheDesksFramesWhileItShows)
{
    EXPECT_TRUE(frames.running());
    world.clock.advance(Glacivar::slideInTime + 1);
    EXPECT_GT(strip.scene().match().time, 0.9) << "the desk's frames alone step the match";

    strip.hide();
    EXPECT_FALSE(frames.running()) << "a hidden strip leaves the desk's clock";
    // Read straight after hide, before the clock moves: the match must stand still from the call
    // on, not from the end of the hiding animation.
    const double hiddenAt = strip.scene().match().time;
    world.clock.advance(1);
    EXPECT_DOUBLE_EQ(strip.scene().match().time, hiddenAt);
    strip.open();
    EXPECT_TRUE(frames.running());
}

TEST_F(GlacivarTest, HidingStopsTheMatchAndMusicAndReopeningResumesWithoutAJump)
{
    world.clock.advance(Glacivar::slideInTime + 0.05);
    play(1);
    const double matchTime = strip.scene().match().time;
    ASSERT_GT(matchTime, 0.5);

    strip.hide();
    EXPECT_FALSE(strip.framesRunning());
    EXPECT_FALSE(strip.pointerRunning()) << "a hidden strip reads no pointer";
    EXPECT_FALSE(strip.scene().sounds().playingMusic());
    EXPECT_TRUE(world.sounds.paused.contains(u"music_battle"_s));
    world.clock.advance(Glacivar::hideTime + 0.05);
    ASSERT_TRUE(strip.tab());
    EXPECT_EQ(strip.tab()->title(), u"▲  Back to the game"_s);
    EXPECT_FALSE(strip.panel().isVisible());

    // A screen change while hidden leaves the tab where it was.
    const QRect tabPlace = strip.tab()->geometry();
    strip.screensChanged();
    EXPECT_EQ(strip.tab()->geometry(), tabPlace);

    // Ten minutes pass while hidden. If the first frame back stepped by the time since the last
    // one, the match would leap by all of it.
    world.clock.advance(600);
    // The tab's own press brings the strip back; the tab goes once its press is over.
    QPointer<GameTab> tab = strip.tab();
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tab, &press);
    EXPECT_FALSE(strip.tab());
    EXPECT_TRUE(tab) << "not taken down inside its own press";
    EXPECT_FALSE(tab->isVisible());
    // No event loop runs here to carry out deferred deletions, so they are sent by hand. The
    // QPointer then turns null, which proves the tab was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tab);
    EXPECT_TRUE(strip.framesRunning());
    EXPECT_TRUE(strip.pointerRunning());
    EXPECT_TRUE(strip.scene().sounds().playingMusic());
    strip.frame();
    EXPECT_DOUBLE_EQ(strip.scene().match().time, matchTime) << "the first frame back only takes the time";
    play(0.1);
    EXPECT_LT(strip.scene().match().time - matchTime, 0.2);
}

TEST_F(GlacivarTest, ClosingReleasesTheAttentionStopsTheSoundsAndFades)
{
    int closed = 0;
    QObject::connect(&strip, &Glacivar::closed, [&] { ++closed; });
    int asked = 0;
    QObject::connect(&strip, &Glacivar::closeRequested, [&] { ++asked; });
    // The button only emits closeRequested. The strip stays open until its owner calls close, so
    // closed must still be 0 afterwards.
    strip.scene().mouseDown(centre(*strip.scene().closeButton()));
    EXPECT_EQ(asked, 1) << "the close button asks the owner";

    strip.close();
    EXPECT_FALSE(attention.focusHeld());
    EXPECT_FALSE(strip.scene().sounds().playingMusic());
    EXPECT_EQ(closed, 0);
    world.clock.advance(Glacivar::closeTime + 0.01);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(strip.panel().isVisible());
}

// The window is given only the parts of the picture that changed each frame; put together they
// must give the whole picture.
TEST_F(GlacivarTest, TheWindowShowsTheWholePictureFrameAfterFrame)
{
    world.clock.advance(Glacivar::slideInTime + 0.05);
    strip.scene().match().army(GameSide::santa).gold = 5000;
    for (const UnitKind kind : allUnitKinds)
        strip.scene().orderUnit(kind);
    GamePanel& panel = strip.panel();
    // A window system exposes a window in its own time, so events are pumped for at most 100
    // rounds. Grabbing before that could read a window not yet painted.
    for (int tries = 0; tries < 100 && !panel.windowHandle()->isExposed(); ++tries)
        QCoreApplication::processEvents();
    ASSERT_TRUE(panel.windowHandle()->isExposed());
    play(4);
    for (int frame = 0; frame < 6; ++frame) {
        play(0.25);
        const QImage& picture = panel.picture();
        // The grab is converted to the picture's format so that pixels are compared like for like.
        const QImage shown = panel.screen()->grabWindow(panel.winId()).toImage().convertToFormat(picture.format());
        ASSERT_EQ(shown.size(), picture.size());
        EXPECT_EQ(differingPixels(shown, picture), 0) << "frame " << frame;
    }
}

} // namespace
} // namespace nivola::game
