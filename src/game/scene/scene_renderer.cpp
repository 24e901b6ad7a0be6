#include "game/scene/scene_renderer.h"

#include "game/layer.h"
#include "game/scene/scene.h"

#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace nivola::game {

SceneRenderer::Drawing::Drawing(SceneRenderer& renderer)
    : m_renderer(renderer)
{
    setAutoDelete(false);
}

void SceneRenderer::Drawing::run()
{
    {
        QPainter painter(picture);
        m_renderer.paintRects(painter, *scene, m_renderer.m_changed);
    }
    done.release();
}

SceneRenderer::SceneRenderer(double pixelsPerPoint)
    : m_scale(pixelsPerPoint)
    , m_drawing(*this)
{
}

void SceneRenderer::setPixelsPerPoint(double pixelsPerPoint)
{
    if (pixelsPerPoint == m_scale)
        return;
    m_scale = pixelsPerPoint;
    m_sceneSize = QSize();
}

QTransform SceneRenderer::toPixels(const Scene& scene) const
{
    return {m_scale, 0, 0, -m_scale, 0, m_scale * scene.size().height()};
}

void SceneRenderer::walk(const Node& node, const QTransform& toScene, double alpha, double z, const Cropping& cropping)
{
    if (node.hidden() || node.alpha() <= 0)
        return;
    const QTransform local = node.localTransform();
    const QTransform transform = local * toScene;
    const double nodeAlpha = alpha * node.alpha();
    const double nodeZ = z + node.zPosition();
    const QTransform toCrop = cropping.node ? local * cropping.toCrop : QTransform();
    const QRectF content = node.contentRect();
    if (!content.isEmpty()) {
        QRectF drawn = (transform * m_toPixels).mapRect(content);
        if (cropping.node) {
            drawn &= (cropping.transform * m_toPixels).mapRect(cropping.node->mask().boundingRect());
            if (!cropping.outer.isEmpty())
                drawn &= m_toPixels.mapRect(cropping.outer.boundingRect());
        }
        if (!drawn.isEmpty()) {
            m_items.push_back(
                {&node, nodeZ, m_items.size(), transform, nodeAlpha, drawn.toAlignedRect().adjusted(-1, -1, 1, 1),
                    cropping.node, cropping.transform, toCrop, cropping.outer});
            if (cropping.node) {
                if (const auto found = m_cuts.find(node.serial()); found != m_cuts.end())
                    found->second.alive = true;
            }
        }
    }
    if (const auto* crop = dynamic_cast<const CropNode*>(&node)) {
        // Crops inside crops are rare: the outer ones are joined into one path.
        QPainterPath outer = cropping.outer;
        if (cropping.node) {
            const QPainterPath around = cropping.transform.map(cropping.node->mask());
            outer = outer.isEmpty() ? around : outer.intersected(around);
        }
        const Cropping inner{crop, transform, QTransform(), outer};
        for (const auto& child : node.children())
            walk(*child, transform, nodeAlpha, nodeZ, inner);
        return;
    }
    const Cropping passed{cropping.node, cropping.transform, toCrop, cropping.outer};
    for (const auto& child : node.children())
        walk(*child, transform, nodeAlpha, nodeZ, cropping.node ? passed : cropping);
}

void SceneRenderer::gather(const Scene& scene)
{
    m_toPixels = toPixels(scene);
    m_items.clear();
    for (auto& [serial, cut] : m_cuts)
        cut.alive = false;
    const Cropping none;
    for (const auto& child : scene.children())
        walk(*child, QTransform(), 1, 0, none);
    std::erase_if(m_cuts, [](const auto& entry) { return !entry.second.alive; });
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

void SceneRenderer::findChanges(const Scene& scene)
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
}

