#include "app/layer.h"
#include "app/menu_bar_pointer.h"
#include "app/pointer_view.h"
#include "core/core_fixtures.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

const QRect screen(0, 0, 1920, 1080);

// Whether `view` has gone, once the deletions waiting for the event loop are done.
bool gone(const QPointer<PointerView>& view)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !view;
}

TEST(PointerPlacement, HangsFromTheIconAndStaysOnItsScreen)
{
    struct Case {
        const char* where = nullptr;
        QRect item;
        QRect panel;
        QPointF ring;
        double side = 0;
    };
    const Case cases[]{
        {"in the middle", {900, 2, 22, 22}, {791, 2, 240, 170}, {120, 11}, 36},
        {"near the left edge", {10, 0, 24, 26}, {0, 0, 240, 170}, {22, 13}, 40},
        {"at the right edge", {1890, 3, 22, 22}, {1680, 3, 240, 170}, {221, 11}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const PointerPlacement placement = pointerPlacement(c.item, screen);
        EXPECT_EQ(placement.panel, c.panel);
        EXPECT_EQ(placement.ring, c.ring);
        EXPECT_EQ(placement.side, c.side);
        // The rings centre on the icon wherever the panel went.
        EXPECT_EQ(placement.panel.topLeft() + placement.ring, QRectF(c.item).center());
    }
    // A second screen to the right: kept on that one.
    EXPECT_EQ(pointerPlacement({1925, 0, 22, 22}, {1920, 0, 1280, 1024}).panel.left(), 1920);
}

class MenuBarPointerTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        launch();
        m_pointer = std::make_unique<MenuBarPointer>(
            m_clock, events(), [this] { return item; }, [] { return QList<QRect>{screen}; });
    }

    std::optional<QRect> item = QRect(1000, 0, 22, 22);
    std::unique_ptr<MenuBarPointer> m_pointer;

    MenuBarPointer& pointer() { return *m_pointer; }
};

TEST_F(MenuBarPointerTest, CannotPointWithoutKnowingWhereTheIconIs)
{
    item.reset();
    EXPECT_FALSE(pointer().point());
    item = QRect(3000, 0, 22, 22); // on no screen
    EXPECT_FALSE(pointer().point());
    EXPECT_TRUE(events().events.empty());
    EXPECT_EQ(pointer().shown(), nullptr);
}

TEST_F(MenuBarPointerTest, ShowsForFiveSecondsAndANewCallReplacesIt)
{
    ASSERT_TRUE(pointer().point());
    EXPECT_EQ(events().names(), QStringList{u"menu pointed at"_s});
    QPointer<PointerView> first = pointer().shown();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->geometry(), QRect(891, 0, 240, 170));
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    m_clock.advance(MenuBarPointer::fadeInSeconds + 0.05);
    EXPECT_EQ(first->fade(), 1.0);

    m_clock.advance(2.0 - 0.25); // two seconds in: a second call
    ASSERT_TRUE(pointer().point());
    QPointer<PointerView> second = pointer().shown();
    EXPECT_NE(second, first);
    EXPECT_TRUE(test::waitUntil([&] { return gone(first); })) << "the first goes at once";

    m_clock.advance(MenuBarPointer::showSeconds - 0.1);
    EXPECT_EQ(pointer().shown(), second);
    EXPECT_EQ(second->fade(), 1.0);
    m_clock.advance(0.1 + MenuBarPointer::fadeOutSeconds + 0.05);
    EXPECT_EQ(pointer().shown(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return gone(second); }));
}

TEST_F(MenuBarPointerTest, TheCaptionHangsBelowTheRings)
{
    ASSERT_TRUE(pointer().point());
    PointerView* view = pointer().shown();
    m_clock.advance(0.3);
    const QRectF caption = view->captionRect();
    EXPECT_NEAR(caption.center().x(), view->ring().x(), 0.5);
    EXPECT_GT(caption.top(), view->ring().y() + view->side() / 2);
    EXPECT_LE(caption.bottom(), 170);
    const QImage image = view->grab().toImage();
    const QColor ring = image.pixelColor(int(view->ring().x()), int(view->ring().y() + view->side() / 2));
    EXPECT_GT(ring.blue(), ring.red() + 60) << "the steady blue ring";
}

} // namespace
} // namespace nivola::app
