#pragma once

namespace nivola::kit {

// One frame of a 60 Hz screen, the step the figure tests animate by.
inline constexpr double frameStep = 1.0 / 60;

// Pixels per point, as on a high-density screen.
inline constexpr double pixelsPerPoint = 2;

} // namespace nivola::kit
