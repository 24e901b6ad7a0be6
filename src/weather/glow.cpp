/*
 * Couples a firefly field with its renderer and refits the flies whenever the share changes.
 */
#include "weather/glow.h"

namespace nivola {

Glow::Glow(std::unique_ptr<FireflyField> field, const FireflyRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(renderer)
    , m_frames(renderer)
{
}

void Glow::setShare(float share)
{
    m_field->setShare(share);
    m_field->fitFlies();
}

} // namespace nivola
