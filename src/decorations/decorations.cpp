/*
 * Keeps the decorations placed on the desktop: makes a view and a panel for each, puts back the
 * saved ones, and saves the list after an addition, a removal, a move, a stretch or a turn. A view
 * reports its gestures through callbacks, which look its entry up in m_placed before touching it.
 * Entries taken down move to m_leaving, where the frame listener goes on ticking them until their
 * panels are closed. The hover comes from pointer moves, view callbacks and a slower poll, and
 * decides which panel takes the mouse. Screens must be read before anything is placed, since
 * spots, render scale and dock areas derive from them.
 */
#include "decorations/decorations.h"

#include "core/random_source.h"
#include "core/usage_events.h"
#include "decorations/decoration_level.h"
#include "decorations/decoration_panel.h"
#include "decorations/decoration_view.h"
#include "decorations/free_spot.h"
#include "decorations/layer.h"
#include "platform/clock.h"
#include "platform/global_pointer.h"
#include "platform/pointer_motion.h"
#include "platform/screen_state.h"
#include "platform/window_list.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::decorations {

using namespace Qt::StringLiterals;

namespace {

// Used without any screen.
const QRectF fallbackArea(0, 0, 1440, 900);
constexpr double fallbackScale = 2;
// A window this transparent or less never covers a decoration.
constexpr double clearOpacity = 0.05;
// The room new decorations keep from the picker.
constexpr double pickerRoom = 12;

// The inverse of the conversion in restore(): views work in radians, while saved angles and events
// are in degrees. A quarter turn, pi / 2, gives 90.
double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

// Defaulted here, where DecorationView and DecorationPanel are complete types, as deleting them
// through the entry's pointers requires.
Decorations::Placed::~Placed() = default;

// The store and the boards are built from m_services, not from the parameter, which has been moved
// from by then; m_services must therefore stay declared before them. Nothing is placed or watched
// until setOn(true).
Decorations::Decorations(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_store(m_services.defaults, std::size_t(limit))
    , m_desktopBoard(m_services.figures, m_space, deskFigureLevel(FigurePlace::desktop, false))
    , m_overDockBoard(m_services.figures, m_space, deskFigureLevel(FigurePlace::overDock, false))
{
}

// Ends the watches and the pending settle while the members their handlers use still exist.
Decorations::~Decorations()
{
    unwatch();
}

// Turning on reads the screens first, because restore() places against them. Turning off closes
// the panels at once, without the shrink, and does not save: the stored list stays as it was, and
// the next turning on brings it back. Entries still shrinking are dropped too, so their end
// callbacks do not run.
void Decorations::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on) {
        readScreens();
        restore();
        watch();
        return;
    }
    unwatch();
    for (const std::unique_ptr<Placed>& entry : m_placed)
        entry->panel->close();
    m_placed.clear();
    m_leaving.clear();
    m_hovered = nullptr;
    m_frames.reset();
    refreshCount();
}

// Compares addresses only, so a null pointer matches neither board.
bool Decorations::isBoardWindow(const QObject* window) const
{
    return window == &m_desktopBoard.window() || window == &m_overDockBoard.window();
}

void Decorations::add(Decoration kind)
{
    if (!m_on)
        return;
    // m_count leaves out decorations that are still shrinking away, so one can be added as soon as
    // another has been taken down from a full set.
    if (m_count >= limit) {
        m_services.events.capture(u"decorations full"_s, {{u"kind"_s, rawValue(kind)}});
        return;
    }
    // The free spot, the panel's dock areas and the render scale below all come from this reading.
    readScreens();
    Placed& entry = place(kind, std::nullopt, freeSpotFor(kind), 1, 0);
    entry.view->pop(m_services.clock.now());
    save();
    // Sent after place(), so the count includes the new decoration.
    m_services.events.capture(u"decoration added"_s, {{u"kind"_s, rawValue(kind)}, {u"count"_s, m_count}});
}

void Decorations::takeAllDown()
{
    if (m_placed.empty())
        return;
    // Captured before the list is emptied, so the event carries the number taken down rather than
    // 0.
    m_services.events.capture(u"decorations taken down"_s, {{u"count"_s, m_count}});
    // Moved to a local list first, so that m_placed is already empty, and the count already 0,
    // when the shrinking starts. The save at the end then writes an empty list.
    std::vector<std::unique_ptr<Placed>> leaving = std::move(m_placed);
    m_placed.clear();
    m_hovered = nullptr;
    refreshCount();
    for (std::unique_ptr<Placed>& entry : leaving)
        shrinkAway(std::move(entry));
    save();
}

