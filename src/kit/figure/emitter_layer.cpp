/*
 * Simulates and draws short-lived particles thrown out by an emitter. step() ages and moves the
 * living, removes the expired and lets each cell bear new ones through bear(), then refreshes the
 * extent that moreExtent() reports. A particle copies its motion, size and opacity at birth but
 * finds its picture through the index of its cell, so drawMore() shows the cell's current tinted
 * picture.
 */
#include "kit/figure/emitter_layer.h"

#include "kit/layer.h"

#include <QPainter>
#include <cmath>

namespace nivola::kit {

namespace {

constexpr double longestStep = 0.25; // seconds; a longer pause (a sleep) counts as this
constexpr double wholeBirth = 1e-6; // owed births this close to a whole number are whole

float spread(Random& random, double value, double range)
{
    return random.uniform(float(value - range), float(value + range));
}

} // namespace

EmitterLayer::EmitterLayer(Random random)
    : m_random(random)
{
}

int EmitterLayer::addCell(const EmitterCell& cell)
{
    m_cells.push_back({cell, tint(cell), 0.0});
    return int(m_cells.size()) - 1;
}

void EmitterLayer::setCell(int index, const EmitterCell& cell)
{
    Kind& kind = m_cells[size_t(index)];
    // Tinting touches every pixel, so it is repeated only for a new picture or colour. Alpha is
    // left out of the comparison because it is not baked in: bear() copies it into each particle.
    if (cell.contents.cacheKey() != kind.cell.contents.cacheKey() || cell.color.rgb() != kind.cell.color.rgb())
        kind.tinted = tint(cell);
    kind.cell = cell;
}

QImage EmitterLayer::tint(const EmitterCell& cell)
{
    if (cell.contents.isNull())
        return {};
    QImage image = cell.contents.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QColor colour = cell.color.toRgb();
    if (colour.red() == 255 && colour.green() == 255 && colour.blue() == 255)
        return image;
    const int red = colour.red();
    const int green = colour.green();
    const int blue = colour.blue();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            // Factors of at most 255 keep the premultiplied channels within the untouched alpha:
            // 200 tinted by 128 gives 100.
            row[x]
                = qRgba(qRed(pixel) * red / 255, qGreen(pixel) * green / 255, qBlue(pixel) * blue / 255, qAlpha(pixel));
        }
    }
    return image;
}

void EmitterLayer::step(double seconds)
{
    // Written this way round so that NaN is turned away too.
    if (!(seconds > 0.0))
        return;
    // With 100 births a second, an hour's pause yields 25 births and not 360000.
    const auto dt = float(std::min(seconds, longestStep));
    const bool hadParticles = !m_particles.empty();

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and `i` stays put, so the moved one still gets its
            // turn in this step. The order of particles is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.dx += p.ax * dt;
        p.dy += p.ay * dt;
        p.x += p.dx * dt;
        p.y += p.dy * dt;
        p.angle += p.spin * dt;
        ++i;
    }

    // Births spread evenly over the step, each already as old as the rest of the step.
    for (size_t k = 0; k < m_cells.size(); ++k) {
        Kind& kind = m_cells[k];
        // The fraction carries over: 10 births a second over 0.25 s owe 2.5, so 2 are born and 0.5
        // waits, making 3 the next time. The small allowance in the rounding can leave the debt
        // just below zero.
        kind.owed += kind.cell.birthRate * m_birthRate * dt;
        const auto births = int(std::floor(kind.owed + wholeBirth));
        kind.owed -= births;
        for (int j = 0; j < births; ++j)
            bear(int(k), dt * (1.0F - (float(j) + 0.5F) / float(births)));
    }

    // Comes after the births so that the newborn count. A step in which the last particle died
    // still marks a change, or its image would stay on screen.
    m_extent = particleExtent();
    if (hadParticles || !m_particles.empty())
        markChanged();
}

