#pragma once

#include "kit/figure/layer.h"
#include "kit/layer.h"
#include "platform/random.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <algorithm>
#include <vector>

namespace nivola::kit {

// One kind of particle an emitter gives off: lengths in points, times in seconds, angles in
// radians, y up. A value's range spreads each particle's value evenly over value ± range.
struct EmitterCell {
    QImage contents{}; // the particle's picture, its size in points at scale 1
    double birthRate = 0.0; // particles a second
    double lifetime = 0.0;
    double lifetimeRange = 0.0;
    double velocity = 0.0;
    double velocityRange = 0.0;
    double emissionLongitude = 0.0; // direction of flight; 0 is along x, π/2 up
    double emissionRange = 0.0;
    double xAcceleration = 0.0;
    double yAcceleration = 0.0;
    double scale = 1.0;
    double scaleRange = 0.0;
    double scaleSpeed = 0.0; // a second
    double spin = 0.0; // radians a second, counter-clockwise
    double spinRange = 0.0;
    double alphaSpeed = 0.0; // a second, added to the colour's alpha
    QColor color = Qt::white; // multiplies the picture
};

// A layer that gives off particles (puffs, smoke, sparks) from a point or a line, drawn in its
// own coordinates over its picture. Stepped by its owner's tick; its random numbers come from
// the `Random` it is made with, so a seed replays the same particles.
class EmitterLayer final : public Layer {
public:
    enum class Shape {
        point, // every particle starts at the emitter's position
        line, // along the emitter's width, centred on its position
    };

    explicit EmitterLayer(Random random);

    QPointF emitterPosition() const { return m_emitterPosition; }
    void setEmitterPosition(QPointF position) { m_emitterPosition = position; }
    void setEmitterSize(QSizeF size) { m_emitterSize = size; }
    void setEmitterShape(Shape shape) { m_shape = shape; }
    // Multiplies every cell's birth rate: 0 stops new particles, the living ones carry on.
    double birthRate() const { return m_birthRate; }
    void setBirthRate(double rate) { m_birthRate = std::max(rate, 0.0); }

    // Adds a kind of particle; returns its index.
    int addCell(const EmitterCell& cell);
    const EmitterCell& cell(int index) const { return m_cells[size_t(index)].cell; }
    // Changes a kind of particle; the living ones keep what they were born with.
    void setCell(int index, const EmitterCell& cell);

    // Ages, moves and ends the living particles by `seconds` and gives birth to new ones.
    void step(double seconds);
    int particleCount() const { return int(m_particles.size()); }

protected:
    void drawMore(QPainter& painter, const QTransform& toCanvas) const override;
    QRectF moreExtent() const override;

private:
    struct Kind {
        EmitterCell cell;
        QImage tinted; // the picture multiplied by the colour, without its alpha
        double owed = 0.0; // births carried over to the next step
    };
    struct Particle {
        float x = 0;
        float y = 0;
        float dx = 0;
        float dy = 0;
        float age = 0;
        float life = 0;
        float ax = 0;
        float ay = 0;
        float scale = 0;
        float scaleSpeed = 0;
        float angle = 0;
        float spin = 0;
        float alpha = 0;
        float alphaSpeed = 0;
        int kind = 0;
    };

    static QImage tint(const EmitterCell& cell);
    void bear(int index, float age);
    QPointF birthPlace();
    QRectF particleExtent() const;

    Random m_random;
    QPointF m_emitterPosition;
    QSizeF m_emitterSize;
    Shape m_shape = Shape::point;
    double m_birthRate = 1.0;
    std::vector<Kind> m_cells;
    std::vector<Particle> m_particles;
    QRectF m_extent; // of the particles, as of the last step
};

} // namespace nivola::kit
