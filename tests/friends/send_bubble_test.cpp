/*
 * Checks the send bubble on screen at three levels: where its frame goes, what its view shows in
 * each step, and how the panel opens and closes. The view tests click and type into real widgets
 * and then read the model, or change the model and read the widgets, so both directions of the
 * link are covered. SendBubbleView rebuilds its widgets as the step changes, which is why the
 * tests fetch fields and pills again after a step. Time passes only on the manual clock, apart
 * from work left to the Qt event loop.
 */
#include "friends/layer.h"
#include "friends/send_bubble.h"
#include "friends/send_bubble_view.h"
#include "friends_fixtures.h"
#include "support/layer.h"

#include "network/network_fixtures.h"
#include "network/server_api.h"
#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"

#include "clock_pause.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using Kind = SendBubbleModel::Step::Kind;

// The ids, names and online flags depend only on the index, so a second call gives equal friends
// to compare with. Those with an even index are online.
std::vector<Friend> destinations(int count)
{
    std::vector<Friend> made;
    made.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        made.push_back({u"f"_s + QString::number(i), u"Friend "_s + QString::number(i), i % 2 == 0, std::nullopt});
    return made;
}

TEST(SendBubbleFrame, StaysInsideTheScreenAndKeepsTheTailOnTheAnchor)
{
    struct Case {
        const char* what = "";
        QRectF screen;
        QPointF anchor;
        double x = 0;
    };
    // The tail wants to stand 330 from the left of the frame, so an anchor at 1000 gives 670. The
    // frame then keeps 8 from the edges: at least 8 on the left, at most 1920 - 360 - 8 = 1552 on
    // the right. On the second screen the left limit is 1920 + 8. At a width of 370 the two limits
    // clash, and the right one gives 370 - 360 - 8 = 2.
    for (const Case& c : {
             Case{"in the middle", {0, 0, 1920, 1080}, {1000, 40}, 670},
             Case{"near the left edge", {0, 0, 1920, 1080}, {100, 40}, 8},
             Case{"near the right edge", {0, 0, 1920, 1080}, {1900, 40}, 1552},
             Case{"on a second screen", {1920, 0, 1280, 800}, {2000, 40}, 1928},
             Case{"on a narrow screen the right edge wins", {0, 0, 370, 800}, {100, 40}, 2},
         }) {
        SCOPED_TRACE(c.what);
        const QRectF frame = SendBubble::frameFor(c.anchor, c.screen);
        EXPECT_EQ(frame, QRectF(c.x, c.anchor.y() + 54, 360, 340));
    }
}

// The bubble's view offscreen over a model whose hooks count what they are asked.
class SendBubbleViewTest : public ::testing::Test {
protected:
    SendBubbleView& make(std::vector<Friend> friends = {ana}, const std::optional<Friend>& chosen = std::nullopt,
        bool askName = false, double tailAt = 330)
    {
        // The view is built on the model by reference, so it has to go before the model is
        // replaced.
        m_view.reset();
        m_model = std::make_unique<SendBubbleModel>(
            SendBubbleModel::Services{fixture.defaults, fixture.events}, std::move(friends), chosen, askName);
        m_model->hooks.cancel = [this] { ++cancels; };
        // Finishes without a pause, so a send reaches done or failed before the call returns.
        // Tests that need to see the sending step put in a hook that waits.
        m_model->hooks.send = [this](Friend, Cargo cargo) -> QCoro::Task<> {
            sent.push_back(cargo);
            co_return;
        };
        m_view = std::make_unique<SendBubbleView>(*m_model, tailAt, clock);
        return *m_view;
    }
    SendBubbleModel& model() { return *m_model; }
    QStringList pillTexts() const
    {
        QStringList texts;
        for (const QAbstractButton* pill : m_view->pills())
            texts.append(pill->text());
        return texts;
    }

    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    std::unique_ptr<SendBubbleModel> m_model;
    // Declared after the model so that it is destroyed first.
    std::unique_ptr<SendBubbleView> m_view;
    int cancels = 0;
    std::vector<Cargo> sent;
};

