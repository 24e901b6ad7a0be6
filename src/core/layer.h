#pragma once

// The core layer reads the names of the layers it links as its own.
namespace nivola::platform {
}
namespace nivola::texts {
}
namespace nivola::core {
using namespace nivola::platform;
using namespace nivola::texts;
} // namespace nivola::core
