#include "game/scene/shape_cache.h"

#include "game/layer.h"
#include "game/scene/node.h"
#include "game/scene/tint_cache.h"

#include <QPainter>
#include <cmath>
#include <functional>

namespace nivola::game {

bool ShapeCache::Key::operator==(const Key& other) const
{
    return fill == other.fill && stroke == other.stroke && width == other.width && sx == other.sx && sy == other.sy
        && x == other.x && y == other.y && path == other.path;
}

std::size_t ShapeCache::Hash::operator()(const Key& key) const
{
    std::size_t hash = std::hash<int>()(key.path.elementCount());
    const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    const QRectF bounds = key.path.controlPointRect();
    for (const double value : {bounds.x(), bounds.y(), bounds.width(), bounds.height(), key.width, key.sx, key.sy})
        mix(std::hash<double>()(value));
    mix(key.fill);
    mix(key.stroke);
    mix(std::size_t(key.x) * steps + std::size_t(key.y));
    return hash;
}

bool ShapeCache::draw(QPainter& painter, const ShapeNode& shape)
{
    const QTransform device = painter.transform();
    const QColor stroke = shape.strokeColor();
    // Thin outlines Qt draws quickly itself; turned shapes and translucent ones would not look
    // the same from a picture.
    if (stroke.alpha() == 0 || shape.lineWidth() * std::abs(device.m11()) <= 1 || device.type() > QTransform::TxScale
        || painter.opacity() < 1)
        return false;
    const auto place = [](double at, int& whole) {
        whole = int(std::floor(at));
        int step = int(std::lround((at - whole) * steps));
        if (step == steps) {
            whole += 1;
            step = 0;
        }
        return step;
    };
    int wholeX = 0;
    int wholeY = 0;
    const int x = place(device.dx(), wholeX);
    const int y = place(device.dy(), wholeY);
    Key key{shape.path(), shape.fillColor().rgba(), stroke.rgba(), shape.lineWidth(), device.m11(), device.m22(), x, y};
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        if (m_entries.size() >= limit)
            m_entries.clear();
        const QTransform within(device.m11(), 0, 0, device.m22(), double(x) / steps, double(y) / steps);
        const QRect bounds = within.mapRect(shape.contentRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter on(&picture);
            on.setRenderHint(QPainter::Antialiasing);
            on.setTransform(within * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
            TintCache none;
            shape.draw(on, none);
        }
        found = m_entries.emplace(std::move(key), Entry{std::move(picture), bounds.topLeft()}).first;
    }
    painter.setTransform(QTransform());
    painter.drawImage(QPoint(wholeX, wholeY) + found->second.offset, found->second.picture);
    painter.setTransform(device);
    return true;
}

} // namespace nivola::game
