/*
 * Opens a PointerReader on the test's thread, uses it from a second one and checks the pointer
 * position and window frame it reports. The terminal window named below must already be open, and
 * xdotool places the pointer before the reading starts.
 */
#include "platform/pointer_reader.h"
#include "support/x11_tools.h"
#include "weather/layer.h"

#include <QThread>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// The render threads read the pointer and dragged windows over a connection of their own.
TEST(PointerReader, ReadsThePointerAndAWindowsFrameFromAnotherThread)
{
    const auto one = test::clientNamed(u"nivola-xterm-one"_s);
    ASSERT_TRUE(one);
    const QRect client = test::rootGeometry(*one);
    // Moving away first makes the second move a real one, wherever the pointer was.
    test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"5"_s, u"5"_s});
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"640"_s, u"333"_s}), 0);

    std::unique_ptr<PointerReader> reader = PointerReader::open();
    std::optional<PointerReading> pointer;
    std::optional<QRect> frame;
    std::optional<QRect> gone;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The results are written through references without a lock; the test reads them after
        // wait() has confirmed that the thread ended.
        pointer = reader->pointer();
        frame = reader->windowFrame(*one);
        // An id meant to match no window must give an empty result.
        gone = reader->windowFrame(0x7fffff0);
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(10000));

    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->position, QPoint(640, 333));
    EXPECT_FALSE(pointer->leftButtonDown);
    ASSERT_TRUE(frame);
    // The window manager's frame around the terminal, title bar and all.
    EXPECT_TRUE(frame->contains(client)) << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                         << frame->height();
    EXPECT_GT(frame->height(), client.height());
    // The frame may add at most 59 pixels of height, so a far larger window is not mistaken for
    // it.
    EXPECT_LT(frame->height(), client.height() + 60);
    EXPECT_FALSE(gone);
}

} // namespace
} // namespace nivola::weather