int Decorations::savedCount() const
{
    return m_store.count();
}

// Places the saved records in their stored order, which puts the last one in front. Nothing is
// saved here, so spots adjusted for today's screens do not reach the store until a later change
// saves the list.
void Decorations::restore()
{
    const std::vector<SavedDecoration> records = m_store.read();
    for (const SavedDecoration& record : records) {
        const std::optional<Decoration> kind = caseNamed<Decoration>(record.kind);
        // A record whose kind has no matching case is passed over. As save() writes only what is
        // placed, the next save leaves it out of the store.
        if (!kind)
            continue;
        std::optional<Stretch> stretch;
        // The length decides whether there is a wire at all; the other values have defaults. A
        // record with only a length of 300 becomes {300, 18, 0, 0} before clamping.
        if (record.length)
            stretch
                = Stretch{*record.length, record.dip.value_or(18), record.rise.value_or(0), record.shift.value_or(0)}
                      .clamped();
        DecorationSpot spot{record.x, record.y, record.screen, record.dx.value_or(0), record.dy.value_or(0)};
        // A record that names no screen is tied to one here if its point lies on a present screen;
        // otherwise it keeps its bare x and y, and settle() tries again after a screen change.
        if (!spot.screen && spotOnScreen(spot, m_screens))
            spot = spotAt({spot.x, spot.y}, m_screens);
        const QPointF shownAt = keepOnScreen(pointOf(spot, m_screens), m_screens);
        Placed& entry = place(
            *kind, stretch, shownAt, record.size.value_or(1), record.angle.value_or(0) * std::numbers::pi / 180);
        // Replaces the spot place() took from the shown centre. When the saved screen is absent,
        // the decoration shows somewhere else but keeps its own spot, so it can go back once that
        // screen returns.
        entry.spot = spot;
    }
}

// Rewrites the whole list in the order of m_placed, back to front. Values equal to the defaults in
// restore() are left out: an unturned decoration at zoom 1 with no wire and no screen is just its
// kind, x and y.
void Decorations::save()
{
    std::vector<SavedDecoration> list;
    for (const std::unique_ptr<Placed>& entry : m_placed) {
        const DecorationView& view = *entry->view;
        SavedDecoration saved;
        saved.kind = rawValue(entry->kind);
        saved.x = entry->spot.x;
        saved.y = entry->spot.y;
        if (const std::optional<Stretch>& wire = view.wire()) {
            saved.length = wire->length;
            // Written even when it equals the default of 18, unlike rise and shift, which are left
            // out at 0.
            saved.dip = wire->dip;
            if (wire->rise != 0)
                saved.rise = wire->rise;
            if (wire->shift != 0)
                saved.shift = wire->shift;
        }
        if (view.zoom() != 1)
            saved.size = view.zoom();
        if (view.turn() != 0)
            saved.angle = degrees(view.turn());
        if (entry->spot.screen) {
            saved.screen = entry->spot.screen;
            saved.dx = entry->spot.dx;
            saved.dy = entry->spot.dy;
        }
        list.push_back(std::move(saved));
    }
    m_store.write(list);
}

// Searches the visible area of the screen under the pointer, of the first screen if the pointer is
// on none or unknown, or the fallback area without screens. The picker, open windows and
// decorations already placed are passed as weighted areas to keep clear.
QPointF Decorations::freeSpotFor(Decoration kind)
{
    QRectF area = fallbackArea;
    if (!m_screens.empty()) {
        const std::optional<QPointF> at = pointer();
        const auto under = std::find_if(m_screens.begin(), m_screens.end(),
            [&](const DecorationScreen& screen) { return at && frameHolds(screen.frame, *at); });
        area = (under == m_screens.end() ? m_screens.front() : *under).visible;
    }
    FreeSpotAsk ask{area, decorationCanvasSize(kind), kind == Decoration::lights, {}};
    if (pickerFrame) {
        // The margin goes on all four sides: a picker of 100 by 50 at (200, 200) keeps clear 124
        // by 74 from (188, 188).
        if (const std::optional<QRectF> picker = pickerFrame())
            ask.keepClear.push_back(
                {picker->adjusted(-pickerRoom, -pickerRoom, pickerRoom, pickerRoom), openWindowWeight});
    }
    for (const QRectF& frame : windowFrames())
        ask.keepClear.push_back({frame, openWindowWeight});
    for (const std::unique_ptr<Placed>& entry : m_placed) {
        const QRectF frame = entry->panel->frame();
        const bool heavy = std::any_of(ask.keepClear.begin(), ask.keepClear.end(),
            [&](const KeepClear& clear) { return clear.weight == openWindowWeight && clear.rect == frame; });
        ask.keepClear.push_back({frame, heavy ? openWindowWeight : placedDecorationWeight});
    }
    return freeSpot(ask, m_services.random);
}

