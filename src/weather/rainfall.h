#pragma once

#include "weather/field_falling.h"
#include "weather/layer.h"
#include "weather/rain_field.h"
#include "weather/rain_renderer.h"

namespace nivola::weather {

// Rain: a screen's RainField drawn by the shared RainRenderer into the main panel. Its lightning
// and rainbow follow the switches; the snow's settings mean nothing to it.
class Rainfall final : public FieldFalling<RainField, RainRenderer>, public RainSwitches {
public:
    using FieldFalling::FieldFalling;

    void setShare(float share) override { m_field->setDropShare(share); }
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt) override
    {
        m_field->setLedges(ledges, early, dt);
    }
    void setLightning(bool lightning) override { m_field->setLightning(lightning); }
    void strike(float x, float y, float size) override { m_field->strike({x, y}, size); }
    void setRainbow(bool rainbow) override { m_field->setRainbow(rainbow); }
};

} // namespace nivola::weather