TEST_F(SendBubbleViewTest, TheTailPointsAtTheAnchorUntilItReachesTheCardsCorner)
{
    struct Case {
        double tailAt;
        double middle;
    };
    // 92 and 348 are what the frame yields for anchors near the edges: 100 - 8 and 1900 - 1552.
    // The tail follows up to 324 and stops there, because further right it would run into the
    // rounded corner.
    for (const Case& c : {Case{100, 100}, Case{92, 92}, Case{324, 324}, Case{330, 324}, Case{348, 324}}) {
        SCOPED_TRACE(c.tailAt);
        const SendBubbleView& view = make({ana}, std::nullopt, false, c.tailAt);
        EXPECT_DOUBLE_EQ(view.tail().center().x(), c.middle);
        // The tail begins on the last row of pixels of the card, so the two overlap by one.
        EXPECT_DOUBLE_EQ(view.tail().top(), view.card().y() + view.card().height() - 1);
        EXPECT_EQ(view.card().right() + 1, SendBubbleView::cardRight);
        EXPECT_EQ(view.card().bottom() + 1, SendBubbleView::cardBottom);
        EXPECT_EQ(view.card().width(), 330);
    }
}

// The red title strip runs across the card's top within its rounded corners.
TEST_F(SendBubbleViewTest, TheTitleStripKeepsToTheCardsRoundedCorners)
{
    SendBubbleView& view = make();
    view.show();
    model().setShown(true);
    // Gives the card time to finish springing in, so the grab sees it at rest.
    clock.advance(1);
    const QImage card = view.grab(view.card()).toImage();
    // Takes a range of reds and needs a nearly opaque pixel, so that blended pixels on the curve
    // of the corner do not count.
    const auto red = [&](QPoint at) {
        const QColor colour = card.pixelColor(at);
        return colour.alpha() > 200 && colour.red() > 150 && colour.green() < 80;
    };
    EXPECT_TRUE(red({card.width() / 2, 4})) << "the strip's middle";
    // One pixel in from each top corner, which lies outside the curve of a rounded card but inside
    // a square strip.
    for (const QPoint corner : {QPoint(1, 1), QPoint(card.width() - 2, 1)})
        EXPECT_FALSE(red(corner)) << "a square red corner at " << corner.x();
}

TEST_F(SendBubbleViewTest, TheNameStepKeepsItsButtonForARealNameAndShowsTheSave)
{
    SendBubbleView& view = make({ana}, ana, true);
    ASSERT_NE(view.nameField(), nullptr);
    QAbstractButton& next = *view.pills().at(0);
    EXPECT_FALSE(next.isEnabled());
    QTest::keyClicks(view.nameField(), u"   "_s);
    EXPECT_FALSE(next.isEnabled());

    view.nameField()->clear();
    // Typed key by key so that the limit of the field itself is at work: the 31st letter is not
    // taken, and the model has the same 30.
    QTest::keyClicks(view.nameField(), u"x"_s.repeated(31));
    EXPECT_EQ(view.nameField()->text(), u"x"_s.repeated(30));
    EXPECT_EQ(model().name(), u"x"_s.repeated(30));
    EXPECT_TRUE(next.isEnabled());
    EXPECT_EQ(next.text(), u"Next"_s);

    // Set before the click because the model calls the hook as soon as the name is submitted. The
    // pause holds the saving state long enough to be read.
    model().hooks.saveName = [this](QString) -> QCoro::Task<> {
        co_await test::ClockPause{clock, 1};
        throw ServerAPI::Failure(u"That name is taken."_s);
    };
    next.click();
    EXPECT_EQ(next.text(), u"Saving…"_s);
    EXPECT_FALSE(next.isEnabled());
    clock.advance(1);
    EXPECT_FALSE(model().savingName());
    EXPECT_TRUE(view.message()->isVisibleTo(&view));
    EXPECT_EQ(view.message()->text(), u"That name is taken."_s);
    // The words of a failure come from outside the bubble, so they are shown without being read as
    // markup.
    EXPECT_EQ(view.message()->textFormat(), Qt::PlainText);
}

