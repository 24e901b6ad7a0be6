/*
 * Steps the news scene through its course on a clock that moves only when a test advances it, with
 * no real desktop behind it. The first tests run the model alone and record what it asks for
 * through its actions; the next check the card catalogue and the bubble's tail as plain data. The
 * rest build the whole panel, click its buttons directly and measure the widgets, and the last
 * ones add the opener and the attention queue that decides when it may open. Delays are checked
 * from both sides, just before and just after they run out. Defaults live in a temporary folder
 * and sent events are kept in memory for comparison.
 */
#include "news/layer.h"

#include "core/attention_queue.h"
#include "core/language_choice.h"
#include "core/saved_mirrors.h"
#include "core/usage_events.h"
#include "news/bubble_tail.h"
#include "news/christmas_news.h"
#include "news/christmas_news_model.h"
#include "news/christmas_news_view.h"
#include "news/kept_events.h"
#include "news/news_button.h"
#include "news/news_cards.h"
#include "news/news_cards_view.h"
#include "news/news_opener.h"
#include "platform/defaults.h"
#include "platform/null_desktop.h"
#include "snowman/snowman_walker.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/qt_printers.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::news {
namespace {

using namespace Qt::StringLiterals;

// Its last pixel inside is 1919,1079, the value QRect's bottomRight gives and the panel's corner
// is compared with.
const QRect mainScreen{0, 0, 1920, 1080};
// Unset while the question is open; either answer writes it.
const QString seenKey = u"seenNews-2.2.0"_s;

// Three cards of which only the last one's art varies, so a third press of next leaves from the
// card under test.
std::vector<NewsCard> cardsEndingWith(const QString& art)
{
    return {{u"folders"_s, u"a"_s, u"1"_s}, {u"new-trims"_s, u"b"_s, u"2"_s}, {art, u"c"_s, u"3"_s}};
}

// The scene's model on a stepped clock, its actions recorded.
class NewsModelTest : public ::testing::Test {
protected:
    // The actions are set before start, so the first step of the scene is recorded too. Answers,
    // goals and counts carry over when a test makes a second model, so such a test has to reset
    // what it compares.
    void make(std::function<std::vector<NewsCard>()> cards)
    {
        model = std::make_unique<ChristmasNewsModel>(clock, events, std::move(cards));
        model->actions = {
            .answered = [this](bool yes) { answers.append(yes); },
            .hopped = [this] { ++hops; },
            .finished = [this] { ++finished; },
            .walkTo = [this](double fromRight) { goals.append(fromRight); },
            .pointAtTray = [this] { ++pointed; },
        };
        model->start();
    }
    // Goes just past the 1.05 seconds at which the bubble comes up, leaving the model waiting for
    // an answer.
    void talk()
    {
        make([] { return christmasNewsCards(Language::en); });
        clock.advance(1.1);
    }

