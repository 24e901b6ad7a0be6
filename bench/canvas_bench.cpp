// The cost of the figure canvas itself: a body ball's worth of a dressed snowman at scale 2, as
// the figures will paint it whenever a ball's radius or look changes. About thirty paths, three
// gradients (the garment's shading past its end, a glow that stops at its edge, a linear
// sheen), a shape casting a blurred shadow and dashed stitching. Then the dearer pieces alone.
//
// Times are the whole process's CPU time: Qt's raster engine hands large translucent fills to
// its global thread pool and waits for them, work that the calling thread's own time misses.

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "layer.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace nivola::bench {
namespace {

constexpr double scale = 2;
constexpr double margin = 0.75; // room around a body ball, in radii

// A point given in radii from the ball's centre.
struct Ball {
    QPointF centre;
    double r = 0;
    QPointF at(double a, double b) const { return centre + QPointF(a * r, b * r); }
    QRectF box(double x0, double x1, double y0, double y1) const { return QRectF(at(x0, y0), at(x1, y1)).normalized(); }
    FigurePath disc(double a, double b, double diameter) const
    {
        return FigurePath::circle(at(a, b), diameter / 2 * r);
    }
};

void paintBody(Canvas& canvas, const Ball& ball)
{
    const QColor coal = rgb(0.13, 0.13, 0.16);
    const QColor red = rgb(0.84, 0.16, 0.20);
    const QColor snow = rgb(0.98, 0.98, 1.00);
    const QColor gold = rgb(0.98, 0.76, 0.20);
    const QColor wood = rgb(0.42, 0.27, 0.15);

    // Arms behind the ball.
    FigurePath arms;
    arms.moveTo(ball.at(-0.55, 0.10));
    arms.lineTo(ball.at(-1.60, 0.55));
    arms.moveTo(ball.at(-1.306, 0.424));
    arms.lineTo(ball.at(-1.426, 0.724));
    arms.moveTo(ball.at(0.55, 0.10));
    arms.lineTo(ball.at(1.60, 0.55));
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(arms, wood, std::max(0.06 * ball.r, 1.5));

    // The ball, with a soft shadow under it.
    canvas.save();
    canvas.setShadow({0, -1.5}, 3, rgb(0, 0, 0.1, 0.3));
    canvas.fill(ball.disc(0, 0, 2), snow);
    canvas.restore();

    // A sweater: clipped to the ball, patterned, stitched, shaded by a gradient past its end.
    canvas.save();
    canvas.clip(FigurePath::circle(ball.centre, ball.r - 0.5));
    canvas.fill(FigurePath::rect(ball.box(-1.1, 1.1, -1.1, 0.8)), rgb(0.16, 0.56, 0.86));
    for (int row = 0; row < 3; ++row) {
        FigurePath quilt;
        const double h = 0.5 - 0.38 * row;
        quilt.moveTo(ball.at(-1.1, h));
        quilt.quadTo(ball.at(0, h - 0.12), ball.at(1.1, h));
        canvas.stroke(quilt, rgb(0.08, 0.36, 0.62, 0.8), std::max(0.045 * ball.r, 1.0));
    }
    FigurePath seams;
    seams.addRoundedRect(ball.box(-0.22, 0.22, -0.08, 0.28), 0.04 * ball.r);
    seams.moveTo(ball.at(-1.1, -0.26));
    seams.lineTo(ball.at(1.1, -0.26));
    canvas.setLineDash(0, {std::max(0.06 * ball.r, 1.0), std::max(0.04 * ball.r, 0.8)});
    canvas.stroke(seams, rgb(0.62, 0.76, 0.96, 0.9), std::max(0.03 * ball.r, 0.6));
    canvas.clearLineDash();
    canvas.drawRadialGradient({{0, rgb(1, 1, 1, 0.22)}, {0.5, rgb(1, 1, 1, 0)}, {1, rgb(0, 0, 0.1, 0.32)}},
        {ball.at(-0.30, 0.35), 0, ball.centre, 1.05 * ball.r}, GradientExtend::afterEnd);
    canvas.restore();

    // Buttons and a medallion on a dashed chain.
    for (const double h : {0.10, -0.22, -0.54})
        canvas.fill(ball.disc(0, h, 0.15), coal);
    FigurePath chain;
    chain.moveTo(ball.at(-0.50, 0.72));
    chain.cubicTo(ball.at(-0.40, 0), ball.at(0.40, 0), ball.at(0.50, 0.72));
    canvas.setLineDash(0, {std::max(0.07 * ball.r, 1.5), std::max(0.035 * ball.r, 0.8)});
    canvas.stroke(chain, gold, std::max(0.07 * ball.r, 1.2));
    canvas.clearLineDash();
    canvas.fill(ball.disc(0, 0.20, 0.34), gold);
    canvas.fill(ball.disc(0, 0.20, 0.20), rgb(0.85, 0.58, 0.10));

    // A glowing star and a sheen across the mittens.
    FigurePath star;
    for (int corner = 0; corner < 10; ++corner) {
        const double angle = std::numbers::pi / 2 + corner * std::numbers::pi / 5;
        const double reach = (corner % 2 == 0 ? 0.17 : 0.45 * 0.17) * ball.r;
        const QPointF point = ball.at(-0.5, 0.5) + reach * QPointF(std::cos(angle), std::sin(angle));
        if (corner == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.close();
    canvas.save();
    canvas.setShadow({0, 0}, 0.4 * ball.r, rgb(1, 0.84, 0.4, 0.7));
    canvas.fill(star, gold);
    canvas.restore();
    for (const double side : {-1.0, 1.0}) {
        canvas.fill(FigurePath::ellipse(ball.box(side * 1.58 - 0.16, side * 1.58 + 0.16, 0.43, 0.79)), red);
        canvas.fill(
            FigurePath::roundedRect(ball.box(side * 1.58 - 0.17, side * 1.58 + 0.17, 0.35, 0.49), 0.05 * ball.r), snow);
    }
    canvas.save();
    canvas.clip(FigurePath::ellipse(ball.box(1.42, 1.74, 0.43, 0.79)));
    canvas.drawLinearGradient(
        {{0, rgb(1, 1, 1, 0.4)}, {1, rgb(1, 1, 1, 0)}}, {ball.at(1.42, 0.79), ball.at(1.74, 0.43)});
    canvas.restore();

    // The lantern's glow in the left hand: stops at its edge.
    canvas.drawRadialGradient({{0, rgb(1.0, 0.85, 0.40, 0.6)}, {1, rgb(1.0, 0.80, 0.30, 0)}},
        {ball.at(-1.56, 0.12), 0, ball.at(-1.56, 0.12), 0.5 * ball.r});
}

Ball ballOn(double radius)
{
    const double side = 2 * radius * (1 + margin);
    return {QPointF(side / 2, side / 2), radius};
}

void figure(benchmark::State& state)
{
    const Ball ball = ballOn(double(state.range(0)));
    const double side = 2 * ball.centre.x();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        Canvas canvas(QSizeF(side, side), scale);
        paintBody(canvas, ball);
        benchmark::DoNotOptimize(canvas.takeImage());
    }
}
BENCHMARK(figure)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The same painting on a thread of Qt's global pool, where the raster engine fills on the
// painting thread itself instead of splitting each large fill across the pool.
void figureOnPoolThread(benchmark::State& state)
{
    const Ball ball = ballOn(double(state.range(0)));
    const double side = 2 * ball.centre.x();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        QThreadPool::globalInstance()->start([&] {
            Canvas canvas(QSizeF(side, side), scale);
            paintBody(canvas, ball);
            benchmark::DoNotOptimize(canvas.takeImage());
        });
        QThreadPool::globalInstance()->waitForDone();
    }
}
BENCHMARK(figureOnPoolThread)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Making the bitmap and handing it over: the floor under the rest.
void emptyCanvas(benchmark::State& state)
{
    const double side = 2 * ballOn(double(state.range(0))).centre.x();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        Canvas canvas(QSizeF(side, side), scale);
        benchmark::DoNotOptimize(canvas.takeImage());
    }
}
BENCHMARK(emptyCanvas)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One shape casting a glow of 0.4 r: the blur's share.
void shadowedShape(benchmark::State& state)
{
    const Ball ball = ballOn(double(state.range(0)));
    const double side = 2 * ball.centre.x();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        Canvas canvas(QSizeF(side, side), scale);
        canvas.setShadow({0, -2}, 0.4 * ball.r, rgb(0, 0, 0.05, 0.38));
        canvas.fill(ball.disc(0, 0, 2), rgb(0.98, 0.98, 1.0));
        benchmark::DoNotOptimize(canvas.takeImage());
    }
}
BENCHMARK(shadowedShape)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The garment's shading over the whole ball: the per-pixel gradient's share.
void radialGradientOverBall(benchmark::State& state)
{
    const Ball ball = ballOn(double(state.range(0)));
    const double side = 2 * ball.centre.x();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        Canvas canvas(QSizeF(side, side), scale);
        canvas.clip(FigurePath::circle(ball.centre, ball.r));
        canvas.drawRadialGradient({{0, rgb(1, 1, 1, 0.22)}, {0.5, rgb(1, 1, 1, 0)}, {1, rgb(0, 0, 0.1, 0.32)}},
            {ball.at(-0.30, 0.35), 0, ball.centre, 1.05 * ball.r}, GradientExtend::afterEnd);
        benchmark::DoNotOptimize(canvas.takeImage());
    }
}
BENCHMARK(radialGradientOverBall)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