std::vector<QRectF> Decorations::windowFrames() const
{
    std::vector<QRectF> frames;
    for (const ListedWindow& window : m_services.windows.windows()) {
        // Only windows on the normal layer count, so docks and windows kept above or below do not
        // push a new decoration away. Frames are converted from native to global coordinates to
        // match the search area.
        if (shownOnScreen(window) && window.layer == windowLevel::normal)
            frames.push_back(m_space.toGlobal(m_space.fromNative(QRectF(window.frame))));
    }
    return frames;
}

// Builds the view before the panel that refers to it, and appends the entry, which makes it the
// front one for hoverAt(). Callers must have read the screens; they also do the saving.
Decorations::Placed& Decorations::place(
    Decoration kind, std::optional<Stretch> stretch, QPointF centre, double zoom, double turn)
{
    auto entry = std::make_unique<Placed>();
    entry->kind = kind;
    entry->view = std::make_unique<DecorationView>(
        kind, stretch, zoom, turn, renderScale(), m_services.random, m_services.clock.now());
    entry->panel = std::make_unique<DecorationPanel>(
        *entry->view, DecorationBoards{m_desktopBoard, m_overDockBoard}, m_space, m_dockAreas);
    const QSizeF size = entry->view->outerSize();
    // The centre is given, the frame needs its corner: a size of 100 by 60 around (500, 400)
    // starts at (450, 370).
    entry->panel->setFrame(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
    entry->spot = spotAt(centre, m_screens);
    connectView(*entry);
    // Taken before the pointer is moved into the list. The entry itself stays at the same heap
    // address, which the callbacks also use as its key.
    Placed& placed = *entry;
    m_placed.push_back(std::move(entry));
    refreshCount();
    placed.panel->showInFront();
    keepTicking();
    return placed;
}

void Decorations::connectView(Placed& entry)
{
    // The entry is looked up by identity on each call: one taken down does nothing.
    Placed* key = &entry;
    // Becomes null once the controller is destroyed, so a callback that outlives it finds no entry
    // and does nothing.
    const QPointer<Decorations> self(this);
    const auto live = [self, key]() -> Placed* {
        if (!self)
            return nullptr;
        // Compares addresses without following key, which may point to a deleted entry. An entry
        // in m_leaving is not found either, so its gestures no longer move, save or remove
        // anything.
        const auto found = std::find_if(self->m_placed.begin(), self->m_placed.end(),
            [key](const std::unique_ptr<Placed>& placed) { return placed.get() == key; });
        return found == self->m_placed.end() ? nullptr : key;
    };
    DecorationView& view = *entry.view;
    view.moved = [self, live] {
        if (Placed* placed = live())
            self->placedMoved(placed);
    };
    view.stretched = [self, live] {
        if (Placed* placed = live())
            self->placedStretched(placed);
    };
    view.turned = [self, live] {
        if (Placed* placed = live())
            self->placedTurned(placed);
    };
    view.pressed = [self, live] {
        if (Placed* placed = live())
            self->raise(placed);
    };
    view.remove = [self, live](const QString& how) {
        if (Placed* placed = live())
            self->remove(placed, how);
    };
    view.pointer = [self, live] {
        if (live())
            self->updateHover();
    };
}

void Decorations::remove(Placed* entry, const QString& how)
{
    const auto found = std::find_if(m_placed.begin(), m_placed.end(),
        [entry](const std::unique_ptr<Placed>& placed) { return placed.get() == entry; });
    if (found == m_placed.end())
        return;
    // This runs inside a callback of the entry's own view, so the entry must outlive the call:
    // ownership passes through this local to m_leaving instead of ending at the erase.
    std::unique_ptr<Placed> taken = std::move(*found);
    m_placed.erase(found);
    refreshCount();
    if (m_hovered == entry)
        m_hovered = nullptr;
    // Read before the entry is moved away; the event further down still needs it.
    const Decoration kind = taken->kind;
    shrinkAway(std::move(taken));
    save();
    m_services.events.capture(
        u"decoration removed"_s, {{u"kind"_s, rawValue(kind)}, {u"how"_s, how}, {u"count"_s, m_count}});
}

// The entry must be in m_placed, since the search result is used unchecked; the lookup in
// connectView() ensures that. Moving it to the end keeps the list in stacking order, which
// hoverAt() relies on.
void Decorations::raise(Placed* entry)
{
    entry->panel->showInFront();
    const auto found = std::find_if(m_placed.begin(), m_placed.end(),
        [entry](const std::unique_ptr<Placed>& placed) { return placed.get() == entry; });
    std::unique_ptr<Placed> taken = std::move(*found);
    m_placed.erase(found);
    refreshCount();
    m_placed.push_back(std::move(taken));
    refreshCount();
}

// A drag gives the decoration a new home, so its spot is always taken anew. If its centre has to
// be brought back from (-5, 300) to (20, 300), the whole frame shifts by 25 to the right before
// the spot is read from it.
void Decorations::placedMoved(Placed* entry)
{
    readScreens();
    const QRectF frame = entry->panel->frame();
    const QPointF centre = frame.center();
    const QPointF kept = keepOnScreen(centre, m_screens);
    if (kept != centre)
        entry->panel->setFrame(frame.translated(kept - centre));
    entry->spot = spotAt(entry->panel->frame().center(), m_screens);
    save();
}

void Decorations::placedStretched(Placed* entry)
{
    readScreens();
    // Stretching or resizing can shift the centre, so the spot is taken anew, but only while its
    // screen is present. A decoration shown elsewhere for want of its screen keeps the old spot
    // and can still return there.
    if (spotOnScreen(entry->spot, m_screens))
        entry->spot = spotAt(entry->panel->frame().center(), m_screens);
    save();
}

void Decorations::placedTurned(Placed* entry)
{
    // A turn changes the panel's size as a stretch does, so the spot and the save are handled
    // alike. The event then gives whole degrees: 0.8 radians is about 45.8 and is sent as 46.
    placedStretched(entry);
    m_services.events.capture(u"decoration rotated"_s,
        {{u"kind"_s, rawValue(entry->kind)}, {u"angle"_s, int(std::round(degrees(entry->view->turn())))}});
}

// Takes over an entry already removed from m_placed. The end callback only closes the panel: it
// runs inside the view's own tick, where deleting the entry would destroy the view in use. tick()
// deletes it afterwards, once the panel is no longer shown.
void Decorations::shrinkAway(std::unique_ptr<Placed> entry)
{
    entry->panel->setIgnoresMouse(true);
    Placed* leaving = entry.get();
    entry->view->shrinkAway(m_services.clock.now(), [this, leaving] {
        // Closed on the tick that ends the shrink, dropped right after it.
        leaving->panel->close();
    });
    m_leaving.push_back(std::move(entry));
    keepTicking();
}

void Decorations::updateHover()
{
    if (m_placed.empty()) {
        stopFollowing();
        return;
    }
    // During a gesture the hover stays put, because the pointer may leave the drawing, or cross
    // another decoration, while the button is held.
    if (!anyBusy())
        hoverAt(pointer());
}

void Decorations::hoverAt(std::optional<QPointF> at)
{
    if (!at)
        return;
    Placed* candidate = nullptr;
    // The hovered decoration keeps the hover anywhere in its panel's frame, not just on its
    // drawing, so the pointer can cross empty parts to reach its button and grips.
    if (m_hovered && m_hovered->panel->frame().contains(*at)) {
        candidate = m_hovered;
    } else {
        // From the end of the list, the front decoration, backwards. With y up, the rectangle's
        // topLeft() is its lowest corner, the origin of view coordinates: a pointer at (510, 420)
        // over a frame at (500, 400) is tested at (10, 20).
        for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
            const QRectF frame = (*it)->panel->frame();
            if (frame.contains(*at) && (*it)->view->hits(*at - frame.topLeft())) {
                candidate = it->get();
                break;
            }
        }
    }
    // A covered candidate leaves nothing hovered; the decorations behind it are not tried.
    if (candidate && covered(*candidate, *at))
        candidate = nullptr;
    setHovered(candidate);
    followMotion(*at);
}

