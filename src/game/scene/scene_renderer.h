#pragma once

#include "game/layer.h"
#include "game/scene/shape_cache.h"
#include "game/scene/tint_cache.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QRunnable>
#include <QSemaphore>
#include <QSize>
#include <QTransform>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;

namespace nivola::game {

class CropNode;
class Node;
class Scene;

// Paints a scene with QPainter at any number of pixels a point, y up turned y down. It remembers
// what it drew, so a frame repaints only where changed nodes were and are. A steady frame
// allocates nothing of its own; Qt's painting of turned pictures does.
class SceneRenderer {
public:
    explicit SceneRenderer(double pixelsPerPoint = 2);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    double pixelsPerPoint() const { return m_scale; }
    // Another scale: the next frame is painted whole.
    void setPixelsPerPoint(double pixelsPerPoint);

    // The whole scene in a new picture.
    QImage render(const Scene& scene);
    // Brings the picture up to date, repainting only the changed area; returns that area in the
    // picture's pixels as the few rectangles it was joined into, apart from each other (none when
    // nothing changed). A picture of another size is made anew.
    const std::vector<QRect>& renderInto(QImage& picture, const Scene& scene);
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
        // The nearest cropping ancestor, if any, and its node space to scene points.
        const CropNode* crop = nullptr;
        QTransform cropTransform;
        QTransform toCrop; // node space to the crop's
        QPainterPath outerClip; // in scene points: the crops around `crop`, if any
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
    // The crop a walk is inside, if any.
    struct Cropping {
        const CropNode* node = nullptr;
        QTransform transform; // the crop's space to scene points
        QTransform toCrop; // the walked node's parent's space to the crop's
        QPainterPath outer; // in scene points: the crops around it, if any
    };
    // A plain colour rectangle inside its crop: the part of it the mask leaves, in the crop's
    // space, made again only when the rectangle or the mask changes.
    struct Cut {
        QTransform toCrop;
        std::uint64_t version = 0;
        std::uint64_t cropVersion = 0;
        QPainterPath path;
        QBrush brush;
        bool alive = false;
    };
    // The hand-over of a frame's drawing to a thread of Qt's pool, made once.
    class Drawing final : public QRunnable {
    public:
        explicit Drawing(SceneRenderer& renderer);
        void run() override;

        QImage* picture = nullptr;
        const Scene* scene = nullptr;
        QSemaphore done;

    private:
        SceneRenderer& m_renderer;
    };

    void findChanges(const Scene& scene);
    void gather(const Scene& scene);
    // Paints the scene in each of the rectangles, which do not overlap.
    void paintRects(QPainter& painter, const Scene& scene, const std::vector<QRect>& rects);
    void drawItem(QPainter& painter, const Item& item, const QRect& rect);
    const Cut& cutFor(const Item& item);
    void walk(const Node& node, const QTransform& toScene, double alpha, double z, const Cropping& cropping);

    double m_scale;
    TintCache m_tints;
    ShapeCache m_shapes;
    std::vector<Item> m_items;
    QTransform m_toPixels;
    std::unordered_map<std::uint64_t, Seen> m_seen;
    std::unordered_map<std::uint64_t, Cut> m_cuts;
    std::vector<QRect> m_changed; // reused each frame
    std::vector<QRect> m_painted; // the rectangles of an area handed to paint
    std::uint64_t m_sceneVersion = 0;
    QSize m_sceneSize;
    Drawing m_drawing;
};

} // namespace nivola::game
