#pragma once

// The play layer reads the names of the layers it links as its own.
namespace nivola::game {
}
namespace nivola::friends {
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
namespace nivola::play {
using namespace nivola::game;
using namespace nivola::friends;
using namespace nivola::network;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::play
