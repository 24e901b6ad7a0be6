/*
 * Draws a ball's shading and its specks as two separate layers over the same square, so the specks
 * can turn while the light stays put. The specks come from a small seeded generator, and the order
 * in which its numbers are drawn is part of the pattern.
 */
#include "snowman/snowball_painter.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/layer.h"

#include <cmath>
#include <numbers>

namespace nivola::snowman {

namespace {

// The specks' own random numbers, fixed so a seed always gives the same pattern: a 64-bit
// linear congruential generator whose top 53 bits make a double in [0, 1).
class SpeckRandom {
public:
    // Setting the lowest bit makes the starting state odd, so seeds 2 and 3 give the same pattern.
    explicit SpeckRandom(std::uint64_t seed)
        : m_state(seed | 1)
    {
    }

    double next()
    {
        // The product wraps modulo 2^64, which unsigned arithmetic defines and the generator
        // relies on.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) * 0x1p-53;
    }

private:
    std::uint64_t m_state;
};

} // namespace

void drawSnowball(Canvas& canvas, double r)
{
    const QRectF ball = QRectF(0, 0, 2 * r, 2 * r).adjusted(0.5, 0.5, -0.5, -0.5);
    canvas.save();
    canvas.clip(FigurePath::ellipse(ball));
    canvas.drawRadialGradient(
        {
            {0, rgb(1, 1, 1)},
            {0.4, rgb(0.96, 0.975, 1)},
            {0.82, rgb(0.84, 0.88, 0.95)},
            {1, rgb(0.72, 0.78, 0.89)},
        },
        {QPointF(0.7 * r, 1.35 * r), 0, QPointF(r, r), 1.05 * r}, GradientExtend::afterEnd);
    // A blue shade over the lower half.
    canvas.drawLinearGradient(
        {{0, rgb(0.5, 0.58, 0.72, 0.28)}, {1, rgb(0.5, 0.58, 0.72, 0)}}, {QPointF(0, 0), QPointF(0, r)});
    // The clip goes before the outline is stroked, so it cannot trim the line's outer edge.
    canvas.restore();
    canvas.setLineWidth(1);
    canvas.setStrokeColor(rgb(0.45, 0.53, 0.66, 0.35));
    canvas.strokeEllipse(ball.adjusted(0.3, 0.3, -0.3, -0.3));
}

void drawSpecks(Canvas& canvas, std::uint64_t seed, double r)
{
    if (!std::isfinite(r) || r <= 0)
        return;
    canvas.save();
    canvas.clip(FigurePath::ellipse(QRectF(1, 1, 2 * r - 2, 2 * r - 2)));
    // A radius of 20 gives 4 + 8 = 12 specks.
    const int count = int(std::floor(r / 5)) + 8;
    SpeckRandom random(seed);
    for (int speck = 0; speck < count; ++speck) {
        const double angle = random.next() * 2 * std::numbers::pi;
        // The square root spreads specks evenly over the area; without it they would crowd at the
        // centre.
        const double distance = std::sqrt(random.next()) * 0.8 * r;
        const double size = (random.next() * 0.11 + 0.07) * r;
        // White specks take three random numbers and the others four, so changing this choice
        // shifts every later speck.
        const QColor colour = speck % 3 == 0 ? rgb(1, 1, 1, 0.7) : rgb(0.6, 0.68, 0.8, random.next() * 0.12 + 0.1);
        canvas.fill(FigurePath::ellipse(QRectF(r + distance * std::cos(angle) - size,
                        r + distance * std::sin(angle) - 0.8 * size, 2 * size, 1.6 * size)),
            colour);
    }
    canvas.restore();
}

} // namespace nivola::snowman
