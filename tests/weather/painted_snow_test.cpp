#include "painted_target.h"
#include "snow_field_probe.h"
#include "target_size.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/snowfall.h"

#include <QRect>
#include <QSize>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nivola::weather {
namespace {

using painted::Panel;

// Snow on the ground and on a window top, flakes all over and a lump flying: the same in every
// field made.
std::unique_ptr<Snowfall> snow()
{
    auto field = std::make_unique<SnowField>(false, float(targetWidth), float(targetHeight), Random(5));
    SnowFieldProbe::emptySky(*field);
    return std::make_unique<Snowfall>(std::move(field));
}

void lay(SnowDrift& drift, float from, float to, float height)
{
    for (int c = 0; c < drift.columns(); ++c) {
        const float x = drift.columnX(c);
        drift.heights[std::size_t(c)] = x >= from && x < to ? height : 0;
    }
    drift.updateShape();
}

SnowDrift& windowDrift(SnowField& field, QPointF at)
{
    SnowLedge ledge;
    ledge.id = 7;
    ledge.frame = QRectF(at, QSizeF(120, 140));
    field.setLedges({ledge}, false, 0);
    SnowDrift& drift = *field.ledges().at(7);
    drift.shown = 1;
    return drift;
}

void flakes(SnowField& field, float shift)
{
    SnowFieldProbe::emptySky(field);
    for (int i = 0; i < 14; ++i) {
        SnowFlake flake = straightFlake(field, 15 + 27 * float(i) + shift, 8 + 21 * float(i), 0, 3 + float(i % 4));
        flake.soft = 0.5F;
        SnowFieldProbe::addFlake(field, flake);
    }
    SnowFieldProbe::addGrain(field, {{120 + shift, 14}, {80, -40}, 1, 6, 0.4F});
}

// Painted over the frame before, only what changed is painted again: the frame must still be the
// whole frame, on a transparent panel and over the desktop's picture alike.
TEST(PaintedSnow, AFramePaintedOverTheOneBeforeIsTheWholeFrame)
{
    std::vector<std::uint32_t> picture(std::size_t(targetWidth) * targetHeight);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xff000000U | std::uint32_t(i * 2654435761U >> 8 & 0xffffff);

    struct Step {
        std::string what;
        std::function<void(SnowField&)> change;
        bool twinkles = false; // only the clock moves
    };
    std::vector<Step> steps = {
        {"the flakes moved", [](SnowField& field) { flakes(field, 4); }},
        {"snow fell on part of the ground",
            [](SnowField& field) {
                SnowDrift& ground = SnowFieldProbe::ground(field);
                for (std::size_t c = 30; c < 40; ++c)
                    ground.heights[c] += 3;
                ground.updateShape();
            }},
        {"the window moved",
            [](SnowField& field) {
                lay(windowDrift(field, {200, 40}), 200, 320, 14);
            }},
        {"the ground's snow went", [](SnowField& field) { field.setGroundShown(false); }},
        {"the flakes and the lump went", [](SnowField& field) { SnowFieldProbe::emptySky(field); }},
        {"nothing changed", [](SnowField&) {}},
    };
    // Sparkles light up and go out again on the lying snow, which did not change, as the clock
    // moves half a second at a time: after the window moved, before the ground's snow goes.
    std::vector<Step> twinkling;
    for (int half = 1; half <= 12; ++half) {
        const double at = half * 0.5;
        twinkling.push_back({"the sparkles twinkled at " + std::to_string(half / 2) + (half % 2 ? ".5 s" : ".0 s"),
            [at](SnowField& field) { SnowFieldProbe::setClock(field, at); }, true});
    }
    steps.insert(
        std::find_if(steps.begin(), steps.end(), [](const Step& step) { return step.what == "the window moved"; }) + 1,
        twinkling.begin(), twinkling.end());
    const auto start = [](SnowField& field) {
        SnowFieldProbe::setClock(field, 0);
        lay(SnowFieldProbe::ground(field), 20, 300, 12);
        lay(windowDrift(field, {250, 60}), 250, 370, 10);
        flakes(field, 0);
    };
    for (const std::vector<std::uint32_t>* under : {static_cast<const std::vector<std::uint32_t>*>(nullptr),
             static_cast<const std::vector<std::uint32_t>*>(&picture)}) {
        SCOPED_TRACE(under ? "over a picture" : "transparent");
        std::unique_ptr<Snowfall> over = snow();
        start(over->field());
        Panel kept(under);
        kept.paint(*over);
        std::vector<const Step*> done;
        std::vector<std::uint32_t> lastWhole;
        int twinkled = 0;
        for (const Step& step : steps) {
            step.change(over->field());
            kept.paint(*over);
            done.push_back(&step);
            // The same field, its frame painted whole.
            std::unique_ptr<Snowfall> whole = snow();
            start(whole->field());
            for (const Step* each : done)
                each->change(whole->field());
            Panel fresh(under);
            fresh.paint(*whole);
            int differing = 0;
            for (std::size_t i = 0; i < fresh.words().size(); ++i)
                differing += kept.words()[i] != fresh.words()[i] ? 1 : 0;
            EXPECT_EQ(differing, 0) << step.what << ": painted over the frame before, it is not the whole frame";
            twinkled += step.twinkles && fresh.words() != lastWhole ? 1 : 0;
            lastWhole = fresh.words();
        }
        EXPECT_GE(twinkled, 5) << "the sparkles hardly lit up or went out between the steps";
    }
}

} // namespace
} // namespace nivola::weather
