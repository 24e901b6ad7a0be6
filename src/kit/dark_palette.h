#pragma once

#include "kit/layer.h"

#include <QPalette>

namespace nivola::kit {

// The program's one look, dark: white text on the dark glass. The application takes it at
// start, so a widget built before it has a parent draws in it too.
QPalette darkPalette(QPalette palette);

} // namespace nivola::kit