TEST_F(SendBubbleViewTest, TheNoteStepCountsAndCutsTheNote)
{
    SendBubbleView& view = make();
    ASSERT_NE(view.noteField(), nullptr);
    EXPECT_EQ(view.counter()->text(), u"0/300"_s);
    EXPECT_EQ(pillTexts(), QStringList{u"No note"_s});
    // A note of spaces alone still counts as no note, so the pill keeps its offer to go on without
    // one.
    view.noteField()->setPlainText(u"   "_s);
    EXPECT_EQ(pillTexts(), QStringList{u"No note"_s});

    // 400 characters put in at once, as by a paste, are cut to 300 in the field as well as in the
    // counter.
    view.noteField()->setPlainText(u"ho"_s.repeated(200));
    EXPECT_EQ(view.noteField()->toPlainText().size(), 300);
    EXPECT_EQ(view.counter()->text(), u"300/300"_s);
    EXPECT_EQ(pillTexts(), QStringList{u"Next"_s});
    const int grown = view.noteField()->height();
    view.noteField()->setPlainText(u"a"_s);
    // The field follows its text in both directions: it must shrink again, not only grow.
    EXPECT_LT(view.noteField()->height(), grown);

    // Return leaves the note: without a destination, on to the list.
    QTest::keyClick(view.noteField(), Qt::Key_Return);
    EXPECT_EQ(model().step().kind, Kind::who);
    EXPECT_EQ(view.noteField(), nullptr);
}

TEST_F(SendBubbleViewTest, TheListScrollsFromSixDestinationsAndARowChoosesOne)
{
    struct Case {
        int count;
        bool scrolls;
    };
    // Five rows stand without a scroller and the sixth brings it, at a fixed height. An empty list
    // has no row to choose, so Cancel has to be there as a way out.
    for (const Case& c : {Case{0, false}, Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.count);
        SendBubbleView& view = make(destinations(c.count));
        model().noteDone();
        EXPECT_EQ(int(view.rows().size()), c.count);
        EXPECT_EQ(view.scroller() != nullptr, c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(view.scroller()->height(), 218);
        }
        if (c.count == 0) {
            EXPECT_EQ(pillTexts(), QStringList{u"Cancel"_s});
            view.pills()[0]->click();
            EXPECT_EQ(cancels, 1);
            // The counter belongs to the fixture and is not cleared by make(), so it is set back
            // for the next case.
            cancels = 0;
        }
    }
    SendBubbleView& view = make(destinations(3));
    model().noteDone();
    view.rows()[1]->click();
    EXPECT_EQ(model().destination(), destinations(3)[1]);
    EXPECT_EQ(model().step().kind, Kind::cargo);
    QCoreApplication::processEvents(); // the old step's widgets go
    EXPECT_EQ(view.headline()->text(), u"Click a snowman or a tree and I'll take it to Friend 1."_s);
}

TEST_F(SendBubbleViewTest, TheCargoStepOffersTheNoteAloneOrGoingHome)
{
    SendBubbleView& view = make({ana}, ana);
    model().noteDone();
    EXPECT_TRUE(view.message()->isVisibleTo(&view)); // nothing stands: build one
    EXPECT_EQ(pillTexts(), QStringList{u"Nothing this time, go home"_s});
    // With a snowman standing there is something to click, so the hint to build one goes without a
    // change of step.
    model().setSnowmen({{1, {{20}, std::nullopt, std::nullopt, std::nullopt}, 10}});
    EXPECT_FALSE(view.message()->isVisibleTo(&view));
    view.pills()[0]->click();
    EXPECT_EQ(cancels, 1);

    SendBubbleView& noted = make({ana}, ana);
    model().setNote(u"Hi"_s);
    model().noteDone();
    EXPECT_EQ(pillTexts(), QStringList{u"No gift, just the note"_s});
    noted.pills()[0]->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Cargo{u"Hi"_s, std::nullopt, std::nullopt}));
    // The hook returned at once, so the model is done within the click.
    EXPECT_EQ(model().step().kind, Kind::done);
    EXPECT_EQ(noted.headline()->text().left(15), u"All aboard! Ana"_s);
}

