/*
 * Gives plankMagnifiedSize() settings listings, one "schema key value" per line, and checks that
 * it finds the size of a fully zoomed icon, or none when zoom is off or a setting is missing or
 * not usable.
 */
#include "platform/layer.h"
#include "platform/linux/plank_dock_zoom.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

TEST(PlankDockZoom, MagnifiedSizeFromTheDocksSettings)
{
    const QByteArray schema = "net.launchpad.plank.dock.settings ";
    const auto listing = [&](const char* enabled, const char* percent, const char* icon) {
        return schema + "alignment 'center'\n" + schema + "icon-size " + icon + "\n" + schema + "zoom-enabled "
            + enabled + "\n" + schema + "zoom-percent " + percent + "\n";
    };
    struct Row {
        QByteArray listing;
        std::optional<int> size;
    };
    // The size is the icon size times the percentage: 48 at 150 percent is 72, and 128 at 200
    // percent is 256. A value out of range gives no size and is not brought into range, and a
    // number with its type in front is not read as one.
    const Row rows[]{
        {listing("true", "150", "48"), 72},
        {listing("true", "175", "48"), 84},
        {listing("true", "200", "128"), 256},
        {listing("false", "150", "48"), std::nullopt},
        {listing("true", "250", "48"), std::nullopt}, // outside plank's range
        {listing("true", "150", "8"), std::nullopt},
        {listing("true", "uint32 150", "48"), std::nullopt},
        {schema + "zoom-enabled true\n" + schema + "zoom-percent 150\n", std::nullopt}, // no icon size
        {"No such schema \xe2\x80\x9cnet.launchpad.plank.dock.settings\xe2\x80\x9d\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(plankMagnifiedSize(row.listing), row.size) << row.listing.toStdString();
}

} // namespace
} // namespace nivola::platform
