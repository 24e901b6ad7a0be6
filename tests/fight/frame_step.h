#pragma once

namespace nivola::fight {

// One frame of a 60 Hz screen, the step the bouts are played by.
inline constexpr double frameStep = 1.0 / 60;

} // namespace nivola::fight