// The hook only counts, so the model stays where it is after each click and the next entry can
// carry on from there. The entries go from the name to the note, to a note with text, and to a
// send under way.
TEST_F(SendBubbleViewTest, TheCloseButtonGivesUpInEveryStep)
{
    SendBubbleView& view = make({ana}, ana, true);
    const std::vector<std::function<void()>> steps{
        [] {},
        [&] { model().submitName(); },
        [&] { model().setNote(u"Hi"_s); },
        [&] {
            // The pause keeps the model in the sending step while the button is clicked.
            model().hooks.send = [this](Friend, Cargo) -> QCoro::Task<> { co_await test::ClockPause{clock, 1}; };
            model().send(std::nullopt, std::nullopt);
            EXPECT_EQ(model().step().kind, Kind::sending);
        },
    };
    model().setName(u"Zoe"_s);
    model().hooks.saveName = nullptr;
    int expected = 0;
    for (const auto& step : steps) {
        step();
        view.closeButton()->click();
        EXPECT_EQ(cancels, ++expected);
    }
    // Lets the paused send end while the model it belongs to still exists.
    clock.advance(1);
}

TEST_F(SendBubbleViewTest, AFailedSendOffersTryAgainAndCancel)
{
    SendBubbleView& view = make({ana}, ana);
    model().setNote(u"Hi"_s);
    model().hooks.send = [](Friend, Cargo) -> QCoro::Task<> {
        throw ServerAPI::Failure(u"<b>No</b> train today."_s);
        // Never reached, but it makes the lambda a coroutine: the exception then travels in the
        // task and is thrown where that is awaited, not out of the call to the hook.
        co_return;
    };
    model().noteDone();
    model().send(std::nullopt, std::nullopt);
    EXPECT_EQ(model().step().kind, Kind::failed);
    EXPECT_EQ(view.headline()->text(), u"<b>No</b> train today."_s);
    EXPECT_EQ(view.headline()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pillTexts(), (QStringList{u"Try again"_s, u"Cancel"_s}));
    view.pills()[0]->click();
    EXPECT_EQ(model().step().kind, Kind::cargo);
}

// The panel offscreen: the card springs in a moment after it is made, and goes after a dismissal.
TEST(SendBubblePanel, ShowsTheCardOnTheNextTurnAndGoesAfterADismissal)
{
    // Everything the bubble borrows is built before it, and so is destroyed after it.
    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    NullFrontmostApplication frontmost;
    const CoordinateSpace space({ScreenArea{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});
    SendBubble bubble(std::make_unique<SendBubbleModel>(
                          SendBubbleModel::Services{fixture.defaults, fixture.events}, std::vector{ana}, ana, false),
        QPointF(100, 40), QRectF(0, 0, 1920, 1080), {{levels, compositor, clock}, frontmost, space});
    // The left limit puts the frame at 8, so the anchor at 100 lies 92 into it.
    EXPECT_DOUBLE_EQ(bubble.tailAt(), 92);
    // The frame is measured upwards from the bottom of the screen and Qt counts down from the top.
    // The lower edge is at 40 + 54 = 94, the upper at 434, so the top in Qt is 1080 - 434 = 646.
    EXPECT_EQ(bubble.geometry(), QRect(8, 1080 - 40 - 54 - 340, 360, 340));
    // A fractional anchor moves the panel to the nearest pixel, never widens it.
    for (const QPointF anchor : {QPointF(900.4, 40.5), QPointF(900.6, 39.7)}) {
        SendBubble moved(std::make_unique<SendBubbleModel>(
                             SendBubbleModel::Services{fixture.defaults, fixture.events}, std::vector{ana}, ana, false),
            anchor, QRectF(0, 0, 1920, 1080), {{levels, compositor, clock}, frontmost, space});
        // Rounding the two edges of a fractional frame apart from each other could give 361; the
        // size has to stay whole whichever way the position rounds.
        EXPECT_EQ(moved.size(), QSize(360, 340)) << anchor.x();
    }
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_FALSE(bubble.model().shown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(bubble.model().shown());

    bubble.dismiss();
    EXPECT_FALSE(bubble.model().shown());
    clock.advance(0.3);
    EXPECT_TRUE(bubble.isVisible());
    clock.advance(0.1);
    EXPECT_FALSE(bubble.isVisible());
}

} // namespace
} // namespace nivola::friends
