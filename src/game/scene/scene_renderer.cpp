#include "game/scene/scene_renderer.h"

#include "game/layer.h"
#include "game/scene/scene.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace nivola::game {

SceneRenderer::SceneRenderer(double pixelsPerPoint)
    : m_scale(pixelsPerPoint)
{
}

QTransform SceneRenderer::toPixels(const Scene& scene) const
{
    return {m_scale, 0, 0, -m_scale, 0, m_scale * scene.size().height()};
}

void SceneRenderer::walk(
    const Node& node, const QTransform& toScene, double alpha, double z, bool clipped, const QPainterPath& clip)
{
    if (node.hidden() || node.alpha() <= 0)
        return;
    const QTransform transform = node.localTransform() * toScene;
    const double nodeAlpha = alpha * node.alpha();
    const double nodeZ = z + node.zPosition();
    const QRectF content = node.contentRect();
    if (!content.isEmpty()) {
        QRectF drawn = (transform * m_toPixels).mapRect(content);
        if (clipped)
            drawn &= m_toPixels.mapRect(clip.boundingRect());
        if (!drawn.isEmpty()) {
            m_items.push_back({&node, nodeZ, m_items.size(), transform, nodeAlpha,
                drawn.toAlignedRect().adjusted(-1, -1, 1, 1), clipped, clip});
        }
    }
    if (const auto* crop = dynamic_cast<const CropNode*>(&node)) {
        const QPainterPath mask = transform.map(crop->mask());
        const QPainterPath inner = clipped ? clip.intersected(mask) : mask;
        for (const auto& child : node.children())
            walk(*child, transform, nodeAlpha, nodeZ, true, inner);
        return;
    }
    for (const auto& child : node.children())
        walk(*child, transform, nodeAlpha, nodeZ, clipped, clip);
}

void SceneRenderer::gather(const Scene& scene)
{
    m_toPixels = toPixels(scene);
    m_items.clear();
    const QPainterPath none;
    for (const auto& child : scene.children())
        walk(*child, QTransform(), 1, 0, false, none);
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
}

namespace {

// Joins rectangles that overlap or touch into their bounding rectangle until none do: a busy
// frame changes hundreds of small overlapping rectangles, and adding each to a region one by one
// costs more than painting them. What is left covers every rectangle given.
void joinTouching(std::vector<QRect>& rects)
{
    bool joined = true;
    while (joined) {
        joined = false;
        std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].isNull())
                continue;
            for (std::size_t j = i + 1; j < rects.size() && rects[j].left() <= rects[i].right() + 1; ++j) {
                if (rects[j].isNull())
                    continue;
                if (rects[i].adjusted(-1, -1, 1, 1).intersects(rects[j])) {
                    rects[i] |= rects[j];
                    rects[j] = QRect();
                    joined = true;
                }
            }
        }
        std::erase_if(rects, [](const QRect& rect) { return rect.isNull(); });
    }
}

} // namespace

QRegion SceneRenderer::changedArea(const Scene& scene)
{
    gather(scene);
    const QSize size(int(std::ceil(scene.size().width() * m_scale)), int(std::ceil(scene.size().height() * m_scale)));
    const QRect whole(QPoint(0, 0), size);
    m_changed.clear();
    if (size != m_sceneSize || scene.version() != m_sceneVersion) {
        m_seen.clear();
        m_changed.push_back(whole);
        m_sceneSize = size;
        m_sceneVersion = scene.version();
    }
    for (auto& [serial, seen] : m_seen)
        seen.alive = false;
    for (const Item& item : m_items) {
        auto [found, added] = m_seen.try_emplace(item.node->serial());
        Seen& seen = found->second;
        if (added || seen.transform != item.transform || seen.alpha != item.alpha
            || seen.version != item.node->version() || seen.z != item.z || seen.pixels != item.pixels) {
            if (!added)
                m_changed.push_back(seen.pixels & whole);
            m_changed.push_back(item.pixels & whole);
            seen = {item.transform, item.alpha, item.node->version(), item.pixels, item.z, true};
        }
        seen.alive = true;
    }
    for (auto it = m_seen.begin(); it != m_seen.end();) {
        if (!it->second.alive) {
            m_changed.push_back(it->second.pixels & whole);
            it = m_seen.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(m_changed, [](const QRect& rect) { return rect.isEmpty(); });
    joinTouching(m_changed);
    QRegion area;
    for (const QRect& rect : m_changed)
        area += rect;
    return area;
}

void SceneRenderer::paint(QPainter& painter, const Scene& scene, const QRegion& area)
{
    m_painted.assign(area.begin(), area.end());
    paintRects(painter, scene, m_painted);
}

void SceneRenderer::paintRects(QPainter& painter, const Scene& scene, const std::vector<QRect>& rects)
{
    if (rects.empty())
        return;
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // One rectangle at a time, clipped to it alone: under a clip of several rectangles Qt's
    // raster engine cuts every picture into spans, where one rectangle lets it copy them whole.
    for (const QRect& rect : rects) {
        painter.setClipRect(rect);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, scene.background());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const Item& item : m_items) {
            if (!rect.intersects(item.pixels))
                continue;
            painter.save();
            if (item.clipped) {
                painter.setTransform(m_toPixels);
                painter.setClipPath(item.clip, Qt::IntersectClip);
            }
            painter.setTransform(item.transform * m_toPixels);
            painter.setOpacity(item.alpha);
            item.node->draw(painter, m_tints);
            painter.restore();
        }
    }
    painter.restore();
}

QImage SceneRenderer::render(const Scene& scene)
{
    QImage picture;
    m_sceneSize = QSize();
    renderInto(picture, scene);
    return picture;
}

QRegion SceneRenderer::renderInto(QImage& picture, const Scene& scene)
{
    const QSize size(int(std::ceil(scene.size().width() * m_scale)), int(std::ceil(scene.size().height() * m_scale)));
    if (picture.size() != size || picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        m_sceneSize = QSize();
    }
    QRegion area = changedArea(scene);
    if (area.isEmpty())
        return area;
    const auto draw = [&] {
        QPainter painter(&picture);
        paintRects(painter, scene, m_changed); // the area's rectangles, apart and few
    };
    // Drawn on a thread of Qt's global pool, from which its raster engine hands nothing on:
    // elsewhere it splits every tall picture and fill across that pool and waits, which on one
    // core costs more than the drawing. One hand-over a frame instead; here when none is free.
    QThreadPool* const pool = QThreadPool::globalInstance();
    QSemaphore done;
    if (!pool->contains(QThread::currentThread()) && pool->tryStart([&] {
            draw();
            done.release();
        }))
        done.acquire();
    else
        draw();
    return area;
}

} // namespace nivola::game
