#pragma once

// The weather layer reads the names of the layers it links as its own.
namespace nivola::core {
}
namespace nivola::platform {
}
namespace nivola::weather {
using namespace nivola::core;
using namespace nivola::platform;
} // namespace nivola::weather
