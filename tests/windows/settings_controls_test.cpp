#include "core/click_label.h"
#include "kit/kit_colours.h"
#include "support/manual_clock.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/settings_controls.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// The switch drawn on a black backing, as the dark window shows it.
QImage drawn(QWidget& widget)
{
    QImage picture(widget.size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    widget.render(&picture, {}, {}, QWidget::DrawChildren);
    return picture;
}

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class BigSwitchTest : public ::testing::Test {
protected:
    BigSwitchTest()
    {
        control.resize(control.sizeHint());
        control.show();
    }

    // Where the track shows between the knob and an end.
    QColor trackBeside(const QImage& picture, bool leading) const
    {
        return picture.pixelColor(leading ? 8 : BigSwitch::trackWidth - 8, BigSwitch::trackHeight / 2);
    }
    QColor knobAt(const QImage& picture, bool leading) const
    {
        return picture.pixelColor(leading ? 14 : BigSwitch::trackWidth - 14, BigSwitch::trackHeight / 2);
    }
    void settle()
    {
        for (int i = 0; i < 120 && control.moving(); ++i)
            clock.advance(1.0 / 60);
    }

    test::ManualClock clock;
    BigSwitch control{clock};
};

TEST_F(BigSwitchTest, OffShowsAFaintTrackWithTheKnobLeadingAndOnAnAccentTrackWithTheKnobTrailing)
{
    QImage off = drawn(control);
    EXPECT_TRUE(near(knobAt(off, true), Qt::white));
    EXPECT_TRUE(near(knobAt(off, false), QColor(26, 26, 26))) << knobAt(off, false).name().toStdString();

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_EQ(lastClickLabel(), u"toggle on"_s);
    EXPECT_TRUE(control.isChecked());
    EXPECT_TRUE(control.moving());
    clock.advance(1.0 / 60);
    // Under way: neither end yet.
    EXPECT_GT(control.knob(), 0.0);
    EXPECT_LT(control.knob(), 1.0);
    settle();
    EXPECT_FALSE(control.moving());
    EXPECT_NEAR(control.knob(), 1.0, 0.01);

    QImage on = drawn(control);
    EXPECT_TRUE(near(knobAt(on, false), Qt::white));
    EXPECT_TRUE(near(knobAt(on, true), accentBlue())) << knobAt(on, true).name().toStdString();

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_EQ(lastClickLabel(), u"toggle off"_s);
    EXPECT_FALSE(control.isChecked());
}

TEST_F(BigSwitchTest, ADisabledSwitchIsDrawnAtHalfOpacity)
{
    control.setChecked(true);
    settle();
    const QColor enabled = knobAt(drawn(control), false);
    control.setEnabled(false);
    const QColor disabled = knobAt(drawn(control), false);
    EXPECT_NEAR(disabled.red(), enabled.red() / 2.0, 3);
    EXPECT_NEAR(disabled.blue(), enabled.blue() / 2.0, 3);
    // A click does nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_TRUE(control.isChecked());
}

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
    control.resize(control.sizeHint());
    control.show();
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_TRUE(value);
    EXPECT_TRUE(control.isChecked());

    // A setter that declines (it asks first) leaves the switch off.
    accepts = false;
    value = false;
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
    column->addStretch(1);
    pane.resize(400, 1200);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bare->height(), PaneRow::minimumRowHeight);
    EXPECT_GT(grown->height(), 120);

    // The hairline under the first row, none under the last.
    QImage picture(pane.size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    pane.render(&picture, {}, {}, QWidget::DrawChildren);
    EXPECT_GT(qGray(picture.pixel(200, bare->height() - 1)), 20);
    EXPECT_EQ(qGray(picture.pixel(200, grown->geometry().bottom())), 0);
}

} // namespace
} // namespace nivola::windows