// Hands the mouse over together with the look: the decoration left behind lets presses through
// again, and the new one starts to take them. Both fades start from the same time, and
// keepTicking() makes sure there are frames to play them.
void Decorations::setHovered(Placed* candidate)
{
    if (candidate == m_hovered)
        return;
    const double now = m_services.clock.now();
    if (m_hovered) {
        m_hovered->panel->setIgnoresMouse(true);
        m_hovered->view->setHovered(false);
        m_hovered->view->showHover(now);
        m_hovered->panel->commit();
    }
    if (candidate) {
        candidate->view->setHovered(true);
        candidate->view->showHover(now);
        candidate->panel->setIgnoresMouse(false);
        candidate->panel->commit();
    }
    m_hovered = candidate;
    keepTicking();
}

// Over a decoration's panel the pointer may come onto its drawing, or leave it, at any move:
// there every move is followed. Elsewhere the pointer is only looked at now and then, since
// following it there would wake the program at every move on the desktop.
void Decorations::followMotion(QPointF at)
{
    const bool over = m_hovered
        || std::any_of(m_placed.begin(), m_placed.end(),
            [at](const std::unique_ptr<Placed>& entry) { return entry->panel->frame().contains(at); });
    if (!over) {
        stopFollowing();
        return;
    }
    if (m_motion || !m_services.pointerMotion || m_cannotFollow)
        return;
    m_motion = m_services.pointerMotion();
    // Where the moves cannot be followed, they are not asked for again.
    m_cannotFollow = !m_motion;
    if (m_motion)
        connect(m_motion.get(), &PointerMotion::moved, this, &Decorations::updateHover);
}

