#pragma once

#include "weather/field_falling.h"
#include "weather/layer.h"
#include "weather/sakura_field.h"
#include "weather/sakura_renderer.h"

namespace nivola::weather {

// Cherry petals or autumn leaves: a screen's SakuraField drawn by the shared SakuraRenderer into
// the main panel. The snow's own switches and the lightning mean nothing here.
class Blossom final : public FieldFalling<SakuraField, SakuraRenderer> {
public:
    using FieldFalling::FieldFalling;

    void setShare(float share) override { m_field->setPetalShare(share); }
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt) override
    {
        m_field->setLedges(ledges, early, dt);
    }
};

} // namespace nivola::weather
