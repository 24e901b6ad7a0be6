#pragma once

#include "kit/layer.h"

namespace nivola::kit {

// Registers the program's compiled-in icons; a static library's resources are not registered
// by themselves. Safe to call often.
void loadKitResources();

} // namespace nivola::kit
