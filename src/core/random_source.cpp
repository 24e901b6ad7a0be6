#include "core/random_source.h"

#include "core/layer.h"

#include <cmath>

namespace nivola::core {

double SeededRandom::uniform(double low, double high)
{
    // Closed at the top, as the draws of the schedules are.
    return std::uniform_real_distribution<double>(low, std::nextafter(high, high + 1.0))(m_engine);
}

RandomSource& RandomSource::system()
{
    static SeededRandom source{std::random_device{}()};
    return source;
}

} // namespace nivola::core
