#pragma once

#include "kit/layer.h"

#include <QWidget>

class QPainterPath;

namespace nivola::platform {
class Compositor;
} // namespace nivola::platform

namespace nivola::kit {

// The dark glass the program's floating windows stand on: where the compositor blurs what lies
// behind it, a translucent dark fill over that blur; elsewhere (a compositor that blurs nothing,
// or none at all) an opaque one, so that no text or line behind it shows through. It fills
// whatever space it is given, its corners rounded by its corner radius; made as a child of a
// window before that window is first shown, under a compositor, it makes the window translucent
// too.
class DarkGlass final : public QWidget {
    Q_OBJECT
public:
    static constexpr int translucentAlpha = 214; // about 84 % cover over the blurred desktop

    // `compositor` must outlive it.
    explicit DarkGlass(const Compositor& compositor, QWidget* parent = nullptr, double cornerRadius = 0);

    // The colour it fills with now.
    QColor fill() const;
    // Its outline in its own coordinates.
    QPainterPath outline() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prepareWindow();
    // Asks the compositor to blur what lies behind the glass.
    void askForBlur();

    const Compositor& m_compositor;
    double m_cornerRadius;
};

} // namespace nivola::kit
