/*
 * Makes smooth random curves from a table of heights drawn once in the constructor. Reading a
 * point draws nothing more, so at() gives the same answer for the same x.
 */
#include "ridge.h"

#include "dice.h"

#include <cmath>
#include <numbers>

namespace nivola::saverpictures {

namespace {

constexpr int latticeSize = 1024;

} // namespace

Ridge::Ridge(Dice& dice, double wavelength, int octaves, double roughness)
    : m_wavelength(wavelength)
    , m_octaves(octaves)
    , m_roughness(roughness)
{
    // Takes 1024 draws whatever the other arguments are.
    m_lattice.reserve(latticeSize);
    for (int i = 0; i < latticeSize; ++i)
        m_lattice.push_back(dice.between(-1, 1));
}

double Ridge::at(double x) const
{
    double sum = 0;
    double total = 0;
    double amplitude = 1;
    double frequency = 1 / m_wavelength;
    for (int octave = 0; octave < m_octaves; ++octave) {
        // Each octave reads the lattice from a place of its own, so they do not line up.
        const double u = x * frequency + octave * 97.31 + 13.7;
        const double cell = std::floor(u);
        const double f = u - cell;
        // Cosine easing levels the slope at each lattice point, avoiding kinks.
        const double smooth = (1 - std::cos(f * std::numbers::pi)) / 2;
        const auto index = static_cast<long>(cell);
        // The second modulo handles negative x: index -1 wraps to 1023.
        const double a = m_lattice[static_cast<std::size_t>(((index % latticeSize) + latticeSize) % latticeSize)];
        const double b = m_lattice[static_cast<std::size_t>((((index + 1) % latticeSize) + latticeSize) % latticeSize)];
        sum += amplitude * (a + (b - a) * smooth);
        total += amplitude;
        amplitude *= m_roughness;
        frequency *= 2;
    }
    // Dividing by the summed amplitudes keeps the result within [-1, 1]; this needs at least one
    // octave.
    return sum / total;
}

} // namespace nivola::saverpictures
