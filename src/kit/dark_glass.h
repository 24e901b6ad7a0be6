#pragma once

#include "kit/layer.h"

#include <QWidget>

namespace nivola::platform {
class Compositor;
} // namespace nivola::platform

namespace nivola::kit {

// The dark, see-through backing of the program's floating windows: a translucent dark fill
// while a compositor blends windows with what lies below, an opaque one while none runs. It
// fills whatever space it is given; made as a child of a window before that window is first
// shown, under a compositor, it makes the window translucent too.
class DarkGlass final : public QWidget {
    Q_OBJECT
public:
    static constexpr int translucentAlpha = 214; // about 84 % cover over the desktop

    // `compositor` must outlive it.
    explicit DarkGlass(const Compositor& compositor, QWidget* parent = nullptr);

    // The colour it fills with now.
    QColor fill() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prepareWindow();

    const Compositor& m_compositor;
};

} // namespace nivola::kit
