#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::decorations {

struct DecorationPart;

// The pictures made from a kind's body and parts. Each is premultiplied ARGB with `scale` as its
// device pixel ratio, ⌈points × scale⌉ pixels each way; a null image where a side would be below
// one pixel. `stretch` matters only to the lights (the default Stretch when none).

// The whole decoration still, on its natural box, no margin and no shadow: the parts behind,
// the body, the other parts. What reaches past the box is cut off.
QImage decorationImage(Decoration kind, std::optional<Stretch> stretch, double scale);

// The body alone on the kind's canvas, with its soft shadow: the content of a placed
// decoration's base layer.
QImage decorationBodyImage(Decoration kind, std::optional<Stretch> stretch, double scale);

// One part alone on the kind's canvas, at rest: the content of that part's layer.
QImage decorationPartImage(const DecorationPart& part, Decoration kind, std::optional<Stretch> stretch, double scale);

// Where a decoration can be clicked: one alpha byte per point of the canvas (rounded up to whole
// points), the body and its solid parts, rows from the bottom up, so the byte of the point
// (x, y) from the canvas's bottom left is alpha[y × width + x].
struct DecorationMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;

    // The alpha at the point (x, y) of the canvas; 0 outside it.
    std::uint8_t at(double x, double y) const;
};

DecorationMask decorationMask(Decoration kind, std::optional<Stretch> stretch = std::nullopt);

} // namespace nivola::decorations
