/*
 * Puts a store of kept pictures in front of a replaceable render function.
 */
#include "onboarding/decoration_pictures.h"

#include "decorations/decoration_pictures.h"
#include "onboarding/layer.h"

#include <utility>

namespace nivola::onboarding {

DecorationPictures::DecorationPictures(Render render)
    : m_render(std::move(render))
{
}

QImage DecorationPictures::drawnByDecorations(Decoration kind)
{
    return decorationImage(kind, std::nullopt, scale);
}

std::optional<QImage> DecorationPictures::picture(Decoration kind)
{
    // The render is passed as a callback, so a kept picture costs no drawing.
    return m_pictures.get(kind, [this, kind] { return m_render(kind); });
}

} // namespace nivola::onboarding
