/*
 * Drives a decoration picker with synthetic mouse events and checks what follows: decorations
 * placed, labels logged, callbacks counted, tiles grown. The picker works on the fixture's own
 * decorations and clock, so a click can be read back from decorations at once, while growth is
 * read after the test has advanced the clock. The frame test stands apart and checks plain
 * geometry without a picker.
 */
#include "core/saved_mirrors.h"
#include "decorations/decorate_panel.h"
#include "decorations/decoration_picker.h"
#include "decorations/layer.h"
#include "decorations_fixture.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "support/fitted_names.h"
#include "texts/language.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

namespace nivola::decorations {
namespace {

TEST(DecoratePanelFrame, thePickerHangsUnderTheTopOfTheVisibleFrameNearThePointer)
{
    const QSizeF size(406, 880);
    struct Row {
        QPointF pointer;
        QRectF visible;
        QPointF origin;
    };
    // Here y runs upward, so the origin is the bottom left corner and the frame's top lies 6 under
    // the visible top: 1050 - 880 - 6 = 164. The left edge is 40 left of the pointer, 900 giving
    // 860, but stays at least 8 inside the screen, where 30 would give -10. The last row keeps the
    // gap of 6 at the top though the bottom then falls to -11.
    const Row rows[] = {
        {{30, 400}, {0, 0, 1920, 1050}, {8, 1050 - 880 - 6}},
        {{900, 10}, {0, 0, 1920, 1050}, {860, 164}}, // the pointer's height does not matter
        {{1910, 400}, {0, 0, 1920, 1050}, {1920 - 406 - 8, 164}}, // 8 inside the right edge
        {{500, 400}, {0, 0, 300, 1050}, {300 - 406 - 8, 164}}, // too narrow: the right edge wins
        {{500, 400}, {0, 0, 1920, 875}, {460, 875 - 880 - 6}},
    };
    for (const Row& row : rows) {
        const QRectF frame = DecoratePanel::frameFor(size, row.pointer, row.visible);
        EXPECT_EQ(frame, QRectF(row.origin, size)) << row.pointer.x() << ", " << row.visible.width();
    }
}

class PickerTest : public test::DecorationsTest {
protected:
    void SetUp() override
    {
        launch().setOn(true);
        // The tree is planted through this callback rather than placed as a decoration, so the
        // tests count calls here and expect decorations->count() to stay unchanged.
        decorations->plantTree = [this] { ++trees; };
        // One flat colour makes the picture easy to recognise in a grab of the picker.
        QImage tree(20, 20, QImage::Format_ARGB32_Premultiplied);
        tree.fill(Qt::green);
        picker = std::make_unique<DecorationPicker>(
            *decorations, clock, [this] { ++closed; }, tree);
    }
    void moveTo(QPointF at)
    {
        // sendEvent delivers before it returns, so the hover is in place for the next line of a
        // test.
        QMouseEvent move(QEvent::MouseMove, at, picker->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picker.get(), &move);
    }
    void clickAt(QPointF at)
    {
        // A release is sent with no press before it, so these tests rely on the picker acting on
        // the release alone. The set of held buttons is empty because the left one has just come
        // up.
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picker.get(), &release);
    }

