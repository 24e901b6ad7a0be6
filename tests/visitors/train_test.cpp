/*
 * Runs a real train through visits, calls and deliveries on a manual clock, and checks its timing,
 * its positions and the events it hands back. The fixture feeds one frame at a time and sorts the
 * events into lists with the time they came; stopping and pausing return events too and go through
 * the same path. Nothing runs before resume(), and a call is refused until a step has shown the
 * train a screen. The tests therefore start with a resume and a step, then wait for a phase and
 * measure from there.
 */
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "visitors/layer.h"
#include "visitors/train/train.h"
#include "visitors/visit_screens.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

Cargo treeCargo()
{
    // The fields are the note, the tree and the snowman, in that order; an empty one isn't aboard.
    return Cargo{std::nullopt, SentTree{TreeLook{}, 7}, std::nullopt};
}

Cargo snowmanCargo()
{
    return Cargo{std::nullopt, std::nullopt, SentSnowman{{30, 22, 15}, std::nullopt, std::nullopt, std::nullopt}};
}

class TrainTest : public ::testing::Test {
protected:
    // The mirrors are globals shared by the whole test program, so they are reset before and after
    // a test.
    TrainTest() { resetMirrors(); }
    ~TrainTest() override { resetMirrors(); }

    static void resetMirrors()
    {
        currentOftenVisits = false;
        currentVisitorsAway = VisitorSet{};
        currentAcrossScreens = true;
    }

    double now() const { return m_clock.now(); }
    // One frame later; visits start from the first of `screens`. Its events are noted.
    Train::Frame step(const std::vector<VisitScreen>& screens, const std::optional<Delivery>& delivery = std::nullopt)
    {
        m_clock.advance(frame);
        // A visit may start on the first screen alone, while the train is told about the whole
        // list so that it can tour or notice a lost screen. The check for an empty list is needed
        // because front() must not be called on one.
        const std::vector<VisitScreen> visit = screens.empty() ? screens : std::vector{screens.front()};
        Train::Frame stepped = train.step(visit, screens, delivery, now(), frame);
        // Noted before returning, with the clock already at this frame, so the times kept with the
        // events are those of the step that raised them.
        note(stepped.events);
        return stepped;
    }
    void note(const Train::Events& events)
    {
        happened.insert(happened.end(), events.begin(), events.end());
        for (const Train::Event& event : events) {
            if (std::holds_alternative<Train::Left>(event))
                ++lefts;
            if (const auto* delivered = std::get_if<Train::Delivered>(&event))
                deliveredIds.push_back(delivered->delivery.id);
            if (const auto* ready = std::get_if<Train::Ready>(&event))
                readies.emplace_back(ready->point, now());
            if (const auto* landed = std::get_if<Train::Landed>(&event))
                landings.emplace_back(landed->point, now());
            if (const auto* took = std::get_if<Train::Took>(&event))
                tookAt.emplace_back(took->point, now());
            if (const auto* tree = std::get_if<Train::TreePlaced>(&event))
                trees.push_back(tree->place.x);
            if (const auto* snowman = std::get_if<Train::SnowmanPlaced>(&event))
                snowmen.push_back(snowman->place.x);
            // Text and sender are joined by a bar so that one comparison checks both.
            if (const auto* dropped = std::get_if<Train::NoteDropped>(&event))
                notes.emplace_back(dropped->note + u'|' + dropped->from, dropped->point);
        }
    }
    // Stopping a called run raises a Left event, which would be missed if the returned events were
    // dropped here.
    void stop() { note(train.stop()); }
    void pause() { note(train.pause(now())); }
    // Frames until `done` holds or a run ends; false when it never held.
    template <typename Done>
    bool stepUntil(const std::vector<VisitScreen>& screens, Done done, double seconds = 120,
        const std::optional<Delivery>& delivery = std::nullopt)
    {
        // The default of 120 s is 7200 frames. A predicate that is never true turns this into a
        // plain way to let a fixed time pass.
        for (int frames = 0; frames < int(seconds * 60); ++frames) {
            last = step(screens, delivery);
            if (done())
                return true;
        }
        return false;
    }
    bool phaseIs(Train::Phase phase) const { return train.run() && train.run()->phase == phase; }
    // The train drives right, so its rear is one length behind the front. This reads the run and
    // must not be called without one.
    double rear() const { return train.run()->front - train.layout().length; }

