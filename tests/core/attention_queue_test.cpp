#include "core/attention_queue.h"
#include "core/layer.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

class AttentionQueueTest : public ::testing::Test {
protected:
    // An action that notes its name and the time it ran.
    std::function<void()> action(const QString& name)
    {
        return [this, name] { m_ran.append(u"%1@%2"_s.arg(name).arg(m_clock.now() - start)); };
    }

    static constexpr double start = 1000.0;
    test::ManualClock m_clock{start};
    AttentionQueue m_queue{m_clock};
    QStringList m_ran;
};

TEST_F(AttentionQueueTest, WithTheFocusFreeNothingWaits)
{
    EXPECT_FALSE(m_queue.waitForFocus(u"news"_s, action(u"news"_s)));
    m_clock.advance(60);
    EXPECT_TRUE(m_ran.isEmpty()) << "the caller acts itself; the action is not kept";

    QSignalSpy changed(&m_queue, &AttentionQueue::focusChanged);
    m_queue.releaseFocus();
    EXPECT_EQ(changed.size(), 0) << "releasing a free focus posts nothing";
    m_queue.holdFocus();
    m_queue.holdFocus();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(m_queue.focusHeld());
}

TEST_F(AttentionQueueTest, ReleasedActionsRunTwoSecondsLaterThenEveryFour)
{
    m_queue.holdFocus();
    EXPECT_TRUE(m_queue.waitForFocus(u"news"_s, action(u"old news"_s)));
    EXPECT_TRUE(m_queue.waitForFocus(u"review"_s, action(u"review"_s)));
    EXPECT_TRUE(m_queue.waitForFocus(u"news"_s, action(u"news"_s)));
    EXPECT_TRUE(m_queue.waitForFocus(u"send train"_s, action(u"train"_s)));
    m_clock.advance(100);
    EXPECT_TRUE(m_ran.isEmpty());

    QSignalSpy changed(&m_queue, &AttentionQueue::focusChanged);
    m_queue.releaseFocus();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(m_queue.focusHeld());
    m_clock.advance(30);
    // A repeated key keeps its latest action, at the end of the queue.
    EXPECT_EQ(m_ran, (QStringList{u"review@102"_s, u"news@106"_s, u"train@110"_s}));
}

TEST_F(AttentionQueueTest, ActionsWhoseTimeComesWhileHeldAgainWaitForTheNextRelease)
{
    m_queue.holdFocus();
    (void)m_queue.waitForFocus(u"a"_s, action(u"a"_s));
    (void)m_queue.waitForFocus(u"b"_s, action(u"b"_s));
    (void)m_queue.waitForFocus(u"c"_s, action(u"c"_s));
    m_queue.releaseFocus();
    m_clock.advance(3);
    m_queue.holdFocus();
    m_clock.advance(17);
    EXPECT_EQ(m_ran, QStringList{u"a@2"_s});

    m_queue.releaseFocus();
    m_clock.advance(30);
    EXPECT_EQ(m_ran, (QStringList{u"a@2"_s, u"b@22"_s, u"c@26"_s}));
}

// A released action handed back to the queue must not push out a newer action of its key, and
// an older action of a key must not run once a newer one waits: the latest always wins.
TEST_F(AttentionQueueTest, TheLatestActionOfAKeyAlwaysWins)
{
    m_queue.holdFocus();
    (void)m_queue.waitForFocus(u"news"_s, action(u"old news"_s));
    m_queue.releaseFocus();
    m_clock.advance(1);
    m_queue.holdFocus();
    (void)m_queue.waitForFocus(u"news"_s, action(u"news"_s));
    m_clock.advance(5); // the old action's time passes while the focus is held
    m_queue.releaseFocus();
    m_clock.advance(30);
    EXPECT_EQ(m_ran, QStringList{u"news@8"_s});

    // Released twice before the first one's time: only the newer runs.
    m_ran.clear();
    m_queue.holdFocus();
    (void)m_queue.waitForFocus(u"review"_s, action(u"old review"_s));
    m_queue.releaseFocus();
    m_clock.advance(1);
    m_queue.holdFocus();
    (void)m_queue.waitForFocus(u"review"_s, action(u"review"_s));
    m_queue.releaseFocus();
    m_clock.advance(30);
    EXPECT_EQ(m_ran, QStringList{u"review@39"_s});
}

