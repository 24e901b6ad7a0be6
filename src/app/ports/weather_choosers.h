#pragma once

// The weather choosers. Each follows its own setting from the moment it is made (the weather
// outside, a random pick, the season) and writes the settings store itself; the delegate only
// keeps it alive. Their own code fills the delegate's connection points.

namespace nivola {

class OutsideWeather {
public:
    virtual ~OutsideWeather() = default;
};

class RandomWeather {
public:
    virtual ~RandomWeather() = default;
};

class SeasonWeather {
public:
    virtual ~SeasonWeather() = default;
};

} // namespace nivola
