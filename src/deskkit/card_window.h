#pragma once

#include "deskkit/layer.h"
#include "kit/glass_window.h"
#include "platform/coordinate_space.h"

#include <functional>
#include <memory>

namespace nivola::platform {
class Compositor;
class EscapeKey;
class OutsideClicks;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::deskkit {

// The floating window a dress-up card lives in: a dark, rounded glass 340 points wide with its
// shadow, above every other window, which never takes the keyboard yet acts on the first click;
// as tall as its content, never shorter than the card asks. A press elsewhere on the desktop (the
// program's main window too) or Escape, wherever the keyboard is, asks the card's owner to close
// it. GUI thread only.
class CardWindow final : public GlassWindow {
    Q_OBJECT
public:
    static constexpr int width = 340;
    static constexpr double cornerRadius = 16;

    // What every card window stands on; all of it outlives the windows.
    struct Services {
        WindowLevels& levels;
        const Compositor& compositor;
        OutsideClicks& clicks;
        std::function<CoordinateSpace()> coordinates;
    };

    // Shows `content`, which it takes; `closing` is called for a press outside the window.
    CardWindow(const Services& services, QWidget* content, int minimumHeight, std::function<void()> closing);
    ~CardWindow() override;

    // Puts the card's bottom-left corner at `origin` (global points, y up) and shows it in front
    // without activating the program.
    void showAt(QPointF origin);
    // Stops hearing presses elsewhere and Escape, hides, and goes once the event at hand is
    // handled (the card's own close button may be what asked).
    void dismiss();
    // Whether Escape closes it now.
    bool hearsEscape() const { return m_escape != nullptr; }

private:
    Services m_services;
    std::function<void()> m_closing;
    std::unique_ptr<EscapeKey> m_escape;
};

} // namespace nivola::deskkit
