#pragma once

#include "game/layer.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QTransform>
#include <cstddef>
#include <unordered_map>

class QPainter;

namespace nivola::game {

class ShapeNode;

// Outlined shapes as pictures, for shapes whose outline Qt's raster engine would fill as a ring
// at every paint, which past a pixel's width costs it a hundred times the shape's fill. Each
// picture is the shape at a scale and at a place within a pixel, in eighths, so a shape moving
// by fractions of a pixel reuses a few, and shapes alike share them. Kept up to a bound; all go
// when it is reached.
class ShapeCache {
public:
    static constexpr std::size_t limit = 256;
    static constexpr int steps = 8; // places within a pixel, each way

    // Draws the shape with the painter's transform and clip as its picture; false, drawing
    // nothing, where a picture would not look the same (turned, translucent) or save nothing.
    bool draw(QPainter& painter, const ShapeNode& shape);
    std::size_t size() const { return m_entries.size(); }

private:
    struct Key {
        QPainterPath path;
        QRgb fill;
        QRgb stroke;
        double width;
        double sx;
        double sy;
        int x; // the place within the pixel, in steps
        int y;
        bool operator==(const Key& other) const;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        QImage picture;
        QPoint offset; // of its top left from the whole pixel the shape's origin lies in
    };

    std::unordered_map<Key, Entry, Hash> m_entries;
};

} // namespace nivola::game
