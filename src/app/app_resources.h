#pragma once

#include "app/layer.h"

namespace nivola::app {

// Registers the program's compiled-in icons; a static library's resources are not registered
// by themselves. Safe to call often.
void loadAppResources();

} // namespace nivola::app
