#pragma once

#include "weather/layer.h"
#include "weather/snow_field.h"

#include <QRectF>
#include <limits>
#include <numeric>

namespace nivola::weather {

// Reaches into a field to set up exact situations: flakes and loose snow placed by hand.
struct SnowFieldProbe {
    // Removes every flake and stops new ones from coming.
    static void emptySky(SnowField& field)
    {
        field.setFlakeShare(0);
        FallingFlakes& sky = field.m_falling;
        sky.m_flakes.clear();
        sky.m_settles.clear();
        sky.m_landings.clear();
    }
    static void addFlake(SnowField& field, const SnowFlake& flake, bool settles = true)
    {
        FallingFlakes& sky = field.m_falling;
        sky.m_flakes.push_back(flake);
        sky.m_settles.push_back(settles);
        sky.m_landings.emplace_back();
    }
    static void addGrain(SnowField& field, const SnowField::Grain& grain) { field.m_loose.m_grains.push_back(grain); }
    static SnowDrift& ground(SnowField& field) { return *field.m_lying.ground(); }
    static void emptyAir(SnowField& field) { field.m_loose.m_grains.clear(); }
    static void stepGrains(SnowField& field, float dt)
    {
        field.m_loose.stepGrains(dt, field.ledgeList(), field.groundShown());
    }
    static void spawnGrains(SnowField& field, float area, Vec2 point)
    {
        field.m_loose.spawnGrains(0, area, point, {}, {1, 1}, 0);
    }
    static void shiftEpoch(SnowField& field) { field.m_falling.shiftEpoch(); }
    static void setClock(SnowField& field, double now) { field.m_clock.now = now; }
    static void checkLandings(SnowField& field) { field.m_falling.checkLandings(); }
};

// The snow lying on a drift, square points.
inline float area(const SnowDrift& drift)
{
    return SnowDrift::columnWidth * std::accumulate(drift.heights.begin(), drift.heights.end(), 0.0F);
}

// The snow in the air as grains and lumps, square points.
inline float looseArea(const SnowField& field)
{
    float sum = 0;
    for (const SnowField::Grain& grain : field.grains())
        sum += grain.area;
    return sum;
}

// Hands `field` `count` windows of random widths up to `widest`, with tops scattered over its
// panel (some reaching past its sides), each with random snow up to `snow` points lying on it.
inline void scatterWindows(SnowField& field, Random& random, std::uint32_t count, float widest, float snow)
{
    std::vector<SnowLedge> windows;
    for (std::uint32_t id = 1; id <= count; ++id) {
        SnowLedge window;
        window.id = id;
        window.seenAt = 10;
        window.cornerRadius = 10;
        const float width = random.uniform(30, widest);
        const float top = random.uniform(0, 0.9F * field.height());
        window.frame = QRectF(random.uniform(-100, field.width() - width + 100), top - 400, width, 400);
        windows.push_back(window);
    }
    field.setLedges(windows, false, 0);
    for (const auto& drift : field.ledgeList()) {
        for (float& height : drift->heights)
            height = random.uniform(0, snow);
    }
}

// A flake that falls straight down at `fall` points per second from `top` at x, born now.
inline SnowFlake straightFlake(const SnowField& field, float x, float top, float fall, float size = 3)
{
    SnowFlake flake{};
    flake.x = x;
    flake.top = top;
    flake.born = float(field.clock() - field.epoch());
    flake.fall = fall;
    flake.drift = 0;
    flake.windAtBirth = field.windShift();
    flake.phase = 0;
    flake.swayRate = 1;
    flake.sway = 0;
    flake.size = size;
    flake.alpha = 0.5F;
    flake.soft = 0.5F;
    flake.gone = std::numeric_limits<float>::max();
    return flake;
}

} // namespace nivola::weather