void Decorations::stopFollowing()
{
    // Deleted on the event loop: this may run inside the watch's own signal.
    if (m_motion)
        m_stopped.add(std::move(m_motion));
}

bool Decorations::covered(const Placed& entry, QPointF pointer) const
{
    // Every application window stands in front of a decoration on the desktop and behind one
    // over the dock; the docks never cover them, and windows kept below stand behind.
    if (entry.panel->place() == FigurePlace::overDock)
        return false;
    // The window list is in native coordinates, so the pointer is converted once here rather than
    // each frame in the loop.
    const QPointF native = m_space.toNative(m_space.fromGlobal(pointer));
    const std::vector<ListedWindow>& windows = m_services.windows.windows();
    return std::any_of(windows.begin(), windows.end(), [&](const ListedWindow& window) {
        return shownOnScreen(window) && window.layer >= windowLevel::normal && window.layer < windowLevel::dock
            && window.opacity > clearOpacity && QRectF(window.frame).contains(native);
    });
}

bool Decorations::anyBusy() const
{
    return std::any_of(
        m_placed.begin(), m_placed.end(), [](const std::unique_ptr<Placed>& entry) { return entry->view->busy(); });
}

// To be called after m_placed changes. It signals only a real difference, and shrinking entries
// are not counted.
void Decorations::refreshCount()
{
    const int count = int(m_placed.size());
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT countChanged(count);
}

