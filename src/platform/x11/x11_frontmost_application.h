#pragma once

#include "platform/frontmost_application.h"
#include "platform/layer.h"

namespace nivola::platform::x11 {

class DesktopWatch;

// The application of _NET_ACTIVE_WINDOW: the owner of the active window and its program.
class X11FrontmostApplication final : public FrontmostApplication {
    Q_OBJECT
public:
    explicit X11FrontmostApplication(DesktopWatch& watch, QObject* parent = nullptr);

    std::optional<ActiveApplication> current() const override { return m_current; }
    void activate(uint32_t window) override;

private:
    void update();

    DesktopWatch& m_watch;
    std::optional<ActiveApplication> m_current;
};

} // namespace nivola::platform::x11