    // Members are built in this order and destroyed in reverse, so the model goes before the
    // events and the clock it works with, and the store before its folder.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    KeptEvents events{defaults, clock};
    std::unique_ptr<ChristmasNewsModel> model;
    // What the model has asked for through its actions, in the order it asked.
    QList<bool> answers;
    QList<double> goals;
    int hops = 0;
    int finished = 0;
    int pointed = 0;
};

TEST_F(NewsModelTest, TheSnowmanWalksInAndTheBubblePopsUpAfter1Point05s)
{
    make([] { return christmasNewsCards(Language::en); });
    // The walk in starts between 0.14 and 0.16 seconds, and the bubble comes up between 1.04 and
    // 1.06. The four advances stop on either side of each moment.
    clock.advance(0.14);
    EXPECT_TRUE(goals.isEmpty());
    clock.advance(0.02);
    EXPECT_EQ(goals, QList<double>{ChristmasNewsModel::standAt});
    clock.advance(0.88);
    EXPECT_FALSE(model->talking());
    clock.advance(0.02);
    EXPECT_TRUE(model->talking());
    model->start(); // once only
    clock.advance(600); // no time-out while asking
    EXPECT_TRUE(model->talking());
    // Still the one walk in: neither the second start nor the long wait sent the snowman anywhere
    // else.
    EXPECT_EQ(goals.size(), 1);
}

TEST_F(NewsModelTest, ANoRefusesThenWalksOutAndFinishes)
{
    talk();
    // The answer is reported and the event sent at once; only leaving is put off, so that the
    // refusal can be read.
    model->no();
    EXPECT_EQ(events.names(), QStringList{u"whats new refused"_s});
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_TRUE(model->refused());
    EXPECT_TRUE(model->talking());
    model->yes(); // the buttons are gone
    // A yes after the no is dropped, so the one recorded answer stays the refusal.
    EXPECT_EQ(answers.size(), 1);
    // The refusal stays up until between 1.59 and 1.61 seconds after the no, and the walk out ends
    // between 2.49 and 2.51.
    clock.advance(1.59);
    EXPECT_TRUE(model->talking());
    clock.advance(0.02);
    EXPECT_FALSE(model->talking());
    EXPECT_EQ(goals.last(), SnowmanWalker::gone);
    clock.advance(0.88);
    EXPECT_EQ(finished, 0);
    clock.advance(0.02);
    EXPECT_EQ(finished, 1);
}

TEST_F(NewsModelTest, NextShowsCards2To4WithAHopEachAndTheFourthPressLeavesSilently)
{
    talk();
    model->yes();
    EXPECT_EQ(answers, QList<bool>{true});
    EXPECT_TRUE(model->showing());
    for (int press = 1; press <= 3; ++press) {
        // The model counts cards from 0 while the event counts from 1: the first press sets card 1
        // and reports 2.
        model->next();
        EXPECT_EQ(model->card(), press);
        EXPECT_EQ(hops, press);
        EXPECT_EQ(events.events.back().first, u"whats new next"_s);
        EXPECT_EQ(events.events.back().second, (QVariantMap{{u"card"_s, press + 1}}));
    }
    EXPECT_TRUE(model->onLastCard());
    // Noted before the last press, which has to leave without adding an event.
    const std::size_t sent = events.events.size();
    model->next();
    EXPECT_EQ(events.events.size(), sent);
    // No fourth hop and no fifth card: on the last card next only starts the walk out, so card()
    // keeps its value.
    EXPECT_EQ(hops, 3);
    EXPECT_EQ(model->card(), 3);
    EXPECT_FALSE(model->talking());
    EXPECT_EQ(pointed, 0); // the last card is not "where-to-play"
    // The extra hundredth carries the clock past the deadline instead of leaving it right on the
    // edge.
    clock.advance(ChristmasNewsModel::walkOutTime + 0.01);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.names(),
        (QStringList{u"whats new okay"_s, u"whats new next"_s, u"whats new next"_s, u"whats new next"_s}));
}

TEST_F(NewsModelTest, TheCloseMarkLeavesFromAnyCardWithoutAnEvent)
{
    talk();
    model->yes();
    model->next();
    // The yes and the next have sent events already, so closing is measured against this count and
    // not against zero.
    const std::size_t sent = events.events.size();
    model->close();
    EXPECT_EQ(events.events.size(), sent);
    EXPECT_FALSE(model->talking());
    clock.advance(ChristmasNewsModel::walkOutTime + 0.01);
    EXPECT_EQ(finished, 1);
    model->next(); // nothing once leaving
    model->close();
    clock.advance(5);
    // Calls made after the scene has ended must not start a second walk out, which would report
    // finished twice.
    EXPECT_EQ(finished, 1);
}

TEST_F(NewsModelTest, OnlyALastWhereToPlayCardPointsAtTheTray)
{
    // The two ids differ only in their capitals: the match is exact, so the second one does not
    // point at the tray.
    for (const auto& [last, expected] : {std::pair{u"where-to-play"_s, 1}, std::pair{u"Where-To-Play"_s, 0}}) {
        SCOPED_TRACE(last.toStdString());
        // Both rounds share the fixture's counter, and the first one leaves it at 1.
        pointed = 0;
        // The lambda holds its own copy of the id, so it does not depend on the loop's variables
        // when the model calls it.
        make([art = last] { return cardsEndingWith(art); });
        clock.advance(1.1);
        model->yes();
        model->next();
        model->next();
        EXPECT_EQ(pointed, 0);
        // Two presses have reached card 2, the last. This third one leaves, and the tray is
        // pointed at right away, not after the walk out.
        model->next();
        EXPECT_EQ(pointed, expected);
    }
}

