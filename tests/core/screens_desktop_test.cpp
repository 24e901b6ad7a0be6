/*
 * Runs the screen rules on the session's real primary screen, through the settings object instead
 * of hand-made lists. It needs a running GUI application with one screen.
 */
#include "core/app_settings.h"
#include "core/layer.h"
#include "core/screen_choices.h"
#include "core_fixtures.h"
#include "platform/display.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

// The session's one screen, as the settings pane would name and switch it.
class ScreensTest : public test::SettingsTest { };

TEST_F(ScreensTest, TheSessionsScreenCanBeChosenButNotLeftWithoutWeather)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const std::optional<QString> id = displayUUID(screen);
    ASSERT_TRUE(id.has_value()) << "the screen has an identity under Xvfb too";
    const auto choices = screenChoices();
    ASSERT_FALSE(choices.empty());
    // The identity offered by the picker must be the one displayUUID gives, because the settings
    // below are set with that value.
    EXPECT_EQ(choices.front().id, *id);

    AppSettings& s = launch();
    EXPECT_EQ(s.weatherScreens(), QList<QScreen*>{screen});
    s.setScreensOff({*id});
    EXPECT_EQ(s.weatherScreens(), QList<QScreen*>{screen}) << "switched off, yet the only screen";

    EXPECT_EQ(s.mainScreenFrame(), std::nullopt) << "no main screen chosen, and the screen has an identity";
    s.setMainScreen(*id);
    // Only the size comes from the screen. The origin is written as 0, 0, so the check depends on
    // this screen being the first of the arrangement.
    const QRect geometry = screen->geometry();
    EXPECT_EQ(s.mainScreenFrame(), QRectF(0, 0, geometry.width(), geometry.height()))
        << "the first screen's frame in global coordinates starts at the origin";
}

} // namespace
} // namespace nivola::core