TEST_F(AttentionQueueTest, RunOrQueueActsNowOrOnceReleasedWhileItsContextLives)
{
    struct Case {
        const char* name = "";
        bool held = false;
        bool contextGone = false; // before the release
        bool ranAtOnce = false;
        QStringList ran; // after the release
    };
    const Case cases[]{
        {"focus free", false, false, true, {u"fight@0"_s}},
        {"focus held", true, false, false, {u"fight@2"_s}},
        {"focus held, its owner gone", true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ran.clear();
        const double begin = m_clock.now();
        auto context = std::make_unique<QObject>();
        if (c.held)
            m_queue.holdFocus();
        const bool ran = m_queue.runOrQueue(u"send snowmen"_s, context.get(),
            [this, begin] { m_ran.append(u"fight@%1"_s.arg(m_clock.now() - begin)); });
        EXPECT_EQ(ran, c.ranAtOnce);
        if (c.contextGone)
            context.reset();
        m_queue.releaseFocus();
        m_clock.advance(10);
        EXPECT_EQ(m_ran, c.ran);
    }

    // Asked twice while held, it runs once: the latest of its key.
    m_ran.clear();
    QObject context;
    m_queue.holdFocus();
    (void)m_queue.runOrQueue(u"grow tree"_s, &context, action(u"first"_s));
    (void)m_queue.runOrQueue(u"grow tree"_s, &context, action(u"second"_s));
    m_queue.releaseFocus();
    m_clock.advance(30);
    ASSERT_EQ(m_ran.size(), 1);
    EXPECT_TRUE(m_ran.front().startsWith(u"second@"_s));
}

// Bubbles take turns in the corner: while one is on screen the others wait, and each that waited
// comes when the one before it has gone, the latest of a key only, an urgent one first.
TEST_F(AttentionQueueTest, BubblesWaitForTheCornerAndComeOneByOneWhenTheOneOnScreenGoes)
{
    auto news = std::make_unique<QObject>();
    EXPECT_FALSE(m_queue.waitForTurn(u"news"_s, action(u"news"_s))) << "a free corner: shown at once";
    m_queue.holdCorner(news.get());
    EXPECT_TRUE(m_queue.cornerHeld());

    std::unique_ptr<QObject> shown;
    const auto bubble = [&](const QString& name) {
        return [this, &shown, name] {
            m_ran.append(name);
            shown = std::make_unique<QObject>();
            m_queue.holdCorner(shown.get());
        };
    };
    EXPECT_TRUE(m_queue.waitForTurn(u"request 1"_s, [this] { m_ran.append(u"old request"_s); }));
    EXPECT_TRUE(m_queue.waitForTurn(u"request 2"_s, bubble(u"request 2"_s)));
    EXPECT_TRUE(m_queue.waitForTurn(u"request 1"_s, bubble(u"request 1"_s)));
    EXPECT_TRUE(m_queue.waitForTurn(u"play m1"_s, bubble(u"invitation"_s), AttentionQueue::Turn::first));
    m_clock.advance(60);
    EXPECT_TRUE(m_ran.isEmpty());

    news.reset(); // the news walked out and went
    EXPECT_TRUE(m_ran.isEmpty()) << "not from inside the destructor of the one that went";
    m_clock.advance(0);
    EXPECT_EQ(m_ran, QStringList{u"invitation"_s});
    m_queue.releaseCorner(shown.get());
    m_clock.advance(0);
    EXPECT_EQ(m_ran, (QStringList{u"invitation"_s, u"request 2"_s}));
    shown.reset();
    m_clock.advance(0);
    EXPECT_EQ(m_ran, (QStringList{u"invitation"_s, u"request 2"_s, u"request 1"_s}));
    shown.reset();
    m_clock.advance(0);
    EXPECT_FALSE(m_queue.cornerHeld());
    EXPECT_EQ(m_ran.size(), 3) << "a key's older bubble never comes";
}

// A bubble waiting for the corner when the game takes the focus goes on to wait for the focus,
// and one that waits in the focus queue still waits its turn after the release.
TEST_F(AttentionQueueTest, TheCornerAndTheFocusBothHoldABubbleBack)
{
    auto review = std::make_unique<QObject>();
    m_queue.holdCorner(review.get());
    QObject context;
    EXPECT_FALSE(m_queue.runInTurn(u"review"_s, &context, action(u"review"_s)));
    m_queue.holdFocus();
    review.reset();
    m_clock.advance(10);
    EXPECT_TRUE(m_ran.isEmpty()) << "the focus is held";
    auto news = std::make_unique<QObject>();
    m_queue.holdCorner(news.get());
    m_queue.releaseFocus();
    m_clock.advance(10);
    EXPECT_TRUE(m_ran.isEmpty()) << "released, it waits for the bubble on screen";
    news.reset();
    m_clock.advance(0);
    EXPECT_EQ(m_ran, QStringList{u"review@20"_s});
}

} // namespace
} // namespace nivola::core
