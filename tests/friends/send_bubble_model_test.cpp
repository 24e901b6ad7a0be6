/*
 * Drives the model behind the bubble in which a note, a snowman or a tree is sent to a friend. The
 * model moves through steps: the name if it is asked for, the note, the list of friends if none is
 * chosen, the thing to send, then sending and done or failed. It reaches the outside through
 * hooks, which here are coroutines that pause for a second of the manual clock. A test can
 * therefore look at the model while a call is under way, then advance the clock to let it finish.
 */
#include "friends/layer.h"
#include "friends/send_bubble_model.h"
#include "friends_fixtures.h"
#include "support/layer.h"

#include "network/network_fixtures.h"
#include "network/server_api.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"

#include "clock_pause.h"

#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using Kind = SendBubbleModel::Step::Kind;

const Outbox::Snowman snowman{7, {{20, 14}, std::nullopt, std::nullopt, std::nullopt}, 300};
const Outbox::Tree tree{3, {TreeLook{}, 42}, 500};

using Pause = test::ClockPause;

// A bubble's model whose hooks take a second of the test's clock each and fail when told to.
class SendBubbleModelTest : public ::testing::Test {
protected:
    // Replaces the model of an earlier call, so a reference from that call must not be used
    // afterwards. The hooks are set anew each time, while sends, names and the defaults carry over
    // between models in one test.
    SendBubbleModel& open(const std::optional<Friend>& chosen = std::nullopt, bool askName = false,
        std::vector<Friend> destinations = {ana})
    {
        m_model = std::make_unique<SendBubbleModel>(
            SendBubbleModel::Services{fixture.defaults, fixture.events}, std::move(destinations), chosen, askName);
        m_model->hooks.send = [this](Friend to, Cargo cargo) -> QCoro::Task<> {
            // Recorded before the pause, so a test can see the call while the step is still
            // sending.
            sends.push_back({to, cargo});
            co_await Pause{clock, 1};
            // Read when the second is over, so failing must keep its value until the clock has
            // been advanced.
            if (failing)
                throw ServerAPI::Failure(u"The server said no."_s);
        };
        m_model->hooks.saveName = [this](QString name) -> QCoro::Task<> {
            names.push_back(name);
            co_await Pause{clock, 1};
            if (failing)
                throw ServerAPI::Failure(u"Name taken."_s);
        };
        m_model->hooks.cancel = [this] { ++cancels; };
        return *m_model;
    }

    struct Sent {
        Friend to;
        Cargo cargo;
    };

    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    std::unique_ptr<SendBubbleModel> m_model;
    std::vector<Sent> sends;
    QStringList names;
    int cancels = 0;
    bool failing = false;
};

TEST_F(SendBubbleModelTest, TheNameIsSavedTrimmedAndCutOnlyWhenThereIsOne)
{
    SendBubbleModel& model = open(ana, true);
    EXPECT_EQ(model.step().kind, Kind::name);

    // Nothing but space counts as no name: the save hook is not called and the step stays.
    model.setName(u" \n\t "_s);
    model.submitName();
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(model.step().kind, Kind::name);

    // Surrounding space goes before the cut to 30 graphemes; inner space stays; an accent
    // written as two code points counts once.
    const QString accented = u"e\u0301"_s;
    model.setName(u"  Ana Maria "_s + accented.repeated(30));
    failing = true;
    model.submitName();
    EXPECT_TRUE(model.savingName());
    model.submitName(); // a second save waits for the first
    ASSERT_EQ(names.size(), 1);
    // Without the outer space "Ana Maria " takes 10 graphemes, inner space included, which leaves
    // 20 of the 30 accented letters.
    EXPECT_EQ(names[0], u"Ana Maria "_s + accented.repeated(20));
    clock.advance(1);
    // A refused save stays on the name step with the words of the failure, and savingName is off
    // again so that the next try can start.
    EXPECT_EQ(model.step().kind, Kind::name);
    EXPECT_EQ(model.nameError(), u"Name taken."_s);
    EXPECT_FALSE(model.savingName());

    failing = false;
    model.submitName();
    EXPECT_EQ(model.nameError(), std::nullopt); // cleared as the next save starts
    clock.advance(1);
    EXPECT_EQ(model.step().kind, Kind::note);
    EXPECT_FALSE(model.savingName());

    // Without a hook the name counts as saved at once.
    SendBubbleModel& bare = open(ana, true);
    bare.hooks.saveName = nullptr;
    bare.setName(u"Zoe"_s);
    bare.submitName();
    EXPECT_EQ(bare.step().kind, Kind::note);
}