    // Built from the top down: the train at the end is made from the defaults, clock, events and
    // random source above it.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    test::FixedRandom m_random;
    Train train{{m_defaults, m_clock, m_events, m_random}, TrainLook::lumo};
    Train::Frame last;

    Train::Events happened; // every event, in order
    int lefts = 0;
    std::vector<qint64> deliveredIds; // each run a good moment to ask for a review
    std::vector<std::pair<QPointF, double>> readies, landings, tookAt;
    std::vector<double> trees, snowmen;
    std::vector<std::pair<QString, QPointF>> notes;
};

TEST_F(TrainTest, ACalledTrainStopsShortOfTheRightEdge)
{
    struct Case {
        QRectF screen;
        double stopAt = 0;
    };
    // The train stops 4 % of the width short of the edge, but at least 24 pt: 1440 - 57.6 =
    // 1382.4, while on a 500 pt screen 4 % would be just 20, so it stops at 476.
    for (const Case& c : {Case{{0, 0, 1440, 900}, 1382.4}, Case{{0, 0, 500, 400}, 476}}) {
        SCOPED_TRACE(c.screen.width());
        train.resume(now());
        // A summons needs a shown screen from an earlier step, so one frame has to pass first.
        step({shown(c.screen)});
        ASSERT_EQ(train.summon(now()), Train::Summons::coming);
        // The run exists as soon as the summons is answered, before another frame, and starts just
        // off the left edge.
        EXPECT_EQ(train.run()->front, -Train::entry);
        ASSERT_TRUE(stepUntil({shown(c.screen)}, [&] { return phaseIs(Train::Phase::stopped); }));
        EXPECT_NEAR(train.run()->front, c.stopAt, 1e-9);
        EXPECT_EQ(train.run()->speed, 0);
        // Ends the waiting run; the next case would otherwise find the train busy.
        stop();
    }
    EXPECT_EQ(m_events.names().count(u"train called"_s), 2);
}

TEST_F(TrainTest, ASummonIsAnsweredByWhetherTheTrainRunsAndIsFree)
{
    EXPECT_EQ(train.summon(now()), Train::Summons::noSnow) << "before the first resume";
    train.resume(now());
    EXPECT_EQ(train.summon(now()), Train::Summons::noSnow) << "no screen seen yet";
    // The screen is there but not shown, which counts as no screen for a summons.
    step({VisitScreen{{main, main}, false, std::nullopt}});
    EXPECT_EQ(train.summon(now()), Train::Summons::noSnow) << "no shown screen";

    // Busy through every kind of run.
    train.sendVisit();
    step({shown(main)});
    ASSERT_TRUE(train.run() && train.run()->visit);
    EXPECT_EQ(train.summon(now()), Train::Summons::busy) << "a visit";
    stop();
    train.resume(now());
    // Deliveries are held back for a while after a resume, so the clock is moved to the time they
    // are let in.
    m_clock.advance(train.deliveryAt() - now());
    step({shown(main)}, Delivery{1, u"Ann"_s, treeCargo()});
    ASSERT_TRUE(train.run() && train.run()->delivery);
    EXPECT_EQ(train.summon(now()), Train::Summons::busy) << "a delivery";
    stop();
    train.resume(now());
    step({shown(main)});
    EXPECT_EQ(train.summon(now()), Train::Summons::coming);
    // Called twice with no frame between: the first call has already taken the train.
    EXPECT_EQ(train.summon(now()), Train::Summons::busy) << "a called run";

    stop();
    // The visit and the delivery were stopped as well, but neither raises a Left event; that
    // belongs to called runs.
    EXPECT_EQ(lefts, 1) << "a stopped called run leaves once";
    EXPECT_EQ(train.summon(now()), Train::Summons::noSnow) << "after a stop";
}

