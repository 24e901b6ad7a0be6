#pragma once

namespace nivola {

// Random numbers. The program's source is seeded from the system; tests hand in their own.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A number drawn uniformly from [low, high].
    virtual double uniform(double low, double high) = 0;

    // The program's source, seeded from the system. GUI thread only.
    static RandomSource& system();
};

} // namespace nivola