TEST_F(SendBubbleModelTest, TheNoteIsTrimmedAndCut)
{
    SendBubbleModel& model = open();
    EXPECT_EQ(model.step().kind, Kind::note);
    struct Case {
        QString typed;
        std::optional<QString> sent;
    };
    const QString flake = u"\u2744\uFE0F"_s; // one grapheme, two code points
    // A note that is empty after trimming becomes nullopt, not an empty text. Line breaks inside
    // it stay. The limit of 300 counts graphemes, so 301 snowflakes of two code points lose just
    // one.
    for (const Case& c : {Case{u""_s, std::nullopt}, Case{u"  \n "_s, std::nullopt},
             Case{u" Merry\nChristmas! "_s, u"Merry\nChristmas!"_s}, Case{u"a"_s.repeated(400), u"a"_s.repeated(300)},
             Case{flake.repeated(301), flake.repeated(300)}}) {
        model.setNote(c.typed);
        EXPECT_EQ(model.trimmedNote(), c.sent) << c.typed.left(20).toStdString();
    }
}

TEST_F(SendBubbleModelTest, StepsFromTheNoteToTheThingToSend)
{
    // No destination yet: the list first, then a row chosen asks for the thing.
    SendBubbleModel& model = open();
    // With no destination the model cannot go on to the thing to send, so proceed() is needed
    // again once one is set.
    model.noteDone();
    EXPECT_EQ(model.step().kind, Kind::who);
    model.setDestination(ana);
    model.proceed();
    EXPECT_EQ(model.step().kind, Kind::cargo);

    // A destination chosen from the menu skips the list; a thing picked on its card that still
    // stands skips the request and goes at once.
    SendBubbleModel& picked = open(ana);
    // The pick is looked up among the things standing when the note is done, so the snowmen have
    // to be set before noteDone().
    picked.setSnowmen({snowman});
    picked.setPicked(SendBubbleModel::Picked{SendBubbleModel::Picked::Kind::snowman, snowman.id});
    picked.setNote(u"Hi"_s);
    picked.noteDone();
    EXPECT_EQ(picked.step().kind, Kind::sending);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].to, ana);
    EXPECT_EQ(sends[0].cargo, (Cargo{u"Hi"_s, std::nullopt, snowman.sent}));

    // A picked thing that has melted meanwhile: the bubble asks for another.
    SendBubbleModel& gone = open(ana);
    gone.setTrees({tree});
    // The id is that of a standing tree but the kind says snowman. The pick must not match on the
    // id alone, or the tree would be sent by mistake.
    gone.setPicked(SendBubbleModel::Picked{SendBubbleModel::Picked::Kind::snowman, tree.id});
    gone.noteDone();
    EXPECT_EQ(gone.step().kind, Kind::cargo);
    gone.setPicked(SendBubbleModel::Picked{SendBubbleModel::Picked::Kind::tree, tree.id});
    gone.proceed();
    EXPECT_EQ(gone.step().kind, Kind::sending);
    EXPECT_EQ(sends.back().cargo, (Cargo{std::nullopt, tree.sent, std::nullopt}));
    clock.advance(1); // the pretend calls end
}