TEST_F(TrainTest, DeliveriesWaitAfterAResumeAndBetweenRuns)
{
    const Delivery letter{5, u"Ann"_s, Cargo{u"Merry!"_s, std::nullopt, std::nullopt}};
    train.resume(now());
    const double resumed = now();
    // The fixed random source gives the middle of the range, 30 s of 20 to 40; further down it
    // gives 90 s of 60 to 120.
    EXPECT_DOUBLE_EQ(train.deliveryAt() - resumed, 30) << "20 to 40 s after a resume";
    ASSERT_TRUE(stepUntil(
        {shown(main)}, [&] { return train.run().has_value(); }, 60, letter));
    // The offer was there from the first frame, so the run starting at about 30 s shows that the
    // train held it back.
    EXPECT_NEAR(now() - resumed, 30, 2 * frame);
    EXPECT_EQ(m_events.events.back().name, u"train arrived"_s);
    EXPECT_EQ(
        m_events.events.back().properties, (QVariantMap{{u"tree"_s, false}, {u"snowman"_s, false}, {u"note"_s, true}}));

    // A letter only: it never stops, and the roof elf drops it as the front passes the stop.
    std::vector<Train::Phase> phases;
    bool noteUpBefore = false;
    ASSERT_TRUE(stepUntil(
        {shown(main)},
        [&] {
            if (train.run()) {
                phases.push_back(train.run()->phase);
                EXPECT_EQ(train.run()->speed, Train::fullSpeed);
                // The toss is noted inside the step, before this runs, so the flag keeps the state
                // of the last frame before the letter left the elf's hand.
                if (notes.empty())
                    noteUpBefore = last.run->noteUp;
            }
            return !train.run();
        },
        60, letter));
    // Any other phase would mean the train slowed or stopped for a mere letter.
    EXPECT_TRUE(std::all_of(phases.begin(), phases.end(), [](Train::Phase p) { return p == Train::Phase::passing; }));
    EXPECT_TRUE(noteUpBefore) << "held up before the toss";
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].first, u"Merry!|Ann"_s);
    const double stopAt = 1920 - 0.04 * 1920;
    const double centreAtToss = notes[0].second.x() - train.layout().roofElfX;
    // The toss point is above the roof elf. Taking off the elf's offset gives the train's middle,
    // and half a length more gives its front, which may be up to one frame's drive past the stop
    // at 1843.2.
    EXPECT_NEAR(centreAtToss + train.layout().length / 2, stopAt, Train::fullSpeed * frame + 1e-9);
    EXPECT_EQ(notes[0].second.y(), train.layout().roofHeight);
    EXPECT_EQ(deliveredIds, std::vector<qint64>{5});
    EXPECT_DOUBLE_EQ(train.deliveryAt() - now(), 90) << "60 to 120 s after the run left";

    // A delivery offered before then waits, and no visit starts meanwhile.
    train.sendVisit();
    // The waiting delivery keeps the visit from starting, but the request isn't lost: it is still
    // marked as sent afterwards.
    step({shown(main)}, letter);
    EXPECT_FALSE(train.run());
    EXPECT_TRUE(train.visitSent());
}

