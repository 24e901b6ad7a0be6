#pragma once

#include "platform/clock_fade.h"
#include "weather/layer.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::weather {

class SaverWindow;

// The windows of one screen-saver showing, one per screen in the system's order, with their
// fades and their hold on the keyboard and the pointer. GUI thread.
class SaverCovers final : public QObject {
    Q_OBJECT
public:
    SaverCovers(std::vector<std::unique_ptr<SaverWindow>> windows, Clock& clock);
    ~SaverCovers() override;

    const std::vector<std::unique_ptr<SaverWindow>>& windows() const { return m_windows; }

    // Shows every window, fading them in over `seconds` (at once for 0), and takes the keyboard
    // and the pointer.
    void show(double seconds);
    // Takes the keyboard and the pointer again where the window system refused them so far.
    void holdInput();
    // Gives the keyboard and the pointer back at once and fades the windows out over `seconds`;
    // then `gone` runs (at once for 0). The covers may go after `gone` has returned, not inside it.
    void leave(double seconds, std::function<void()> gone);

    // When input last reached a window (clock time); nothing before any did.
    std::optional<double> lastTouched() const { return m_lastTouched; }

private:
    void setOpacity(double opacity);

    std::vector<std::unique_ptr<SaverWindow>> m_windows;
    Clock& m_clock;
    std::optional<double> m_lastTouched;
    double m_opacity = 1.0;
    ClockFade m_fade;
};

} // namespace nivola::weather
