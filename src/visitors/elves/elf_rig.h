#pragma once

#include "visitors/layer.h"

#include <QImage>
#include <array>
#include <memory>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// A small elf of five layers, a root with a body, two legs and two arms, whose pictures are drawn
// once when it is made. It never moves by itself: its user places the root (the point between
// its feet), mirrors it with a horizontal scale of −1, turns the limbs about their hips and
// shoulders (radians, anticlockwise; 0 hangs straight down) and raises the body. A rig stays on the
// thread that made it; rigs on any thread share the pictures.
class ElfRig {
public:
    static constexpr double width = 34;
    static constexpr double height = 52;

    // Pictures at `scale` pixels a point.
    explicit ElfRig(double scale);
    ElfRig(const ElfRig&) = delete;
    ElfRig& operator=(const ElfRig&) = delete;

    // Hands the root over to the layer it is added to; the rig keeps pointing at its layers.
    std::unique_ptr<Layer> take();

    Layer* layer = nullptr;
    Layer* body = nullptr;
    std::array<Layer*, 2> legs{};
    std::array<Layer*, 2> arms{};

    // The pictures, as drawn for a rig.
    static QImage legPicture(double scale);
    static QImage bodyPicture(double scale);
    static QImage armPicture(double scale);

private:
    std::unique_ptr<Layer> m_root;
};

} // namespace nivola::visitors
