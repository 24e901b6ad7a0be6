#pragma once

#include "kit/layer.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace nivola::kit {

// A control that tells the focus ring its own shape; any other is ringed as a capsule when it is
// no taller than `FocusRing::capsuleLimit`, else as a rounded rectangle.
class FocusShape {
public:
    // The control's outline in its own coordinates, which the ring stands around.
    struct Outline {
        QRectF area;
        double radius = 0;
    };
    virtual Outline focusOutline() const = 0;

protected:
    ~FocusShape() = default;
};

// Draws where the keyboard is in a window: a ring around the control that holds the focus, once
// the keyboard brought it there (Tab, or a key that moved it), never after a click. It follows
// the control as it moves or scrolls, is cut where a scrolled page hides the control, and takes
// no clicks. While it shows, Return and Enter press the ringed button as Space does. Text fields
// and scrolling pages show their focus themselves and get no ring.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr double width = 2.5;
    static constexpr double gap = 2; // between the control's outline and the ring
    static constexpr double capsuleLimit = 40; // points: controls up to this height are capsules
    static constexpr double cornerRadius = 10;

    explicit FocusRing(QWidget& window);
    ~FocusRing() override;

    // The control the ring stands around now; null while none is ringed.
    QWidget* target() const { return m_shown ? m_target.data() : nullptr; }
    // The ring's outline in the window, the middle of its stroke.
    QRectF ring() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* now, bool byKeyboard);
    void watch(QWidget* target);
    void place();
    bool rings(const QWidget* widget) const;

    QWidget& m_window;
    QPointer<QWidget> m_target;
    bool m_shown = false;
    std::vector<QPointer<QWidget>> m_watched; // the target and its parents up to the window
};

} // namespace nivola::kit
