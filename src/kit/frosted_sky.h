#pragma once

#include "kit/layer.h"

#include <QWidget>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

// A night-blue sky with falling snow, to stand behind a window's content: the kit's dark glass,
// opaque so that nothing behind the window shows through its text, a blue tint darkening
// downwards and forty flakes.
class FrostedSky final : public QWidget {
    Q_OBJECT
public:
    static constexpr int flakes = 40;

    // `clock` outlives it.
    explicit FrostedSky(Clock& clock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivola::kit
