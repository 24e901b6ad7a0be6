/*
 * Turns left and right mouse presses, seen by an application-wide event filter, into "click"
 * events. trackClick() measures the press and describes the accessible element under it, then
 * holds the properties back for namingDelay. A name left in lastClickLabel() meanwhile replaces
 * the accessible label when finish() runs. A double click that follows its own press amends the
 * waiting properties instead of adding an event, and a press that ends up without a label is
 * dropped.
 */
#include "network/click_tracking.h"

#include "core/click_label.h"
#include "core/usage_events.h"
#include "network/first_characters.h"
#include "network/layer.h"
#include "platform/clock.h"
#include "platform/desk_window.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

const QString privateLabel = u"(private)"_s;

// Containers that say nothing of what was clicked: the walk goes on to their parents.
bool isContainer(QAccessible::Role role)
{
    return role == QAccessible::NoRole || role == QAccessible::Grouping || role == QAccessible::Client
        || role == QAccessible::Window;
}

QString roleName(QAccessible::Role role)
{
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    // valueToKey() gives null for a role without an enumerator, and the role's number is used
    // then.
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

// A window with a title bar (not a frameless panel, tool window or pop-up).
bool isTitled(const QWindow& window)
{
    const Qt::WindowFlags flags = window.flags();
    const Qt::WindowType type = window.type();
    return (type == Qt::Window || type == Qt::Dialog) && !flags.testFlag(Qt::FramelessWindowHint)
        && !isDeskWindow(flags);
}

QString windowName(const QWindow& window)
{
    if (!isTitled(window))
        return u"panel"_s;
    return window.title().isEmpty() ? u"main"_s : window.title();
}

// The keys held, by the names the events use: the Super key stands for the command key, Alt for
// the option key.
QString modifierNames(Qt::KeyboardModifiers modifiers)
{
    QStringList names;
    if (modifiers.testFlag(Qt::MetaModifier))
        names.append(u"cmd"_s);
    if (modifiers.testFlag(Qt::AltModifier))
        names.append(u"opt"_s);
    if (modifiers.testFlag(Qt::ShiftModifier))
        names.append(u"shift"_s);
    if (modifiers.testFlag(Qt::ControlModifier))
        names.append(u"ctrl"_s);
    return names.join(u'+');
}

// Must hold before a coordinate is rounded: llround() has no defined result for NaN, infinity or a
// value too large for its type.
bool readable(double value)
{
    return std::isfinite(value) && std::abs(value) < ClickTracking::largestCoordinate;
}

// An x of 50 in a window 200 wide gives 25. The floor of 1.0 avoids a division by zero for an
// empty window; a position outside the window can give less than 0 or more than 100.
qint64 percent(double value, double whole)
{
    return std::llround(value / std::max(whole, 1.0) * 100.0);
}

// The deepest accessible element of `window` at `global`, a point in screen coordinates.
QAccessibleInterface* elementAt(QWindow* window, const QPoint& global)
{
    QAccessibleInterface* element = window->accessibleRoot();
    while (element) {
        QAccessibleInterface* child = element->childAt(global.x(), global.y());
        // An element may name itself as the child at the point; without this test the descent
        // would not end.
        if (!child || child == element)
            break;
        element = child;
    }
    return element;
}

// The label of a control: its accessible name, else its description, else its object name.
QString elementLabel(const QAccessibleInterface& element)
{
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
        QString text = element.text(kind);
        if (!text.isEmpty())
            return text;
    }
    return element.object() ? element.object()->objectName() : QString();
}

} // namespace

// The roles whose own text may become the label. An element of another role adds its role and
// object name, but not its text.
const std::set<QAccessible::Role> ClickTracking::clickRoles{
    QAccessible::Button,
    QAccessible::CheckBox,
    QAccessible::RadioButton,
    QAccessible::ComboBox,
    QAccessible::ButtonMenu,
    QAccessible::ButtonDropDown,
    QAccessible::MenuItem,
    QAccessible::Link,
    QAccessible::Slider,
    QAccessible::PageTab,
    QAccessible::PageTabList,
    QAccessible::SpinBox,
};

ClickTracking::ClickTracking(UsageEvents& events, Clock& clock, std::optional<QString> computerName, QObject* parent)
    : QObject(parent)
    , m_events(events)
    , m_clock(clock)
    , m_computerName(std::move(computerName))
{
}

void ClickTracking::install(QCoreApplication& app)
{
    app.installEventFilter(this);
}

bool ClickTracking::eventFilter(QObject* watched, QEvent* event)
{
    // A press reaches its window first and then the widgets inside: the window's delivery is
    // the one that counts.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Presses delivered to widgets fail this test, so one press is not tracked again at each
    // widget it reaches. The test is also what permits the cast to QWindow below.
    if (press && watched->isWindowType()) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() == Qt::LeftButton || mouse.button() == Qt::RightButton)
            trackClick(static_cast<QWindow*>(watched), mouse);
    }
    return false;
}

