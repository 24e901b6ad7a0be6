#pragma once

#include "game/layer.h"
#include "game/scene/tint_cache.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;

namespace nivola::game {

class Node;
class Scene;

// Paints a scene with QPainter at any number of pixels a point, y up turned y down. It remembers
// what it drew, so a frame repaints only where changed nodes were and are.
class SceneRenderer {
public:
    explicit SceneRenderer(double pixelsPerPoint = 2);

    double pixelsPerPoint() const { return m_scale; }

    // The whole scene in a new picture.
    QImage render(const Scene& scene);
    // Brings the picture up to date, repainting only the changed area; returns that area in the
    // picture's pixels (empty when nothing changed). A picture of another size is made anew.
    QRegion renderInto(QImage& picture, const Scene& scene);
    // The area, in the picture's pixels, that changed since the last call.
    QRegion changedArea(const Scene& scene);
    // The last changed area as the few rectangles it was joined into, apart from each other.
    const std::vector<QRect>& changedRects() const { return m_changed; }
    // Paints the scene where it meets the area (in pixels) onto a painter whose device has its
    // origin at the scene's top left; the area is cleared to the background first.
    void paint(QPainter& painter, const Scene& scene, const QRegion& area);
    // Scene points (y up) to the picture's pixels (y down).
    QTransform toPixels(const Scene& scene) const;

    TintCache& tints() { return m_tints; }

    // One node in draw order, as the last frame saw it.
    struct Item {
        const Node* node;
        double z;
        std::size_t order;
        QTransform transform; // node space to scene points
        double alpha;
        QRect pixels; // where it draws in the picture
        bool clipped;
        QPainterPath clip; // in scene points, from the cropping ancestors
    };
    const std::vector<Item>& items() const { return m_items; }

private:
    struct Seen {
        QTransform transform;
        double alpha = 0;
        std::uint64_t version = 0;
        QRect pixels;
        double z = 0;
        bool alive = false;
    };

    void gather(const Scene& scene);
    // Paints the scene in each of the rectangles, which do not overlap.
    void paintRects(QPainter& painter, const Scene& scene, const std::vector<QRect>& rects);
    void walk(
        const Node& node, const QTransform& toScene, double alpha, double z, bool clipped, const QPainterPath& clip);

    double m_scale;
    TintCache m_tints;
    std::vector<Item> m_items;
    QTransform m_toPixels;
    std::unordered_map<std::uint64_t, Seen> m_seen;
    std::vector<QRect> m_changed; // reused each frame
    std::vector<QRect> m_painted; // the rectangles of an area handed to paint
    std::uint64_t m_sceneVersion = 0;
    QSize m_sceneSize;
};

} // namespace nivola::game
