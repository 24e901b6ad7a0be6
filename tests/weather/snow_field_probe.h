#pragma once

#include "weather/snow_field.h"

#include <limits>
#include <numeric>

namespace nivola {

// Reaches into a field to set up exact situations: flakes and loose snow placed by hand.
struct SnowFieldProbe {
    // Removes every flake and stops new ones from coming.
    static void emptySky(SnowField& field)
    {
        field.setFlakeShare(0);
        field.m_flakes.clear();
        field.m_settles.clear();
        field.m_landings.clear();
    }
    static void addFlake(SnowField& field, const SnowFlake& flake, bool settles = true)
    {
        field.m_flakes.push_back(flake);
        field.m_settles.push_back(settles);
        field.m_landings.emplace_back();
    }
    static void addGrain(SnowField& field, const SnowField::Grain& grain) { field.m_grains.push_back(grain); }
    static void emptyAir(SnowField& field) { field.m_grains.clear(); }
    static void stepGrains(SnowField& field, float dt) { field.stepGrains(dt); }
    static void spawnGrains(SnowField& field, float area, Vec2 point)
    {
        field.spawnGrains(0, area, point, {}, {1, 1}, 0);
    }
    static void shiftEpoch(SnowField& field) { field.shiftEpoch(); }
    static void checkLandings(SnowField& field) { field.checkLandings(); }
};

// The snow lying on a drift, square points.
inline float area(const SnowDrift& drift)
{
    return SnowDrift::kColumnWidth * std::accumulate(drift.heights.begin(), drift.heights.end(), 0.0F);
}

// The snow in the air as grains and lumps, square points.
inline float looseArea(const SnowField& field)
{
    float sum = 0;
    for (const SnowField::Grain& grain : field.grains())
        sum += grain.area;
    return sum;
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

} // namespace nivola
