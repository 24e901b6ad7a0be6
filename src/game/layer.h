#pragma once

// The game layer reads the names of the layers it links as its own.
namespace nivola::deskkit {
}
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::game {
using namespace nivola::deskkit;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::game
