#pragma once

#include "desk/layer.h"
#include "desk/snow_world.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace nivola::desk {

// What the world asked of whoever shows it, in order.
class RecordedEffects final : public SnowWorld::Effects {
public:
    struct Puff {
        QRectF screen;
        SnowBurst burst;
    };

    std::vector<int> made;
    std::vector<int> raised;
    std::vector<Puff> puffs;
    std::vector<std::pair<QString, QVariantMap>> events;
    bool visitorThere = false; // hitVisitor's answer
    int letGo = 0;

    void ballMade(const Ball& ball) override { made.push_back(ball.id); }
    void raise(int id) override { raised.push_back(id); }
    void puff(const QRectF& screen, const SnowBurst& burst) override { puffs.push_back({screen, burst}); }
    void capture(const QString& name, const QVariantMap& properties) override { events.emplace_back(name, properties); }
    bool hitVisitor(const Ball&) override { return visitorThere; }
    void dragLetGo() override { ++letGo; }
};

// One 1920 × 1080 screen at the origin with snow shown on its ground, and helpers to put ledges
// and balls on it.
class SnowWorldTest : public testing::Test {
protected:
    static constexpr double frame = 1.0 / 60;
    static constexpr double groundTop = 5;
    inline static const QRectF screen{0, 0, 1920, 1080};
    inline static const LedgeKey ground{0, 0, LedgeKey::groundId};

    SnowWorldTest()
    {
        world.screens = {screen};
        Ledge floor{0, 1920, groundTop, 960};
        floor.shown = true;
        floor.ground = true;
        floor.room = std::numeric_limits<double>::max();
        world.ledges[ground] = floor;
    }

    static LedgeKey window(std::uint32_t id) { return {0, 0, id}; }
    // The top of a window from minX to maxX at `top` with `room` above it.
    LedgeKey addWindow(std::uint32_t id, double minX, double maxX, double top, double room = 400)
    {
        Ledge ledge{minX, maxX, top, (minX + maxX) / 2};
        ledge.shown = true;
        ledge.room = room;
        ledge.onWindow = true;
        world.ledges[window(id)] = ledge;
        return window(id);
    }
    Ledge& ledge(const LedgeKey& key) { return world.ledges.at(key); }

    // A ball resting on a ledge at x; its id.
    int ballOn(const LedgeKey& key, double x, double radius)
    {
        Ball& ball = world.makeBall(std::nullopt, {x, ledge(key).top - 1 + radius}, radius);
        ball.support = Support::on(key);
        return ball.id;
    }
    // A ball resting on the ball with id `below`.
    int ballOnBall(int below, double radius)
    {
        const Ball& lower = *world.find(below);
        const Vec2d center{lower.center.x, SnowWorld::restHeight(lower, radius)};
        Ball& ball = world.makeBall(std::nullopt, center, radius);
        ball.support = Support::onBall(below);
        return ball.id;
    }
    // A snowman of these radii on a ledge at x; the id of its bottom ball.
    int stackOn(const LedgeKey& key, double x, std::initializer_list<double> radii)
    {
        int bottom = -1;
        int below = -1;
        for (double radius : radii) {
            below = below < 0 ? ballOn(key, x, radius) : ballOnBall(below, radius);
            bottom = bottom < 0 ? below : bottom;
        }
        return bottom;
    }
    // A ball in the air at a point, moving at a velocity.
    int flyingBall(Vec2d center, double radius, Vec2d velocity = {})
    {
        Ball& ball = world.makeBall(std::nullopt, center, radius);
        ball.velocity = velocity;
        return ball.id;
    }

    Ball& ball(int id) { return *world.find(id); }

    // Frames of the world's step until `done` holds or `frames` passed; whether it held.
    template <typename Done>
    bool stepUntil(Done done, int frames = 600)
    {
        for (int i = 0; i < frames; ++i) {
            world.step(frame, {});
            if (done())
                return true;
        }
        return false;
    }
    void steps(int frames)
    {
        for (int i = 0; i < frames; ++i)
            world.step(frame, {});
    }

    RecordedEffects effects;
    SnowWorld world{effects};
};

} // namespace nivola::desk
