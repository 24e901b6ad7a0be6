/*
 * Checks how temperatures and trip points become a thermal state, first on zones built in memory,
 * then on a temporary folder laid out like the kernel's thermal zones. The first test hands a
 * reading and its trips straight to thermalStateOf; the second writes small text files in
 * thousandths of a degree and lets readThermalState find the zone that decides. That folder grows
 * step by step, so each expectation sees the zones written before it.
 */
#include "platform/layer.h"
#include "platform/linux/thermal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(Thermal, StatesFollowTheZonesTripPoints)
{
    // A laptop's package zone: the kernel slows the machine from 90 °C and gives up at 105 °C.
    const std::vector<ThermalZone::Trip> trips{{u"active"_s, 55}, {u"passive"_s, 90}, {u"critical"_s, 105}};
    // With trips, 70 is still nominal and 75 is fair, so fair begins ahead of the passive trip at
    // 90. The active trip at 55 raises nothing: 69.9 stays nominal.
    struct Row {
        double celsius;
        ThermalState withTrips;
        ThermalState without; // thresholds 70, 85, 95
    };
    const Row rows[] = {
        {40, ThermalState::nominal, ThermalState::nominal},
        {69.9, ThermalState::nominal, ThermalState::nominal},
        {70, ThermalState::nominal, ThermalState::fair},
        {75, ThermalState::fair, ThermalState::fair},
        {85, ThermalState::fair, ThermalState::serious},
        {90, ThermalState::serious, ThermalState::serious},
        {95, ThermalState::serious, ThermalState::critical},
        {105, ThermalState::critical, ThermalState::critical},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(thermalStateOf({row.celsius, trips}), row.withTrips) << row.celsius;
        EXPECT_EQ(thermalStateOf({row.celsius, {}}), row.without) << row.celsius;
    }
    // A "hot" trip counts as critical; trips at 0 °C are switched off.
    EXPECT_EQ(thermalStateOf({80, {{u"hot"_s, 80}, {u"critical"_s, 100}}}), ThermalState::critical);
    // Were the zeros taken as real trips, 50 would lie past the critical one. Ignoring them leaves
    // the default thresholds, and 50 is under 70.
    EXPECT_EQ(thermalStateOf({50, {{u"passive"_s, 0}, {u"critical"_s, 0}}}), ThermalState::nominal);
}

void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only, and the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(Thermal, TheHottestSaneZoneOfTheFolderCounts)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    EXPECT_EQ(readThermalState(folder.path()), ThermalState::nominal); // no zones: a virtual machine

    root.mkdir(u"thermal_zone0"_s);
    write(root.filePath(u"thermal_zone0/temp"_s), "45000\n");
    root.mkdir(u"thermal_zone1"_s);
    write(root.filePath(u"thermal_zone1/temp"_s), "91000\n");
    write(root.filePath(u"thermal_zone1/trip_point_0_temp"_s), "90000\n");
    write(root.filePath(u"thermal_zone1/trip_point_0_type"_s), "passive\n");
    write(root.filePath(u"thermal_zone1/trip_point_1_temp"_s), "105000\n");
    write(root.filePath(u"thermal_zone1/trip_point_1_type"_s), "critical\n");
    // 91000 is 91 °C, past the passive trip at 90 and short of 105. Zone 0 alone, at 45 °C, would
    // be nominal.
    EXPECT_EQ(readThermalState(folder.path()), ThermalState::serious);

    // A broken sensor reading 250 °C, and one that reads no number, are left out.
    root.mkdir(u"thermal_zone2"_s);
    // If this reading counted, the state would turn critical.
    write(root.filePath(u"thermal_zone2/temp"_s), "250000\n");
    root.mkdir(u"thermal_zone3"_s);
    write(root.filePath(u"thermal_zone3/temp"_s), "n/a\n");
    EXPECT_EQ(readThermalState(folder.path()), ThermalState::serious);
}

} // namespace
} // namespace nivola::platform
