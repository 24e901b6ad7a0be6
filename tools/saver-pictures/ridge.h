#pragma once

#include <vector>

namespace nivola::saverpictures {

class Dice;

// A smooth random line (octaves of value noise), for hill crests, drifts and the edges of mist.
class Ridge {
public:
    // `wavelength` is the length of the broadest swell; each finer octave has half the
    // wavelength and `roughness` times the height of the one before.
    Ridge(Dice& dice, double wavelength, int octaves = 4, double roughness = 0.45);

    // The line's height at x, within [-1, 1].
    double at(double x) const;

private:
    std::vector<double> m_lattice;
    double m_wavelength;
    int m_octaves;
    double m_roughness;
};

} // namespace nivola::saverpictures
