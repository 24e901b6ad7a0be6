#pragma once

#include "weather/layer.h"
#include "weather/rain_field.h"

#include <optional>

namespace nivola::weather {

// Reaches into a rain field to set up exact situations.
struct RainFieldProbe {
    static std::vector<RainField::Drop>& drops(RainField& field) { return field.m_drops; }
    static std::vector<RainField::Droplet>& droplets(RainField& field) { return field.m_droplets; }
    static std::vector<RainField::Ripple>& ripples(RainField& field) { return field.m_ripples; }
    static std::vector<RainField::Strike>& strikes(RainField& field) { return field.m_strikes; }
    static std::vector<RainField::Scorch>& scorches(RainField& field) { return field.m_scorches; }
    static std::vector<RainField::Puff>& puffs(RainField& field) { return field.m_puffs; }
    static RainField::Ledge& ledge(RainField& field, std::uint32_t id) { return *field.ledge(id); }
    static void setNextStrike(RainField& field, double at) { field.m_nextStrike = at; }
    static void setRainbowShown(RainField& field, float shown) { field.m_rainbowShown = shown; }
    // Where a landing drop moving from `from` to `to` lands: the point, or none.
    static std::optional<Vec2> hit(
        const RainField& field, Vec2 from, Vec2 to, std::optional<Vec2> pointer = std::nullopt)
    {
        const auto found = field.findHit(from, to, pointer);
        return found ? std::optional<Vec2>(found->point) : std::nullopt;
    }
};

// A rain field without rain and without natural lightning, for placing things by hand.
inline RainField dryField(float width = 1000, float height = 800, std::uint64_t seed = 1, bool reduceMotion = false)
{
    RainField field(reduceMotion, width, height, 0, Random(seed));
    field.setLightning(false);
    return field;
}

// A landing drop falling straight down at `speed`.
inline RainField::Drop fallingDrop(Vec2 position, float speed = 1000, float width = 1)
{
    RainField::Drop drop;
    drop.position = position;
    drop.velocity = {0, -speed};
    drop.width = width;
    drop.alpha = 0.3F;
    drop.drift = 0; // not pulled by the gust
    drop.lands = true;
    return drop;
}

} // namespace nivola::weather
