#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/layer.h"
#include "visitors/quote_card.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

TEST(QuoteCardTimes, StaysLongerForLongerTexts)
{
    EXPECT_DOUBLE_EQ(QuoteCard::shownFor(QString(120, u'a')), 20);
    EXPECT_DOUBLE_EQ(QuoteCard::shownFor({}), 10);
}

TEST(QuoteCardPlace, KeepsTwelvePointsFromTheScreensSides)
{
    struct Case {
        const char* name = "";
        QPointF point;
        QRectF screen;
        double x = 0;
    };
    const QSizeF card{340, 200};
    for (const Case& c :
        {Case{"middle", {960, 100}, {0, 0, 1920, 1080}, 790}, Case{"left edge", {30, 100}, {0, 0, 1920, 1080}, 12},
            Case{"right edge", {1910, 100}, {0, 0, 1920, 1080}, 1920 - 340 - 12},
            Case{"second screen's left", {1930, 100}, {1920, 0, 1920, 1080}, 1932},
            Case{"narrow screen", {150, 100}, {0, 0, 300, 1080}, 300 - 340 - 12}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteCard::origin(c.point, card, c.screen), QPointF(c.x, 144));
    }
}

TEST(QuoteCardFit, ElidesTheLastLineThatFits)
{
    QFont font;
    font.setPixelSize(21);
    const QFontMetricsF metrics(font);
    const QString shortText = u"Many hands make light work."_s;
    EXPECT_EQ(QuoteCard::fit(shortText, font, 296, 400), shortText);
    const QString longText = QString(u"snow falls softly "_s).repeated(60);
    const QString two = QuoteCard::fit(longText, font, 296, 2.5 * metrics.lineSpacing());
    EXPECT_TRUE(two.endsWith(QChar(0x2026)));
    EXPECT_LT(two.size(), longText.size());
    EXPECT_TRUE(longText.startsWith(two.left(two.size() - 1).trimmed().left(20)));
    EXPECT_EQ(QuoteCard::fit(longText, font, 296, 1), QString());
}

class QuoteCardTest : public ::testing::Test {
protected:
    std::unique_ptr<QuoteCard> open(const Quote& quote, const DeskScreen& screen)
    {
        return std::make_unique<QuoteCard>(QuoteCard::Services{levels, compositor, clock, space}, quote, std::nullopt,
            u"Ho ho ho!"_s, QPointF(400, 100), screen);
    }

    NullWindowLevels levels;
    test::ManualCompositor compositor{true};
    test::ManualClock clock;
    CoordinateSpace space{{ScreenArea{{0, 0, 1920, 1080}, 1, {0, 0, 1920, 1080}}}};
};

TEST_F(QuoteCardTest, FadesInStaysItsTimeAndFadesOut)
{
    const auto card = open({QString(120, u'x'), u"Someone"_s}, {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}});
    EXPECT_EQ(card->width(), 340);
    QWindow* window = card->windowHandle();
    ASSERT_NE(window, nullptr);
    clock.advance(QuoteCard::fadeInTime + 0.1);
    EXPECT_DOUBLE_EQ(window->opacity(), 1);
    clock.advance(19);
    EXPECT_FALSE(card->fading());
    clock.advance(1);
    EXPECT_TRUE(card->fading());
    clock.advance(QuoteCard::fadeOutTime + 0.1);
    EXPECT_FALSE(card->isVisible());
}

TEST_F(QuoteCardTest, AClickFadesItAtOnceWithoutACompositor)
{
    compositor.set(false);
    const auto card = open({u"Short."_s, std::nullopt}, {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}});
    EXPECT_TRUE(card->isVisible());
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card.get(), &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(card->fading());
    EXPECT_FALSE(card->isVisible());
}

TEST_F(QuoteCardTest, NeverTallerThanTheVisibleFrameLessItsRoom)
{
    const QString note = QString(u"a long note from a friend "_s).repeated(80);
    const auto card = open({note, std::nullopt}, {{0, 0, 1920, 300}, {0, 0, 1920, 280}});
    EXPECT_LE(card->height(), 280 - 24);
    EXPECT_TRUE(card->shownText().endsWith(QChar(0x2026)));
}

} // namespace
} // namespace nivola::visitors
