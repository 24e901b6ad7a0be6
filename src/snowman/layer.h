#pragma once

// The snowman layer reads the names of the layers it links as its own.
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::platform {
}
namespace nivola::snowman {
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::platform;
} // namespace nivola::snowman
