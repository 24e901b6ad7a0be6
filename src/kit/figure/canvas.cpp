/*
 * Draws shapes, text, images and gradients into a bitmap through QPainter, with y turned up and
 * lengths in points. Colours, line style and shadow live in m_state, the transform and clip in the
 * current painter, and save() and restore() move both together. Shapes, text and images go through
 * drawShadowed(), which, when a shadow is set, also renders them off-screen and has castShadow()
 * lay down the result before the real drawing. Transparency layers stack in m_layers, the last one
 * receiving the drawing, and share m_saved, where savedDepth marks off each layer's part.
 */
#include "kit/figure/canvas.h"

#include "kit/figure/alpha_blur.h"
#include "kit/figure/gradient_raster.h"
#include "kit/figure/nested_radial_gradient.h"
#include "kit/layer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace nivola::kit {

namespace {

// Points per inch: the image's resolution, so that a font's point size is a canvas point.
constexpr double pointsPerInch = 72;
// 72 times this is 2834.6, which blankImage() rounds to 2835 dots per metre.
constexpr double inchesPerMetre = 1 / 0.0254;
// Mitred joins longer than this many line widths are bevelled.
constexpr double miterLimit = 10;

// Sets the rule on a copy, so the caller's path keeps its own.
QPainterPath withRule(const FigurePath& figurePath, FillRule rule)
{
    QPainterPath path = figurePath.path();
    path.setFillRule(rule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return path;
}

} // namespace

Canvas::Canvas(QSizeF size, double scale)
    : m_size(size)
    , m_scale(std::isfinite(scale) && scale > 0 ? scale : 1.0)
{
    // Rounds up so that a part of a pixel still gets a whole one: 10.3 points at scale 1.5 are
    // 15.45 pixels and become 16. Zero, negative and non-finite sizes give 1. It relies on m_scale
    // being settled already, with 1 in place of an unusable scale.
    const auto pixels
        = [this](double points) { return std::isfinite(points) ? std::max(1, int(std::ceil(points * m_scale))) : 1; };
    m_pixels = QSize(pixels(size.width()), pixels(size.height()));
    m_layers.push_back(makeLayer(blankImage()));
}

Canvas::~Canvas() = default;

QImage Canvas::blankImage() const
{
    QImage image(m_pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With this ratio QPainter counts in points on the image, so the painters' transforms leave
    // m_scale out and code that works in pixels has to multiply by it.
    image.setDevicePixelRatio(m_scale);
    const int dotsPerMetre = int(std::lround(pointsPerInch * inchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

Canvas::TransparencyLayer Canvas::makeLayer(QImage image) const
{
    // The depth is read from m_saved at this moment, so a state that must survive until the layer
    // ends has to be pushed before this call.
    TransparencyLayer layer{std::make_unique<QImage>(std::move(image)), nullptr, m_saved.size()};
    layer.painter = std::make_unique<QPainter>(layer.image.get());
    layer.painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // y up: the bottom pixel row is y = 0.
    const double height = m_pixels.height() / m_scale;
    // The height comes from the rounded pixel count and not from m_size: 16 pixels at scale 1.5
    // are 10.67 points, which puts y = 0 on the bottom edge of the image even where the size was
    // rounded up.
    layer.painter->setWorldTransform(QTransform(1, 0, 0, -1, 0, height));
    return layer;
}

QPainter& Canvas::painter()
{
    return *m_layers.back().painter;
}

void Canvas::save()
{
    m_saved.push_back(m_state);
    painter().save();
}

void Canvas::restore()
{
    // Stops at the current layer's depth, so a surplus restore() inside a layer cannot take the
    // state that beginTransparencyLayer() put aside, nor unbalance the painter's own stack.
    if (m_saved.size() <= m_layers.back().savedDepth)
        return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
    painter().restore();
}

void Canvas::setFillColor(const QColor& colour)
{
    m_state.fill = colour;
}

void Canvas::setStrokeColor(const QColor& colour)
{
    m_state.stroke = colour;
}

void Canvas::setLineWidth(double width)
{
    // An unusable width leaves the previous one in force.
    if (std::isfinite(width) && width >= 0)
        m_state.lineWidth = width;
}

void Canvas::setLineCap(Qt::PenCapStyle cap)
{
    m_state.cap = cap;
}

void Canvas::setLineJoin(Qt::PenJoinStyle join)
{
    m_state.join = join;
}

void Canvas::setLineDash(double phase, const std::vector<double>& lengths)
{
    // An empty list passes this test and fails the next one, so it ends as a solid line as well.
    const bool valid = std::all_of(lengths.begin(), lengths.end(), [](double l) { return std::isfinite(l) && l >= 0; });
    const bool drawsGaps = std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    if (!valid || !drawsGaps || !std::isfinite(phase)) {
        clearLineDash();
        return;
    }
    m_state.dash = lengths;
    m_state.dashPhase = phase;
}

void Canvas::clearLineDash()
{
    m_state.dash.clear();
    m_state.dashPhase = 0;
}

void Canvas::setShadow(QPointF offset, double blur, const QColor& colour)
{
    // An invisible shadow is dropped here, which spares each later drawing the off-screen
    // rendering and the blur.
    if (colour.alpha() == 0 || !std::isfinite(offset.x()) || !std::isfinite(offset.y())) {
        clearShadow();
        return;
    }
    m_state.shadow = Shadow{offset, std::isfinite(blur) ? std::max(blur, 0.0) : 0.0, colour};
}

void Canvas::clearShadow()
{
    m_state.shadow.reset();
}

void Canvas::translate(double dx, double dy)
{
    painter().translate(dx, dy);
}

void Canvas::rotate(double radians)
{
    // QPainter takes degrees, so π / 2 becomes 90. Its positive angles run clockwise with y down;
    // the flip set in makeLayer() makes them anticlockwise.
    painter().rotate(radians * 180.0 / std::numbers::pi);
}

void Canvas::scale(double sx, double sy)
{
    painter().scale(sx, sy);
}

void Canvas::clip(const FigurePath& path, FillRule rule)
{
    // Intersecting can only shrink the clip; a wider one comes back through restore().
    painter().setClipPath(withRule(path, rule), Qt::IntersectClip);
}

void Canvas::clipToRect(const QRectF& rect)
{
    painter().setClipRect(rect.normalized(), Qt::IntersectClip);
}

QPen Canvas::pen() const
{
    // Past the miter limit Qt's SVG join falls back to a bevel, while its plain mitre would cut
    // the tip off at the limit.
    const Qt::PenJoinStyle join = m_state.join == Qt::MiterJoin ? Qt::SvgMiterJoin : m_state.join;
    QPen pen(m_state.stroke, m_state.lineWidth, Qt::SolidLine, m_state.cap, join);
    pen.setMiterLimit(miterLimit);
    if (!m_state.dash.empty()) {
        // QPen counts dashes in line widths.
        const double unit = m_state.lineWidth > 0 ? m_state.lineWidth : 1.0;
        // The pattern must hold pairs of on and off, so a list of odd length is written twice.
        // With a line width of 2, lengths 6, 2, 4 become 3, 1, 2, 3, 1, 2, and the second round
        // swaps dashes and gaps.
        QList<qreal> pattern;
        for (int repeat = 0; repeat < (m_state.dash.size() % 2 == 0 ? 1 : 2); ++repeat) {
            for (const double length : m_state.dash)
                pattern.append(length / unit);
        }
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_state.dashPhase / unit);
    }
    return pen;
}

void Canvas::fill(const FigurePath& path, FillRule rule)
{
    const QPainterPath filled = withRule(path, rule);
    // The control points enclose the curves, so their rectangle is a cheap bound that may be too
    // large but not too small.
    drawShadowed(filled.controlPointRect(), [&](QPainter& painter) { painter.fillPath(filled, m_state.fill); });
}

void Canvas::fill(const FigurePath& path, const QColor& colour)
{
    setFillColor(colour);
    fill(path);
}

void Canvas::stroke(const FigurePath& path)
{
    const QPen strokePen = pen();
    // Room for mitred corners and square caps around the line.
    const double reach = m_state.lineWidth / 2 * std::max(miterLimit, std::numbers::sqrt2);
    drawShadowed(path.path().controlPointRect().adjusted(-reach, -reach, reach, reach),
        [&](QPainter& painter) { painter.strokePath(path.path(), strokePen); });
}

void Canvas::stroke(const FigurePath& path, const QColor& colour, double lineWidth)
{
    setStrokeColor(colour);
    setLineWidth(lineWidth);
    stroke(path);
}

void Canvas::fillRect(const QRectF& rect)
{
    fill(FigurePath::rect(rect));
}

void Canvas::fillEllipse(const QRectF& rect)
{
    fill(FigurePath::ellipse(rect));
}

void Canvas::strokeEllipse(const QRectF& rect)
{
    stroke(FigurePath::ellipse(rect));
}

void Canvas::drawImage(const QRectF& rect, const QImage& image)
{
    const QRectF target = rect.normalized();
    drawShadowed(target, [&](QPainter& painter) {
        painter.save();
        // With y up, bottom() is the larger y and thus the upper edge. Starting there and flipping
        // y lets the image's rows run down: in a rectangle from y 0 to 20, row 0 lies at 20.
        painter.translate(target.left(), target.bottom());
        painter.scale(1, -1);
        painter.drawImage(QRectF(QPointF(0, 0), target.size()), image);
        painter.restore();
    });
}

void Canvas::drawText(const QString& text, QPointF position, const QFont& font)
{
    const QRectF ink = QFontMetricsF(font).boundingRect(text);
    // The metrics measure down from the baseline; the canvas counts up.
    const QRectF bounds(position.x() + ink.left(), position.y() - ink.bottom(), ink.width(), ink.height());
    // Ink from 8 above to 2 below the baseline, drawn at y = 20, spans 18 to 28. The extra point
    // on each side leaves room for smoothed edges.
    drawShadowed(bounds.adjusted(-1, -1, 1, 1), [&](QPainter& painter) {
        painter.save();
        painter.translate(position);
        painter.scale(1, -1);
        painter.setFont(font);
        painter.setPen(m_state.fill);
        painter.drawText(QPointF(0, 0), text);
        painter.restore();
    });
}

QRect Canvas::pixelBounds(const QRectF& userRect) const
{
    // The world transform ends in points with y down, and m_scale then turns these into pixels of
    // the image.
    const QRectF logical = m_layers.back().painter->worldTransform().mapRect(userRect);
    const QRectF pixels(logical.topLeft() * m_scale, logical.size() * m_scale);
    const QRectF whole(QPointF(0, 0), QSizeF(m_pixels));
    // Clamped before rounding, so a huge or endless shape stays within integer range.
    const QRectF bounded = pixels.intersected(
        whole.adjusted(-m_pixels.width(), -m_pixels.height(), m_pixels.width(), m_pixels.height()));
    // Rounds outwards, so partly touched pixels are included. On an 80 × 80 picture the result
    // stays within -80 to 160 each way, and is empty for a shape wholly beyond that.
    return bounded.toAlignedRect();
}

QPoint Canvas::pixelOffset(const Shadow& shadow) const
{
    // Whole pixels keep the shadow as sharp as its shape; y turns down.
    return {int(std::lround(shadow.offset.x() * m_scale)), int(std::lround(-shadow.offset.y() * m_scale))};
}

template <typename Draw>
void Canvas::drawShadowed(const QRectF& userBounds, Draw draw)
{
    // `draw` may run twice, on two different painters, so it must leave the painter and m_state as
    // it found them.
    if (m_state.shadow) {
        // Only what the shadow can bring into the picture is rendered for it.
        const Shadow& shadow = *m_state.shadow;
        const AlphaBlur blur(shadow.blur / 2 * m_scale);
        const QPoint offset = pixelOffset(shadow);
        const int reach = blur.reach();
        const QRect reachable
            = QRect(QPoint(0, 0), m_pixels).translated(-offset).adjusted(-reach, -reach, reach, reach);
        // The picture is moved back by the offset and grown by the reach. With 80 pixels of width,
        // an offset of 10 to the right and a reach of 6, only columns -16 to 75 can cast anything
        // into view.
        const QRect source = pixelBounds(userBounds).intersected(reachable);
        if (!source.isEmpty()) {
            // The margin gives the blur room to spread; without it the shadow would end in a hard
            // edge at the bounds.
            const QRect area = source.adjusted(-reach, -reach, reach, reach);
            QImage coverage(area.size(), QImage::Format_ARGB32_Premultiplied);
            coverage.fill(Qt::transparent);
            // Fonts sized in points depend on the resolution, so text would cast a shadow of
            // another size if the two images differed.
            coverage.setDotsPerMeterX(m_layers.back().image->dotsPerMeterX());
            coverage.setDotsPerMeterY(m_layers.back().image->dotsPerMeterY());
            QPainter coveragePainter(&coverage);
            coveragePainter.setRenderHints(painter().renderHints());
            // This image has a pixel ratio of 1, so the scaling to pixels is spelled out, followed
            // by the move of the area's corner to 0, 0. The clip is not carried over: it cuts the
            // finished shadow in castShadow(), not the shape that casts it.
            coveragePainter.setWorldTransform(painter().worldTransform() * QTransform::fromScale(m_scale, m_scale)
                * QTransform::fromTranslate(-area.x(), -area.y()));
            draw(coveragePainter);
            coveragePainter.end();
            castShadow(shadow, coverage, area.topLeft());
        }
    }
    draw(painter());
}

void Canvas::castShadow(const Shadow& shadow, const QImage& source, QPoint origin)
{
    // Must match the blur in drawShadowed(), whose reach set the margin around `source`.
    const AlphaBlur blur(shadow.blur / 2 * m_scale);
    const int width = source.width();
    const int height = source.height();
    std::vector<std::uint8_t> mask(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        std::uint8_t* coverage = mask.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x)
            coverage[x] = std::uint8_t(qAlpha(row[x]));
    }
    blur.apply(mask, width, height);

    // The shadow's colour at each coverage: each channel of the premultiplied colour times the
    // coverage, rounded.
    std::array<QRgb, 256> shades{};
    // Multiplying the premultiplied colour keeps every channel at or below alpha. For an alpha of
    // 128, coverage 128 gives (16384 + 127) / 255 = 64, and coverage 255 gives 128 again.
    const QRgb colour = qPremultiply(shadow.colour.rgba());
    for (std::uint32_t coverage = 0; coverage < shades.size(); ++coverage) {
        const auto channel = [coverage](std::uint32_t value) { return int((value * coverage + 127) / 255); };
        shades[coverage]
            = qRgba(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)), channel(qAlpha(colour)));
    }
    QImage cast(source.size(), QImage::Format_ARGB32_Premultiplied);
    cast.setDevicePixelRatio(m_scale);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(cast.scanLine(y));
        const std::uint8_t* coverage = mask.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = shades[coverage[x]];
    }
    const QPoint offset = pixelOffset(shadow);
    QPainter& target = painter();
    target.save();
    // The cast image is already in picture pixels with its rows running down, so the user's
    // transform must not touch it. The clip stays in force.
    target.resetTransform();
    // Dividing by m_scale turns the pixel position into the painter's points, so the image lands
    // pixel on pixel.
    target.drawImage(QPointF(origin + offset) / m_scale, cast);
    target.restore();
}