QRegion SceneRenderer::changedArea(const Scene& scene)
{
    findChanges(scene);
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

namespace {

// Only a change of the hint: each one makes the raster engine lay its clip out again.
void setSmooth(QPainter& painter, bool smooth)
{
    if (painter.testRenderHint(QPainter::Antialiasing) != smooth)
        painter.setRenderHint(QPainter::Antialiasing, smooth);
}

} // namespace

const SceneRenderer::Cut& SceneRenderer::cutFor(const Item& item)
{
    const auto& sprite = static_cast<const SpriteNode&>(*item.node);
    Cut& cut = m_cuts[item.node->serial()];
    if (cut.path.isEmpty() || cut.toCrop != item.toCrop || cut.version != item.node->version()
        || cut.cropVersion != item.crop->version()) {
        QPainterPath rect;
        rect.addPolygon(item.toCrop.map(QPolygonF(sprite.contentRect())));
        rect.closeSubpath();
        cut.path = item.crop->mask().intersected(rect);
        cut.toCrop = item.toCrop;
        cut.version = item.node->version();
        cut.cropVersion = item.crop->version();
        cut.brush = QBrush(sprite.color());
    }
    cut.alive = true;
    return cut;
}

void SceneRenderer::drawItem(QPainter& painter, const Item& item, const QRect& rect)
{
    // Each node is drawn from the painter's plain state: no save and restore, which costs a new
    // state each time. The hint changes only when a node needs the other: each change makes the
    // raster engine lay its clip out again.
    const Node& node = *item.node;
    const QTransform toDevice = item.transform * m_toPixels;
    setSmooth(painter, node.antialiased(toDevice));
    painter.setOpacity(item.alpha);
    if (!item.crop) {
        painter.setTransform(toDevice);
        const auto* shape = dynamic_cast<const ShapeNode*>(&node);
        if (!shape || !m_shapes.draw(painter, *shape))
            node.draw(painter, m_tints);
        return;
    }
    if (!item.outerClip.isEmpty()) {
        painter.setTransform(m_toPixels);
        painter.setClipPath(item.outerClip, Qt::IntersectClip);
    }
    painter.setTransform(item.cropTransform * m_toPixels);
    const auto* sprite = dynamic_cast<const SpriteNode*>(item.node);
    if (sprite && sprite->picture().isNull()) {
        // A plain rectangle is filled as the part the mask leaves of it, kept from frame to
        // frame, far cheaper than painting through a clip of that shape.
        const Cut& part = cutFor(item);
        painter.fillPath(part.path, part.brush);
    } else {
        painter.setClipPath(item.crop->mask(), Qt::IntersectClip);
        painter.setTransform(toDevice);
        node.draw(painter, m_tints);
        painter.setClipRect(rect);
        return;
    }
    if (!item.outerClip.isEmpty())
        painter.setClipRect(rect);
}

void SceneRenderer::paintRects(QPainter& painter, const Scene& scene, const std::vector<QRect>& rects)
{
    if (rects.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // One rectangle at a time, clipped to it alone: under a clip of several rectangles Qt's
    // raster engine cuts every picture into spans, where one rectangle lets it copy them whole.
    for (const QRect& rect : rects) {
        // The first node's hint before the clip, which a change of the hint lays out again.
        const auto first = std::find_if(
            m_items.begin(), m_items.end(), [&rect](const Item& item) { return rect.intersects(item.pixels); });
        if (first != m_items.end())
            setSmooth(painter, first->node->antialiased(first->transform * m_toPixels));
        painter.resetTransform();
        painter.setOpacity(1);
        painter.setClipRect(rect);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, scene.background());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (auto item = first; item != m_items.end(); ++item) {
            if (rect.intersects(item->pixels))
                drawItem(painter, *item, rect);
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

const std::vector<QRect>& SceneRenderer::renderInto(QImage& picture, const Scene& scene)
{
    const QSize size(int(std::ceil(scene.size().width() * m_scale)), int(std::ceil(scene.size().height() * m_scale)));
    if (picture.size() != size || picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        m_sceneSize = QSize();
    }
    findChanges(scene);
    if (m_changed.empty())
        return m_changed;
    // Drawn on a thread of Qt's global pool, from which its raster engine hands nothing on:
    // elsewhere it splits every tall picture and fill across that pool and waits, which on one
    // core costs more than the drawing. One hand-over a frame instead; here when none is free.
    QThreadPool* const pool = QThreadPool::globalInstance();
    m_drawing.picture = &picture;
    m_drawing.scene = &scene;
    if (!pool->contains(QThread::currentThread()) && pool->tryStart(&m_drawing)) {
        m_drawing.done.acquire();
    } else {
        QPainter painter(&picture);
        paintRects(painter, scene, m_changed);
    }
    return m_changed;
}

} // namespace nivola::game
