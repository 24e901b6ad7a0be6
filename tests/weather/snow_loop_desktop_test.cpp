/*
 * Runs a real SnowLoop on an X11 panel, with a recording weather in place of the snow, to check
 * the contract between the loop and what it drives. The loop calls the weather from its render
 * thread, the weather writes each call into a Record, and the tests read that Record from the main
 * thread. Plain fields are read through underLock(), atomic ones directly. A test sets the
 * Record's switches before start(), so that the first frame already meets them. The Record belongs
 * to the fixture, so it can still be read once the loop and its weather are gone.
 */
#include "desktop_snow.h"
#include "platform/render_surface.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/layer.h"
#include "weather/snow_loop.h"
#include "weather/snow_renderer.h"

#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// A weather that records how the loop drives it. `update`, `stage` and the setters run under the
// loop's lock; `nextFrame`, `draw` and `releaseFrames` without it, so they use atomics.
struct Record {
    int updates = 0;
    int staged = 0;
    std::optional<Vec2> cursor;
    std::vector<float> steps;
    std::atomic<bool> free = true; // the next buffer set is free
    std::atomic<bool> holdDraw = false; // draw() waits while set, as a stuck GPU would
    std::atomic<bool> drawing = false;
    std::atomic<bool> released = false;
    std::atomic<bool> releasedOnRenderThread = false;
    std::atomic<bool> destroyedAfterRelease = false;
};

class RecordingFalling final : public Falling {
public:
    RecordingFalling(QOpenGLContext* device, Record& record)
        : m_device(device)
        , m_record(record)
    {
    }
    // Copies the flag as it stands at destruction: it stays false if the weather is destroyed
    // before releaseFrames() has run.
    ~RecordingFalling() override { m_record.destroyedAfterRelease = m_record.released.load(); }

    QOpenGLContext* device() const override { return m_device; }
    void setShare(float) override { }
    void update(std::optional<Vec2> cursor, float dt) override
    {
        ++m_record.updates;
        m_record.cursor = cursor;
        m_record.steps.push_back(dt);
    }
    void setLedges(const std::vector<SnowLedge>&, bool, float) override { }
    bool nextFrame() override { return m_record.free; }
    void stage(float) override { ++m_record.staged; }
    void draw(QSize) override
    {
        m_record.drawing = true;
        while (m_record.holdDraw)
            QThread::msleep(1);
        m_record.drawing = false;
    }
    void releaseFrames() override
    {
        // Compared with the application's thread, because the OpenGL objects must be let go where
        // their context is current, not on the main thread.
        m_record.releasedOnRenderThread = QThread::currentThread() != qApp->thread();
        m_record.released = true;
    }

private:
    QOpenGLContext* m_device;
    Record& m_record;
};

class SnowLoopDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(SnowRenderer::shared(), nullptr);
        m_layer.makePanel(QRect(0, 0, 1920, 1080));
        m_layer.show();
        ASSERT_TRUE(test::waitUntil([&] { return m_layer.exposedNow(); }));
        m_loop = std::make_unique<SnowLoop>(m_layer,
            std::make_unique<RecordingFalling>(SnowRenderer::shared()->device(), m_record),
            SnowLoop::Setup{QRectF(0, 0, 1920, 1080), CoordinateSpace::current(), 60, PointerReader::open()});
    }

    template <typename Fn>
    auto underLock(Fn&& fn)
    {
        return m_loop->locked([&](SnowLoop::Shared& shared, Falling&) { return fn(shared); });
    }
    // Takes the lock afresh for each look at the plain counter, so the loop can step in between.
    bool updatedMoreThan(int updates)
    {
        return test::waitUntil(
            [&] { return underLock([&](SnowLoop::Shared&) { return m_record.updates > updates; }); }, 10000);
    }

    // Members are destroyed in reverse order: the loop goes first, while the record it writes to
    // and the panel it was made for still exist.
    RenderSurface m_layer{true};
    Record m_record;
    std::unique_ptr<SnowLoop> m_loop;
};

