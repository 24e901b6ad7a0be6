#pragma once

#include "wallpapers/layer.h"

#include <QString>

// Where this build keeps what the tests read or start. Only build_paths.cpp knows, so every test
// file compiles the same in a checkout in another folder.
namespace nivola::wallpapers {

// The folder of the wallpapers the build painted and the install ships.
QString shippedWallpapersFolder();

} // namespace nivola::wallpapers
