#pragma once

// The visitors layer reads the names of the layers it links as its own.
namespace nivola::desk {
}
namespace nivola::trees {
}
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
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::visitors {
using namespace nivola::desk;
using namespace nivola::trees;
using namespace nivola::snowman;
using namespace nivola::deskkit;
using namespace nivola::weather;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::visitors
