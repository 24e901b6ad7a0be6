#pragma once

#include "weather/layer.h"
#include "weather/starfall_field.h"

#include <QRectF>
#include <limits>

namespace nivola::weather {

// Reaches into a starfall field to set up exact situations: meteors, stars and sparks placed
// by hand, meteors launched and bursts set off at will.
struct StarfallFieldProbe {
    // Removes every star, meteor and spark and stops new ones from coming.
    static void quiet(StarfallField& field)
    {
        field.setShare(0);
        field.m_stars.clear();
        field.m_meteors.clear();
        field.m_sparks.clear();
        field.m_nextMeteor = std::numeric_limits<double>::infinity();
    }
    static void addStar(StarfallField& field, const StarfallField::Star& star) { field.m_stars.push_back(star); }
    static void addMeteor(StarfallField& field, const StarfallField::Meteor& meteor)
    {
        field.m_meteors.push_back(meteor);
    }
    static void addSpark(StarfallField& field, const StarfallField::Spark& spark) { field.m_sparks.push_back(spark); }
    static void launchMeteor(StarfallField& field) { field.launchMeteor(); }
    static void aimMeteor(StarfallField& field) { field.aimMeteor(); }
    static void burst(StarfallField& field, Vec2 point, Vec2 velocity, bool bright)
    {
        field.burst(point, velocity, bright);
    }
    static std::optional<Vec2> findLanding(const StarfallField& field, Vec2 from, Vec2 to)
    {
        return field.findLanding(from, to);
    }
};

// A window's top edge at `top`, from `left` to `right`.
inline SnowLedge starfallLedge(std::uint32_t id, float left, float right, float top, double cornerRadius = 0)
{
    SnowLedge ledge;
    ledge.id = id;
    ledge.frame = QRectF(left, top - 300, right - left, 300);
    ledge.cornerRadius = cornerRadius;
    return ledge;
}

// A falling star at `position`, still, falling at `fall`.
inline StarfallField::Star fallingStar(Vec2 position, float fall = 30)
{
    StarfallField::Star star;
    star.position = position;
    star.fall = fall;
    star.size = 5;
    star.twinkleRate = 2;
    star.alpha = 1;
    return star;
}

} // namespace nivola::weather
