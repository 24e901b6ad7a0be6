#include "core/random_source.h"

#include <random>

namespace nivola {

namespace {

class SystemRandom final : public RandomSource {
public:
    double uniform(double low, double high) override
    {
        // Closed at the top, as the draws of the schedules are.
        return std::uniform_real_distribution<double>(low, std::nextafter(high, high + 1.0))(m_engine);
    }

private:
    std::mt19937_64 m_engine{std::random_device{}()};
};

} // namespace

RandomSource& RandomSource::system()
{
    static SystemRandom source;
    return source;
}

} // namespace nivola
