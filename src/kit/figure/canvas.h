#pragma once

#include "kit/figure/figure_path.h"
#include "kit/figure/gradient.h"
#include "kit/layer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QPainter;
class QPen;
class QString;

namespace nivola::kit {

enum class FillRule { nonZero, evenOdd };

// The bitmap a figure is drawn into, behaving as the figures' drawing routines expect: points
// with the origin at the bottom left and y up, angles counter-clockwise from +x, sRGB colours
// from fractions (`rgb`), and a graphics state of fill and stroke colour, line width, cap,
// join, dash and shadow, saved and restored together with the transform and the clip.
//
// Routines set the state and then draw, or pass the colour with the shape, which sets it too:
//
//     Canvas canvas(QSizeF(40, 40), 2.0);                 // 80 × 80 pixels
//     canvas.fill(FigurePath::circle({20, 12}, 1.5), rgb(0.13, 0.13, 0.16));
//     canvas.setLineCap(Qt::RoundCap);
//     canvas.stroke(arms, rgb(0.42, 0.27, 0.15), 1.5);    // stroke colour and line width
//     QImage picture = canvas.takeImage();
//
// The state starts as black fill and stroke, width 1, butt caps, mitred joins (cut to a bevel
// beyond a miter limit of 10), no dash and no shadow. While a shadow is set each drawing also
// casts it: its coverage, blurred, offset and in the shadow colour, under it; gradients cast
// none (draw them inside a transparency layer to give them one).
//
// Paint figures on a thread of QThreadPool::globalInstance() where you can (a job that hands
// back the finished picture): elsewhere Qt's raster engine splits every large translucent fill
// across that pool and waits for it, which for pictures of a figure's size costs far more CPU
// than it saves.
class Canvas {
public:
    // A transparent picture of `size` points at `scale` pixels per point (the image's device
    // pixel ratio); at least one pixel each way.
    Canvas(QSizeF size, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QSizeF size() const { return m_size; }
    double pixelRatio() const { return m_scale; }

    void save();
    // Back to the state of the matching save(); without one it does nothing.
    void restore();

    void setFillColor(const QColor& colour);
    void setStrokeColor(const QColor& colour);
    void setLineWidth(double width);
    // Qt::FlatCap is the butt cap.
    void setLineCap(Qt::PenCapStyle cap);
    void setLineJoin(Qt::PenJoinStyle join);
    // On and off lengths in points, starting `phase` points into the pattern; an empty list,
    // or one without a positive length, draws solid lines.
    void setLineDash(double phase, const std::vector<double>& lengths);
    void clearLineDash();
    // `offset` in points, y up, not turned or scaled with the transform; `blur` a radius in points
    // (a Gaussian of deviation blur / 2). A glow is a shadow without an offset.
    void setShadow(QPointF offset, double blur, const QColor& colour);
    void clearShadow();

    void translate(double dx, double dy);
    // Anticlockwise for positive angles.
    void rotate(double radians);
    void scale(double sx, double sy);

    // Narrow the clip to the inside of `path` or to `rect`.
    void clip(const FigurePath& path, FillRule rule = FillRule::nonZero);
    void clipToRect(const QRectF& rect);

    void fill(const FigurePath& path, FillRule rule = FillRule::nonZero);
    void fill(const FigurePath& path, const QColor& colour);
    void stroke(const FigurePath& path);
    void stroke(const FigurePath& path, const QColor& colour, double lineWidth);
    void fillRect(const QRectF& rect);
    void fillEllipse(const QRectF& rect);
    void strokeEllipse(const QRectF& rect);

    // Fill the whole clip with a gradient; see GradientExtend for what lies past its ends.
    void drawLinearGradient(
        const ColourStops& stops, const LinearGradient& gradient, GradientExtend extend = GradientExtend::none);
    void drawRadialGradient(
        const ColourStops& stops, const RadialGradient& gradient, GradientExtend extend = GradientExtend::none);

    // `image` upright in `rect`, scaled to fill it.
    void drawImage(const QRectF& rect, const QImage& image);
    // One line of text in the fill colour, its baseline starting at `position`; the font's
    // point size counts in the canvas's points.
    void drawText(const QString& text, QPointF position, const QFont& font);

    // Everything drawn until the matching end is gathered and laid down as one picture, with
    // the shadow set at the beginning (which is off in between). The state at the beginning
    // comes back at the end.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Ends the drawing (closing open layers) and hands over the picture; draws nothing after.
    QImage takeImage();

private:
    struct Shadow {
        QPointF offset;
        double blur = 0;
        QColor colour;
    };
    struct State {
        QColor fill{Qt::black};
        QColor stroke{Qt::black};
        double lineWidth = 1;
        Qt::PenCapStyle cap = Qt::FlatCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        std::vector<double> dash;
        double dashPhase = 0;
        std::optional<Shadow> shadow;
    };
    struct TransparencyLayer {
        std::unique_ptr<QImage> image; // kept in place: the painter draws on it
        std::unique_ptr<QPainter> painter;
        std::size_t savedDepth = 0; // states saved below this layer
    };

    QPainter& painter();
    QImage blankImage() const;
    TransparencyLayer makeLayer(QImage image) const;
    QPen pen() const;
    QRect pixelBounds(const QRectF& userRect) const;
    QPoint pixelOffset(const Shadow& shadow) const;
    // Runs `draw` on the current painter, after casting the shadow of what it draws inside
    // `userBounds` when a shadow is set.
    template <typename Draw>
    void drawShadowed(const QRectF& userBounds, Draw draw);
    // Lays the blurred coverage of `source`, whose top-left pixel sits at `origin`, in the
    // shadow colour at the shadow's offset.
    void castShadow(const Shadow& shadow, const QImage& source, QPoint origin);
    template <typename Gradient>
    void drawGradient(const ColourStops& stops, const Gradient& gradient, GradientExtend extend, QRect bounds);

    QSizeF m_size;
    double m_scale;
    QSize m_pixels;
    State m_state;
    std::vector<State> m_saved;
    std::vector<TransparencyLayer> m_layers;
};

} // namespace nivola::kit