void EmitterLayer::bear(int index, float age)
{
    const EmitterCell& cell = m_cells[size_t(index)].cell;
    Particle p;
    p.kind = index;
    p.life = std::max(0.0F, spread(m_random, cell.lifetime, cell.lifetimeRange));
    const float speed = spread(m_random, cell.velocity, cell.velocityRange);
    const float direction = spread(m_random, cell.emissionLongitude, cell.emissionRange);
    const QPointF place = birthPlace();
    p.ax = float(cell.xAcceleration);
    p.ay = float(cell.yAcceleration);
    p.scale = spread(m_random, cell.scale, cell.scaleRange);
    p.scaleSpeed = float(cell.scaleSpeed);
    p.spin = spread(m_random, cell.spin, cell.spinRange);
    p.alpha = float(cell.color.alphaF());
    p.alphaSpeed = float(cell.alphaSpeed);
    // Checked after the random draws, so each birth uses the same number of them whether or not
    // the particle lives.
    if (age >= p.life)
        return;
    p.age = age;
    p.dx = speed * std::cos(direction) + p.ax * age;
    p.dy = speed * std::sin(direction) + p.ay * age;
    // Gives start speed × age plus half the acceleration × age squared. With speed 10,
    // acceleration 4 and age 0.5, dx is 12 and the distance (12 - 1) × 0.5 = 5.5.
    p.x = float(place.x()) + (p.dx - p.ax * age / 2) * age;
    p.y = float(place.y()) + (p.dy - p.ay * age / 2) * age;
    p.angle = p.spin * age;
    m_particles.push_back(p);
}

QPointF EmitterLayer::birthPlace()
{
    // Drawn even for shapes that ignore it, which keeps the number of draws per birth the same.
    const float along = m_random.uniform(-0.5F, 0.5F);
    if (m_shape == Shape::line)
        return m_emitterPosition + QPointF(along * m_emitterSize.width(), 0);
    return m_emitterPosition;
}

QRectF EmitterLayer::particleExtent() const
{
    QRectF extent;
    for (const Particle& p : m_particles) {
        const QImage& picture = m_cells[size_t(p.kind)].tinted;
        const QSizeF size = picture.deviceIndependentSize();
        // Half the diagonal covers the picture at any angle: 6 × 8 at scale 2 reaches 10.
        const double reach = std::hypot(size.width(), size.height()) / 2 * std::abs(p.scale + p.scaleSpeed * p.age);
        const QRectF box(p.x - reach, p.y - reach, 2 * reach, 2 * reach);
        extent = extent.isEmpty() ? box : extent.united(box);
    }
    return extent;
}

QRectF EmitterLayer::moreExtent() const
{
    return m_extent;
}

void EmitterLayer::drawMore(QPainter& painter, const QTransform& toCanvas) const
{
    const double opacity = painter.opacity();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Particle& p : m_particles) {
        const QImage& picture = m_cells[size_t(p.kind)].tinted;
        // Fading may carry the sum outside 0 to 1, so it is clamped before the painter's own
        // opacity is applied.
        const double alpha = std::clamp(double(p.alpha + p.alphaSpeed * p.age), 0.0, 1.0) * opacity;
        const double scale = p.scale + p.scaleSpeed * p.age;
        if (picture.isNull() || alpha <= 0.0 || scale <= 0.0)
            continue;
        const QSizeF size = picture.deviceIndependentSize();
        // Centred on the particle, turned and scaled about it; the picture's rows run down.
        QTransform place;
        // The calls act on the picture in reverse: it is centred on the origin, scaled and
        // flipped, turned, then moved to the particle.
        place.translate(p.x, p.y);
        place.rotateRadians(p.angle);
        place.scale(scale, -scale);
        place.translate(-size.width() / 2, -size.height() / 2);
        painter.setOpacity(alpha);
        painter.setTransform(place * toCanvas);
        painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    }
    painter.setOpacity(opacity);
}

} // namespace nivola::kit
