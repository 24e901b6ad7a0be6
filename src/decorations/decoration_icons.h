#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <QImage>

namespace nivola::decorations {

// The still pictures the picker, the tray menu and other screens show, each made on its first
// request and kept for the life of the process. GUI thread only.
class DecorationIcons {
public:
    // The kind at its natural size in points (the default Stretch for the lights), drawn at two
    // pixels per point; the same image on every call for a kind. A transparent picture of that
    // size where it cannot be drawn.
    static const QImage& icon(Decoration kind);

    // The tray menu's 16 × 16 pt picture beside "Decorate": the red bauble's icon fitted into
    // it with its aspect kept and centred, at two pixels per point.
    static const QImage& menuIcon();
};

} // namespace nivola::decorations
