#pragma once

#include "weather/layer.h"
#include "weather/pixel_words.h"
#include "weather/snow_frame.h"

#include <QRegion>

namespace nivola::weather {

// Paints the drifts of `frame` (its drift records, as the drift program reads them) into
// `target`, blended over what it holds, only within `region` (pixels, origin at the bottom left),
// shaded as the drift program shades them: the lying snow of a screen drawn without OpenGL. Any
// thread.
void paintDrifts(const SnowFrame& frame, PixelWords target, const QRegion& region);

} // namespace nivola::weather