TEST_F(TrainTest, AVisitToursSideBySideScreensHandingOverAtTheEdge)
{
    train.resume(now());
    train.sendVisit();
    const std::vector<VisitScreen> screens{shown(main), shown(right)};
    step(screens);
    ASSERT_TRUE(train.run());
    EXPECT_TRUE(train.touring());
    EXPECT_EQ(train.run()->screen, main);
    EXPECT_EQ(m_events.events.back().name, u"train visit"_s);
    EXPECT_EQ(m_events.events.back().properties, (QVariantMap{{u"how"_s, u"sent"_s}, {u"screens"_s, 2}}));

    ASSERT_TRUE(stepUntil(screens, [&] { return last.swapped; }));
    // The hand-over comes in the first frame whose front is within the hand-over distance of the
    // shared edge, so it can overshoot by less than one frame's drive.
    EXPECT_GE(train.leaving()->front, 1920 - Train::handOver);
    EXPECT_LT(train.leaving()->front, 1920 - Train::handOver + Train::fullSpeed * frame);
    EXPECT_EQ(train.run()->screen, right);
    EXPECT_EQ(train.run()->front, train.leaving()->front) << "the same train on both screens";
    ASSERT_TRUE(last.run && last.trail) << "both panels show the crossing";
    EXPECT_EQ(last.run->screen, right);
    EXPECT_EQ(last.trail->screen, main);
    // Both poses use the same global middle, so the two panels draw one train and not two that
    // drift apart.
    EXPECT_EQ(last.run->centre, last.trail->centre);

    // The trail goes once the train is past the old screen's exit; the run ends past the last.
    ASSERT_TRUE(stepUntil(screens, [&] { return !train.leaving(); }));
    EXPECT_FALSE(last.trail);
    ASSERT_TRUE(stepUntil(screens, [&] { return !train.run(); }));
    EXPECT_FALSE(train.touring());
    // Finishing a sent visit replans the natural ones, two hours from the end of the tour.
    EXPECT_DOUBLE_EQ(train.visits().nextAt - now(), 7200) << "the next natural visit after a sent one";
}

TEST_F(TrainTest, AVisitReentersAScreenThatDoesNotAdjoin)
{
    train.resume(now());
    train.sendVisit();
    const std::vector<VisitScreen> screens{shown(main), shown(above)};
    step(screens);
    ASSERT_TRUE(train.touring());
    // Main is the screen the fixture offers for a visit, yet a tour runs through the rows from the
    // top and so begins above it.
    EXPECT_EQ(train.run()->screen, above) << "the higher row first";
    ASSERT_TRUE(stepUntil(screens, [&] { return train.run() && train.run()->screen == main; }));
    EXPECT_EQ(train.run()->front, -Train::entry) << "it enters again from the left";
    // Two trains in sight would be wrong here: the screens share no side edge, so the train leaves
    // the one fully and enters the other anew.
    EXPECT_FALSE(train.leaving()) << "no hand-over between rows";
    EXPECT_EQ(m_events.events.back().properties.value(u"screens"_s), 2);

    // Across screens off: the visit screen alone.
    currentAcrossScreens = false;
    // The setting is changed while the tour is on its last screen; the run under way is finished
    // first and the next visit is the one to stay on a single screen.
    ASSERT_TRUE(stepUntil(screens, [&] { return !train.run(); }));
    train.sendVisit();
    step(screens);
    EXPECT_FALSE(train.touring());
    EXPECT_EQ(train.run()->screen, main);
    EXPECT_EQ(m_events.events.back().properties.value(u"screens"_s), 1);
}

