#include "weather/saver_snow.h"

#include "platform/random.h"
#include "platform/render_surface.h"
#include "platform/screen_cover.h"
#include "weather/layer.h"
#include "weather/snow_loop.h"
#include "weather/snowfall.h"

#include <QScreen>

namespace nivola::weather {

std::unique_ptr<SaverSnow> SaverSnow::make(QScreen& screen, SnowRenderer* renderer, bool reduceMotion)
{
    if (!renderer)
        return nullptr;
    const CoordinateSpace space = CoordinateSpace::current();
    const QRectF rect = space.toGlobal(QRectF(screen.geometry()));
    auto field
        = std::make_unique<SnowField>(reduceMotion, float(rect.width()), float(rect.height()), Random::fromSystem());
    field->setFlakeShare(saverFlakeShare);
    auto snowfall = std::make_unique<Snowfall>(std::move(field), *renderer);

    auto saver = std::unique_ptr<SaverSnow>(new SaverSnow);
    saver->m_layer = std::make_unique<RenderSurface>(true, &screen);
    // The render thread can draw only into a window the system has.
    makeScreenCover(*saver->m_layer, screen);
    saver->m_loop = std::make_unique<SnowLoop>(*saver->m_layer, std::move(snowfall),
        SnowLoop::Setup{rect, space, float(screen.refreshRate()), PointerReader::open(), true});
    saver->m_loop->start();
    return saver;
}

SaverSnow::~SaverSnow() = default;

void SaverSnow::setPicture(const QImage& picture)
{
    m_loop->locked([&](SnowLoop::Shared& shared, Falling&) { shared.backdrop = picture; });
}

} // namespace nivola::weather