void Decorations::watch()
{
    m_pollAt = m_services.clock.now() + pollInterval;
    const auto changed = [this] { settleSoon(); };
    // The screens may have changed while the machine slept or its displays were off.
    ScreenState* state = &m_services.screen;
    m_screenWatch.push_back(connect(state, &ScreenState::woke, this, changed));
    // Displays falling asleep need no settling; only their waking does.
    m_screenWatch.push_back(connect(state, &ScreenState::displaysAsleepChanged, this, [changed](bool asleep) {
        if (!asleep)
            changed();
    }));
    auto* app = qGuiApp;
    if (!app)
        return;
    const auto watchScreen = [this, changed](QScreen* screen) {
        m_screenWatch.push_back(connect(screen, &QScreen::geometryChanged, this, changed));
        m_screenWatch.push_back(connect(screen, &QScreen::availableGeometryChanged, this, changed));
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // A screen plugged in later gets the same geometry watches as those present at the start.
    m_screenWatch.push_back(connect(app, &QGuiApplication::screenAdded, this, [watchScreen, changed](QScreen* screen) {
        watchScreen(screen);
        changed();
    }));
    m_screenWatch.push_back(connect(app, &QGuiApplication::screenRemoved, this, changed));
}

// Undoes watch(). Clearing m_pollAt also switches pollPointer() off, and forgetting the last
// position makes the first reading after the next watch() count as new.
void Decorations::unwatch()
{
    m_pollAt.reset();
    m_lastPointer.reset();
    stopFollowing();
    for (const QMetaObject::Connection& connection : m_screenWatch)
        disconnect(connection);
    m_screenWatch.clear();
    m_settling.reset();
}

// At its own pace, from the frame's shared reading: alone, the decorations look at the pointer
// no more often than this. It finds the pointer come over a decoration, and a pointer put
// somewhere without moving there, which the window system tells as no move.
void Decorations::pollPointer(const DeskFrame& frame)
{
    // Frames do not land exactly on the deadline, so one up to half a frame early is accepted.
    // With a frame interval of 0.02 s and a deadline of 10.0, a frame at 9.995 polls; without the
    // allowance it would slip to the next frame.
    if (!m_pollAt || frame.now + DeskClock::frameInterval / 2 < *m_pollAt)
        return;
    // Counted from the old deadline, so early or late frames do not shift the pace. If that is
    // already past, after a gap in the frames, it restarts from now instead of polling repeatedly
    // to catch up.
    m_pollAt = *m_pollAt + pollInterval;
    if (*m_pollAt <= frame.now)
        m_pollAt = frame.now + pollInterval;
    if (m_placed.empty())
        return;
    const std::optional<GlobalPointer> reading = frame.pointer(m_space);
    if (!reading || reading->position == m_lastPointer)
        return;
    m_lastPointer = reading->position;
    if (!anyBusy())
        hoverAt(reading->position);
}

void Decorations::settleSoon()
{
    // Replaces the handle of a wait already begun, so a burst of screen signals leads to one
    // settle after the last of them.
    m_settling = m_services.clock.start(settleDelay, Clock::Repeat::once, [this] { settle(); });
}

// Puts decorations where their spots belong on the current screens. The spot is not overwritten by
// the place shown, so a decoration moved off a missing screen goes back when a later settle finds
// that screen again. One in the middle of a gesture is skipped, as the gesture is moving its
// panel.
void Decorations::settle()
{
    readScreens();
    for (const std::unique_ptr<Placed>& entry : m_placed) {
        if (entry->view->busy())
            continue;
        if (!entry->spot.screen && spotOnScreen(entry->spot, m_screens))
            entry->spot = spotAt({entry->spot.x, entry->spot.y}, m_screens);
        const QPointF target = keepOnScreen(pointOf(entry->spot, m_screens), m_screens);
        const QRectF frame = entry->panel->frame();
        const QPointF off = target - frame.center();
        // Small offsets are ignored: the panel moves only if it is off by more than the slack
        // across or up.
        if (std::abs(off.x()) > settleSlack || std::abs(off.y()) > settleSlack)
            entry->panel->setFrame(frame.translated(off));
    }
}

void Decorations::readScreens()
{
    m_screens = m_services.screens();
    m_space = m_services.coordinates();
    m_dockAreas = decorationLevel::dockAreas(m_screens);
}

// Safe to call repeatedly: a listener already running is kept. tick() drops it when nothing is
// left, so whatever adds or animates an entry calls this.
void Decorations::keepTicking()
{
    if (!m_frames)
        m_frames
            = m_services.frames.listen(DeskClock::Order::decorations, [this](const DeskFrame& frame) { tick(frame); });
}

void Decorations::tick(const DeskFrame& frame)
{
    const double now = frame.now;
    for (const std::unique_ptr<Placed>& entry : m_placed)
        entry->view->tick(now);
    for (const std::unique_ptr<Placed>& entry : m_leaving)
        entry->view->tick(now);
    // Each board's window repaints what all its decorations changed at once.
    m_desktopBoard.commit();
    m_overDockBoard.commit();
    // Done after both loops and the commits: the end callbacks close panels while m_leaving is
    // being walked, when erasing would break the iteration.
    std::erase_if(m_leaving, [](const std::unique_ptr<Placed>& entry) { return !entry->panel->shown(); });
    pollPointer(frame);
    if (m_placed.empty() && m_leaving.empty())
        m_frames.reset();
}

std::optional<QPointF> Decorations::pointer() const
{
    const std::optional<GlobalPointer> reading = globalPointer(m_services.input, m_space);
    if (!reading)
        return std::nullopt;
    return reading->position;
}

// The largest scale among the screens, so pictures stay sharp when a decoration is dragged to a
// denser one: screens of 1 and 2 give 2. The view receives it once, when it is made.
double Decorations::renderScale() const
{
    if (m_screens.empty())
        return fallbackScale;
    double scale = 0;
    for (const DecorationScreen& screen : m_screens)
        scale = std::max(scale, screen.scale);
    return scale;
}

} // namespace nivola::decorations
