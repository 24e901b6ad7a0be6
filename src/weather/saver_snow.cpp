#include "weather/saver_snow.h"

#include "platform/random.h"
#include "platform/render_surface.h"
#include "weather/snow_loop.h"
#include "weather/snowfall.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace nivola {

std::unique_ptr<SaverSnow> SaverSnow::make(const QRectF& rect, SnowRenderer* renderer, bool reduceMotion)
{
    if (!renderer)
        return nullptr;
    auto field
        = std::make_unique<SnowField>(reduceMotion, float(rect.width()), float(rect.height()), Random::fromSystem());
    field->setFlakeShare(saverFlakeShare);
    auto snowfall = std::make_unique<Snowfall>(std::move(field), *renderer);

    auto saver = std::unique_ptr<SaverSnow>(new SaverSnow);
    saver->m_layer = std::make_unique<RenderSurface>(true);
    saver->m_layer->resize(int(std::lround(rect.width())), int(std::lround(rect.height())));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const float fastest = screen ? float(screen->refreshRate()) : 0;
    saver->m_loop = std::make_unique<SnowLoop>(*saver->m_layer, std::move(snowfall),
        SnowLoop::Setup{rect, CoordinateSpace::current(), fastest, PointerReader::open()});
    saver->m_loop->start();
    return saver;
}

SaverSnow::~SaverSnow() = default;

} // namespace nivola
