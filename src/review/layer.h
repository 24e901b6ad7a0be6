#pragma once

// The review layer reads the names of the layers it links as its own.
namespace nivola::snowman {
}
namespace nivola::network {
}
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::review {
using namespace nivola::snowman;
using namespace nivola::network;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::review