TEST(NewsCards, TheFourCardsInOrderInTheCurrentLanguage)
{
    for (const Language language : {Language::en, Language::de, Language::ru}) {
        const Strings::News& texts = strings(language).news;
        const std::vector<NewsCard> cards = christmasNewsCards(language);
        // The texts come from the same table the cards use, so this checks their order and
        // pairing, not the wording.
        const std::vector<NewsCard> expected{
            {u"folders"_s, texts.foldersTitle, texts.foldersLine},
            {u"skating-cottages"_s, texts.newPapersTitle, texts.newPapersLine},
            {u"new-trims"_s, texts.newTrimsTitle, texts.newTrimsLine},
            {u"saver-desktop"_s, texts.saverDesktopTitle, texts.saverDesktopLine},
        };
        EXPECT_EQ(cards, expected);
        EXPECT_FALSE(texts.foldersTitle.isEmpty());
    }
    // One title is written out, since comparing the table with itself would not notice a wrong
    // English text.
    EXPECT_EQ(christmasNewsCards(Language::en).front().title, u"Christmas folders"_s);
}

TEST(NewsCards, TheCatalogueKnows46IdsExactlyAsWritten)
{
    const QStringList& ids = newsArtIds();
    EXPECT_EQ(ids.size(), 46);
    // A set drops duplicates, so an id listed twice would make it smaller than the list.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 46);
    for (const QString& id : ids)
        EXPECT_TRUE(newsArt(id, Language::en)) << id.toStdString();
    // Another capital, an empty id, a trailing space and an id outside the catalogue all give no
    // art: nothing is trimmed or folded before the lookup.
    for (const QString& unknown : {u"Folders"_s, u""_s, u"folders "_s, u"snowglobe"_s})
        EXPECT_FALSE(newsArt(unknown, Language::en)) << unknown.toStdString();
    for (const NewsCard& card : christmasNewsCards(Language::en))
        EXPECT_TRUE(ids.contains(card.art));
}

TEST(NewsCards, PicturesTakeTheirArguments)
{
    const Strings& de = strings(Language::de);
    // Both ids draw the same kind of picture, a menu of three rows at the same width; only what
    // the rows say differs.
    for (const QString& id : {u"season"_s, u"trees-moved"_s}) {
        const std::optional<NewsArt> art = newsArt(id, Language::de);
        ASSERT_TRUE(art);
        EXPECT_EQ(art->picture, NewsPicture::menu);
        EXPECT_EQ(art->rows.size(), 3U);
        EXPECT_EQ(art->width, 214);
    }
    // The title of a row is taken from the asked language's own menu texts, so the picture reads
    // like the real menu in that language.
    EXPECT_EQ(newsArt(u"season"_s, Language::de)->rows.at(1),
        (NewsMenuRow{de.weather.rain, u"rain"_s, QColor::fromRgbF(0.25F, 0.5F, 0.98F)}));
    EXPECT_EQ(newsArt(u"trees-moved"_s, Language::de)->rows.at(0).title, de.decor.button);
    EXPECT_EQ(newsArt(u"christmas-papers"_s, Language::en)->ids, (QStringList{u"village"_s, u"santa"_s}));
    EXPECT_EQ(newsArt(u"skating-cottages"_s, Language::en)->ids, (QStringList{u"skating"_s, u"cottages"_s}));
    // The picture is shared by kind, and the ids say which wallpapers go in it, so a new pair
    // needs no new kind of picture.
    EXPECT_EQ(newsArt(u"skating-cottages"_s, Language::en)->picture, NewsPicture::christmasPapers);
    const std::optional<NewsArt> own = newsArt(u"saver-desktop"_s, Language::en);
    EXPECT_EQ(own->saverPicture, SaverPictureSource::desktop);
    // The desktop picture comes with a snow switch; the forest one checked below has none.
    EXPECT_TRUE(own->snowSwitch);
    const std::optional<NewsArt> forest = newsArt(u"screen-saver"_s, Language::en);
    EXPECT_EQ(forest->saverPicture, SaverPictureSource::forest);
    EXPECT_FALSE(forest->snowSwitch);
    const std::optional<NewsArt> chinese = newsArt(u"chinese"_s, Language::en);
    // The greeting and its language stay Chinese although the card was asked for in English, as
    // they are what the picture is about.
    EXPECT_EQ(chinese->hello, u"你好！"_s);
    EXPECT_EQ(chinese->language, Language::zh);
    const std::optional<NewsArt> trims = newsArt(u"new-trims"_s, Language::en);
    // Six trims in three columns fill two rows. The columns take 3 × 64 and two gaps of 14, which
    // is 220 and fits a card 280 wide.
    EXPECT_EQ(trims->trims.size(), 6);
    EXPECT_EQ(trims->columns, 3);
    EXPECT_EQ(trims->columnWidth, 64);
    EXPECT_EQ(trims->columnSpacing, 14);
}

