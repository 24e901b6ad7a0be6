#include "painted_target.h"
#include "rain_field_probe.h"
#include "target_size.h"
#include "weather/blossom.h"
#include "weather/glow.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/rainfall.h"
#include "weather/stars.h"

#include <QSize>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nivola::weather {
namespace {

using painted::Panel;

constexpr float frameStep = 1.0F / 60;

// Each weather painted by the processor, the same in every one made.
struct PaintedWeather {
    const char* name;
    std::function<std::unique_ptr<Falling>()> make;
    int settling = 0; // frames before the first painted, for petals and leaves to lie and go
};

std::unique_ptr<Falling> storm()
{
    auto rain = std::make_unique<Rainfall>(
        std::make_unique<RainField>(false, float(targetWidth), float(targetHeight), 1.0F, Random(3)));
    RainField& field = rain->field();
    field.setRainbow(true);
    RainFieldProbe::setRainbowShown(field, 0.9F); // fading in still
    // Lightning soon, its flash and bolt among the frames.
    field.setLightning(true);
    RainFieldProbe::setNextStrike(field, field.clock() + 1);
    return rain;
}

const PaintedWeather weathers[] = {
    {"rain with the rainbow and lightning", storm},
    {"petals",
        [] {
            auto blossom = std::make_unique<Blossom>(std::make_unique<SakuraField>(
                SakuraField::Kind::petals, false, float(targetWidth), float(targetHeight), Random(4)));
            blossom->setShare(4); // many, so that some land and some go while painted
            return blossom;
        },
        1500},
    {"leaves",
        [] {
            auto blossom = std::make_unique<Blossom>(std::make_unique<SakuraField>(
                SakuraField::Kind::leaves, false, float(targetWidth), float(targetHeight), Random(5)));
            blossom->setShare(4); // many, so that some land and some go while painted
            return blossom;
        },
        1500},
    {"fireflies",
        [] {
            auto field = std::make_unique<FireflyField>(false, float(targetWidth), float(targetHeight), Random(6));
            field->fitFlies();
            return std::make_unique<Glow>(std::move(field));
        }},
    {"starfall",
        [] {
            return std::make_unique<Stars>(
                std::make_unique<StarfallField>(false, float(targetWidth), float(targetHeight), Random(7)));
        }},
};

// Painted over the frame before, only what moved is painted again: each frame must still be the
// whole frame, on a transparent panel and over the desktop's picture alike. The rainbow may stay
// as it was painted while its strength moves by less than half a level.
TEST(PaintedWeathers, AFramePaintedOverTheOneBeforeIsTheWholeFrame)
{
    std::vector<std::uint32_t> picture(std::size_t(targetWidth) * targetHeight);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xff000000U | std::uint32_t(i * 2654435761U >> 8 & 0xffffff);
    constexpr int frames = 180;
    constexpr int comparedEvery = 15;
    for (const PaintedWeather& weather : weathers) {
        for (const std::vector<std::uint32_t>* under : {static_cast<const std::vector<std::uint32_t>*>(nullptr),
                 static_cast<const std::vector<std::uint32_t>*>(&picture)}) {
            SCOPED_TRACE(std::string(weather.name) + (under ? ", over a picture" : ", transparent"));
            const std::unique_ptr<Falling> over = weather.make();
            const std::unique_ptr<Falling> twin = weather.make();
            auto* painted = dynamic_cast<PaintedFalling*>(over.get());
            auto* twinPainted = dynamic_cast<PaintedFalling*>(twin.get());
            ASSERT_TRUE(painted && twinPainted);
            EXPECT_EQ(over->device(), nullptr);
            // Some petals and leaves come to lie first.
            for (int frame = 0; frame < weather.settling; ++frame) {
                over->update(std::nullopt, frameStep);
                twin->update(std::nullopt, frameStep);
            }
            Panel kept(under);
            int lit = 0;
            for (int frame = 1; frame <= frames; ++frame) {
                over->update(std::nullopt, frameStep);
                twin->update(std::nullopt, frameStep);
                kept.paint(*painted);
                if (frame % comparedEvery != 0)
                    continue;
                Panel fresh(under);
                fresh.paint(*twinPainted);
                int differing = 0;
                for (std::size_t i = 0; i < fresh.words().size(); ++i) {
                    const std::uint32_t a = kept.words()[i];
                    const std::uint32_t b = fresh.words()[i];
                    for (int shift = 0; shift < 32; shift += 8)
                        differing += std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > 1 ? 1 : 0;
                    lit += under ? a != (*under)[i] : a != 0;
                }
                EXPECT_EQ(differing, 0) << "frame " << frame
                                        << ": painted over the frame before, it is not the whole frame";
            }
            EXPECT_GT(lit, 1000) << "the weather shows";
        }
    }
}

} // namespace
} // namespace nivola::weather
