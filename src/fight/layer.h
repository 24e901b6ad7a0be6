#pragma once

// The fight layer reads the names of the layers it links as its own.
namespace nivola::snowman {
}
namespace nivola::deskkit {
}
namespace nivola::weather {
}
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::platform {
}
namespace nivola::fight {
using namespace nivola::snowman;
using namespace nivola::deskkit;
using namespace nivola::weather;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::platform;
} // namespace nivola::fight