TEST(BubbleTail, CurvesFromTheTopLeftToThePointAtTheBottomRight)
{
    const QPainterPath own = BubbleTail::outline(QRectF(0, 0, 18, 15));
    EXPECT_EQ(QPointF(own.elementAt(0)), QPointF(0, 0));
    // The path opens with a move, and each curve adds two control points and an end. Elements 3
    // and 6 are therefore the ends of the two curves.
    EXPECT_EQ(QPointF(own.elementAt(3)), QPointF(18, 15)); // the first curve's end
    EXPECT_EQ(QPointF(own.elementAt(6)), QPointF(0, 11.25)); // three quarters down
    // Its heights are fractions of the bottom coordinate itself, not of the height.
    const QPainterPath lower = BubbleTail::outline(QRectF(0, 10, 18, 15));
    // The bottom lies at 25, and three quarters of that is 18.75. Measured by height from the top
    // it would have been 21.25.
    EXPECT_EQ(QPointF(lower.elementAt(6)), QPointF(0, 18.75));
    // Beside a body it sticks out 11 points right, its point 14 points above the body's bottom.
    const QRectF beside = BubbleTail::beside(QRectF(100, 100, 240, 120)).boundingRect();
    EXPECT_NEAR(beside.right(), 351, 1e-9);
    EXPECT_NEAR(beside.bottom(), 206, 1e-9);
    EXPECT_NEAR(beside.top(), 191, 1e-9);
}

// The whole panel offscreen on a stepped clock.
class NewsPanelTest : public ::testing::Test {
protected:
    // Builds the panel's services afresh for each call. An empty card source leaves the panel with
    // its four Christmas cards, and `still` is the answer to whether the desktop wants less
    // motion.
    ChristmasNews::Services services(std::function<std::vector<NewsCard>()> cards = {}, bool still = false)
    {
        return {
            .defaults = defaults,
            .events = events,
            .figures = {levels, compositor, clock},
            .seenKey = seenKey,
            .pointAtTray = [this] { ++pointed; },
            .cards = std::move(cards),
            .reduceMotion = [still] { return still; },
        };
    }

    // The order matters as in the model's fixture: panels are locals of the tests, so they are
    // gone before any of these are destroyed.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    KeptEvents events{defaults, clock};
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    int pointed = 0;
};

TEST_F(NewsPanelTest, AYesWritesTheFlagAndGrowsThePanelOnItsCorner)
{
    ChristmasNews panel(services(), mainScreen);
    panel.start();
    // 322 x 210 on the corner, taller only as far as this language's bubble needs.
    EXPECT_EQ(panel.geometry().width(), 322);
    EXPECT_GE(panel.geometry().height(), 210);
    EXPECT_EQ(panel.geometry().bottomRight(), QPoint(1919, 1079));
    // An empty body means that no bubble is up yet; the snowman walks in first.
    EXPECT_TRUE(panel.view().body().isEmpty());
    // Two hundredths of a second after the bubble comes up, so the pop has only just begun.
    clock.advance(1.07);
    EXPECT_GE(panel.view().pop().scale(), 0.4) << "the bubble grows from 0.4";
    EXPECT_LT(panel.view().pop().scale(), 0.6);
    clock.advance(1); // the pop settles
    EXPECT_DOUBLE_EQ(panel.view().pop().scale(), 1);
    const QRect bubble = panel.view().body();
    EXPECT_EQ(bubble.width(), 240);
    // The bubble spans 16 to 256 across a panel 322 wide. The 66 on its right and the 26 below
    // stay the same when the panel grows.
    EXPECT_EQ(bubble.right() + 1, 322 - 66);
    EXPECT_EQ(bubble.bottom() + 1, panel.height() - 26);
    EXPECT_GE(bubble.top(), 0);
    EXPECT_EQ(panel.view().question().text(), strings(Language::en).news.ask);
    EXPECT_FALSE(defaults.boolean(seenKey));

    // A click runs to its end before returning, so the flag and the new size are there without the
    // clock moving.
    panel.view().yesButton().click();
    EXPECT_EQ(defaults.boolean(seenKey), true);
    EXPECT_EQ(panel.geometry().width(), 372);
    EXPECT_GE(panel.geometry().height(), 400);
    // The panel grows to the left and upwards: its left edge goes from 1598 to 1548 while this
    // corner stays put.
    EXPECT_EQ(panel.geometry().bottomRight(), QPoint(1919, 1079));
    clock.advance(1);
    const QRect card = panel.view().body();
    EXPECT_EQ(card.width(), 280);
    EXPECT_EQ(card.right() + 1, 372 - 66);
    EXPECT_EQ(card.bottom() + 1, panel.height() - 26);
    EXPECT_GE(card.top(), 0); // the card fits the grown panel
    // The snowman's widget has to follow the growth, or it would be left with the asking size.
    EXPECT_EQ(panel.walker().geometry(), panel.rect());

    NewsCardsView& pager = panel.view().pager();
    EXPECT_EQ(pager.title().text(), u"Christmas folders"_s);
    EXPECT_EQ(pager.nextButton().text(), u"Next"_s);
    QSignalSpy closed(&panel, &ChristmasNews::closed);
    // Pressed without letting time pass, so each press also has to cut short the push begun by the
    // one before.
    for (int press = 0; press < 3; ++press)
        pager.nextButton().click();
    EXPECT_EQ(pager.title().text(), u"Your wallpaper, snowing"_s);
    EXPECT_EQ(pager.nextButton().text(), u"Merry Christmas!"_s);
    pager.nextButton().click();
    clock.advance(ChristmasNewsModel::walkOutTime + 0.01);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(panel.isHidden());
    // The last card is the desktop saver's, so leaving from it does not point at the tray.
    EXPECT_EQ(pointed, 0);
}