template <typename Gradient>
void Canvas::drawGradient(const ColourStops& stops, const Gradient& gradient, GradientExtend extend, QRect bounds)
{
    QPainter& target = painter();
    bool invertible = false;
    // A transform that flattens everything, such as a scale of 0, has no inverse, and nothing is
    // drawn.
    const QTransform userFromLogical = target.worldTransform().inverted(&invertible);
    if (!invertible)
        return;
    // This only saves work by shading fewer pixels; the exact edge of the clip is applied when the
    // image is drawn.
    if (target.hasClipping())
        bounds = bounds.intersected(pixelBounds(target.clipBoundingRect()));
    bounds = bounds.intersected(QRect(QPoint(0, 0), m_pixels));
    if (bounds.isEmpty())
        return;
    QImage shade(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    // Runs from a pixel of `shade` to one of the picture, then to points, then to user space. At
    // scale 2 on a 40 point high canvas without further transforms, bounds starting at (20, 10)
    // put the corner at point (10, 5), which is (10, 35) with y up.
    const QTransform pixelToUser = QTransform::fromTranslate(bounds.x(), bounds.y())
        * QTransform::fromScale(1 / m_scale, 1 / m_scale) * userFromLogical;
    GradientRaster(stops, extend).paint(shade, pixelToUser, gradient);
    shade.setDevicePixelRatio(m_scale);
    target.save();
    target.resetTransform();
    target.drawImage(QPointF(bounds.topLeft()) / m_scale, shade);
    target.restore();
}

void Canvas::drawLinearGradient(const ColourStops& stops, const LinearGradient& gradient, GradientExtend extend)
{
    drawGradient(stops, gradient, extend, QRect(QPoint(0, 0), m_pixels));
}

void Canvas::drawRadialGradient(const ColourStops& stops, const RadialGradient& gradient, GradientExtend extend)
{
    // When make() yields a gradient, the painter fills it directly with a brush and the
    // pixel-by-pixel way below is skipped.
    if (const auto nested = NestedRadialGradient::make(stops, gradient, extend)) {
        QPainter& target = painter();
        bool invertible = false;
        const QTransform userFromLogical = target.worldTransform().inverted(&invertible);
        if (!invertible)
            return;
        // A pixel beyond the picture on each side, so its own edge is not smoothed.
        const QRectF picture = QRectF(QPointF(0, 0), QSizeF(m_pixels) / m_scale).adjusted(-1, -1, 1, 1);
        target.fillPath(nested->area(userFromLogical.map(QPolygonF(picture))), nested->brush());
        return;
    }
    QRect bounds(QPoint(0, 0), m_pixels);
    if (extend == GradientExtend::none) {
        // Only the sweep between the two circles is drawn: it lies within their bounds.
        const auto circle = [](QPointF centre, double radius) {
            return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        };
        const QRectF sweep = circle(gradient.startCentre, std::abs(gradient.startRadius))
                                 .united(circle(gradient.endCentre, std::abs(gradient.endRadius)));
        // One pixel more on each side for smoothed edges; drawGradient() cuts the rectangle to the
        // picture.
        bounds = pixelBounds(sweep).adjusted(-1, -1, 1, 1);
    }
    drawGradient(stops, gradient, extend, bounds);
}

void Canvas::beginTransparencyLayer()
{
    // The state goes aside with its shadow still set, and before makeLayer() counts the depth, so
    // that endTransparencyLayer() finds it on top.
    m_saved.push_back(m_state);
    m_state.shadow.reset();
    QPainter& outer = painter();
    TransparencyLayer layer = makeLayer(blankImage());
    // Has to come before the clip, because clipPath() is given in the outer painter's user
    // coordinates.
    layer.painter->setWorldTransform(outer.worldTransform());
    if (outer.hasClipping())
        layer.painter->setClipPath(outer.clipPath());
    m_layers.push_back(std::move(layer));
}

void Canvas::endTransparencyLayer()
{
    // The base layer holds the picture itself and has no state put aside, so an end without a
    // beginning does nothing.
    if (m_layers.size() < 2)
        return;
    TransparencyLayer layer = std::move(m_layers.back());
    m_layers.pop_back();
    layer.painter->end();
    // Drops states saved in the layer and never restored, which leaves the one from the beginning
    // on top.
    m_saved.resize(layer.savedDepth);
    m_state = std::move(m_saved.back());
    m_saved.pop_back();

    QPainter& target = painter();
    // m_state is the outer one again, so this is the shadow set before the layer began. It goes
    // down before the layer's picture to lie beneath it.
    if (m_state.shadow)
        castShadow(*m_state.shadow, *layer.image, QPoint(0, 0));
    target.save();
    target.resetTransform();
    target.drawImage(QPointF(0, 0), *layer.image);
    target.restore();
}

QImage Canvas::takeImage()
{
    // Inner layers close before outer ones, each landing in the one below.
    while (m_layers.size() > 1)
        endTransparencyLayer();
    m_layers.back().painter->end();
    return std::move(*m_layers.back().image);
}

} // namespace nivola::kit
