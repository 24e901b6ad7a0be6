/*
 * Checks the card that shows a quote: its pure helpers for time, place and text fitting first,
 * then the live widget. QuoteCardTest opens real cards on a manual clock and a manual compositor,
 * so fades advance when a test moves the clock, and compositing can be switched off under an open
 * card. QuoteCardFaceTest builds on it and judges the grabbed picture pixel by pixel, for the
 * order of snow and text, the label's icon and the shadow.
 */
#include "kit/falling_snow.h"
#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/gift/quote_card.h"
#include "visitors/layer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

TEST(QuoteCardTimes, StaysLongerForLongerTexts)
{
    // The fade test below opens a card with 120 characters and counts on these 20 seconds. An
    // empty text still gets 10.
    EXPECT_DOUBLE_EQ(QuoteCard::shownFor(QString(120, u'a')), 20);
    EXPECT_DOUBLE_EQ(QuoteCard::shownFor({}), 10);
}

// The card is centred on the point and then kept inside the screen: 960 - 340 / 2 = 790 needs no
// shift, while 30 - 170 = -140 is raised to 12. On a screen too narrow for the card the two limits
// cross and the right one wins, giving -52. The card starts 44 past the point, at y 144, in each
// case.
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
    // Room for two and a half lines holds two whole ones; the half line is not used.
    const QString two = QuoteCard::fit(longText, font, 296, 2.5 * metrics.lineSpacing());
    EXPECT_TRUE(two.endsWith(QChar(0x2026)));
    EXPECT_LT(two.size(), longText.size());
    // The ellipsis is taken off before comparing, and the first 20 characters must be the
    // original's.
    EXPECT_TRUE(longText.startsWith(two.left(two.size() - 1).trimmed().left(20)));
    // A height of 1 holds no line at all, which gives an empty text and no lone ellipsis.
    EXPECT_EQ(QuoteCard::fit(longText, font, 296, 1), QString());
}

class QuoteCardTest : public ::testing::Test {
protected:
    std::unique_ptr<QuoteCard> open(const Quote& quote, const DeskScreen& screen)
    {
        // The card keeps working with the fixture's clock and compositor after it is opened, so it
        // must be destroyed before them. A card held in a test's local variable is.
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
    EXPECT_EQ(card->cardRect().width(), 340);
    // The window holds the card's shadow round it.
    EXPECT_GT(card->width(), 340);
    QWindow* window = card->windowHandle();
    // windowHandle is null until the widget has a native window, and the opacity is read through
    // it below.
    ASSERT_NE(window, nullptr);
    clock.advance(QuoteCard::fadeInTime + 0.1);
    EXPECT_DOUBLE_EQ(window->opacity(), 1);
    // The checks fall fadeInTime + 19.1 and fadeInTime + 20.1 seconds after opening, on either
    // side of the end of the card's 20 seconds.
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
    // sendEvent delivers at once and leaves the event with the caller, so it may live on the stack
    // and its accepted flag can be read afterwards.
    QCoreApplication::sendEvent(card.get(), &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(card->fading());
    // The clock has not moved since the click: without a compositor the card goes straight to
    // hidden.
    EXPECT_FALSE(card->isVisible());
}

TEST_F(QuoteCardTest, NeverTallerThanTheVisibleFrameLessItsRoom)
{
    const QString note = QString(u"a long note from a friend "_s).repeated(80);
    // The limit comes from the second rectangle, the visible frame: 280 - 24 = 256, although the
    // screen itself is 300 high. The 2080 characters cannot fit in that, so the text is cut.
    const auto card = open({note, std::nullopt}, {{0, 0, 1920, 300}, {0, 0, 1920, 280}});
    EXPECT_LE(card->cardRect().height(), 280 - 24);
    EXPECT_TRUE(card->shownText().endsWith(QChar(0x2026)));
}

// The card's face in front of its snow: wherever a flake falls over the label or the quote, the
// label stays red and the letters navy. The snow's flakes stand where the wall clock puts them.
class QuoteCardFaceTest : public QuoteCardTest {
protected:
    // The card as it is drawn now.
    static QImage drawn(QuoteCard& card) { return card.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // Within the next ten minutes of the wall clock, a time at which a flake lies bright over one
    // of `pixels` (card window pixels); the clock is set to it and the pixel handed back.
    std::optional<QPoint> flakeOver(QuoteCard& card, const std::vector<QPoint>& pixels)
    {
        auto* snow = card.findChild<FallingSnow*>();
        if (!snow)
            return std::nullopt;
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime start = clock.wallNow();
        // 2400 steps of 250 ms make the ten minutes.
        for (int step = 0; step < 2400; ++step) {
            const QDateTime at = start.addMSecs(250LL * step);
            // The time handed over is seconds since the reference. It has to be counted as the
            // snow counts it when painting, or the flake found here would stand elsewhere in the
            // next grab.
            const QImage& flakes = snow->picture(QSizeF(snow->size()), 1, double(reference.msecsTo(at)) / 1000);
            for (const QPoint pixel : pixels) {
                // pos is relative to the snow's parent, so this needs the snow to be a direct
                // child of the card.
                const QPoint inSnow = pixel - snow->pos();
                // An alpha of 140 covers over half. A white flake drawn in front would add about
                // 140 to each channel, well past the limits of 90 for green in red and 60 for red
                // in navyInk.
                if (flakes.rect().contains(inSnow) && flakes.pixelColor(inSnow).alpha() >= 140) {
                    clock.setWallNow(at);
                    snow->update();
                    return pixel;
                }
            }
        }
        return std::nullopt;
    }
    static std::vector<QPoint> pixelsWhere(const QImage& image, const std::function<bool(QColor)>& test)
    {
        std::vector<QPoint> found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (test(image.pixelColor(x, y)))
                    found.emplace_back(x, y);
            }
        }
        return found;
    }
    // Full alpha keeps out the shadow and half-covered edges, and the two ranges for red do not
    // overlap, so a pixel cannot pass as both label and ink.
    static bool red(QColor c) { return c.alpha() == 255 && c.red() > 150 && c.green() < 90 && c.blue() < 110; }
    static bool navyInk(QColor c) { return c.alpha() == 255 && c.red() < 60 && c.green() < 80 && c.blue() < 120; }
};

TEST_F(QuoteCardFaceTest, TheSnowFallsBehindTheQuoteAndTheLabel)
{
    const auto card = open({u"Every snowflake is a small letter from the sky to the ground."_s, u"Someone"_s},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}});
    struct Case {
        const char* name = nullptr;
        bool (*shows)(QColor) = nullptr;
    };
    for (const Case& c : {Case{"the label", &red}, Case{"the quote", &navyInk}}) {
        SCOPED_TRACE(c.name);
        // The pixels are picked from a drawing made before the clock moves, and the one with a
        // flake over it is then judged in a new drawing.
        const std::vector<QPoint> pixels = pixelsWhere(drawn(*card), c.shows);
        ASSERT_GT(pixels.size(), 100U);
        const std::optional<QPoint> covered = flakeOver(*card, pixels);
        ASSERT_TRUE(covered) << "no flake came by";
        EXPECT_TRUE(c.shows(drawn(*card).pixelColor(*covered))) << covered->x() << ", " << covered->y();
    }
}

