#pragma once

namespace nivola::weather {

// The frames the renderers' and painters' tests draw, pixels at scale 1.
constexpr int targetWidth = 400;
constexpr int targetHeight = 300;
// The scene in them, points.
constexpr float sceneWidth = targetWidth;
constexpr float sceneHeight = targetHeight;

} // namespace nivola::weather
