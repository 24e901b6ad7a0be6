/*
 * Keeps a tree of layers with their places on the canvas cached, so that a change repaints only
 * the area it touches. Setters mark a layer as changed and its ancestors as holding a change;
 * `refresh` follows those marks down, renews the cached map, opacity and place, and gathers old
 * and new places into one region. `paint` draws from the cached values, so a refresh has to come
 * before it. A layer taken out leaves its places with its old parent, which reports them at its
 * next refresh.
 */
#include "kit/figure/layer.h"

#include "kit/figure/inked_pixels.h"
#include "kit/layer.h"

#include <QPainter>
#include <algorithm>

namespace nivola::kit {

namespace {

// Smooth scaling and antialiased edges reach a little past the exact outline.
constexpr int edgeMargin = 1; // points

} // namespace

Layer::~Layer() = default;

void Layer::setAnchorPoint(QPointF anchorPoint)
{
    change(m_anchorPoint, anchorPoint);
}

void Layer::setPosition(QPointF position)
{
    change(m_position, position);
}

void Layer::setBounds(const QRectF& bounds)
{
    change(m_bounds, bounds);
}

void Layer::setFrame(const QRectF& frame)
{
    setBounds(QRectF(QPointF(0, 0), frame.size()));
    // With the default anchor, a 40 by 30 frame at (10, 20) gives position (30, 35).
    setPosition(frame.topLeft() + QPointF(m_anchorPoint.x() * frame.width(), m_anchorPoint.y() * frame.height()));
}

void Layer::setTransform(const QTransform& transform)
{
    change(m_transform, transform);
}

void Layer::setOpacity(double opacity)
{
    change(m_opacity, std::clamp(opacity, 0.0, 1.0));
}

void Layer::setHidden(bool hidden)
{
    change(m_hidden, hidden);
}

void Layer::setContents(const QImage& contents)
{
    // Pictures are told apart by their cache keys: comparing pixels would cost a frame.
    if (contents.cacheKey() == m_contents.cacheKey())
        return;
    m_contents = contents;
    // Scanned once per picture, so that moving or fading the layer does not read its pixels again.
    m_inked = inkedPixels(contents);
    markChanged();
}

void Layer::setBackgroundColor(const QColor& colour)
{
    change(m_backgroundColor, colour);
}

void Layer::setCornerRadius(double radius)
{
    change(m_cornerRadius, radius);
}

void Layer::setBorder(const QColor& colour, double width)
{
    change(m_borderColor, colour);
    change(m_borderWidth, width);
}

void Layer::insertSublayer(std::unique_ptr<Layer> layer, int index)
{
    if (!layer)
        return;
    layer->m_parent = this;
    layer->m_changed = true;
    const auto at = std::clamp(index, 0, int(m_sublayers.size()));
    m_sublayers.insert(m_sublayers.begin() + at, std::move(layer));
    // The parent is marked directly, because `markChanged` returns early for a layer already
    // marked as changed, as a new one is.
    markSublayerChanged();
}

std::unique_ptr<Layer> Layer::removeFromParent()
{
    Layer* parent = m_parent;
    if (!parent)
        return nullptr;
    auto& siblings = parent->m_sublayers;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
    // Ownership is taken before the erase, which would otherwise destroy this layer while it runs.
    std::unique_ptr<Layer> self = std::move(*it);
    siblings.erase(it);
    // A later refresh of the parent no longer reaches this layer, so the area it covered has to be
    // left there to be repainted.
    forgetPlaces(parent->m_vacated);
    parent->markSublayerChanged();
    m_parent = nullptr;
    return self;
}

QPointF Layer::mapToParent(QPointF point) const
{
    return toParent().map(point);
}

void Layer::drawMore(QPainter&, const QTransform&) const
{
}

QRectF Layer::moreExtent() const
{
    return {};
}

void Layer::markChanged()
{
    if (m_changed)
        return;
    m_changed = true;
    if (m_parent)
        m_parent->markSublayerChanged();
}

void Layer::markSublayerChanged()
{
    // Stops at the first ancestor already marked, since those above it were marked along with it.
    for (Layer* layer = this; layer && !layer->m_sublayerChanged; layer = layer->m_parent)
        layer->m_sublayerChanged = true;
}

QTransform Layer::toParent() const
{
    const QPointF anchor(
        m_bounds.x() + m_anchorPoint.x() * m_bounds.width(), m_bounds.y() + m_anchorPoint.y() * m_bounds.height());
    // Qt applies these from left to right: the anchor point goes to the origin, the transform acts
    // about it, and the result moves to the position.
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * m_transform
        * QTransform::fromTranslate(m_position.x(), m_position.y());
}

QRectF Layer::drawnExtent() const
{
    if (m_backgroundColor.alpha() > 0 || (m_borderWidth > 0 && m_borderColor.alpha() > 0))
        return m_bounds;
    if (m_inked.isEmpty() || m_bounds.isEmpty())
        return {};
    // The picture's rows run down from the top of the bounds.
    const double across = m_bounds.width() / m_contents.width();
    const double down = m_bounds.height() / m_contents.height();
    // Smoothing spreads a drawn pixel into its neighbours, but not past the picture's edge.
    const QRect smoothed = m_inked.adjusted(-1, -1, 1, 1) & m_contents.rect();
    // In y-up coordinates `bottom()` is the upper edge. For a 100-pixel picture on bounds of 100
    // points at the origin, smoothed rows 9 to 20 give y = 100 - 21 = 79 and height 12, reaching
    // up to 91.
    return {m_bounds.x() + smoothed.x() * across, m_bounds.bottom() - (smoothed.bottom() + 1) * down,
        smoothed.width() * across, smoothed.height() * down};
}

void Layer::refresh(const QTransform& parentToCanvas, double parentOpacity, bool force, QRegion& changed)
{
    // Once set, this goes down to all sublayers, whose maps and opacities are built on this
    // layer's.
    force = force || m_changed;
    if (!force && !m_sublayerChanged)
        return;
    if (!m_vacated.isEmpty()) {
        changed += m_vacated;
        m_vacated = QRegion();
    }
    if (force) {
        // The old place is added before it is overwritten; without it, the pixels the layer moved
        // away from would stay on the canvas.
        if (!m_place.isEmpty())
            changed += m_place;
        m_toCanvas = m_parent ? toParent() * parentToCanvas : parentToCanvas;
        m_canvasOpacity = m_hidden ? 0.0 : parentOpacity * m_opacity;
        QRectF extent = drawnExtent();
        const QRectF more = moreExtent();
        if (!more.isEmpty())
            extent = extent.isEmpty() ? more : extent.united(more);
        // A layer with no opacity gets an empty place, so hiding it reports only where it was.
        m_place = m_canvasOpacity > 0.0 && !extent.isEmpty()
            ? m_toCanvas.mapRect(extent).toAlignedRect().adjusted(-edgeMargin, -edgeMargin, edgeMargin, edgeMargin)
            : QRect();
        if (!m_place.isEmpty())
            changed += m_place;
    }
    // When only something below changed, this layer's map and opacity are still those of the last
    // refresh and serve as they are.
    for (const auto& sublayer : m_sublayers)
        sublayer->refresh(m_toCanvas, m_canvasOpacity, force, changed);
    m_changed = false;
    m_sublayerChanged = false;
}

void Layer::addPlaces(QRegion& area) const
{
    if (m_canvasOpacity <= 0.0)
        return; // nor do its sublayers show
    // A layer that draws nothing itself has no place, but its sublayers may.
    if (!m_place.isEmpty())
        area += m_place;
    for (const auto& sublayer : m_sublayers)
        sublayer->addPlaces(area);
}

void Layer::forgetPlaces(QRegion& area)
{
    area += m_place;
    area += m_vacated;
    m_place = QRect();
    m_vacated = QRegion();
    // Makes the next refresh work out a place again, wherever the layer is put back.
    m_changed = true;
    for (const auto& sublayer : m_sublayers)
        sublayer->forgetPlaces(area);
}

void Layer::paint(QPainter& painter, const QRegion& area, const QTransform& base) const
{
    if (m_canvasOpacity <= 0.0)
        return;
    // The place covers only what this layer draws itself, so being outside `area` skips its own
    // drawing but not its sublayers.
    const bool inArea = !m_place.isEmpty() && area.intersects(m_place);
    const QTransform toCanvas = m_toCanvas * base;
    if (inArea) {
        // The cached opacity already includes the ancestors', so it replaces the painter's. It
        // applies to each layer separately: overlapping layers under a half-opaque parent show
        // through one another.
        painter.setOpacity(m_canvasOpacity);
        if (m_backgroundColor.alpha() > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(toCanvas);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_backgroundColor);
            painter.drawRoundedRect(m_bounds, m_cornerRadius, m_cornerRadius);
        }
        if (!m_contents.isNull()) {
            // Pictures are smoothed, not antialiased: their edges fade by themselves, and Qt
            // hands an antialiased picture's spans to its thread pool, which costs small
            // pictures more than drawing them.
            painter.setRenderHint(QPainter::Antialiasing, false);
            // The picture's rows run down from the top of the bounds.
            painter.setTransform(QTransform(1, 0, 0, -1, m_bounds.x(), m_bounds.y() + m_bounds.height()) * toCanvas);
            painter.drawImage(QRectF(QPointF(0, 0), m_bounds.size()), m_contents);
        }
        // The painter still has the transform and hints of whatever was drawn last, flipped after
        // a picture, so an override has to set its own from `toCanvas`.
        drawMore(painter, toCanvas);
    }
    for (const auto& sublayer : m_sublayers)
        sublayer->paint(painter, area, base);
    if (inArea && m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Opacity, transform and hints are set again because the sublayers painted in between
        // change them.
        painter.setOpacity(m_canvasOpacity);
        painter.setTransform(toCanvas);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen draws half its width on either side of its path, so the path moves in by that
        // half. With width 2 and corner radius 8 it runs 1 point inside with radius 7, and the
        // line's outer edge meets the bounds.
        const double inset = m_borderWidth / 2;
        const double radius = std::max(0.0, m_cornerRadius - inset);
        painter.drawRoundedRect(m_bounds.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
}

} // namespace nivola::kit
