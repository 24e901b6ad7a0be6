#pragma once

#include "kit/layer.h"

#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <vector>

class QPainter;

namespace nivola::kit {

// What a figure window shows: a canvas in points, y up, shown with y down, that tells the part
// that changed since it was last asked and paints any part of itself afresh. GUI thread.
class FigureSurface {
public:
    virtual ~FigureSurface() = default;

    // The canvas in points.
    virtual QSizeF size() const = 0;
    // Something changed since the changes were last taken.
    virtual bool hasChanges() const = 0;
    // The canvas area (points, y down) to repaint for what changed since the last call; empty
    // when nothing changed.
    virtual QRegion takeChanges() = 0;
    // The canvas area (points, y down) anything may show on now.
    virtual QRegion drawnArea() = 0;
    // Paints `area` of the canvas (points, y down) afresh: clears it on the painter's device and
    // paints what reaches into it.
    virtual void paint(QPainter& painter, const QRegion& area) = 0;
    // The rectangles (points, y down) the changes last taken are best shown in, each on its own,
    // where they are fewer than the region's own; none: the region's.
    virtual std::vector<QRect> changedParts() const { return {}; }

protected:
    FigureSurface() = default;
    FigureSurface(const FigureSurface&) = default;
    FigureSurface& operator=(const FigureSurface&) = default;
};

} // namespace nivola::kit
