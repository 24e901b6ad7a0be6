#pragma once

#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "desk/dress_cards.h"
#include "desk/snowballs.h"
#include "platform/null_desktop.h"
#include "platform/window_list.h"
#include "support/given_desktop.h"
#include "support/layer.h"
#include "support/manual_compositor.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nivola::test {

// The dress-up cards opened and closed, in order.
class RecordedCards final : public DressCards {
public:
    void open(const std::optional<SnowmanLook>& look, const QRectF& snowman, Callbacks callbacks) override
    {
        opened.push_back({look, snowman});
        change = std::move(callbacks.changed);
        isOpen = true;
    }
    void close() override { isOpen = false; }

    struct Opened {
        std::optional<SnowmanLook> look;
        QRectF snowman;
    };
    std::vector<Opened> opened;
    std::function<void(const std::optional<SnowmanLook>&)> change;
    bool isOpen = false;
};

// The snow world on one 1920 × 1080 screen, with the settings, the clock, the pointer and the
// windows of the test; it snows unless a test says otherwise before `start`.
class SnowballsTest : public SettingsTest {
protected:
    static constexpr double frame = DeskClock::frameInterval;
    inline static const QRectF screen{0, 0, 1920, 1080};
    inline static const LedgeKey ground{0, 0, LedgeKey::groundId};

    void SetUp() override
    {
        world.reset();
        launch();
        settings().setWeather(ScreenWeather::snow);
    }

    Snowballs& start()
    {
        world = std::make_unique<Snowballs>(Snowballs::Services{
            .settings = settings(),
            .defaults = stored(),
            .clock = m_clock,
            .frames = deskFrames,
            .events = events(),
            .attention = attention,
            .input = pointer,
            .windows = windows,
            .coordinates =
                [] {
                    return CoordinateSpace({{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});
                },
            .figures = {levels, compositor, m_clock},
            .cards = &cards,
        });
        return *world;
    }

    // A window's top edge as the weather reports it: the window's frame on the screen (y up).
    static SnowLedge windowTop(std::uint32_t id, const QRectF& frame, float room = 400)
    {
        SnowLedge ledge;
        ledge.id = id;
        ledge.frame = frame;
        ledge.room = room;
        return ledge;
    }
    // The screen with snow lying on its ground and these ledges.
    static SnowWatcher::Screen snowyScreen(std::vector<SnowLedge> ledges = {}, const QRectF& frame = screen)
    {
        return {frame, true, true, std::move(ledges)};
    }
    // The weather reports the screens; the next frame reads them.
    void report(std::vector<SnowWatcher::Screen> screens) { world->feed().publishScreens(std::move(screens)); }
    void frames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_clock.advance(frame);
    }
    // Snow of this area the weather carves at a global point and offers to the desk.
    void offer(float area, Vec2d at) { (void)world->feed().gather(area, Vec2{float(at.x), float(at.y)}, {}, screen); }
    // Whether snow offered on the ground is taken now.
    bool groundTakesSnow() { return world->feed().gather(10, {1900, 8}, {}, screen) > 0; }
    // The pointer at a global point.
    void pointAt(Vec2d at, bool down = false)
    {
        pointer.reading = PointerReading{QPoint(int(std::lround(at.x)), int(std::lround(1080 - at.y))), down};
    }

    const std::vector<Ball>& balls() const { return world->world().balls; }
    const Ball& ball(int id) const { return *world->world().find(id); }

    // A ball made from snow lying at a point (on the ground: y 8), and left to settle.
    int ballFromSnow(Vec2d at, float area = 400)
    {
        offer(area, at);
        frames(10);
        return balls().back().id;
    }

    AttentionQueue attention{m_clock};
    GivenPointer pointer;
    DeskClock deskFrames{m_clock, pointer};
    GivenWindows windows;
    NullWindowLevels levels;
    ManualCompositor compositor;
    RecordedCards cards;
    std::unique_ptr<Snowballs> world;
};

} // namespace nivola::test
