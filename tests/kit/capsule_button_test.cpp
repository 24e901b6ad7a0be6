/*
 * Shows real buttons and reads back their size, fill colour, grabbed pixels and click count.
 * Expected widths are built from the label's own font metrics, so they don't depend on which font
 * is in use. Mouse events go straight to the widget through QTest, and the results are read right
 * after them without waiting.
 */
#include "kit/capsule_button.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

TEST(CapsuleButton, ANarrowButtonHugsItsLabelAndAWideOneFillsItsRow)
{
    // The buttons are made without a parent; adding them to a layout set on this widget makes it
    // their parent, so it deletes them.
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* narrow = new QuietButton(u"Restore"_s);
    auto* wide = new QuietButton(u"Restore"_s, true);
    layout->addWidget(narrow);
    layout->addWidget(wide);
    row.resize(600, 60);
    // Showing the row activates its layout; before that the buttons' widths would not yet be the
    // laid-out ones.
    row.show();
    const int label = narrow->fontMetrics().horizontalAdvance(u"Restore"_s);
    EXPECT_EQ(narrow->width(), label + 2 * 18);
    EXPECT_EQ(narrow->height(), CapsuleButton::capsuleHeight);
    // The spacing comes from the style, so it is read rather than fixed. With a label of 50 and a
    // spacing of 6, the narrow button is 86 wide and the wide one 508.
    EXPECT_EQ(wide->width(), 600 - narrow->width() - layout->spacing());
    EXPECT_EQ(wide->height(), CapsuleButton::capsuleHeight);
    EXPECT_EQ(PrimaryButton(u"Restore"_s).sizeHint().width(),
        PrimaryButton(u"Restore"_s).fontMetrics().horizontalAdvance(u"Restore"_s) + 40);
}

TEST(CapsuleButton, PressingDimsTheFillAtOnce)
{
    struct Case {
        const char* style;
        // Returns a new button without a parent; the loop's unique_ptr takes ownership.
        std::function<CapsuleButton*()> make;
        double idle;
        double pressed;
    };
    const Case cases[]{
        {"primary", [] { return new PrimaryButton(u"Go"_s); }, 1.0, 0.8},
        {"white", [] { return new WhiteButton(u"Go"_s); }, 0.95, 0.8},
        {"quiet", [] { return new QuietButton(u"Go"_s); }, 0.10, 0.16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::unique_ptr<CapsuleButton> button(c.make());
        button->show();
        // The tolerance has to stay well below the smallest step tested, the quiet button's 0.10
        // to 0.16, or an unchanged fill would pass as pressed.
        EXPECT_NEAR(button->currentFill().alphaF(), c.idle, 0.01);
        QTest::mousePress(button.get(), Qt::LeftButton, {}, button->rect().center());
        EXPECT_NEAR(button->currentFill().alphaF(), c.pressed, 0.01);
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, button->rect().center());
    }
    PrimaryButton primary(u"Go"_s);
    primary.show();
    const QImage idle = primary.grab().toImage();
    EXPECT_EQ(idle.pixelColor(primary.width() / 2, 4).rgb(), accentBlue().rgb());
}

// A button made lower than the capsule (the bubbles' small pills) is one whole capsule: its
// ends are round, not cut flat at its top and bottom.
TEST(CapsuleButton, ALowerButtonIsAllCapsule)
{
    PrimaryButton button(u"Send"_s);
    // At 28 high the ends have a radius of 14. In column 8 the curve starts a little over one
    // pixel down, so row 0 there lies outside the fill.
    button.setFixedSize(120, 28);
    button.show();
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 0).rgb(), accentBlue().rgb()) << "the top edge's middle";
    EXPECT_EQ(image.pixelColor(60, 27).rgb(), accentBlue().rgb()) << "the bottom edge's middle";
    // Near the ends the edge rounds away within the button; a taller capsule cut to it would
    // still fill these.
    EXPECT_NE(image.pixelColor(8, 0).rgb(), accentBlue().rgb()) << "a round end, not cut flat";
    // The same point mirrored in both directions: 119 - 8 = 111, and 27 is the last row.
    EXPECT_NE(image.pixelColor(111, 27).rgb(), accentBlue().rgb());
}

TEST(CapsuleButton, OnlyTheCapsuleTakesClicks)
{
    PrimaryButton button(u"Send my wish"_s);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1)); // the rounded corner
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 18)); // beside the label
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace nivola::kit