TEST_F(QuoteCardFaceTest, TheLabelShowsASnowflakeOrForABadgeAnEnvelope)
{
    const DeskScreen screen{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    const auto thanks = open({u"Snow."_s, std::nullopt}, screen);
    // Built directly because open passes no badge.
    const auto letter = std::make_unique<QuoteCard>(QuoteCard::Services{levels, compositor, clock, space},
        Quote{u"Snow."_s, std::nullopt}, u"From Ana"_s, u"Ho ho ho!"_s, QPointF(400, 100), screen);
    EXPECT_EQ(letter->label(), u"From Ana"_s);
    // Left in the label, where the icon stands: white, drawn differently for the two.
    const auto iconArea = [](const QImage& image) {
        const std::vector<QPoint> label = pixelsWhere(image, &red);
        // A null QRect united with another gives the other, so the box starts from the first red
        // pixel and ends as the label's bounds.
        QRect box;
        for (const QPoint pixel : label)
            box |= QRect(pixel, QSize(1, 1));
        return image.copy(QRect(box.left() + 14, box.top(), 20, box.height()));
    };
    const QImage flake = iconArea(drawn(*thanks));
    const QImage envelope = iconArea(drawn(*letter));
    const auto white = [](const QImage& image) {
        return pixelsWhere(image, [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; }).size();
    };
    EXPECT_GT(white(flake), 15U);
    EXPECT_GT(white(envelope), white(flake)); // the envelope is filled
}

TEST_F(QuoteCardFaceTest, ItsShadowLiesInTheMarginAndIsCutAwayWithoutACompositor)
{
    const DeskScreen screen{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    const auto card = open({u"Snow."_s, std::nullopt}, screen);
    const QRect inside = card->cardRect();
    const QImage shown = drawn(*card);
    // Below the card, where the shadow drops.
    const QPoint below(inside.center().x(), inside.bottom() + 6);
    EXPECT_GT(shown.pixelColor(below).alpha(), 20);
    // Row 1 is in the margin above the card, where the shadow does not reach.
    EXPECT_EQ(shown.pixelColor(inside.center().x(), 1).alpha(), 0);
    EXPECT_TRUE(card->mask().isEmpty());
    compositor.set(false);
    // An empty mask means the window is not clipped. The open card reacts to the compositor going
    // away by itself, with no reopening.
    EXPECT_FALSE(card->mask().isEmpty());
    EXPECT_FALSE(card->mask().contains(below));
    EXPECT_TRUE(card->mask().contains(inside.center()));
}

} // namespace
} // namespace nivola::visitors
