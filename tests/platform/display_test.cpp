/*
 * Checks displayIdentities alone, with no screen needed: it takes connector names with their EDID
 * bytes and gives a map from connector to identity. Each made-up EDID is one byte repeated 128
 * times, enough to tell one display from another.
 */
#include "platform/display.h"
#include "platform/layer.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(DisplayIdentities, FollowTheDisplayNotItsConnector)
{
    const QByteArray dell = QByteArray(128, '\x11');
    const QByteArray lg = QByteArray(128, '\x22');

    const auto before = displayIdentities({{u"DP-1"_s, dell}, {u"HDMI-1"_s, lg}, {u"screen"_s, {}}});
    ASSERT_EQ(before.size(), 3);
    // A text that is no UUID parses to a null one, so this checks the form.
    for (const QString& id : before)
        EXPECT_FALSE(QUuid::fromString(id).isNull()) << qPrintable(id);
    EXPECT_EQ(before.value(u"DP-1"_s), before.value(u"DP-1"_s).toUpper());

    // The same displays on swapped connectors keep their identities; the same run again gives
    // the same texts.
    const auto swapped = displayIdentities({{u"HDMI-1"_s, dell}, {u"DP-1"_s, lg}, {u"screen"_s, {}}});
    // Compared crosswise, since the first display has moved from DP-1 to HDMI-1.
    EXPECT_EQ(swapped.value(u"HDMI-1"_s), before.value(u"DP-1"_s));
    EXPECT_EQ(swapped.value(u"DP-1"_s), before.value(u"HDMI-1"_s));
    EXPECT_EQ(swapped.value(u"screen"_s), before.value(u"screen"_s));

    // Without an EDID the connector names the screen.
    const auto xvfb = displayIdentities({{u"screen"_s, {}}, {u"left"_s, {}}});
    EXPECT_NE(xvfb.value(u"screen"_s), xvfb.value(u"left"_s));
}

TEST(DisplayIdentities, TellTwinDisplaysApart)
{
    const QByteArray twin = QByteArray(128, '\x33');
    // The EDIDs are equal, so an identity made from the EDID alone would be the same for both.
    const auto ids = displayIdentities({{u"DP-1"_s, twin}, {u"DP-2"_s, twin}});
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids.value(u"DP-1"_s), ids.value(u"DP-2"_s));
}

} // namespace
} // namespace nivola::platform
