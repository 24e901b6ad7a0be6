#pragma once

#include "snowman/fight_pose.h"
#include "snowman/layer.h"
#include "snowman/snowman_fight_panel.h"

#include <memory>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::snowman {

// One snowman of the fight's rig for other views: a rig of its own, never shown, whose second
// (red) fighter a host adopts into its own layers and poses every frame. GUI thread.
class SnowmanFightPuppet {
public:
    static constexpr double scale = 22.0 / 29.0;

    explicit SnowmanFightPuppet(RandomSource& random);

    // Puts the figure into `host` as its front sublayer; once only. The host's tree keeps it.
    void adoptInto(Layer& host);
    // Shows `pose` at the puppet's scale, with no offset: x is the host's own x.
    void pose(const Pose& pose);

    const SnowmanFightPanel& rig() const { return m_rig; }
    const SnowmanFightPanel::FighterLayers& layers() const { return m_layers; }

private:
    SnowmanFightPanel m_rig;
    SnowmanFightPanel::FighterLayers m_layers;
    std::unique_ptr<Layer> m_root; // until a host adopts it
};

} // namespace nivola::snowman
