/*
 * Checks, through QPointers that turn null on destruction, that a holder's objects survive the
 * call that hands them over, then die on the next turn or with the holder.
 */
#include "kit/later_deletions.h"
#include "kit/layer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

void turnTheEventLoop()
{
    // Qt holds back deleteLater's events from a plain processEvents outside a running loop, so
    // they are asked for by type, for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(LaterDeletions, AnObjectGoesOnALaterTurnOfTheEventLoopOrWithItsHolderWhicheverComesFirst)
{
    QPointer<QObject> turned;
    QPointer<QObject> held;
    {
        LaterDeletions later;
        auto first = std::make_unique<QObject>();
        turned = first.get();
        later.add(std::move(first));
        EXPECT_TRUE(turned) << "gone at once, inside what asked for it";
        turnTheEventLoop();
        EXPECT_FALSE(turned);

        auto second = std::make_unique<QObject>();
        held = second.get();
        later.add(std::move(second));
    }
    EXPECT_FALSE(held) << "it outlived its holder";
    turnTheEventLoop(); // its deletion went with it: nothing is deleted twice
}

} // namespace
} // namespace nivola::kit