TEST_F(NewsPanelTest, NextPushesTheNewCardInUnlessTheDesktopAsksForLessMotion)
{
    for (const bool still : {false, true}) {
        ChristmasNews panel(services({}, still), mainScreen);
        panel.start();
        clock.advance(2);
        panel.view().yesButton().click();
        clock.advance(1);
        NewsCardsView& pager = panel.view().pager();
        // The first card comes in with the pop of the whole pager, so it has no older card to push
        // away.
        EXPECT_FALSE(pager.pushing()) << "the first card is not pushed";
        pager.nextButton().click();
        EXPECT_EQ(pager.title().text(), u"Two new wallpapers"_s);
        // With less motion the new title is there at once and no push begins, so the checks on its
        // course do not apply.
        if (still) {
            EXPECT_FALSE(pager.pushing());
            continue;
        }
        EXPECT_TRUE(pager.pushing());
        clock.advance(0.1);
        EXPECT_GT(pager.pushProgress(), 0.1);
        EXPECT_LT(pager.pushProgress(), 0.9);
        // Half way the card still shows whole: one leaves as the other comes.
        QImage drawn(panel.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        panel.render(&drawn);
        const QRect card = panel.view().body();
        for (const QPoint probe : {card.center(), QPoint(card.left() + 20, card.top() + 100)})
            EXPECT_EQ(drawn.pixelColor(probe).alpha(), 255) << probe.x() << "," << probe.y();
        // A press before it ends finishes it and pushes the next card from where it stands.
        pager.nextButton().click();
        // The title already names the newest card while it is still moving in, so texts can be
        // checked at any point of a push.
        EXPECT_EQ(pager.title().text(), u"New tree decorations"_s);
        EXPECT_TRUE(pager.pushing());
        clock.advance(2);
        EXPECT_FALSE(pager.pushing());
        EXPECT_DOUBLE_EQ(pager.pushProgress(), 1);
        EXPECT_EQ(pager.title().text(), u"New tree decorations"_s);
        // After two pushes title() must still give a label inside this panel, not one on a page
        // that has been taken out.
        EXPECT_EQ(pager.title().window(), &panel);
    }
}

// With a compositor the bubble and then the pager pop out of their corner; without one, where
// only the cut-out shows, they come and go at once, whole and opaque.
TEST_F(NewsPanelTest, TheBubbleAndThePagerPopOnlyWhereACompositorBlendsThem)
{
    for (const bool blended : {true, false}) {
        SCOPED_TRACE(blended ? "with a compositor" : "without a compositor");
        // Set before the panel is built, so the bubble's first appearance already follows it.
        compositor.set(blended);
        ChristmasNews panel(services(), mainScreen);
        panel.start();
        const BubblePop& pop = panel.view().pop();
        clock.advance(1.07);
        ASSERT_FALSE(panel.view().body().isEmpty()) << "the bubble is up";
        // Just past the bubble's start: a blended pop is under way, while the other kind has
        // already reached its end.
        EXPECT_EQ(pop.moving(), blended);
        if (!blended) {
            EXPECT_EQ(pop.scale(), 1);
            EXPECT_EQ(pop.opacity(), 1);
            // Without blending the bubble must not be painted through a graphics effect, not even
            // one that changes nothing.
            EXPECT_EQ(panel.view().question().parentWidget()->graphicsEffect(), nullptr) << "drawn as it is";
        }
        clock.advance(1);

        panel.view().yesButton().click();
        // One frame at 60 a second: enough for the pager to be up, too little for its pop to have
        // got far.
        clock.advance(1.0 / 60);
        EXPECT_FALSE(panel.view().body().isEmpty()) << "the pager is up";
        EXPECT_EQ(pop.moving(), blended) << "the pager pops out anew";
        if (blended)
            EXPECT_LT(pop.scale(), 0.6);
        else
            EXPECT_EQ(pop.scale(), 1);
        clock.advance(1);

        panel.view().pager().closeButton().click();
        // With a compositor the body is still there right after the click, because it has to pop
        // back in first; the second advanced below finishes that.
        EXPECT_EQ(panel.view().body().isEmpty(), !blended) << "gone at once only without a compositor";
        clock.advance(1);
        EXPECT_TRUE(panel.view().body().isEmpty());
    }
}

TEST_F(NewsPanelTest, TextsTakeTheRoundedFaceAtTheirSizesInPoints)
{
    ChristmasNews panel(services(), mainScreen);
    panel.start();
    clock.advance(2);
    struct Case {
        const char* what;
        // Held by reference, so the panel must outlive the cases, which it does as a local
        // declared before them.
        const QWidget& label;
        int size;
        QFont::Weight weight;
    };
    const ChristmasNewsView& view = panel.view();
    const NewsCardsView& pager = view.pager();
    for (const Case& c :
        {Case{"question", view.question(), 14, QFont::Bold}, Case{"yes", view.yesButton(), 12, QFont::Bold},
            Case{"no", view.noButton(), 12, QFont::Bold}, Case{"next", pager.nextButton(), 12, QFont::Bold},
            Case{"card title", pager.title(), 18, QFont::Bold}, Case{"card line", pager.line(), 13, QFont::Medium}}) {
        // QFontInfo reports the font really in use, whereas the label's font only says what was
        // asked for. A missing Comfortaa would show here as another family.
        const QFontInfo shown(c.label.font());
        EXPECT_EQ(shown.pixelSize(), c.size) << c.what;
        EXPECT_EQ(c.label.font().weight(), c.weight) << c.what;
        EXPECT_EQ(shown.family(), u"Comfortaa"_s) << c.what;
    }
}

TEST_F(NewsPanelTest, BothAnswersShowWholeInsideTheBubbleInEveryLanguage)
{
    const test::SavedMirrors saved;
    for (const Language language : {Language::en, Language::de, Language::ru, Language::fr, Language::pl}) {
        // Set before the panel is built, since the bubble's height depends on how long this
        // language's texts are.
        setCurrentLanguage(language);
        ChristmasNews panel(services(), mainScreen);
        panel.start();
        // The first advance brings the bubble up and the second lets its pop settle, so the sizes
        // are taken at rest.
        clock.advance(1.1);
        clock.advance(1);
        const QRect bubble = panel.view().body();
        EXPECT_GE(bubble.top(), 0) << "the bubble fits the panel";
        for (QAbstractButton* answer : {&panel.view().yesButton(), &panel.view().noButton()}) {
            // The button's place is relative to its parent, so it is mapped into the view, whose
            // coordinates body() uses.
            const QRect shown(answer->mapTo(&panel.view(), QPoint(0, 0)), answer->size());
            EXPECT_TRUE(bubble.contains(shown)) << answer->text().toStdString() << " sticks out of the bubble";
            EXPECT_GE(answer->width(), answer->sizeHint().width()) << answer->text().toStdString() << " is cut";
        }
        EXPECT_EQ(panel.geometry().bottomRight(), QPoint(1919, 1079)) << "on the screen's corner";
        // The panel is laid out a second time for the cards, so the fit is checked again at the
        // larger size.
        panel.view().yesButton().click();
        clock.advance(1);
        EXPECT_GE(panel.view().body().top(), 0) << "the first card fits the grown panel";
    }
}

// The two answers stand side by side, 8 points apart, in every language whose answers fit the
// bubble's row, English and German among them; only where they do not, even with their padding
// narrowed, does the no stand under the yes.
TEST_F(NewsPanelTest, TheAnswersStandInARowEightPointsApartWhereverTheyFit)
{
    // Counts the languages whose answers stand side by side; the check after the loop keeps that
    // branch from being silently skipped.
    int rows = 0;
    for (const Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        setCurrentLanguage(language);
        ChristmasNews panel(services(), mainScreen);
        panel.start();
        clock.advance(1.1);
        clock.advance(1);
        const QAbstractButton& yes = panel.view().yesButton();
        const QAbstractButton& no = panel.view().noButton();
        const QRect yesShown(yes.mapTo(&panel.view(), QPoint(0, 0)), yes.size());
        const QRect noShown(no.mapTo(&panel.view(), QPoint(0, 0)), no.size());
        const QRect bubble = panel.view().body();
        // The bubble is 240 wide with 14 kept free at each side, which leaves 212 for the two
        // answers.
        const int row = bubble.width() - 2 * 14;
        const int labels
            = yes.fontMetrics().horizontalAdvance(yes.text()) + no.fontMetrics().horizontalAdvance(no.text());
        EXPECT_TRUE(bubble.contains(yesShown.united(noShown)));
        // Even a narrowed button keeps 6 on each side of its label.
        EXPECT_GE(yes.width(), yes.fontMetrics().horizontalAdvance(yes.text()) + 12) << "the label whole";
        EXPECT_GE(no.width(), no.fontMetrics().horizontalAdvance(no.text()) + 12);
        // Each answer needs its label and two paddings of at least 6, with 8 between them. In a
        // row of 212 the labels may take 180 together; at 181 the no moves below the yes.
        if (labels + 4 * 6 + 8 <= row) {
            ++rows;
            EXPECT_EQ(noShown.top(), yesShown.top()) << "side by side";
            // QRect's right is the last column inside, so without the 1 the gap would come out as
            // 9.
            EXPECT_EQ(noShown.left() - (yesShown.right() + 1), 8);
        } else {
            EXPECT_GT(noShown.top(), yesShown.bottom()) << "one above the other";
        }
        // These two must stand in a row whatever the sum above says, so a longer translation shows
        // up here.
        if (language == Language::en || language == Language::de) {
            EXPECT_EQ(noShown.top(), yesShown.top());
        }
    }
    EXPECT_GE(rows, 10);
    // The current language is shared by the whole program, so the last one of the loop must not
    // stay set for later tests.
    setCurrentLanguage(Language::en);
}

TEST_F(NewsPanelTest, EveryCardShowsItsStageAndWholeTextsInEnglishGermanAndRussian)
{
    const test::SavedMirrors saved;
    for (const Language language : {Language::en, Language::de, Language::ru}) {
        setCurrentLanguage(language);
        ChristmasNews panel(services(), mainScreen);
        panel.start();
        clock.advance(2);
        panel.view().yesButton().click();
        clock.advance(1);
        NewsCardsView& pager = panel.view().pager();
        for (int card = 0; card < 4; ++card) {
            // The yes has already brought the first card, so only the later ones need a press.
            if (card > 0)
                pager.nextButton().click();
            clock.advance(2);
            // Layout requests are posted as events; they have to be delivered before sizes and
            // places are read.
            QCoreApplication::processEvents();
            const std::string where = rawValue(language).toStdString() + " card " + std::to_string(card + 1);
            EXPECT_GE(panel.view().body().top(), 0) << where << ": the card fits the panel";
            const QPoint title = pager.title().mapTo(&pager, QPoint(0, 0));
            EXPECT_GE(title.y(), NewsCardsView::stageHeight + 12) << where << ": the title covers the stage";
            // heightForWidth is the height the wrapped text needs at the label's present width;
            // more than the label has would cut off its last line.
            for (const QLabel* text : {&pager.title(), &pager.line()})
                EXPECT_LE(text->heightForWidth(text->width()), text->height())
                    << where << ": " << text->text().toStdString();
            const QPoint next = pager.nextButton().mapTo(&pager, QPoint(0, 0));
            // The bottom edge of the button has to stay within the card, however many lines the
            // text above it takes.
            EXPECT_LE(next.y() + pager.nextButton().height(), pager.height()) << where;
        }
    }
}

TEST_F(NewsPanelTest, ANoWritesTheFlagKeepsTheSizeAndWrapsTheRefusal)
{
    ChristmasNews panel(services(), mainScreen);
    panel.start();
    clock.advance(2);
    // Kept for the comparison after the no, because the height depends on the language's bubble
    // and is not a fixed number.
    const QSize asking = panel.geometry().size();
    panel.view().noButton().click();
    EXPECT_EQ(defaults.boolean(seenKey), true);
    EXPECT_EQ(panel.geometry().size(), asking);
    EXPECT_EQ(panel.view().question().text(), u"Fine. Coal for you."_s);
    EXPECT_TRUE(panel.view().question().wordWrap());
    // Asked relative to the panel, so the answer depends on the button being hidden and not on
    // whether the panel itself is on screen.
    EXPECT_FALSE(panel.view().yesButton().isVisibleTo(&panel));
    QSignalSpy closed(&panel, &ChristmasNews::closed);
    // The refusal has to run out first, as the walk out only starts after it.
    clock.advance(ChristmasNewsModel::refusalTime + 0.01);
    clock.advance(ChristmasNewsModel::walkOutTime + 0.01);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(panel.walker().goal(), SnowmanWalker::gone);
}

TEST_F(NewsPanelTest, ALastWhereToPlayCardAsksForThePointer)
{
    ChristmasNews panel(services([] { return cardsEndingWith(u"where-to-play"_s); }), mainScreen);
    panel.start();
    clock.advance(2);
    panel.view().yesButton().click();
    clock.advance(1);
    // Two presses reach the last of the three cards and the third leaves from it, which is when
    // the pointer is asked for.
    for (int press = 0; press < 3; ++press)
        panel.view().pager().nextButton().click();
    EXPECT_EQ(pointed, 1);
}

TEST_F(NewsPanelTest, TheOpenerWaitsForHeldAttentionAndOpensOneAtATime)
{
    AttentionQueue attention(clock);
    std::optional<QRect> screen;
    // The screen is captured by reference, so the test can change the opener's answer between two
    // calls of show.
    NewsOpener opener({services(), attention, [&screen] { return screen; }});
    opener.show(); // no screen: nothing, nothing remembered
    EXPECT_EQ(opener.current(), nullptr);
    // Without a screen the news must not count as seen, or it would not be offered once there is
    // one.
    EXPECT_FALSE(defaults.boolean(seenKey));

    screen = mainScreen;
    attention.holdFocus();
    // Held back, not dropped: the panel opens later without show being called again.
    opener.show();
    EXPECT_EQ(opener.current(), nullptr);
    clock.advance(10);
    EXPECT_EQ(opener.current(), nullptr);
    // Giving the focus back does not open the news at once; the queue waits out its delay, checked
    // a tenth of a second before and after.
    attention.releaseFocus();
    clock.advance(AttentionQueue::firstReleaseDelay - 0.1);
    EXPECT_EQ(opener.current(), nullptr);
    clock.advance(0.2);
    ChristmasNews* first = opener.current();
    ASSERT_NE(first, nullptr);
    opener.show(); // a second show does nothing
    // The same pointer shows that the open panel was kept and not replaced by a new one that
    // starts over.
    EXPECT_EQ(opener.current(), first);

    clock.advance(2);
    first->view().noButton().click();
    clock.advance(ChristmasNewsModel::refusalTime + 0.01);
    clock.advance(ChristmasNewsModel::walkOutTime + 0.01);
    // Once the snowman has walked out the opener holds no panel, so current() does not lead to a
    // closed one.
    EXPECT_EQ(opener.current(), nullptr);
}

// The news takes its turn in the corner, and a panel on screen when the game takes the attention
// waits out of sight, still unanswered, until the focus is given back.
TEST_F(NewsPanelTest, TheNewsWaitsForTheCornerAndStepsAsideWhileTheGameHoldsTheAttention)
{
    AttentionQueue attention(clock);
    NewsOpener opener({services(), attention, [] { return std::optional(mainScreen); }});
    auto question = std::make_unique<QObject>();
    // The corner is held in the name of an object, and destroying that object is what gives it up.
    attention.holdCorner(question.get());
    opener.show();
    EXPECT_EQ(opener.current(), nullptr) << "a question snowman is in the corner";
    question.reset();
    // No time has to go by for the turn to pass on; unlike a released focus, a freed corner brings
    // no delay.
    clock.advance(0);
    ChristmasNews* panel = opener.current();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(attention.cornerHeld()) << "the news holds the corner now";
    clock.advance(2);
    EXPECT_TRUE(panel->isVisible());

    attention.holdFocus();
    // Hidden at once and not at the next step of the clock, since the game is already using that
    // part of the screen.
    EXPECT_FALSE(panel->isVisible()) << "nothing of it over the game's strip";
    attention.releaseFocus();
    clock.advance(AttentionQueue::firstReleaseDelay + 0.1);
    // The very same panel comes back, so the question is still open and not asked anew from the
    // walk in.
    EXPECT_EQ(opener.current(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(defaults.boolean(seenKey)) << "still to be answered";
}

} // namespace
} // namespace nivola::news
