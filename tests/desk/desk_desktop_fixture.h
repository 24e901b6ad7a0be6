#pragma once

#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "desk/snowballs.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "support/desktop_test.h"
#include "support/layer.h"
#include "weather/snow_controller.h"

#include <memory>

namespace nivola::test {

// The snow world on the session's own desktop, with the test's settings and the system clock.
class DeskDesktopTest : public DesktopTest<SettingsTest> {
protected:
    // What the snow world needs, taken from the desktop.
    Snowballs::Services deskServices()
    {
        return {
            .settings = settings(),
            .defaults = stored(),
            .clock = Clock::system(),
            .frames = m_deskFrames,
            .events = events(),
            .attention = m_attention,
            .input = m_desktop->input(),
            .windows = m_desktop->windows(),
            .coordinates = &CoordinateSpace::current,
            .figures = {m_desktop->levels(), m_desktop->compositor(), Clock::system()},
        };
    }
    // The weather on the desktop, reporting to `feed`.
    std::unique_ptr<SnowController> weatherFeeding(SnowballFeed& feed)
    {
        return SnowController::onDesktop(settings(), &feed, *m_desktop, Clock::system(), m_power, events());
    }

    DeskClock m_deskFrames{Clock::system(), m_desktop->input()};
    AttentionQueue m_attention{Clock::system()};
};

} // namespace nivola::test
