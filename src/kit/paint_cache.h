#pragma once

#include "kit/layer.h"

#include <QImage>
#include <cstddef>
#include <functional>

class QPainter;
class QWidget;

namespace nivola::kit {

// A widget's own drawing kept as a picture. Text and labels that stand over the sky are repainted
// each time a flake passes behind them; laying text out costs far more than putting a picture back.
class PaintCache {
public:
    // Draws on `painter` what `paint` draws for `widget` at its size and scale in the state that
    // `state` sums up; `paint` runs again only when one of them changed.
    void draw(const QWidget& widget, QPainter& painter, std::size_t state, const std::function<void(QPainter&)>& paint);

private:
    QImage m_picture;
    std::size_t m_state = 0;
};

} // namespace nivola::kit
