#pragma once

#include "kit/layer.h"

#include <QWidget>

namespace nivola::platform {
class Clock;
class Compositor;
} // namespace nivola::platform

namespace nivola::kit {

// A translucent night-blue sky with falling snow, to stand behind a window's content: the kit's
// see-through glass, a blue tint darkening downwards and forty flakes. Made as a child of a
// window before that window is first shown, under a compositor, it makes the window see-through.
class FrostedSky final : public QWidget {
    Q_OBJECT
public:
    static constexpr int flakes = 40;

    // `compositor` and `clock` outlive it.
    FrostedSky(const Compositor& compositor, Clock& clock, QWidget* parent = nullptr);
};

} // namespace nivola::kit
