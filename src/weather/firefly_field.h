#pragma once

#include "platform/random.h"
#include "platform/vec2.h"
#include "weather/firefly.h"
#include "weather/layer.h"

#include <optional>
#include <vector>

namespace nivola::weather {

// The fireflies of one screen: a few dozen flies wandering round homes in the lower part of the
// screen, blinking slowly one by one, gathering in a ring round the pointer once it rests and
// scattering when it sweeps fast past them. It draws nothing; the renderer reads the flies.
//
// Panel coordinates (points, origin at the bottom left, y up), seconds of the field's own clock.
// No lock of its own: every call is made under the lock of its screen's loop.
class FireflyField {
public:
    // Flies per million square points at share 1.
    static constexpr float fliesPerArea = 42;
    // The fewest flies a screen has, however small or light.
    static constexpr int fewestFlies = 8;
    // Brightness between blinks.
    static constexpr float faintGlow = 0.12F;

    // An empty field of a panel `width` x `height` at share 1; fitFlies() fills it. With
    // `reduceMotion` the flies wander, circle and scatter at half speed. `random` is the field's
    // own source of chance.
    FireflyField(bool reduceMotion, float width, float height, Random random);

    // Density factor, 1 normally. fitFlies() follows it.
    float share() const { return m_share; }
    void setShare(float share) { m_share = share; }
    // The number of flies the share and the size call for.
    int targetFlies() const;
    // Brings the flies to that number: the newest go first, new ones are added at the end.
    void fitFlies();

    // Advances the field by `dt` seconds (nothing unless it is positive); `pointer` is in panel
    // coordinates, none while it is over another screen. Render thread, every frame.
    void update(std::optional<Vec2> pointer, float dt);

    float width() const { return m_width; }
    float height() const { return m_height; }
    double clock() const { return m_clock; }
    // 0.5 when reducing motion, else 1.
    float slow() const { return m_slow; }
    const std::vector<Firefly>& flies() const { return m_flies; }

private:
    // How the pointer moves this frame.
    struct PointerState {
        std::optional<Vec2> at;
        bool resting = false; // held within a small speed for long enough
        bool fast = false; // swept fast enough to startle
    };

    Firefly makeFly();
    PointerState followPointer(std::optional<Vec2> pointer, float dt);
    void moveFly(Firefly& fly, const PointerState& pointer, float dt) const;
    void blink(Firefly& fly);

    float m_width;
    float m_height;
    float m_share = 1;
    std::vector<Firefly> m_flies;
    double m_clock = 0;
    std::optional<Vec2> m_cursor; // the pointer in the previous frame
    double m_stillSince = 0; // since when the pointer has rested (or been away)
    float m_slow;
    Random m_random;
};

} // namespace nivola::weather