TEST_F(TrainTest, APauseDropsAVisitAndKeepsTheOtherSchedules)
{
    struct Case {
        const char* what = "";
        bool often = false;
        // In seconds. A positive value is the wait a dropped visit gets from the pause: 7200, or
        // 1200 with often visits on.
        double visitWait = -1; // negative: the schedule moves only by the pause
    };
    for (const Case& c : {Case{"visit", false, 7200}, Case{"often visit", true, 1200}, Case{"called", false, -1},
             Case{"delivery", false, -1}}) {
        SCOPED_TRACE(c.what);
        currentOftenVisits = c.often;
        train.resume(now());
        step({shown(main)});
        const std::string what = c.what;
        if (what == "called") {
            train.summon(now());
        } else if (what == "delivery") {
            m_clock.advance(train.deliveryAt() - now());
            step({shown(main)}, Delivery{2, u"Bo"_s, treeCargo()});
        } else {
            train.sendVisit();
            step({shown(main)});
        }
        ASSERT_TRUE(train.run());
        const double visitAt = train.visits().nextAt;
        // Both schedules are read before the pause, to tell a replanned time from one that was
        // kept.
        const double deliveryAt = train.deliveryAt();
        const int leftBefore = lefts;
        pause();
        EXPECT_FALSE(train.run());
        EXPECT_EQ(train.deliveryAt(), deliveryAt) << "deliveries keep their time";
        // Whoever called the train has to hear that it left, so a paused called run raises one
        // Left event and the others none.
        EXPECT_EQ(lefts - leftBefore, what == "called" ? 1 : 0);
        if (c.visitWait > 0) {
            EXPECT_DOUBLE_EQ(train.visits().nextAt - now(), c.visitWait);
        } else {
            EXPECT_EQ(train.visits().nextAt, visitAt);
        }
        m_clock.advance(100);
        train.resume(now());
        // Resuming shifts the kept times by the 100 s spent paused, so the remaining wait is
        // unchanged.
        EXPECT_EQ(train.deliveryAt(), deliveryAt + 100) << "moved by the paused span";
        if (c.visitWait < 0) {
            EXPECT_EQ(train.visits().nextAt, visitAt + 100);
        }
        stop();
    }
    // The ids are collected over the whole test, so the delivery cut off by the pause must not
    // have slipped in either.
    EXPECT_TRUE(deliveredIds.empty()) << "a stopped delivery is not reported";
}

TEST_F(TrainTest, ACalledTrainFetchesWhatStandsBehindIt)
{
    train.resume(now());
    step({shown(main)});
    train.summon(now());
    ASSERT_TRUE(stepUntil({shown(main)}, [&] { return phaseIs(Train::Phase::waiting); }));
    const double waitingFrom = now();
    // The phase time is the moment the train began to wait, which is this very frame.
    EXPECT_NEAR(train.run()->phaseAt - waitingFrom, 0, 1e-9);
    ASSERT_TRUE(last.run && last.run->carrier);
    EXPECT_EQ(last.run->carrier->x, -44) << "it waits 44 pt behind the rear";
    EXPECT_TRUE(last.run->carrier->turned);
    // The predicate never holds, so this just lets ten seconds go by; the result is of no
    // interest.
    stepUntil(
        {shown(main)}, [] { return false; }, 10);
    ASSERT_EQ(readies.size(), 1u) << "ready once however long it waits";
    EXPECT_EQ(readies[0].first, QPointF(rear() - 44, 0));
    // Nothing has been picked up yet, so there is no point for a load to follow.
    EXPECT_FALSE(train.carryPoint());

    const double fetchX = rear() - 300;
    const double started = now();
    train.fetch(treeCargo(), fetchX, now());
    // The first fetch ended the waiting phase. If this one got through, the cargo and the pick-up
    // place checked below would be different.
    train.fetch(snowmanCargo(), 0, now()); // ignored: no longer waiting
    ASSERT_TRUE(stepUntil({shown(main)}, [&] { return !tookAt.empty(); }));
    // The elf walks from 44 to 300 pt behind the rear: 256 pt at 130 pt a second is about 1.97 s.
    EXPECT_NEAR(tookAt[0].second - started, 256.0 / 130, 2 * frame);
    EXPECT_EQ(tookAt[0].first, QPointF(fetchX, 4)) << "picked up where it lies";
    EXPECT_EQ(train.carryPoint(), QPointF(fetchX, 4)) << "where the thing lies";
    ASSERT_TRUE(stepUntil({shown(main)}, [&] { return !landings.empty(); }));
    EXPECT_NEAR(landings[0].second - started, 5.59, 0.02);
    // The wagon's loading place is 56 pt ahead of the rear and 44 pt up. The train is still
    // standing, so the point can be worked out from its present rear.
    EXPECT_EQ(landings[0].first, QPointF(rear() + 56, 44));
    ASSERT_TRUE(stepUntil({shown(main)}, [&] { return phaseIs(Train::Phase::leaving); }));
    EXPECT_NEAR(now() - landings[0].second, 0.5, 2 * frame);
    EXPECT_EQ(m_events.names().back(), u"train loaded"_s);
    EXPECT_EQ(train.run()->cargo, treeCargo());
    step({shown(main)});
    ASSERT_TRUE(train.carryPoint());
    // Once the train leaves, the carry point moves along with the rear, so whatever draws the load
    // stays with the wagon.
    EXPECT_NEAR(train.carryPoint()->x(), rear() + 56, 1e-9) << "on the wagon";
    ASSERT_TRUE(stepUntil({shown(main)}, [&] { return !train.run(); }));
    const Train::Events expected{
        Train::Ready{readies[0].first, main},
        Train::Took{{fetchX, 4}},
        Train::Landed{landings[0].first, main},
        Train::Left{},
    };
    // Comparing the full list catches a repeated Ready, an event out of order or one that the
    // ignored fetch might have raised.
    EXPECT_EQ(happened, expected) << "each once, in this order";
    EXPECT_FALSE(train.carryPoint());
}

