/*
 * Builds the snowing cover of one screen and the loop that animates it, either with an OpenGL
 * renderer or with frames painted in memory. Both ways take the same steps in the same order:
 * create the layer, make it the screen's cover, give it to a loop with the snow field, start the
 * loop. From then on the loop's shared state is reached only under its lock, which is how a
 * picture gets in.
 */
#include "weather/saver_snow.h"

#include "platform/random.h"
#include "platform/render_surface.h"
#include "platform/screen_cover.h"
#include "weather/layer.h"
#include "weather/snow_loop.h"
#include "weather/snowfall.h"
#include "weather/weather_log.h"

#include <QScreen>

namespace nivola::weather {

std::unique_ptr<SnowField> SaverSnow::field(const QRectF& rect, bool reduceMotion)
{
    auto field
        = std::make_unique<SnowField>(reduceMotion, float(rect.width()), float(rect.height()), Random::fromSystem());
    field->setFlakeShare(saverFlakeShare);
    return field;
}

std::unique_ptr<SaverSnow> SaverSnow::make(QScreen& screen, SnowRenderer* renderer, bool reduceMotion)
{
    // Nothing has been created yet, so the caller can simply go on without snow.
    if (!renderer)
        return nullptr;
    const CoordinateSpace space = CoordinateSpace::current();
    const QRectF rect = space.toGlobal(QRectF(screen.geometry()));
    auto snowfall = std::make_unique<Snowfall>(field(rect, reduceMotion), *renderer);

    auto saver = std::unique_ptr<SaverSnow>(new SaverSnow);
    saver->m_layer = std::make_unique<RenderSurface>(true, &screen);
    // The render thread can draw only into a window the system has.
    makeScreenCover(*saver->m_layer, screen);
    // The loop keeps working with the layer and the snowfall, so both have to be complete before
    // `start`.
    saver->m_loop = std::make_unique<SnowLoop>(*saver->m_layer, std::move(snowfall),
        SnowLoop::Setup{rect, space, float(screen.refreshRate()), PointerReader::open(), true});
    saver->m_loop->start();
    return saver;
}

std::unique_ptr<SaverSnow> SaverSnow::painted(QScreen& screen, bool reduceMotion)
{
    const CoordinateSpace space = CoordinateSpace::current();
    const QRectF rect = space.toGlobal(QRectF(screen.geometry()));
    auto saver = std::unique_ptr<SaverSnow>(new SaverSnow);
    saver->m_layer = RenderSurface::painted(&screen);
    makeScreenCover(*saver->m_layer, screen);
    // Points times the screen's ratio: 1280 x 720 points at 1.5 become 1920 x 1080 pixels. A size
    // that is not empty is also what tells `setPicture` that the frames are painted.
    saver->m_paintedPixels = (QSizeF(screen.geometry().size()) * screen.devicePixelRatio()).toSize();
    std::unique_ptr<PartsPresenter> presenter = PartsPresenter::open(std::uint32_t(saver->m_layer->winId()));
    // The memory is had now, so a frame that cannot be is known before the snow starts.
    if (!presenter || !presenter->frame(saver->m_paintedPixels)) {
        qCInfo(lcWeather) << "the screen saver's snow cannot be painted without OpenGL here";
        return nullptr;
    }
    saver->m_loop = std::make_unique<SnowLoop>(*saver->m_layer, std::make_unique<Snowfall>(field(rect, reduceMotion)),
        SnowLoop::Setup{rect, space, float(screen.refreshRate()), PointerReader::open(), true, std::move(presenter)});
    saver->m_loop->start();
    return saver;
}

SaverSnow::~SaverSnow() = default;

void SaverSnow::setPicture(const QImage& picture)
{
    // Painted frames take the picture pixel for pixel.
    QImage under = picture;
    // Scaling here, once per picture, also covers the 1 x 1 black picture a cover gets when it has
    // none; it grows to the full frame.
    if (!m_paintedPixels.isEmpty() && picture.size() != m_paintedPixels)
        under = picture.scaled(m_paintedPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!m_paintedPixels.isEmpty())
        under = under.convertToFormat(QImage::Format_RGB32);
    // Scaling and conversion are done before the lock is taken, so the loop waits only for a move.
    m_loop->locked([&](SnowLoop::Shared& shared, Falling&) { shared.backdrop = std::move(under); });
}

} // namespace nivola::weather
