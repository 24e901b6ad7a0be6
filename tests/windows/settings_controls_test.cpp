/*
 * Puts single controls through clicks, presses and hovers and compares what they then report with
 * fixed values. Each test builds its own widgets, sizes them by hand and shows them before any
 * input is sent, so no test leans on another. Colours are read from the buttons' own accessors;
 * the row test alone looks at painted pixels. The switch is wired to a local variable through its
 * two functions, which lets the test change the value on either side of it.
 */
#include "kit/kit_colours.h"
#include "support/manual_clock.h"
#include "windows/ghost_button.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/settings_switch.h"
#include "windows/small_button.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

TEST(SettingsSwitch, AClickGoesToTheSetterAndTheSwitchShowsWhatTheGetterSaysThen)
{
    test::ManualClock clock;
    bool value = false;
    bool accepts = true;
    SettingsSwitch control(
        u"Snow"_s, [&] { return value; },
        [&](bool on) {
            if (accepts)
                value = on;
        },
        clock);
    // Nothing lays this widget out, so it gets its size here; the click below aims at the middle
    // of that size.
    control.resize(control.sizeHint());
    control.show();
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_TRUE(value);
    EXPECT_TRUE(control.isChecked());

    // A setter that declines (it asks first) leaves the switch off.
    accepts = false;
    value = false;
    // value was changed directly, so the switch may still show the on of the first click. follow()
    // brings it level, and the next click then starts from off.
    control.follow();
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_FALSE(value);
    EXPECT_FALSE(control.isChecked());
    EXPECT_EQ(control.accessibleName(), u"Snow"_s);
}

TEST(SmallAndGhostButtons, PressingDimsTheFillAndHoveringBrightensTheGhost)
{
    SmallButton small(u"Quit"_s, QColor(255, 255, 255, 100), Qt::white);
    small.resize(small.sizeHint());
    small.show();
    EXPECT_EQ(small.sizeHint().height(), SmallButton::capsuleHeight);
    EXPECT_EQ(small.currentFill().alpha(), 100);
    QTest::mousePress(&small, Qt::LeftButton, {}, small.rect().center());
    // Pressed, the fill keeps three quarters of its resting alpha: 75 of 100.
    EXPECT_EQ(small.currentFill().alpha(), 75);
    QTest::mouseRelease(&small, Qt::LeftButton, {}, small.rect().center());

    GhostButton ghost(u"Check for updates"_s);
    ghost.resize(ghost.sizeHint());
    ghost.show();
    EXPECT_EQ(ghost.currentFill().alpha(), 0);
    EXPECT_NEAR(ghost.currentLabel().alphaF(), 0.75, 0.01);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&ghost, &enter);
    EXPECT_TRUE(ghost.hovering());
    EXPECT_NEAR(ghost.currentLabel().alphaF(), 0.95, 0.01);
    EXPECT_NEAR(ghost.currentFill().alphaF(), 0.06, 0.01);
    QTest::mousePress(&ghost, Qt::LeftButton, {}, ghost.rect().center());
    // The press comes while the pointer is still inside, so the fill goes from the hover's 0.06 to
    // 0.12.
    EXPECT_NEAR(ghost.currentFill().alphaF(), 0.12, 0.01);
    QTest::mouseRelease(&ghost, Qt::LeftButton, {}, ghost.rect().center());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&ghost, &leave);
    EXPECT_FALSE(ghost.hovering());
}

TEST(PaneRow, ARowIsAtLeastSixtyHighAndGrowsWithAWrappingDetail)
{
    QWidget pane;
    auto* column = new QVBoxLayout(&pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bare = new PaneRow(new RowLabel(u"Title"_s), nullptr, false);
    QString story;
    for (int i = 0; i < 30; ++i)
        story += u"A sentence that goes on. "_s;
    auto* grown = new PaneRow(new RowLabel(u"Title"_s, story), nullptr, true);
    column->addWidget(bare);
    column->addWidget(grown);
    // The stretch takes the height the rows leave over in the 1200 pixels. Without it the layout
    // could hand that room to the rows, and bare would not stay at its minimum.
    column->addStretch(1);
    pane.resize(400, 1200);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bare->height(), PaneRow::minimumRowHeight);
    EXPECT_GT(grown->height(), 120);

    // The hairline under the first row, none under the last.
    QImage picture(pane.size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    // DrawChildren leaves out the pane's own background, so a pixel that is no longer black was
    // painted by a row. The first row starts at y 0, without margins, so its height less one is
    // also its last line in the picture.
    pane.render(&picture, {}, {}, QWidget::DrawChildren);
    EXPECT_GT(qGray(picture.pixel(200, bare->height() - 1)), 20);
    EXPECT_EQ(qGray(picture.pixel(200, grown->geometry().bottom())), 0);
}

} // namespace
} // namespace nivola::windows
