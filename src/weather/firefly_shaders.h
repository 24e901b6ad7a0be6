#pragma once

#include "weather/gl_programs.h"
#include "weather/layer.h"

namespace nivola::weather {

// The GLSL source of the fireflies' one program: a glowing octagonal sprite per fly, instanced,
// its corners from gl_VertexID, as wide as its light can be seen at its glow. It reads the scene
// size from the uniform block "Frame" (binding 0, laid out as `FireflyScene`) and one
// `FlyInstance` per instance.
GlProgramSource fireflyProgramSource();

} // namespace nivola::weather