TEST_F(SnowLoopDesktop, NeverHoldsTheLockWhileDrawing)
{
    m_record.holdDraw = true;
    m_loop->start();
    ASSERT_TRUE(test::waitUntil([&] { return m_record.drawing.load(); }, 10000));
    // The render thread is stuck in its draw: the main thread still takes the lock at once.
    auto taken = std::async(std::launch::async, [&] { return underLock([](SnowLoop::Shared&) { return true; }); });
    // The wait is bounded, so a lock held during the draw fails here instead of hanging. Clearing
    // holdDraw before get() then lets the draw end, and with it a lock it might hold.
    EXPECT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the lock is held while drawing";
    m_record.holdDraw = false;
    EXPECT_TRUE(taken.get());
}

TEST_F(SnowLoopDesktop, DropsAFrameWhoseBuffersAreBusyButStillAdvancesTheWeather)
{
    m_record.free = false;
    m_loop->start();
    // The updates pass 10 while nextFrame() keeps answering false, so stepping does not depend on
    // a free buffer set.
    ASSERT_TRUE(updatedMoreThan(10));
    underLock([&](SnowLoop::Shared&) {
        EXPECT_EQ(m_record.staged, 0);
        return 0;
    });
    EXPECT_EQ(m_loop->framesDrawn(), 0U);
    EXPECT_EQ(m_loop->progress(), 0U) << "a set the GPU never hands back is no progress";

    // Freed while the loop runs: it must pick up drawing by itself, without a new start.
    m_record.free = true;
    ASSERT_TRUE(test::waitUntil([&] { return m_loop->framesDrawn() > 5; }, 10000));
    underLock([&](SnowLoop::Shared&) {
        EXPECT_GT(m_record.staged, 5);
        return 0;
    });
    EXPECT_GT(m_loop->progress(), 5U);
}

TEST_F(SnowLoopDesktop, StepsFromOneSixtiethAndHandsInThePointerOnThisScreen)
{
    // Moving to (5, 5) first makes the second move a real one wherever the pointer was. Only the
    // second move's result matters.
    test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"5"_s, u"5"_s});
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"300"_s, u"400"_s}), 0);
    m_loop->start();
    ASSERT_TRUE(updatedMoreThan(30));
    underLock([&](SnowLoop::Shared&) {
        // The first step has no earlier frame to measure from, so it must be exactly one frame at
        // the 60 given in Setup. Later steps vary with the load but may not pass 0.05.
        EXPECT_FLOAT_EQ(m_record.steps.front(), 1.0F / 60);
        for (float step : m_record.steps)
            EXPECT_LE(step, 0.05F);
        // Root pixel (300, 400) is panel point (300, 1080 - 400), y up.
        EXPECT_TRUE(m_record.cursor.has_value());
        if (m_record.cursor) {
            EXPECT_FLOAT_EQ(m_record.cursor->x, 300);
            EXPECT_FLOAT_EQ(m_record.cursor->y, 680);
        }
        return 0;
    });
}

TEST_F(SnowLoopDesktop, PausesAndEndsItsThreadBeforeTheWeatherGoes)
{
    m_loop->start();
    ASSERT_TRUE(updatedMoreThan(5));
    EXPECT_EQ(test::snowThreads(), 1);
    m_loop->setPaused(true);
    // A condition that is never true makes waitUntil() a plain wait. The count is taken only after
    // it, since a frame begun before the pause may still add an update.
    test::waitUntil([] { return false; }, 100); // a frame under way ends
    const int updates = underLock([&](SnowLoop::Shared&) { return m_record.updates; });
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(underLock([&](SnowLoop::Shared&) { return m_record.updates; }), updates) << "a paused loop stepped";
    m_loop->setPaused(false);
    EXPECT_TRUE(updatedMoreThan(updates + 5));

    // Destroying the loop must join its thread, so the thread count and the flags can be checked
    // at once, without waiting.
    m_loop.reset();
    EXPECT_EQ(test::snowThreads(), 0);
    EXPECT_TRUE(m_record.releasedOnRenderThread);
    EXPECT_TRUE(m_record.destroyedAfterRelease) << "the weather went before its thread ended";
}

} // namespace
} // namespace nivola::weather