TEST_F(TrainTest, BoardingAndCancellingFollowTheirTimelines)
{
    struct Case {
        const char* what = "";
        std::optional<Cargo> cargo; // none: cancelled
        double landedAt = -1; // negative: nothing lands
        double leavesAt = 0;
        QString event;
    };
    // Times are seconds from the order. A tree lands after 0.55 s and the train leaves at 1.7;
    // with nothing to set down, it leaves at 0.9 whether cancelled or given just a note.
    const Case cases[] = {
        {"tree", treeCargo(), 0.55, 1.7, u"train loaded"_s},
        {"cancel", std::nullopt, -1, 0.9, u"train sent away empty"_s},
        {"note only", Cargo{u"hi"_s, std::nullopt, std::nullopt}, -1, 0.9, u"train loaded"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Landings pile up over the whole test, and the check below expects one for this case
        // alone.
        landings.clear();
        train.resume(now());
        step({shown(main)});
        train.summon(now());
        ASSERT_TRUE(stepUntil({shown(main)}, [&] { return phaseIs(Train::Phase::waiting); }));
        const double started = now();
        if (c.cargo)
            train.board(*c.cargo, now());
        else
            train.cancelSend(now());
        double jumpFrom = -1;
        double jumpTo = -1;
        ASSERT_TRUE(stepUntil({shown(main)}, [&] {
            // Keeps the first and the last frame in which the elf is in the air. The jump runs
            // from about 0.9 to 1.5 s, after the tree has landed and before the train leaves.
            if (last.run && last.run->carrier && last.run->carrier->jumping) {
                if (jumpFrom < 0)
                    jumpFrom = now() - started;
                jumpTo = now() - started;
            }
            return phaseIs(Train::Phase::leaving);
        }));
        EXPECT_NEAR(now() - started, c.leavesAt, 2 * frame);
        EXPECT_EQ(m_events.names().back(), c.event);
        if (c.landedAt > 0) {
            ASSERT_EQ(landings.size(), 1u);
            EXPECT_NEAR(landings[0].second - started, c.landedAt, 2 * frame);
            EXPECT_NEAR(jumpFrom, 0.9, 2 * frame);
            EXPECT_NEAR(jumpTo, 1.5, 2 * frame);
        } else {
            // A note has no weight to set down, so neither it nor a cancelled call may report a
            // landing.
            EXPECT_TRUE(landings.empty());
        }
        stop();
    }
}

TEST_F(TrainTest, ADeliveryPutsTheTreeAndTheSnowmanDownBehindTheTrain)
{
    Cargo both = treeCargo();
    both.snowman = snowmanCargo().snowman;
    both.note = u"For you"_s;
    const Delivery delivery{9, u"Cy"_s, both};
    train.resume(now());
    m_clock.advance(train.deliveryAt() - now());
    ASSERT_TRUE(stepUntil(
        {shown(main)}, [&] { return phaseIs(Train::Phase::stopped); }, 60, delivery));
    // The cargo stays pending while the train stands with it, so it can still be asked for before
    // anything has been put down.
    EXPECT_EQ(train.pendingDelivery(), both);
    const double stopped = now();
    const double back = rear();
    bool followedHands = false;
    ASSERT_TRUE(stepUntil(
        {shown(main)},
        [&] {
            const double r = now() - stopped;
            // Looks strictly inside the lifting span, so a frame more or less at either end
            // doesn't matter.
            if (r > 1.2 && r < 2.2 && last.run && last.run->carrier) {
                EXPECT_TRUE(last.run->carrier->lifting);
                // While the elf carries the load, the point follows its hands: its x from the
                // rear, at a height of 46.
                EXPECT_EQ(train.carryPoint(), QPointF(back + last.run->carrier->x, 46)) << r;
                followedHands = true;
            }
            return !trees.empty();
        },
        10, delivery));
    // Without this the checks above could pass by never running, had no frame fallen into the
    // span.
    EXPECT_TRUE(followedHands);
    EXPECT_NEAR(now() - stopped, 2.3, 2 * frame);
    // The tree goes 96 pt behind the rear and the snowman 70 pt further back, so the two don't
    // stand on the same spot.
    EXPECT_EQ(trees, std::vector<double>{back - 96});
    EXPECT_EQ(snowmen, std::vector<double>{back - 166});
    EXPECT_FALSE(train.carryPoint()) << "put down";
    // The cargo is cleared when it is put down, well before the Delivered event at the end of the
    // run.
    EXPECT_FALSE(train.pendingDelivery());
    ASSERT_EQ(notes.size(), 1u) << "the letter went at a quarter second";
    ASSERT_TRUE(stepUntil(
        {shown(main)}, [&] { return phaseIs(Train::Phase::leaving); }, 10, delivery));
    // The same delivery is still being offered in these steps; the train has to go on with its run
    // and not begin it again.
    EXPECT_NEAR(now() - stopped, 4.7, 2 * frame);
    ASSERT_TRUE(stepUntil(
        {shown(main)}, [&] { return !train.run(); }, 60, delivery));
    EXPECT_EQ(deliveredIds, std::vector<qint64>{9});
    const Train::Events expected{
        Train::NoteDropped{9, u"For you"_s, u"Cy"_s, notes[0].second},
        Train::TreePlaced{9, *both.tree, {main, back - 96}},
        Train::SnowmanPlaced{9, *both.snowman, {main, back - 166}},
        Train::Delivered{delivery},
    };
    // There is no Left event in the list, since nobody called this train.
    EXPECT_EQ(happened, expected) << "the letter first, the tree before the snowman, and nothing more";
}

TEST_F(TrainTest, ALostScreenEndsTheRunAndAHiddenOneFadesIt)
{
    train.resume(now());
    step({shown(main)});
    train.summon(now());
    last = step({VisitScreen{{main, main}, false, std::nullopt}});
    ASSERT_TRUE(last.run);
    // A hidden screen doesn't end the run; the train drives on unseen and can show again when the
    // screen does.
    EXPECT_EQ(last.run->alpha, 0) << "not shown: the panel goes transparent";
    last = step({shown(right)});
    // Main is gone from the list altogether, which does end the run. As it was a called one, it
    // also raises its Left event.
    EXPECT_FALSE(train.run());
    EXPECT_EQ(lefts, 1);
    EXPECT_FALSE(last.run);

    // The obstacle the others keep clear of.
    train.sendVisit();
    step({shown(main)});
    const std::optional<Obstacle> obstacle = train.obstacle();
    ASSERT_TRUE(obstacle);
    EXPECT_EQ(obstacle->maxX, train.run()->front);
    // The space kept clear is the train's own 580 pt, from the front back to the rear, without the
    // room for its smoke.
    EXPECT_EQ(obstacle->minX, train.run()->front - 580);
    EXPECT_EQ(obstacle->top, 110);
    EXPECT_EQ(obstacle->screen, main);
}

} // namespace
} // namespace nivola::visitors
