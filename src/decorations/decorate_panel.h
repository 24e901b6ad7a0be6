#pragma once

#include "decorations/decoration_screen.h"
#include "decorations/layer.h"
#include "kit/later_deletions.h"
#include "platform/coordinate_space.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Compositor;
class InputState;
class OutsideClicks;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::decorations {

class Decorations;

// The decoration picker: a panel above everything, under the top of the screen the pointer is
// on, from which the user hangs decorations. It takes the keyboard while open, closes on Escape,
// on a press anywhere but on itself and the hovered decoration, on the tree row and when asked
// again; at most one is open. GUI thread.
class DecoratePanel final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Decorations& decorations;
        UsageEvents& events;
        Clock& clock; // the picker's motion
        InputState& input; // the pointer
        WindowLevels& levels;
        const Compositor& compositor; // whether the picker's glass is blurred and casts a shadow
        std::function<DecorationScreens()> screens;
        std::function<CoordinateSpace()> coordinates;
        // Presses on other programs' windows and the desktop, heard only while the picker is
        // open; none where they cannot be heard.
        std::function<std::unique_ptr<OutsideClicks>()> outsideClicks;
        QImage treeIcon; // the picture of the picker's Christmas-tree row
    };

    // Its left edge keeps this far right of the pointer, within this of the visible frame's
    // sides; its top this far below the visible frame's top.
    static constexpr double pointerLead = 40;
    static constexpr double sideRoom = 8;
    static constexpr double topRoom = 6;

    explicit DecoratePanel(Services services, QObject* parent = nullptr);
    ~DecoratePanel() override;

    // Opens a fresh picker, closing one that is open.
    void open();
    void close();
    bool isOpen() const { return m_panel != nullptr; }
    // The open picker's frame (its glass, without the shadow round it), global points, y up.
    std::optional<QRectF> frame() const;
    QWidget* panel() const { return m_panel.get(); }

    // The picker's frame of `size` for the pointer at `pointer` over `visible`, the visible frame
    // of its screen (global points, y up).
    static QRectF frameFor(QSizeF size, QPointF pointer, const QRectF& visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A press on a window of the program.
    void pressedHere(QObject* receiver);
    std::optional<QPointF> pointer() const;

    Services m_services;
    std::unique_ptr<QWidget> m_panel;
    std::unique_ptr<OutsideClicks> m_clicks;
    QRectF m_frame;
    LaterDeletions m_closed; // the panel once closed, going a moment later
};

} // namespace nivola::decorations
