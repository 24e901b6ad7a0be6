#pragma once

#include "platform/layer.h"

namespace nivola::platform {

// Mesa's software renderer (llvmpipe) rasterises with one thread per core by default; for the
// weather's few translucent layers two threads cost less CPU in all than that pool does. When
// OpenGL will be drawn in software and the user has not chosen (LP_NUM_THREADS unset), sets
// LP_NUM_THREADS to 2. Mesa reads it when it first opens the display for OpenGL, so this runs
// at the very start, before the application object is made.
void limitSoftwareRendererThreads();

// OpenGL would be drawn in software here: told to, no GPU render node, or an X server without
// direct rendering. Learned without loading the OpenGL driver, so a program that then draws
// without OpenGL never loads it. Asked once; any thread.
bool openGlInSoftware();

} // namespace nivola::platform