void ClickTracking::trackClick(QWindow* window, const QMouseEvent& event)
{
    if (!window || window->flags().testFlag(Qt::WindowTransparentForInput))
        return;
    // Comes before the label is reset and a new entry is built, so the waiting press keeps any
    // name it has been given.
    if (countsAsSecondClick(window, event))
        return;
    const QPointF position = event.position();
    const double width = window->width();
    const double height = window->height();
    // Reported at once and without numbers, as the rounding below needs finite values of limited
    // size.
    if (!readable(position.x()) || !readable(position.y()) || !readable(width) || !readable(height)) {
        m_events.capture(u"click unreadable"_s, {{u"window"_s, isTitled(*window) ? u"main"_s : u"panel"_s}});
        return;
    }

    // A double click that gets this far found no waiting press to amend, so it counts as 2 by
    // itself.
    QVariantMap properties{
        {u"x"_s, std::llround(position.x())},
        {u"y"_s, std::llround(position.y())},
        {u"window_w"_s, qint64(width)},
        {u"window_h"_s, qint64(height)},
        {u"x_pct"_s, percent(position.x(), width)},
        {u"y_pct"_s, percent(position.y(), height)},
        {u"button"_s, event.button() == Qt::RightButton ? u"right"_s : u"left"_s},
        {u"clicks"_s, event.type() == QEvent::MouseButtonDblClick ? 2 : 1},
        {u"window"_s, windowName(*window)},
    };
    if (const QString modifiers = modifierNames(event.modifiers()); !modifiers.isEmpty())
        properties.insert(u"modifiers"_s, modifiers);
    describeElement(window, position, properties);

    // Drops a name left by something earlier, so that finish() finds only one set after this
    // press.
    lastClickLabel().reset();
    // Shared between the delayed callback and m_lastPress, which does not keep it alive. Once the
    // callback is gone, lock() gives null and a late double click cannot amend an entry already
    // finished.
    auto pending = std::make_shared<QVariantMap>(std::move(properties));
    m_lastPress = pending;
    m_lastPressWindow = window;
    m_lastPressTime = event.timestamp();
    m_clock.after(namingDelay, this, [this, pending] { finish(*pending); });
}

bool ClickTracking::countsAsSecondClick(QWindow* window, const QMouseEvent& event)
{
    // A second press within the double-click time reaches the window twice: as a press, and
    // at once after it as a double click with the same time.
    if (event.type() != QEvent::MouseButtonDblClick || window != m_lastPressWindow
        || event.timestamp() != m_lastPressTime)
        return false;
    const std::shared_ptr<QVariantMap> pending = m_lastPress.lock();
    if (!pending)
        return false;
    // The callback holds this same map and copies it only when it runs, so finish() sees the new
    // count.
    pending->insert(u"clicks"_s, 2);
    return true;
}

void ClickTracking::describeElement(QWindow* window, const QPointF& position, QVariantMap& properties) const
{
    // The walk starts at the deepest element and climbs past containers to the first one that says
    // something: a press on a Grouping inside a Button is described as the button. After
    // longestWalk steps, or at an invalid element, it gives up and leaves role, label and id out.
    QAccessibleInterface* element = elementAt(window, window->mapToGlobal(position).toPoint());
    for (int looked = 0; element && element->isValid() && looked < longestWalk; ++looked) {
        const QAccessible::Role role = element->role();
        if (isContainer(role)) {
            element = element->parent();
            continue;
        }
        properties.insert(u"role"_s, roleName(role));
        if (clickRoles.contains(role)) {
            if (const QString label = elementLabel(*element); !label.isEmpty())
                properties.insert(u"label"_s, cleanLabel(label, m_computerName));
        }
        if (element->object() && !element->object()->objectName().isEmpty())
            properties.insert(u"id"_s, element->object()->objectName());
        return;
    }
}

void ClickTracking::finish(QVariantMap properties)
{
    if (const std::optional<QString> named = lastClickLabel()) {
        properties.insert(u"label"_s, cleanLabel(*named, m_computerName));
        // A named press keeps the role of the control that was found; "tap" fills in only where
        // the walk found none or got no further than the application itself.
        const QString role = properties.value(u"role"_s).toString();
        if (role.isEmpty() || role == roleName(QAccessible::Application))
            properties.insert(u"role"_s, u"tap"_s);
        lastClickLabel().reset();
    }
    const QString label = properties.value(u"label"_s).toString();
    if (!properties.contains(u"label"_s))
        return;
    // The trailing space matters: "tab General" is left out, "table" is not. The place is read
    // now, after the delay, and may differ from the place at the time of the press.
    if (label.startsWith(u"tab "_s) || m_events.currentPlace().startsWith(u"onboarding"_s))
        return;
    m_events.capture(u"click"_s, properties);
}

QString ClickTracking::cleanLabel(const QString& text, const std::optional<QString>& computerName)
{
    // This test and the next look at the full text, before it is shortened, so a match beyond
    // longestLabel still hides the whole label.
    if (text.contains(u'@'))
        return privateLabel;
    // An empty name is passed over because every text contains the empty string, which would make
    // all labels private.
    if (computerName && !computerName->isEmpty() && text.contains(*computerName, Qt::CaseInsensitive))
        return privateLabel;
    QString cleaned = text;
    cleaned.replace(u'\n', u' ');
    return firstCharacters(cleaned, longestLabel);
}

} // namespace nivola::network
