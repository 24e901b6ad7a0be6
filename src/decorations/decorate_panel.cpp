/*
 * Opens and closes the decoration picker. open() builds a new panel, stands it under the top of
 * the pointer's screen, lifts it to the pop-up menu level and gives it the keyboard. While it is
 * open, the outside-click listener calls close() directly, and an event filter on the application
 * handles Escape and presses on the program's own windows. close() ends both and leaves the panel
 * to be destroyed later, so it may be called from inside the picker's own events.
 */
#include "decorations/decorate_panel.h"

#include "core/usage_events.h"
#include "decorations/decoration_panel.h"
#include "decorations/decoration_picker.h"
#include "decorations/decorations.h"
#include "decorations/layer.h"
#include "kit/glass_window.h"
#include "platform/global_pointer.h"
#include "platform/outside_clicks.h"
#include "platform/window_level.h"
#include "platform/window_levels.h"

#include <QApplication>
#include <QKeyEvent>

namespace nivola::decorations {

namespace {

// Used without any screen.
const QRectF fallbackVisible(0, 0, 1440, 900);
constexpr double panelCornerRadius = 16;

// The picker's window: the rounded dark glass the picker view stands on.
class PickerPanel final : public GlassWindow {
public:
    explicit PickerPanel(const Compositor& compositor)
        : GlassWindow(compositor, panelCornerRadius)
    {
        // Unlike other desk windows it takes the keyboard, for Escape: an override-redirect
        // window is given the focus directly when activated.
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
        setAttribute(Qt::WA_X11DoNotAcceptFocus, false);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
};

} // namespace

// The listener is made from m_services, as the parameter has been moved from by then; this needs
// m_services declared before m_clicks.
DecoratePanel::DecoratePanel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clicks(m_services.outsideClicks ? m_services.outsideClicks() : nullptr)
{
    // The program's own windows say so themselves, through the event filter.
    if (m_clicks)
        connect(m_clicks.get(), &OutsideClicks::pressedOutside, this, &DecoratePanel::close);
}

DecoratePanel::~DecoratePanel() = default;

QRectF DecoratePanel::frameFor(QSizeF size, QPointF pointer, const QRectF& visible)
{
    // On a screen from 0 to 1440 with a picker 400 wide, a pointer at 20 gives -20, which becomes
    // 8, and one at 1430 gives 1390, which becomes 1032. The right limit comes last, so a picker
    // too wide for the screen runs over its left side.
    double x = pointer.x() - pointerLead;
    if (x <= visible.x() + sideRoom)
        x = visible.x() + sideRoom;
    x = std::min(x, visible.x() + visible.width() - size.width() - sideRoom);
    // With y up this is the bottom edge: a picker 500 high on a screen 900 high starts at 394 and
    // ends 6 below the top.
    const double y = visible.y() + visible.height() - size.height() - topRoom;
    return {QPointF(x, y), size};
}

void DecoratePanel::open()
{
    close();
    auto panel = std::make_unique<PickerPanel>(m_services.compositor);
    // The panel owns the picker as its parent, and the callback lets the picker close the panel it
    // stands in.
    auto* picker = new DecorationPicker(
        m_services.decorations, m_services.clock, [this] { close(); }, m_services.treeIcon, panel.get());
    const QSizeF size = picker->sizeHint();
    panel->setContent(picker, picker->sizeHint());

    const DecorationScreens screens = m_services.screens();
    const std::optional<QPointF> at = pointer();
    QRectF visible = fallbackVisible;
    if (!screens.empty()) {
        // With no pointer reading, or a pointer on none of the screens, the first screen is taken.
        const auto under = std::find_if(screens.begin(), screens.end(),
            [&](const DecorationScreen& screen) { return at && frameHolds(screen.frame, *at); });
        visible = (under == screens.end() ? screens.front() : *under).visible;
    }
    m_frame = frameFor(size, at.value_or(QPointF()), visible);
    const CoordinateSpace space = m_services.coordinates();
    // The whole rectangle is converted before its corner is taken, because the upper corner in
    // Qt's y-down points is not topLeft() of a y-up frame.
    panel->movePanelTo(space.fromGlobal(m_frame).topLeft().toPoint());
    panel->installEventFilter(this);
    picker->installEventFilter(this);
    qApp->installEventFilter(this);
    // Asking for the id creates the native window; before that windowHandle() is null and there is
    // nothing to set the level on.
    panel->winId();
    m_services.levels.setLevel(*panel->windowHandle(), windowLevel::popUpMenu);
    panel->show();
    m_services.levels.raise(*panel->windowHandle());
    panel->activateWindow();
    picker->setFocus();
    m_panel = std::move(panel);

    if (m_clicks)
        m_clicks->watch();
    m_services.events.capture(
        QStringLiteral("decorations opened"), {{QStringLiteral("count"), m_services.decorations.count()}});
}

void DecoratePanel::close()
{
    // Stopped even when no picker is open, before the early return.
    if (m_clicks)
        m_clicks->stop();
    // Closed from inside its own view's click: destroyed once that event is done.
    if (!m_panel)
        return;
    // pressedHere() reads m_panel, so the application filter has to go before the panel is given
    // away.
    qApp->removeEventFilter(this);
    m_panel->hide();
    // The move leaves m_panel null: isOpen() is false at once, and a second close() returns early.
    m_closed.add(std::move(m_panel));
}

std::optional<QRectF> DecoratePanel::frame() const
{
    if (!m_panel)
        return std::nullopt;
    return m_frame;
}

bool DecoratePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        // Escape ends here and does not reach the focused widget.
        return true;
    }
    // Seen by the whole application while the picker is open, once per press on a window.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
        pressedHere(watched);
    return QObject::eventFilter(watched, event);
}

void DecoratePanel::pressedHere(QObject* receiver)
{
    // A press on the picker is its own business, and one on a window holding decorations leaves it
    // open, so they can be arranged meanwhile; a press on another window of the program closes it.
    if (receiver == m_panel->windowHandle())
        return;
    if (!m_services.decorations.isBoardWindow(receiver))
        close();
}

std::optional<QPointF> DecoratePanel::pointer() const
{
    const std::optional<GlobalPointer> reading = globalPointer(m_services.input, m_services.coordinates());
    if (!reading)
        return std::nullopt;
    return reading->position;
}

} // namespace nivola::decorations
