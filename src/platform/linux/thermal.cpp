/*
 * Turns the kernel's thermal zone files into one state for the machine. readThermalState collects
 * each zone's temperature and trip points, thermalStateOf grades that zone, and the highest grade
 * wins. Files that cannot be read yield nullopt or an empty string, so they leave data out and
 * raise no error.
 */
#include "platform/linux/thermal.h"

#include "platform/layer.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <limits>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr double criticalWithoutTrips = 95;
constexpr double seriousWithoutTrips = 85;
constexpr double fairBelowSerious = 15;
constexpr double coldestReading = -50;
constexpr double hottestReading = 200;

// The lowest trip point of one of `types`, if any is set (a trip at 0 °C or below is switched off).
std::optional<double> lowestTrip(const ThermalZone& zone, std::initializer_list<QStringView> types)
{
    std::optional<double> lowest;
    for (const ThermalZone::Trip& trip : zone.trips) {
        if (trip.celsius <= 0 || std::find(types.begin(), types.end(), QStringView(trip.type)) == types.end())
            continue;
        // Infinity stands in while no trip has matched, so the first match is taken; 90 followed
        // by 80 leaves 80.
        lowest = std::min(lowest.value_or(std::numeric_limits<double>::infinity()), trip.celsius);
    }
    return lowest;
}

// A sysfs value in millidegrees.
std::optional<double> readCelsius(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qlonglong milli = file.readAll().trimmed().toLongLong(&ok);
    // 45000 becomes 45.0; text that is not a whole number gives nullopt.
    return ok ? std::optional(double(milli) / 1000.0) : std::nullopt;
}

QString readWord(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

} // namespace

ThermalState thermalStateOf(const ThermalZone& zone)
{
    // Hot and critical trips share one level, tested first so that it wins even over a passive
    // trip set higher.
    const double critical = lowestTrip(zone, {u"hot", u"critical"}).value_or(criticalWithoutTrips);
    const double serious = lowestTrip(zone, {u"passive"}).value_or(seriousWithoutTrips);
    if (zone.celsius >= critical)
        return ThermalState::critical;
    if (zone.celsius >= serious)
        return ThermalState::serious;
    // Relative to the zone's own serious level: a passive trip at 70 makes 55 the start of fair,
    // and without one fair starts at 85 - 15 = 70.
    if (zone.celsius >= serious - fairBelowSerious)
        return ThermalState::fair;
    return ThermalState::nominal;
}

ThermalState readThermalState(const QString& folder)
{
    ThermalState hottest = ThermalState::nominal;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({u"thermal_zone*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString zonePath = dir.filePath(name);
        ThermalZone zone;
        const auto celsius = readCelsius(zonePath + u"/temp"_s);
        if (!celsius || *celsius < coldestReading || *celsius > hottestReading)
            continue;
        zone.celsius = *celsius;
        // Trips are numbered from 0 and their count is not known, so the first temperature that
        // cannot be read ends the list.
        for (int trip = 0;; ++trip) {
            const QString prefix = zonePath + u"/trip_point_%1_"_s.arg(trip);
            const auto tripCelsius = readCelsius(prefix + u"temp"_s);
            if (!tripCelsius)
                break;
            zone.trips.push_back({readWord(prefix + u"type"_s), *tripCelsius});
        }
        // std::max compares the enumerators' values, so ThermalState must rise from nominal to
        // critical.
        hottest = std::max(hottest, thermalStateOf(zone));
    }
    return hottest;
}

} // namespace nivola::platform
