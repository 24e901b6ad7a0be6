#pragma once

namespace nivola::weather {

// A frame at 60 Hz, seconds: the step the fields' tests move their weather by.
constexpr float frameTime = 1.0F / 60;

} // namespace nivola::weather
