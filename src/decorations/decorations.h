#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/decoration_screen.h"
#include "decorations/decoration_spot.h"
#include "decorations/decoration_store.h"
#include "decorations/layer.h"
#include "decorations/saved_decoration.h"
#include "deskkit/desk_board.h"
#include "deskkit/desk_clock.h"
#include "kit/figure/figure_window.h"
#include "kit/later_deletions.h"
#include "platform/coordinate_space.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class ClockTimer;
class Clock;
class Defaults;
class InputState;
class PointerMotion;
class ScreenState;
class WindowList;
} // namespace nivola::platform

namespace nivola::decorations {

class DecorationPanel;
class DecorationView;

// The decorations hung on the desktop, at most 30: each a view in a panel on the board of its
// place (one window for all on the desktop, one for all over the dock), placed
// from the picker, saved under "decorations" after every change the user makes and placed again
// when turned on. Every panel passes the pointer through but the hovered one's: the decoration
// whose drawing lies under the pointer where no other window covers it, decided anew at every
// move of the pointer while it is over a decoration's panel, and otherwise whenever the pointer
// is looked at. GUI thread only.
class Decorations final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        DeskClock& frames; // the desk's frames, while any decoration is up
        UsageEvents& events;
        InputState& input; // the pointer
        ScreenState& screen; // the machine's and the displays' wakes
        // Follows the pointer's moves anywhere on the desktop while it lives; none, or a null
        // result: the pointer is only looked at.
        std::function<std::unique_ptr<PointerMotion>()> pointerMotion;
        WindowList& windows; // the windows that cover decorations and that new ones avoid
        RandomSource& random;
        std::function<DecorationScreens()> screens; // as they are now
        std::function<CoordinateSpace()> coordinates; // as they are now
        FigureWindow::Services figures;
    };

    // One placed decoration; entries are told apart by identity.
    struct Placed {
        Decoration kind = Decoration::lights;
        std::unique_ptr<DecorationView> view;
        std::unique_ptr<DecorationPanel> panel; // goes before the view it shows
        DecorationSpot spot;
        ~Placed();
    };

    static constexpr int limit = 30;
    static constexpr double pollInterval = 0.1; // seconds between looks at the pointer
    static constexpr double settleDelay = 1.5; // after the last change of the screens
    // A panel more than this from where its spot puts it is moved back.
    static constexpr double settleSlack = 0.5;

    explicit Decorations(Services services, QObject* parent = nullptr);
    ~Decorations() override;

    // On places the saved decorations and starts watching the pointer and the screens; off
    // takes every panel down at once and keeps the saved list. The same value again does nothing.
    void setOn(bool on);
    bool on() const { return m_on; }
    // Hangs a new decoration of `kind` where there is room on the screen under the pointer,
    // unless the decorations are off or 30 are up.
    void add(Decoration kind);
    // Takes every decoration down.
    void takeAllDown();
    int count() const { return m_count; }
    // How many decorations are saved (unknown kinds and more than 30 included); 0 unreadable.
    int savedCount() const;

    // Grows a Christmas tree: installed by the program, run by the picker's tree tile.
    std::function<void()> plantTree;
    // The open picker's frame (global points, y up), which new decorations keep clear of.
    std::function<std::optional<QRectF>()> pickerFrame;

    const std::vector<std::unique_ptr<Placed>>& placed() const { return m_placed; }
    const Placed* hovered() const { return m_hovered; }
    // Whether `window` is one the decorations show in, which takes presses only on a decoration.
    bool isBoardWindow(const QObject* window) const;
    // The pointer's every move is followed now.
    bool followsPointer() const { return m_motion != nullptr; }

    // Decides which decoration takes the pointer now.
    void updateHover();
    // Puts the decorations of screens that came or went where their spots say.
    void settle();

Q_SIGNALS:
    void countChanged(int count);

private:
    void restore();
    void save();
    QPointF freeSpotFor(Decoration kind);
    std::vector<QRectF> windowFrames() const;
    Placed& place(Decoration kind, std::optional<Stretch> stretch, QPointF centre, double zoom, double turn);
    void connectView(Placed& entry);
    void remove(Placed* entry, const QString& how);
    void raise(Placed* entry);
    void placedMoved(Placed* entry);
    void placedStretched(Placed* entry);
    void placedTurned(Placed* entry);
    void shrinkAway(std::unique_ptr<Placed> entry);
    bool covered(const Placed& entry, QPointF pointer) const;
    bool anyBusy() const;
    void refreshCount();
    void watch();
    void unwatch();
    void pollPointer(const DeskFrame& frame);
    void hoverAt(std::optional<QPointF> at);
    void setHovered(Placed* candidate);
    void followMotion(QPointF at);
    void stopFollowing();
    void settleSoon();
    void readScreens();
    void tick(const DeskFrame& frame);
    void keepTicking();
    std::optional<QPointF> pointer() const;
    double renderScale() const;

    Services m_services;
    DecorationStore m_store;
    CoordinateSpace m_space{{}};
    // Before the panels, which stand on them.
    DeskBoard m_desktopBoard;
    DeskBoard m_overDockBoard;
    std::vector<std::unique_ptr<Placed>> m_placed; // back to front
    std::vector<std::unique_ptr<Placed>> m_leaving; // shrinking away
    int m_count = 0;
    bool m_on = false;
    Placed* m_hovered = nullptr;
    std::unique_ptr<DeskClock::Listening> m_frames; // while any decoration is up or leaving
    std::optional<double> m_pollAt; // while on: when the pointer is looked at next
    std::unique_ptr<ClockTimer> m_settling;
    std::optional<QPointF> m_lastPointer;
    std::unique_ptr<PointerMotion> m_motion; // while the pointer is over a decoration's panel
    bool m_cannotFollow = false; // the window system cannot tell the pointer's moves
    std::vector<QMetaObject::Connection> m_screenWatch;
    DecorationScreens m_screens;
    std::vector<QRectF> m_dockAreas;
    LaterDeletions m_stopped; // pointer watches stopped, going a moment later
};

} // namespace nivola::decorations