TEST_F(SendBubbleModelTest, SendingNeedsADestinationAndSomethingToCarry)
{
    SendBubbleModel& model = open();
    model.setNote(u"Hi"_s);
    // Without a destination the call sends nothing and turns to the list of friends.
    model.send(std::nullopt, snowman);
    EXPECT_EQ(model.step().kind, Kind::who);

    model.setDestination(ana);
    model.proceed();
    // A blank note is nothing to carry, so with no tree or snowman either the model goes on asking
    // for the thing.
    model.setNote(u"   "_s);
    model.send(std::nullopt, std::nullopt);
    EXPECT_EQ(model.step().kind, Kind::cargo);
    EXPECT_TRUE(sends.empty());

    // Without a send hook the train counts as loaded at once.
    model.hooks.send = nullptr;
    model.send(tree, std::nullopt);
    EXPECT_EQ(model.step().kind, Kind::done);
}

TEST_F(SendBubbleModelTest, TheFirstThreeSendsExplainHowTrainsTravel)
{
    struct Case {
        std::optional<qint64> stored;
        bool explains = false;
        qint64 after = 0;
    };
    // The stored number counts the sends explained so far, with absent meaning none. Below 3 the
    // model explains and adds one: from 2 it goes to 3. From 3 on it stays silent and leaves the
    // number alone, even a 7.
    for (const Case& c :
        {Case{std::nullopt, true, 1}, Case{1, true, 2}, Case{2, true, 3}, Case{3, false, 3}, Case{7, false, 7}}) {
        // -1 stands in the trace for the case with nothing stored.
        SCOPED_TRACE(c.stored.value_or(-1));
        if (c.stored)
            fixture.defaults.setInteger(u"trainsExplained"_s, *c.stored);
        else
            fixture.defaults.remove(u"trainsExplained"_s);
        SendBubbleModel& model = open(ana);
        model.setNote(u"Hi"_s);
        // A note alone is enough to send.
        model.send(std::nullopt, std::nullopt);
        clock.advance(1);
        EXPECT_EQ(model.step().kind, Kind::done);
        EXPECT_EQ(model.explains(), c.explains);
        EXPECT_EQ(fixture.defaults.integer(u"trainsExplained"_s), c.after);
    }
}

TEST_F(SendBubbleModelTest, AFailedSendShowsWhyAndTryAgainAsksForTheThingAgain)
{
    SendBubbleModel& model = open(ana);
    model.setNote(u"Hi"_s);
    model.noteDone();
    failing = true;
    model.send(std::nullopt, std::nullopt);
    clock.advance(1);
    EXPECT_EQ(model.step(), (SendBubbleModel::Step{Kind::failed, u"The server said no."_s}));
    // The report says which kinds of thing the train carried, as true or false, next to where it
    // failed.
    const auto reported = fixture.events.events().back();
    EXPECT_EQ(reported.name, u"error"_s);
    EXPECT_EQ(reported.properties[u"where"_s], u"train send"_s);
    EXPECT_EQ(reported.properties[u"note"_s], true);
    EXPECT_EQ(reported.properties[u"tree"_s], false);
    EXPECT_EQ(reported.properties[u"snowman"_s], false);
    // A send that failed does not use up one of the three explanations.
    EXPECT_FALSE(fixture.defaults.integer(u"trainsExplained"_s).has_value());

    model.proceed(); // "Try again"
    EXPECT_EQ(model.step().kind, Kind::cargo);
}

TEST_F(SendBubbleModelTest, ASendFinishingAfterTheModelWentIsDropped)
{
    SendBubbleModel& model = open(ana);
    model.setNote(u"Hi"_s);
    model.send(std::nullopt, std::nullopt);
    // The hook is still paused, so the clock wakes a call whose model has been destroyed. Nothing
    // may be written for it then: the count of explained sends stays unset.
    m_model.reset();
    clock.advance(1);
    EXPECT_EQ(sends.size(), 1u);
    EXPECT_FALSE(fixture.defaults.integer(u"trainsExplained"_s).has_value());
}

} // namespace
} // namespace nivola::friends