    std::unique_ptr<DecorationPicker> picker;
    int trees = 0;
    int closed = 0;
};

TEST_F(PickerTest, tilesAddTheirKindUntilThirtyAreUpAndTheFooterCounts)
{
    EXPECT_EQ(picker->countLine(), "0 of 30 up");
    EXPECT_TRUE(picker->takeAllDownRect().isEmpty());
    for (int i = 0; i < 29; ++i)
        clickAt(picker->tileRect(Decoration::penguin).center());
    EXPECT_EQ(decorations->count(), 29);
    EXPECT_EQ(picker->countLine(), "29 of 30 up");
    EXPECT_EQ(lastClickLabel(), "decoration penguin");

    // This click adds the thirtieth, at index 29 counted from zero, and the footer changes from
    // the count to the notice.
    clickAt(picker->tileRect(Decoration::owl).center());
    EXPECT_EQ(placed(29).kind, Decoration::owl);
    EXPECT_EQ(picker->countLine(), "That's plenty for one screen. Take one down to add more.");
    // Emptied first, so that anything found afterwards can only come from the refused click.
    events.events.clear();
    clickAt(picker->tileRect(Decoration::fox).center());
    EXPECT_TRUE(events.events.empty()) << "a tile of a full screen reacted";

    clickAt(picker->takeAllDownRect().center());
    EXPECT_EQ(decorations->count(), 0);
    EXPECT_EQ(lastClickLabel(), "take all decorations down");
    EXPECT_TRUE(picker->takeAllDownRect().isEmpty());
    // Neither adding nor taking down closes the picker; in these tests only the tree row does.
    EXPECT_EQ(closed, 0);
}

TEST_F(PickerTest, theTreeRowPlantsATreeAndClosesThePicker)
{
    clickAt(picker->treeRowRect().center());
    EXPECT_EQ(trees, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(lastClickLabel(), "decoration christmas tree");

    // With no callback set the row still closes the picker, and plants nothing.
    decorations->plantTree = nullptr;
    clickAt(picker->treeRowRect().center());
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(decorations->count(), 0);
}

TEST_F(PickerTest, theTreeRowShowsThePictureItIsHanded)
{
    const QImage shown = picker->grab().toImage();
    const QRectF row = picker->treeRowRect();
    // The picture is fitted into the 56 × 62 pt box 12 pt inside the row's left edge.
    EXPECT_EQ(shown.pixelColor(QPointF(row.left() + 12 + 28, row.center().y()).toPoint()), QColor(Qt::green));
    EXPECT_NE(shown.pixelColor(QPointF(row.left() + 4, row.center().y()).toPoint()), QColor(Qt::green));
}

// In every language every tile shows the kind's name whole in the room under its picture, on
// a second line or smaller where it must.
TEST_F(PickerTest, EveryNameShowsWholeInEveryLanguage)
{
    const test::SavedMirrors saved;
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        for (const Decoration kind : allCases<Decoration>()) {
            const QRectF box = picker->nameBox(kind);
            // The picker was built before the language changed, so its names have to follow the
            // current language without a rebuild.
            const FittedText name = picker->nameOf(kind);
            EXPECT_TRUE(test::showsWhole(name, displayName(kind, language), box.width(), 2))
                << rawValue(kind).toStdString();
            // One point of height is allowed for rounding up; the width gets no such allowance.
            EXPECT_LE(name.height(), box.height() + 1) << rawValue(kind).toStdString();
            EXPECT_TRUE(picker->tileRect(kind).contains(box));
        }
    }
}

TEST_F(PickerTest, whatThePointerIsOverGrowsOnASpringButAFullScreensTilesDoNot)
{
    constexpr double frame = 1.0 / 60;
    moveTo(picker->tileRect(Decoration::penguin).center());
    // After a single frame the spring must have started but not arrived; a jump straight to 1.1
    // would fail here.
    clock.advance(frame);
    EXPECT_GT(picker->tileGrowth(Decoration::penguin), 1);
    EXPECT_LT(picker->tileGrowth(Decoration::penguin), 1.09);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(picker->tileGrowth(Decoration::penguin), 1.1);
    // Once settled, the picker must report that it is at rest.
    EXPECT_FALSE(picker->moving());

    moveTo(picker->tileRect(Decoration::owl).center());
    clock.advance(1);
    EXPECT_DOUBLE_EQ(picker->tileGrowth(Decoration::owl), 1.1);
    EXPECT_EQ(picker->tileGrowth(Decoration::penguin), 1);

    moveTo(picker->treeRowRect().center());
    clock.advance(1);
    EXPECT_DOUBLE_EQ(picker->treeGrowth(), 1.08);
    EXPECT_EQ(picker->tileGrowth(Decoration::owl), 1);

    moveTo(picker->tileRect(Decoration::owl).center());
    // Nothing has been placed before this in the test, so exactly limit clicks fill the screen.
    // The pointer stays on the owl throughout, yet its tile must be at 1, and the tree row has to
    // shrink back from 1.08.
    for (int i = 0; i < Decorations::limit; ++i)
        clickAt(picker->tileRect(Decoration::owl).center());
    clock.advance(1);
    EXPECT_EQ(picker->tileGrowth(Decoration::owl), 1) << "a full screen's tile stays still";
    EXPECT_EQ(picker->treeGrowth(), 1);
    EXPECT_FALSE(picker->moving());
}

} // namespace
} // namespace nivola::decorations
