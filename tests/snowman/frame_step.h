#pragma once

namespace nivola::snowman {

// One frame of a 60 Hz screen, the step the walking and popping tests advance by.
inline constexpr double frameStep = 1.0 / 60;

} // namespace nivola::snowman
