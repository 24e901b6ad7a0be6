/*
 * Builds a whole fight rig, detaches its second fighter for a host's layer tree, and poses that
 * fighter through the rig.
 */
#include "snowman/snowman_fight_puppet.h"

#include "kit/figure/layer.h"
#include "snowman/layer.h"

namespace nivola::snowman {

// Member order matters: the rig must exist before its layer pointers are copied and the root
// detached.
SnowmanFightPuppet::SnowmanFightPuppet(RandomSource& random)
    : m_rig(random)
    , m_layers(m_rig.fighters()[1])
    , m_root(m_layers.root->removeFromParent())
{
}

void SnowmanFightPuppet::adoptInto(Layer& host)
{
    if (m_root)
        host.addSublayer(std::move(m_root));
}

void SnowmanFightPuppet::pose(const Pose& pose)
{
    m_rig.applyPose(pose, m_layers, scale, 0);
}

} // namespace nivola::snowman
